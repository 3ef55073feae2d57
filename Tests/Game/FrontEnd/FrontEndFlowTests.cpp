// The front end's scene flow seen from outside: the built player runs a copy of the game's
// content headless, with a probe in the first scene that asks for a scene through the loading
// scene and logs each scene it reaches with the audio objects it finds there. The shake comes
// from the input script's accelerometer samples.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"

namespace fs = std::filesystem;

namespace
{
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The game's content with the probe's assembly after the game's and its object in the first
// scene. Built once per process.
struct ProbeData
{
    HostTest::TempFolder folder;
    std::string content = folder.path + "/Content";
    std::string data = folder.path + "/Data";
    std::string error;

    ProbeData()
    {
        fs::copy(VELTA_GAME_CONTENT_DIR, content, fs::copy_options::recursive);
        std::string settings = ReadText(content + "/ProjectSettings.yaml");
        // The probe assembly goes last in the assembly list, after the game's.
        const size_t named = settings.find("m_AssemblyNames: [");
        const size_t at = named == std::string::npos ? std::string::npos : settings.find(']', named);
        if (at == std::string::npos || settings.find("Game.dll", named) > at)
        {
            error = "the game's project settings have no Game.dll in their assembly list";
            return;
        }
        settings.insert(at, ", FrontEndProbes.dll");
        HostTest::WriteFile(content + "/ProjectSettings.yaml", settings);
        const std::string scene = content + "/Scenes/Launch.yaml";
        HostTest::WriteFile(scene, ReadText(scene) + "- GameObject:\n    m_Name: FlowProbe\n    components:\n      - Transform: {}\n"
                                                     "      - MonoBehaviour:\n          m_Script: FlowProbe\n");
        fs::create_directories(content + "/Scripts/FrontEndProbes");
        fs::copy_file(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/FrontEnd/Probes/FlowProbe.cs",
                      content + "/Scripts/FrontEndProbes/FlowProbe.cs");
        const PlayerProcessResult build =
            RunPlayerProcess(VELTA_DATA_EXECUTABLE, "build --content " + QuoteArgument(content) + " " + QuoteArgument(data));
        if (build.status != 0)
            error = "the probe's data did not build: " + build.output;
    }
};

ProbeData& Probe()
{
    static ProbeData probe;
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
    // The real clock: a load in the background finishes only as wall time passes.
    std::string arguments = "--data " + QuoteArgument(Probe().data) + " --backend headless --clock real --frames 260 --home " +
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
        ASSERT_EQ(3u, result.levels.size()) << result.run.output;
        EXPECT_EQ("Launch", SceneOf(result.levels[0]));
        EXPECT_EQ("Loading", SceneOf(result.levels[1]));
        EXPECT_EQ(row.scene, SceneOf(result.levels[2]));
        // The first scene's audio object is the persistent one; the copy the later scene brought
        // is gone a frame after its arrival.
        EXPECT_NE(std::string::npos, result.levels[0].find("persistent 1 copies 0 ")) << result.levels[0];
        for (size_t i = 1; i < result.levels.size(); i++)
            EXPECT_NE(std::string::npos, result.levels[i].find("persistent 1 copies 0 " + row.music)) << result.levels[i];
        // The loading scene reset the level's state and waited one second.
        EXPECT_NE(std::string::npos, result.levels[0].find("flag37 True word45 old"));
        EXPECT_NE(std::string::npos, result.levels[2].find("flag37 False word45 Menu"));
        const double wait = TimeOf(result.levels[2]) - TimeOf(result.levels[1]);
        EXPECT_GE(wait, 1.0) << result.levels[1] << " / " << result.levels[2];
        EXPECT_LT(wait, 1.6) << result.levels[1] << " / " << result.levels[2];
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
    ASSERT_EQ(2u, result.levels.size()) << result.run.output;
    EXPECT_EQ("Loading", SceneOf(result.levels[1]));
}

// A jolt of the device, once the first clip change is over, sets the audio object's shake lock.
TEST(FrontEndFlow, AShakeFromTheInputScriptSkipsTheTrack)
{
    ASSERT_EQ("", Probe().error);
    Flow flow = MakeFlow("Training1", "1");
    flow.input = "# a still device, then one jolt on all three axes\n10 accel 0 0 0\n70 accel 1.5 1.5 1.5\n";
    const FlowResult result = RunFlow(flow);
    ASSERT_EQ(0, result.run.status) << result.run.output;
    ASSERT_FALSE(result.shake.empty()) << result.run.output;
    EXPECT_GT(std::stod(result.shake), 0.9) << "after the first clip change";
}
}
