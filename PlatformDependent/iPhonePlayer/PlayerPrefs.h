#pragma once

// The preference store as the player calls it. The store installs its implementation here;
// until then there is nothing to write.
class PlayerPrefsInterface
{
public:
    virtual ~PlayerPrefsInterface() {}
    // PlayerPrefs::Sync: writes pending values to the store.
    virtual void Sync() {}
    // PlayerPrefs::GetInt: the integer under the key, or defaultValue when the key is absent or
    // not an integer. PlayerPrefs::SetInt: true once stored. Without a store nothing is kept.
    virtual int GetInt(const char* key, int defaultValue) { return defaultValue; }
    virtual bool SetInt(const char* key, int value) { return false; }
};

PlayerPrefsInterface& GetPlayerPrefsInterface();
void SetPlayerPrefsInterface(PlayerPrefsInterface* implementation);
