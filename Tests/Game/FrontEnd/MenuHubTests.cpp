// The menu hub in the headless player: the game's content with a probe in the menu scene
// (Probes/MenuProbe.cs), played on emulated devices and screen sizes, through the start-up scene
// (so that the shared state is filled at launch) or straight into the menu. The probe logs the
// start-up's results, one line a frame with the touch state, and the settings on request; touches
// and holds come from the input script.
#include <gtest/gtest.h>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"

namespace
{
GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/FrontEnd/Probes/MenuProbe.cs", "FrontEndProbes", "Menu", "MenuProbe");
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
    std::vector<MenuFrame> frames;
};

struct MenuRunOptions
{
    const char* device = "iPhone3,1";
    const char* size = "960x640";
    bool throughLaunch = false;
    int frames = 12;
    std::string actions, remove, input;
};

MenuRun RunMenu(HostTest::TempFolder& folder, const MenuRunOptions& options)
{
    MenuRun result;
    std::string arguments = "--data " + QuoteArgument(Probe().data) + " --backend headless --clock virtual --frames " +
                            std::to_string(options.frames) + " --size " + options.size + " --device " + QuoteArgument(options.device) +
                            " --home " + QuoteArgument(folder.path + "/home");
    if (!options.throughLaunch)
        arguments += " --level " + std::to_string(GameLevelIndex("Menu"));
    if (!options.input.empty())
    {
        HostTest::WriteFile(folder.path + "/input.txt", options.input);
        arguments += " --input " + QuoteArgument(folder.path + "/input.txt");
    }
    result.run = RunPlayerProcess(VELTA_PLAYER_PATH, arguments,
                                  "MENU_ACTIONS=" + QuoteArgument(options.actions) + " MENU_REMOVE=" + QuoteArgument(options.remove) + " ");
    std::istringstream lines(result.run.output);
    for (std::string line; std::getline(lines, line);)
    {
        size_t at = line.find("MenuProbe start ");
        if (at != std::string::npos)
            result.start = line.substr(at + 16);
        at = line.find("MenuProbe settings ");
        if (at != std::string::npos)
            result.settings.push_back(line.substr(at + 19));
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
    return result;
}

// The value after "key " in a start-up or settings line.
std::string Field(const std::string& line, const std::string& key)
{
    const std::string marker = " " + key + " ";
    size_t at = (" " + line).find(marker);
    if (at == std::string::npos)
        return "<no " + key + ">";
    at += marker.size() - 1;
    const size_t end = line.find(' ', at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

void ExpectCleanRun(const MenuRun& run)
{
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
    ASSERT_FALSE(run.start.empty()) << run.run.output;
}
}

// Each device and screen through the start-up scene: the quality level, frame rate and shadow
// switches, the touch area in whole steps of 960 x 640, the interface atlas, the small-device
// objects, the 4:3 layout and the reduced-detail model.
TEST(MenuHub, TheStartUpLaysTheMenuOutForEachDeviceAndScreen)
{
    ASSERT_EQ("", Probe().error);
    struct Row
    {
        const char* what;
        const char* device;
        const char* size;
        std::vector<std::pair<std::string, std::string>> want;
    };
    const std::vector<std::pair<std::string, std::string>> standard43 = {};
    const Row rows[] = {
        {"a standard device at 960 x 640", "iPhone3,1", "960x640",
         {{"quality", "6"}, {"rate", "60"}, {"shadows", "True"}, {"alt", "False"}, {"area", "20,40,920,600"},
          {"offscreen", "-1056,1056,-704,704"}, {"atlas", "MenuAtlasStandard"}, {"generation-badge", "True"},
          {"model", "MenuModelAnchor/5"}, {"skin", "MenuSkinAnchor/3"}, {"fov", "60,60"}, {"ortho", "1"}, {"group1", "1,1,282"},
          {"group4", "1,1"}, {"titlebar", "0,282"}, {"badge", "400,282"}, {"texture", "1024"}}},
        {"the top generation: quality 9, 30 frames, no shadows, the first atlas without its badge, the small-device layout",
         "iPhone4,1", "960x640",
         {{"quality", "9"}, {"rate", "30"}, {"shadows", "False"}, {"alt", "False"}, {"atlas", "MenuAtlasTop"},
          {"generation-badge", "False"}, {"model", "MenuModelAnchor/2"}, {"skin", "MenuSkinAnchor/3"}, {"titlebar", "0,-500"},
          {"badge", "0,282"}, {"fov", "60,60"}}},
        {"the other reduced-detail generation on a 3:2 screen: quality 8", "iPad3,1", "960x640",
         {{"quality", "8"}, {"rate", "30"}, {"shadows", "False"}, {"atlas", "MenuAtlasStandard"}, {"generation-badge", "True"},
          {"model", "MenuModelAnchor/2"}, {"titlebar", "0,-500"}, {"badge", "0,282"}}},
        {"a reduced-detail device on a 4:3 screen: quality 6 and the 4:3 layout, small-device objects kept", "iPad3,1", "1024x768",
         {{"quality", "6"}, {"rate", "30"}, {"area", "20,40,920,600"}, {"fov", "72,72"}, {"ortho", "1.181"}, {"group1", "0.9,0.9,170"},
          {"group4", "0.75,0.75"}, {"titlebar", "0,282"}, {"badge", "400,282"}, {"model", "MenuModelAnchor/2"}}},
        {"2048 x 1536: the touch area doubled", "iPad3,1", "2048x1536",
         {{"quality", "6"}, {"area", "40,80,1840,1200"}, {"offscreen", "-2252.8,2252.8,-1689.6,1689.6"}, {"fov", "72,72"}}},
        {"480 x 320: an empty touch area", "iPhone3,1", "480x320", {{"quality", "6"}, {"area", "0,0,0,0"}, {"fov", "60,60"}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        HostTest::TempFolder folder;
        MenuRunOptions options;
        options.device = row.device;
        options.size = row.size;
        options.throughLaunch = true;
        options.frames = 50;
        const MenuRun run = RunMenu(folder, options);
        ExpectCleanRun(run);
        for (const auto& want : row.want)
            EXPECT_EQ(want.second, Field(run.start, want.first)) << want.first << " in " << run.start;
        // Every device: the launch's model 1 and skin 1 (their names set, so the menu stores
        // nothing more); the derived flags, the tween times, the panels parked, the hidden groups off, the
        // splash's camera object kept, the persistent camera found, the constructor's values.
        EXPECT_EQ("Model1,1,Skin1,1", Field(run.start, "selected"));
        EXPECT_EQ(",1,,1", Field(run.start, "stored"));
        EXPECT_EQ("False,True,False,False", Field(run.start, "flags"));
        EXPECT_EQ("3.2,2.6", Field(run.start, "tweens"));
        EXPECT_EQ("0000000", Field(run.start, "hidden"));
        EXPECT_EQ("True", Field(run.start, "splash"));
        EXPECT_EQ("PersistentCamera", Field(run.start, "persistent"));
        EXPECT_EQ("True", Field(run.start, "sync"));
        EXPECT_EQ("1", Field(run.start, "timescale"));
        EXPECT_EQ("8,14", Field(run.start, "counts"));
        EXPECT_EQ("0.1,0.1", Field(run.start, "deadzone"));
        EXPECT_EQ("1.065,1.065", Field(run.start, "factors")) << "the launch stores upgrade level 1";
    }
}

// Straight into the menu (no start-up scene): no splash camera object, and the start-up ends
// normally; a missing scene object ends it with the logged null-reference error at that step.
TEST(MenuHub, AMissingSceneObjectEndsTheStartUpAtItsStep)
{
    ASSERT_EQ("", Probe().error);
    {
        HostTest::TempFolder folder;
        const MenuRun run = RunMenu(folder, MenuRunOptions());
        ExpectCleanRun(run);
        EXPECT_EQ("False", Field(run.start, "splash"));
        // An empty store and no launch: model 1 and skin 1 under the default names, stored.
        EXPECT_EQ("Model1,1,Skin1,1", Field(run.start, "selected"));
        EXPECT_EQ("Model1,1,Skin1,1", Field(run.start, "stored"));
        EXPECT_EQ("-1056", Field(run.start, "panelLeftA")) << "parked 1.1 screen widths to the left";
        EXPECT_EQ("704", Field(run.start, "panelTopA")) << "parked 1.1 screen heights up";
        EXPECT_EQ("MenuModelAnchor/5", Field(run.start, "model"));
        EXPECT_EQ("1,1", Field(run.start, "factors")) << "no upgrade level stored: 1 + 0";
    }
    HostTest::TempFolder folder;
    MenuRunOptions options;
    options.remove = "MenuLookTarget";
    const MenuRun run = RunMenu(folder, options);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_NE(std::string::npos, run.run.output.find("NullReferenceException")) << run.run.output;
    ASSERT_FALSE(run.start.empty()) << run.run.output;
    // The steps after the look target did not run: no model, no tween times, nothing stored.
    EXPECT_EQ("none", Field(run.start, "model"));
    EXPECT_EQ("0,0", Field(run.start, "tweens"));
    EXPECT_EQ(",0,,0", Field(run.start, "stored"));
}
