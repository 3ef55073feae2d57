// The saved preference store ("<home>/Library/Preferences/prefs"), read on the first use after a
// start: the bytes become the store file, the store reads it again, and values are asked for and
// written back.
#include <cstdint>
#include <cstdio>
#include <string>
#include "Runtime/Platform/PlayerPrefs.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::StartOnce();
    static const std::string path = FuzzSupport::HomeFolder() + "/prefs";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    PlayerPrefs::Reload(path);
    PlayerPrefs::GetInt("VeltaGraphicsQuality", 7);
    PlayerPrefs::GetFloat("volume", 1.0f);
    PlayerPrefs::GetString("name");
    if (PlayerPrefs::HasKey("a"))
        PlayerPrefs::SetString("a", PlayerPrefs::GetString("a") + "b");
    PlayerPrefs::Sync();
    PlayerPrefs::Reload(path);
    PlayerPrefs::HasKey("a");
    return 0;
}
