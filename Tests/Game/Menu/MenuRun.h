#pragma once
// A run of the menu scene in the headless player, with the probe of Tests/Game/Menu/Probes/MenuProbe.cs:
// the menu hub's tests and the menu screens' share it.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>
#include <ctime>
#include <filesystem>
#include "Kits/Plugins/ReviewPrompt.h"
#include "Kits/Services/CloudStoreKit.h"
#include "Kits/Services/StateFileText.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
inline GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/Menu/Probes/MenuProbe.cs", "FrontEndProbes", "Menu", "MenuProbe");
    return probe;
}

struct MenuFrame
{
    int frame = 0;
    double time = 0;
    int touches = 0;
    float spin = 0, height = 0, finger = 0, yaw = 0, page = 0, thrust = 0;
    std::string dragging, titles;
};

struct MenuRun
{
    PlayerProcessResult run;
    std::string start;                  // the start-up line after "MenuProbe start "
    std::vector<std::string> settings;  // each "MenuProbe settings " line
    std::vector<std::string> carousel;  // each "MenuProbe carousel " line
    std::vector<std::string> rig;       // each "MenuProbe rig " line
    std::vector<std::string> entry;     // each "MenuProbe entry " line
    std::vector<std::string> scenes;    // each "MenuProbe scene " line (with follow)
    std::vector<std::string> clicks;    // each "MenuProbe click " line: "<frame> <clip>"
    std::vector<MenuFrame> frames;
    std::vector<std::string> captures;   // the frames captured, in present order
    int last = 0;                        // the last present captured
};

struct MenuRunOptions
{
    const char* device = "iPhone3,1";
    const char* size = "960x640";
    bool throughLaunch = false;
    // Without the launch: the start-up scene's shared state and device class given to the menu
    // scene as it wakes, so that it lays itself out as after a launch.
    bool launchState = false;
    int frames = 12;
    std::string actions, remove, input;
    bool capture = false;
    std::string captureFrames;   // " --capture-frames LIST", or "" for every present
    bool entry = false;   // the menu's own entry runs (else the probe stops it at frame 1)
    bool follow = false;  // the probe stays across loads and logs each scene
    std::string environment;   // more of the player's environment ("NAME=value "), e.g. the device's language
};

inline MenuRun RunMenu(HostTest::TempFolder& folder, const MenuRunOptions& options)
{
    MenuRun result;
    std::string arguments = "--data " + QuoteArgument(Probe().data) + " --backend " + (options.capture ? "headless" : "nogfx") + " --clock virtual --frames " +
                            std::to_string(options.frames) + " --size " + options.size + " --device " + QuoteArgument(options.device) +
                            " --home " + QuoteArgument(folder.path + "/home");
    if (!options.throughLaunch)
        arguments += " --level " + std::to_string(GameLevelIndex("Menu"));
    if (options.capture)
        arguments += " --capture " + QuoteArgument(folder.path + "/frames") + options.captureFrames;
    if (!options.input.empty())
    {
        HostTest::WriteFile(folder.path + "/input.txt", options.input);
        arguments += " --input " + QuoteArgument(folder.path + "/input.txt");
    }
    result.run = RunPlayerProcess(VELTA_PLAYER_PATH, arguments,
                                  "MENU_ACTIONS=" + QuoteArgument(options.actions) + " MENU_REMOVE=" + QuoteArgument(options.remove) +
                                      (options.entry ? " MENU_ENTRY=1" : "") + (options.launchState ? " MENU_LAUNCH=1" : "") + (options.follow ? " MENU_FOLLOW=1 " : " ") + options.environment);
    std::istringstream lines(result.run.output);
    for (std::string line; std::getline(lines, line);)
    {
        size_t at = line.find("MenuProbe start ");
        if (at != std::string::npos)
            result.start = line.substr(at + 16);
        at = line.find("MenuProbe settings ");
        if (at != std::string::npos)
            result.settings.push_back(line.substr(at + 19));
        at = line.find("MenuProbe carousel ");
        if (at != std::string::npos)
            result.carousel.push_back(line.substr(at + 19));
        at = line.find("MenuProbe rig ");
        if (at != std::string::npos)
            result.rig.push_back(line.substr(at + 14));
        at = line.find("MenuProbe entry ");
        if (at != std::string::npos)
            result.entry.push_back(line.substr(at + 16));
        at = line.find("MenuProbe scene ");
        if (at != std::string::npos)
            result.scenes.push_back(line.substr(at + 16));
        at = line.find("MenuProbe click ");
        if (at != std::string::npos)
            result.clicks.push_back(line.substr(at + 16));
        at = line.find("MenuProbe frame ");
        if (at == std::string::npos)
            continue;
        std::istringstream fields(line.substr(at + 16));
        MenuFrame f;
        std::string word;
        fields >> f.frame >> word >> f.time >> word >> f.touches >> word >> f.spin >> word >> f.height >> word >> f.dragging >> word >>
            f.finger >> word >> f.yaw >> word >> f.page >> word >> f.thrust >> word >> f.titles;
        result.frames.push_back(f);
    }
    if (options.capture)
    {
        result.captures = CapturedFrames(folder.path + "/frames");
        result.last = LastCapturedPresent(folder.path + "/frames");
    }
    return result;
}

// The frame sampled every step pixels (the middle of each block), against the reference image
// Tests/Game/Menu/<name>.xpm; VELTA_TEST_FRAMES=<dir> writes the samples seen there.
inline void ExpectFrameMatches(const std::string& png, int step, const std::string& referenceName)
{
    FrameComparison how;
    how.opaque = false;
    ExpectFrameMatchesReference(png, step, std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Menu/" + referenceName + ".xpm", how);
}

// The value after "key " in a start-up or settings line.
inline std::string Field(const std::string& line, const std::string& key)
{
    const std::string marker = " " + key + " ";
    size_t at = (" " + line).find(marker);
    if (at == std::string::npos)
        return "<no " + key + ">";
    at += marker.size() - 1;
    const size_t end = line.find(' ', at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

inline int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

inline void ExpectCleanRun(const MenuRun& run)
{
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
    ASSERT_FALSE(run.start.empty()) << run.run.output;
}
}
