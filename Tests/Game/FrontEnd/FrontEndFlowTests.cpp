// The front end's scene flow seen from outside: the built player runs a copy of the game's
// content headless, with a probe in the first scene that asks for a scene through the loading
// scene (after the boot splash has brought the menu) and logs each scene it reaches with the
// audio objects it finds there. The shake comes from the input script's accelerometer samples.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameProbeData.h"

namespace fs = std::filesystem;

namespace
{
// The probe logs the scene flow from the first scene on.
GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/FrontEnd/Probes/FlowProbe.cs", "FrontEndProbes", "Launch", "FlowProbe");
    return probe;
}

struct Flow
{
    std::string next;
    std::string demoSeen;   // empty: nothing stored
    std::string language = "en";
    std::string device = "iPhone3,1";
    std::string input;   // the input script's text
};

Flow MakeFlow(const std::string& next, const std::string& demoSeen, const std::string& language = "en",
              const std::string& device = "iPhone3,1")
{
    Flow flow;
    flow.next = next;
    flow.demoSeen = demoSeen;
    flow.language = language;
    flow.device = device;
    return flow;
}

struct FlowResult
{
    PlayerProcessResult run;
    std::vector<std::string> levels;   // the probe's level lines, without their prefix
    std::string shake;                 // the time of the first shake lock, or empty
};

FlowResult RunFlow(const Flow& flow)
{
    FlowResult result;
    HostTest::TempFolder home;
    // The virtual clock: the flow takes the same frames on every run.
    std::string arguments = "--data " + QuoteArgument(Probe().data) + " --clock virtual --frames 260 --home " +
                            QuoteArgument(home.path) + " --device " + QuoteArgument(flow.device);
    if (!flow.input.empty())
    {
        HostTest::WriteFile(home.path + "/input.txt", flow.input);
        arguments += " --input " + QuoteArgument(home.path + "/input.txt");
    }
    const std::string prefix =
        "LANGUAGE=" + flow.language + " FLOW_NEXT=" + QuoteArgument(flow.next) + " FLOW_DEMO_SEEN=" + QuoteArgument(flow.demoSeen) + " ";
    result.run = RunPlayerProcess(VELTA_PLAYER_PATH, arguments, prefix);
    std::istringstream lines(result.run.output);
    std::string line;
    while (std::getline(lines, line))
    {
        size_t at = line.find("FlowProbe level ");
        if (at != std::string::npos)
            result.levels.push_back(line.substr(at + 16));
        at = line.find("FlowProbe shake ");
        if (at != std::string::npos && result.shake.empty())
            result.shake = line.substr(at + 16);
    }
    return result;
}

// "Loading time 1.52 persistent ..." -> its scene and time.
std::string SceneOf(const std::string& level) { return level.substr(0, level.find(' ')); }
double TimeOf(const std::string& level)
{
    const size_t at = level.find(" time ");
    return at != std::string::npos ? std::stod(level.substr(at + 6)) : -1;
}

TEST(FrontEndFlow, TheLoadingSceneLoadsTheAskedSceneOrTheDemoAndOneAudioObjectSurvives)
{
    ASSERT_EQ("", Probe().error);
    struct Row
    {
        const char* what;
        Flow flow;
        std::string scene;
        std::string music;   // the persistent object's clip on arrival
    };
    const Row rows[] = {
        {"the demo seen: the asked scene", MakeFlow("Training1", "1"), "Training1", "music Music"},
        {"a first run: the first language's demo", MakeFlow("Training2", ""), "DemoEnglish", "music Music"},
        {"a first run in the other language: its demo", MakeFlow("Training1", "0", "de"), "DemoGerman", "music Music"},
        {"the singled-out generation: the first demo, no music", MakeFlow("Training1", "0", "de", "iPhone4,1"), "DemoEnglish",
         "music none"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const FlowResult result = RunFlow(row.flow);
        ASSERT_EQ(0, result.run.status) << result.run.output;
        // The boot splash of the first scene asks for the menu half a second after launch.
        ASSERT_EQ(4u, result.levels.size()) << result.run.output;
        EXPECT_EQ("Launch", SceneOf(result.levels[0]));
        EXPECT_EQ("Menu", SceneOf(result.levels[1]));
        EXPECT_EQ("Loading", SceneOf(result.levels[2]));
        EXPECT_EQ(row.scene, SceneOf(result.levels[3]));
        // The first scene's audio object is the persistent one; the copy the later scene brought
        // is gone a frame after its arrival.
        EXPECT_NE(std::string::npos, result.levels[0].find("persistent 1 copies 0 ")) << result.levels[0];
        for (size_t i = 1; i < result.levels.size(); i++)
            EXPECT_NE(std::string::npos, result.levels[i].find("persistent 1 copies 0 " + row.music)) << result.levels[i];
        // The loading scene reset the level's state and waited one second.
        EXPECT_NE(std::string::npos, result.levels[0].find("flag37 True word45 old"));
        EXPECT_NE(std::string::npos, result.levels[3].find("flag37 False word45 Menu"));
        const double wait = TimeOf(result.levels[3]) - TimeOf(result.levels[2]);
        EXPECT_GE(wait, 1.0) << result.levels[2] << " / " << result.levels[3];
        EXPECT_LT(wait, 1.6) << result.levels[2] << " / " << result.levels[3];
        EXPECT_EQ("", result.shake) << "a still device does not skip";
        EXPECT_EQ(std::string::npos, result.run.output.find("Exception")) << result.run.output;
    }
}

// A scene that is not part of the build is reported by the engine's loader; the loading scene stays.
TEST(FrontEndFlow, AnUnknownSceneIsReportedAndTheLoadingSceneStays)
{
    ASSERT_EQ("", Probe().error);
    const FlowResult result = RunFlow(MakeFlow("Nowhere", "1"));
    EXPECT_NE(std::string::npos, result.run.output.find("Level 'Nowhere' (-1) couldn't be loaded")) << result.run.output;
    ASSERT_EQ(3u, result.levels.size()) << result.run.output;
    EXPECT_EQ("Menu", SceneOf(result.levels[1]));
    EXPECT_EQ("Loading", SceneOf(result.levels[2]));
}

// A jolt of the device, once the first clip change is over, sets the audio object's shake lock.
TEST(FrontEndFlow, AShakeFromTheInputScriptSkipsTheTrack)
{
    ASSERT_EQ("", Probe().error);
    Flow flow = MakeFlow("Training1", "1");
    flow.input = "# a still device, then one jolt on all three axes\n12 accel 0 0 0\n72 accel 1.5 1.5 1.5\n";
    const FlowResult result = RunFlow(flow);
    ASSERT_EQ(0, result.run.status) << result.run.output;
    ASSERT_FALSE(result.shake.empty()) << result.run.output;
    EXPECT_GT(std::stod(result.shake), 0.9) << "after the first clip change";
}
}
