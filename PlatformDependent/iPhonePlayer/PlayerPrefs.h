#pragma once

// The preference store as the player calls it. The store installs its implementation here;
// until then there is nothing to write.
class PlayerPrefsInterface
{
public:
    virtual ~PlayerPrefsInterface() {}
    // PlayerPrefs::Sync: writes pending values to the store.
    virtual void Sync() {}
};

PlayerPrefsInterface& GetPlayerPrefsInterface();
void SetPlayerPrefsInterface(PlayerPrefsInterface* implementation);
