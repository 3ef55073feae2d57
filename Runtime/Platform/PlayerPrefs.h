#pragma once
// Implemented by PlatformDependent/iPhonePlayer/PlayerPrefs.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include <cstdint>
#include <string>

// The preference store: integer, float or text values under text keys, each value keeping its
// type. It lives in memory and in one file under the home folder ("Preferences" in the home
// folder's Library); the file is read on first use and written atomically (a temporary file
// renamed into place) by Sync. Keys and texts must be UTF-8; the setters refuse anything else.
class PlayerPrefs
{
public:
    static bool SetInt(const std::string& key, int32_t value);
    static bool SetFloat(const std::string& key, float value);
    static bool SetString(const std::string& key, const std::string& value);
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store out when it changed since it was read or last written; false when the
    // file could not be written (reported).
    static bool Sync();

    // The file of the store: "<home>/Library/Preferences/prefs" by default.
    static std::string GetStorePath();
    // Drops the values held in memory; the next call reads the file again (as after a restart).
    // An empty path goes back to the default file.
    static void Reload(const std::string& path = std::string());
};

// The preference store as the player calls it. By default it goes to PlayerPrefs; tests
// install their own to watch the calls.
class PlayerPrefsInterface
{
public:
    virtual ~PlayerPrefsInterface() {}
    // PlayerPrefs::Sync: writes pending values to the store.
    virtual void Sync() { PlayerPrefs::Sync(); }
    // PlayerPrefs::GetInt: the integer under the key, or defaultValue when the key is absent or
    // not an integer. PlayerPrefs::SetInt: true once stored.
    virtual int GetInt(const char* key, int defaultValue) { return PlayerPrefs::GetInt(key, defaultValue); }
    virtual bool SetInt(const char* key, int value) { return PlayerPrefs::SetInt(key, value); }
};

PlayerPrefsInterface& GetPlayerPrefsInterface();
void SetPlayerPrefsInterface(PlayerPrefsInterface* implementation);
