#pragma once
// The whole game's player runs from its first scene and the preference file read and written by
// hand, shared by the play-throughs and the tests of input the game was not made for.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"
#include "Tests/TestSupport/ProbeFrames.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
// ---- The preference file, read and written by hand ----------------------------------------------
// "VPRF", version 1, the entry count, then per entry its kind (1 int, 2 float, 3 text), the key
// (length, bytes) and the value (4 bytes, or length and bytes), little-endian.
struct SavedValue
{
    int kind = 0;
    std::string bytes;   // the value as stored: 4 bytes, or the text
    bool operator==(const SavedValue& other) const { return kind == other.kind && bytes == other.bytes; }
};
typedef std::map<std::string, SavedValue> SavedValues;

inline std::string U32(uint32_t v)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return out;
}

inline std::string FloatBytes(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return U32(bits);
}

inline std::string Entry(int kind, const std::string& key, const std::string& value)
{
    std::string out(1, static_cast<char>(kind));
    out += U32(static_cast<uint32_t>(key.size())) + key;
    out += kind == 3 ? U32(static_cast<uint32_t>(value.size())) + value : value;
    return out;
}

inline std::string PreferenceFile(const std::vector<std::string>& entries)
{
    std::string out = "VPRF" + U32(1) + U32(static_cast<uint32_t>(entries.size()));
    for (const std::string& entry : entries)
        out += entry;
    return out;
}

// False when the bytes are not a whole store file.
inline bool ReadPreferenceFile(const std::string& data, SavedValues& values)
{
    size_t at = 12;
    if (data.size() < 12 || data.compare(0, 4, "VPRF") != 0)
        return false;
    const auto u32 = [&](uint32_t& v) {
        if (data.size() - at < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(data[at + i])) << (8 * i);
        at += 4;
        return true;
    };
    uint32_t count = 0;
    at = 8;
    if (!u32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (at >= data.size())
            return false;
        SavedValue value;
        value.kind = static_cast<uint8_t>(data[at++]);
        uint32_t length = 0;
        if (!u32(length) || data.size() - at < length)
            return false;
        const std::string key = data.substr(at, length);
        at += length;
        uint32_t valueLength = 4;
        if (value.kind == 3 && !u32(valueLength))
            return false;
        if (data.size() - at < valueLength || value.kind < 1 || value.kind > 3)
            return false;
        value.bytes = data.substr(at, valueLength);
        at += valueLength;
        values[key] = value;
    }
    return at == data.size();
}

inline std::string ReadText(const std::string& path)
{
    const std::vector<uint8_t> bytes = HostTest::ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

inline std::string PreferencePath(const std::string& home) { return home + "/Library/Preferences/prefs"; }

// ---- Player runs -------------------------------------------------------------------------------

struct GameRunOptions
{
    std::string data = VELTA_GAME_DATA_DIR;
    const char* backend = "nogfx";
    int frames = 30;
    std::string input;
    std::string preferences;   // the store file the run starts with; empty: none (a first launch)
    bool capture = false;
    std::vector<int> captureFrames;   // with capture: only these presents; empty: every one
    bool small = true;         // 480 x 320, else 960 x 640
    const char* device = "iPhone3,1";   // a generation whose music is on at first launch
    std::string inputPath;     // an input script file, in place of `input`
    std::string environment;   // more of the player's environment ("NAME=value ")
};

struct GameRun
{
    PlayerProcessResult run;
    std::string home, frames;
};

// One launch of the game from its first scene in a home folder of its own, on the device given
// (the player's default without one), at 960 x 640 or 480 x 320 (a quarter of the pixels).
inline GameRun PlayGame(const std::string& folder, const GameRunOptions& options)
{
    GameRun result;
    result.home = folder + "/home";
    result.frames = folder + "/frames";
    std::filesystem::create_directories(result.home + "/Library/Preferences");
    if (!options.preferences.empty())
        HostTest::WriteFile(PreferencePath(result.home), options.preferences);
    std::string arguments = "--data " + QuoteArgument(options.data) + " --backend " + options.backend + " --clock virtual --frames " +
                            std::to_string(options.frames) + (options.device != nullptr ? std::string(" --device ") + options.device : std::string()) +
                            (options.small ? " --size 480x320" : "") + " --home " +
                            QuoteArgument(result.home);
    if (options.capture)
        arguments += " --capture " + QuoteArgument(result.frames) + CaptureFramesArgument(options.captureFrames);
    if (!options.inputPath.empty())
        arguments += " --input " + QuoteArgument(options.inputPath);
    else if (!options.input.empty())
    {
        HostTest::WriteFile(folder + "/input.txt", options.input);
        arguments += " --input " + QuoteArgument(folder + "/input.txt");
    }
    result.run = RunPlayerProcess(VELTA_PLAYER_PATH, arguments, options.environment);
    return result;
}

// A run that ended on its frame limit without a managed exception.
inline void ExpectCleanRun(const PlayerProcessResult& run)
{
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("applicationWillTerminate")) << run.output;
}
}
