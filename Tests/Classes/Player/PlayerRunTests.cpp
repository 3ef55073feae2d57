// The built player, run as a child process.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/ReferenceFrame.h"
#include "Tools/VeltaData/MainDataBuilder.h"

namespace
{
typedef PlayerProcessResult PlayerResult;

std::string Quote(const std::string& text) { return QuoteArgument(text); }

// These tests are about the player as it starts by default: a run that names no backend has the
// player's own, headless.
PlayerResult RunPlayer(const std::string& arguments, const std::string& prefix = "")
{
    const bool named = arguments.find("--backend") != std::string::npos;
    return RunPlayerProcess(VELTA_PLAYER_PATH, arguments + (named ? "" : " --backend headless"), prefix);
}

// Whether the lines appear in the output in the order given.
bool LinesInOrder(const std::string& output, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines)
    {
        at = output.find(line + "\n", at);
        if (at == std::string::npos)
            return false;
        at += line.size();
    }
    return true;
}

// A bundle folder with a "Data" holding a mainData written by the builder (no script assemblies).
struct Bundle
{
    HostTest::TempFolder folder;
    std::string data = folder.path + "/Data";
    std::string capture = folder.path + "/frames";
    explicit Bundle(const MainDataOptions& options = MainDataOptions())
    {
        std::filesystem::create_directory(data);
        std::string error;
        EXPECT_TRUE(BuildMainData(data, options, error)) << error;
    }
};

// The sample game plays in landscape: the interface turns to it before the surface is made, so
// every present, the first one too, is landscape.
void ExpectFrames(const std::string& folder, size_t count, uint32_t width, uint32_t height)
{
    const std::vector<std::string> frames = CapturedFrames(folder);
    ASSERT_EQ(frames.size(), count);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%06zu.png", i + 1);
        EXPECT_EQ(std::filesystem::path(frames[i]).filename().string(), name);
        uint32_t w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(HostTest::DecodePNG(frames[i], w, h, rgba)) << frames[i];
        EXPECT_EQ(w, width) << frames[i];
        EXPECT_EQ(h, height) << frames[i];
    }
}

TEST(PlayerRun, HeadlessTenFramesCaptureEveryPresentAndExitZero)
{
    Bundle bundle;
    PlayerResult run = RunPlayer("--data " + Quote(bundle.data) + " --frames 10 --capture " + Quote(bundle.capture));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(LinesInOrder(run.output, {"-> applicationDidFinishLaunching()", "-> applicationDidBecomeActive()", "-> applicationWillTerminate()"}))
        << run.output;
    EXPECT_NE(run.output.find("-> registered mono modules 0x"), std::string::npos);
    // Ten frames, ten presents: two at once after the first level, then one per display-link
    // callback, at scale 2.
    ExpectFrames(bundle.capture, 10, 960, 640);
    // The sound of the run, mixed on the virtual clock: a float stereo WAV at 44100 Hz.
    std::ifstream wav(bundle.capture + "/audio.wav", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(std::string("RIFF"), std::string(bytes.data(), 4));
    EXPECT_EQ(std::string("WAVEfmt "), std::string(bytes.data() + 8, 8));
    uint16_t format = 0, channels = 0;
    uint32_t rate = 0;
    std::memcpy(&format, bytes.data() + 20, 2);
    std::memcpy(&channels, bytes.data() + 22, 2);
    std::memcpy(&rate, bytes.data() + 24, 4);
    EXPECT_EQ(3, format);
    EXPECT_EQ(2, channels);
    EXPECT_EQ(44100u, rate);
}

TEST(PlayerRun, InputScriptPausesResumesAndTerminates)
{
    Bundle bundle;
    const std::string script = bundle.folder.path + "/input.txt";
    HostTest::WriteFile(script, "# pause for frames 5 to 7\n5 pause\n8 resume\n9 background\n9 foreground\n10 terminate\n");
    PlayerResult run = RunPlayer("--data " + Quote(bundle.data) + " --frames 20 --input " + Quote(script) + " --capture " + Quote(bundle.capture));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(LinesInOrder(run.output, {"-> applicationDidBecomeActive()", "-> applicationWillResignActive()", "-> applicationDidBecomeActive()",
                                          "-> applicationDidEnterBackground()", "-> applicationWillEnterForeground()",
                                          "-> applicationWillTerminate()"}))
        << run.output;
    // Frames 1 to 4 and 8 to 10: the paused frames present nothing.
    ExpectFrames(bundle.capture, 7, 960, 640);
}

TEST(PlayerRun, NoGraphicsBackendRunsWithoutFrames)
{
    Bundle bundle;
    PlayerResult run = RunPlayer("--data " + Quote(bundle.data) + " --backend nogfx --frames 5 --verbose");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("-> applicationWillTerminate()\n"), std::string::npos) << run.output;
    // The device runs on the null GL table, which answers like the headless context (its details
    // are printed with --verbose).
    EXPECT_NE(run.output.find("Renderer: llvmpipe (LLVM 15.0.6, 128 bits)\nVendor:   Mesa/X.org\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Creating OpenGLES1.x graphics device\n"), std::string::npos) << run.output;
}

TEST(PlayerRun, WindowBackendUnderAVirtualDisplay)
{
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    Bundle bundle;
    PlayerResult run = RunPlayer("--data " + Quote(bundle.data) + " --backend window --frames 4 --capture " + Quote(bundle.capture),
                        "xvfb-run -a -s '-screen 0 1024x1024x24' ");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(LinesInOrder(run.output, {"-> applicationDidFinishLaunching()", "-> applicationWillTerminate()"})) << run.output;
    ExpectFrames(bundle.capture, 4, 960, 640);
}

// The sample Data of "VeltaData build": its behaviour on the first scene prints the fields the
// tool wrote for it once at start (the reference resolved to the scene's Transform), then every
// 60th frame.
TEST(PlayerRun, SampleBehaviourPrintsEverySixtiethFrame)
{
    Bundle bundle(SampleMainDataOptions());
    const std::string managed = bundle.data + "/Managed";
    std::filesystem::create_directory(managed);
    for (const char* assembly : { "VeltaEngine.dll", "DialectRuntime.dll", "SampleScripts.dll", "VeltaScript.Lang.dll", "TweenEngine.dll" })
        std::filesystem::copy_file(std::string(VELTA_MANAGED_PATH) + "/" + assembly, managed + "/" + assembly);
    PlayerResult run = RunPlayer("--data " + Quote(bundle.data) + " --backend nogfx --frames 130");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string fields = "Heartbeat: rate 72.5, greeting \"Hello from the data\", anchor Main";
    EXPECT_TRUE(LinesInOrder(run.output, {fields, "Heartbeat: frame 60", "Heartbeat: frame 120", "-> applicationWillTerminate()"})) << run.output;
    EXPECT_EQ(run.output.find(fields, run.output.find(fields) + 1), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Heartbeat: frame 180"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Heartbeat: frame 30\n"), std::string::npos);
}

// The first scene's camera clears the screen to its background colour (49, 77, 121), as the
// 16-bit (5-6-5) main surface keeps it: (49, 77, 123).
TEST(PlayerRun, HeadlessFramesShowTheSceneCamerasClearColour)
{
    MainDataOptions options;
    options.firstSceneCamera = true;
    Bundle bundle(options);
    PlayerResult run = RunPlayer("--data " + Quote(bundle.data) + " --frames 3 --capture " + Quote(bundle.capture));
    EXPECT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> frames = CapturedFrames(bundle.capture);
    ASSERT_FALSE(frames.empty());
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(HostTest::DecodePNG(frames.back(), w, h, rgba)) << frames.back();
    for (const size_t pixel : {(size_t)0, (size_t)(h / 2 * w + w / 2), (size_t)w * h - 1})
    {
        EXPECT_EQ(rgba[pixel * 4 + 0], 49) << pixel;
        EXPECT_EQ(rgba[pixel * 4 + 1], 77) << pixel;
        EXPECT_EQ(rgba[pixel * 4 + 2], 123) << pixel;
    }
}

struct FailureCase
{
    const char* name;
    std::string arguments;
    std::string expected;
};

TEST(PlayerRun, StartFailuresEndWithStatusOne)
{
    Bundle bundle;
    const std::string script = bundle.folder.path + "/bad.txt";
    HostTest::WriteFile(script, "1 pause\n2 resum\n");
    const std::string notAFolder = bundle.folder.path + "/file";
    HostTest::WriteFile(notAFolder, "x");
    const std::string data = " --data " + Quote(bundle.data);
    const FailureCase cases[] = {
        {"missing data folder", "--data " + Quote(bundle.folder.path + "/Nowhere/Data"), "Data folder not found: " + bundle.folder.path + "/Nowhere/Data\n"},
        {"data folder of another name", "--data " + Quote(bundle.folder.path), "The data folder must be called \"Data\""},
        {"input script line", data + " --input " + Quote(script), "Bad input script " + script + ":2: unknown event 'resum'"},
        {"capture folder", data + " --capture " + Quote(notAFolder + "/frames"), "Capture folder " + notAFolder + "/frames cannot be"},
        {"unknown argument", data + " --fast", "Unknown argument '--fast'"},
        {"bad option value", data + " --frames many", ""},
        {"capture list", data + " --capture " + Quote(bundle.capture) + " --capture-frames 40-4",
         "--capture-frames needs present numbers and ranges such as 4,40,100-120, not '40-4'"},
    };
    for (const FailureCase& c : cases)
    {
        PlayerResult run = RunPlayer(c.arguments);
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_EQ(run.output.find("-> applicationDidFinishLaunching()"), std::string::npos) << c.name;
    }
}

// Asked for, the usage is printed and the player ends at once, successfully, without any data.
TEST(PlayerRun, HelpPrintsTheUsageAndExitsZero)
{
    const PlayerResult run = RunPlayer("--help");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Usage: VeltaPlayer [--data DIR] [--backend headless|window|nogfx]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("-> applicationDidFinishLaunching()"), std::string::npos) << run.output;
    const PlayerResult unknown = RunPlayer("--helpful");
    EXPECT_EQ(unknown.status, 1) << unknown.output;
    EXPECT_NE(unknown.output.find("Unknown argument '--helpful'. Usage: VeltaPlayer"), std::string::npos) << unknown.output;
}

// Start-up failures of the engine come after the shell has launched.
TEST(PlayerRun, MainDataFailuresEndStartUpWithTheirLineAndStatusOne)
{
    MainDataOptions noInput;
    noInput.omittedSlots = { kInputManagerSlot };
    Bundle missingManager(noInput);
    Bundle truncated;
    std::filesystem::resize_file(truncated.data + "/mainData", 30);
    Bundle noMainData;
    std::filesystem::remove(noMainData.data + "/mainData");
    const FailureCase cases[] = {
        {"missing input manager", "--data " + Quote(missingManager.data),
         "PlayerInitEngineNoGraphics settings: Could not preload global game manager #1\n   engine intialization failed\n"},
        {"truncated mainData", "--data " + Quote(truncated.data),
         "PlayerInitEngineNoGraphics settings: Could not preload global game manager #0\n   engine intialization failed\n"},
        {"no mainData", "--data " + Quote(noMainData.data), "No mainData file was found, quitting player!\n   engine intialization failed\n"},
    };
    for (const FailureCase& c : cases)
    {
        PlayerResult run = RunPlayer(c.arguments + " --backend nogfx --frames 2");
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.name << "\n" << run.output;
    }
}

TEST(PlayerRun, StartsTheEngineFromABuiltMainData)
{
    Bundle bundle;
    PlayerResult run = RunPlayer("--data " + Quote(bundle.data) + " --backend nogfx --frames 3");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(LinesInOrder(run.output, {"-> applicationDidFinishLaunching()", "Initialize engine version: 3.5.5f3", "-> applicationWillTerminate()"}))
        << run.output;    // The first scene loads on the loading thread and integrates without repairs.
    for (const char* text : {"Internal thread activation error", "broken GameObject reference", "Fixing"})
        EXPECT_EQ(run.output.find(text), std::string::npos) << text << "\n" << run.output;
}

// The plain build writes the sample Data beside the player from Content/, assemblies included:
// the player alone runs it, loads the engine assembly and runs the first scene's behaviours, the
// heartbeat with the fields the content gives it and the cube's spinner once per frame.
TEST(PlayerRun, TheBuiltPlayerAloneRunsTheSampleData)
{
    PlayerResult run = RunPlayer("--backend nogfx --frames 62");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(LinesInOrder(run.output, {"Begin MonoManager ReloadAssembly", "Heartbeat: rate 72.5, greeting \"Hello from the data\", anchor Main",
                                          "Spinner: frame 30, turned 45 degrees", "Spinner: frame 60, turned 90 degrees",
                                          "-> applicationWillTerminate()"}))
        << run.output;
    EXPECT_NE(run.output.find("Heartbeat: frame 60\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Spinner: frame 90"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("- Completed reload"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("failed!"), std::string::npos) << run.output;
}
}

// ---- The first scene's frames against their reference images ---------------------------------
//
// The references beside this file are XPM images (text: a palette, then one character per pixel)
// of frames the headless player writes at 240 x 160. The camera's clear colour must match exactly;
// lit and textured pixels may differ by one step of the 5-6-5 surface.
namespace
{
// The interleaved float samples of a captured float stereo WAV (its "data" chunk).
bool ReadWavSamples(const std::string& path, std::vector<float>& samples)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 12;
    while (at + 8 <= bytes.size())
    {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (size > bytes.size() - at - 8)
            return false;
        if (std::string(bytes.data() + at, 4) == "data")
        {
            samples.resize(size / 4);
            std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * 4);
            return true;
        }
        at += 8 + size;
    }
    return false;
}

const int kLitTolerance = 8;   // one red or blue step of the 5-6-5 surface

// Compares a captured frame with its reference: the clear colour (when the scene shows one)
// exactly, everything else within the tolerance. The first few wrong pixels are named.
void ExpectFrameNearReference(const std::string& frame, const std::string& reference, const std::array<uint8_t, 3>* clearColour)
{
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(HostTest::DecodePNG(frame, w, h, rgba)) << frame;
    int clear = 0;
    FrameComparison how;
    how.tolerance = kLitTolerance;
    how.exactColour = clearColour != nullptr ? clearColour->data() : nullptr;
    how.exactCount = &clear;
    ExpectPixelsMatchReference(reference, w, h, rgba, how);
    // The background is a good part of the frame.
    if (clearColour != nullptr)
    {
        EXPECT_GT(clear, (int)(w * h / 4)) << reference;
    }
}

void ExpectFrameMatchesReference(const std::string& frame, const std::string& reference, std::array<uint8_t, 3> clearColour)
{
    ExpectFrameNearReference(frame, reference, &clearColour);
}
}

// The built sample's first scene: the camera's clear colour around, the ground and the lit,
// textured cube in the middle, turned by the spinner between its 11th and 41st update. The
// spinner's Update runs once per loop step and every loop step presents one frame.
TEST(PlayerRun, TheFirstScenesFramesMatchTheirReferences)
{
    const std::array<uint8_t, 3> kFirstSceneClear = {49, 77, 123};   // (0.19, 0.3, 0.47) on the 5-6-5 surface
    HostTest::TempFolder folder;
    const std::string capture = folder.path + "/frames";
    PlayerResult run = RunPlayer("--frames 41 --size 240x160 --capture " + Quote(capture));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Spinner: 41 updates\n"), std::string::npos) << run.output;
    // Every error and warning report names its source file.
    EXPECT_EQ(run.output.find("(Filename: "), std::string::npos) << run.output;
    const std::vector<std::string> frames = CapturedFrames(capture);
    ASSERT_EQ(frames.size(), 41u);
    const std::string references = std::string(VELTA_SOURCE_ROOT) + "/Tests/Classes/Player/";
    ExpectFrameMatchesReference(frames[10], references + "first-scene-frame-10.xpm", kFirstSceneClear);
    ExpectFrameMatchesReference(frames[40], references + "first-scene-frame-40.xpm", kFirstSceneClear);

    // Only the cube moved between the two: every changed pixel lies in the middle of the frame.
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> early, late;
    ASSERT_TRUE(HostTest::DecodePNG(frames[10], w, h, early));
    ASSERT_TRUE(HostTest::DecodePNG(frames[40], w, h, late));
    uint32_t left = w, right = 0, top = h, bottom = 0, changed = 0;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            if (std::memcmp(&early[((size_t)y * w + x) * 4], &late[((size_t)y * w + x) * 4], 4) != 0)
            {
                ++changed;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_GT(changed, 100u);
    EXPECT_GT(left, w / 3);
    EXPECT_LT(right, w * 2 / 3);
    EXPECT_GT(top, h / 4);
    EXPECT_LT(bottom, h * 3 / 4);
}

// The benchmark scene, level 1 of the sample's build settings: its frame after the first three
// loop steps (the third present) against its reference, and two headless runs giving the same
// frames byte for byte.
TEST(PlayerRun, TheBenchmarkScenesFirstFrameMatchesItsReferenceAndRunsRepeat)
{
    HostTest::TempFolder folder;
    std::vector<std::string> frames[2];
    for (int i = 0; i < 2; ++i)
    {
        const std::string capture = folder.path + "/frames" + std::to_string(i);
        PlayerResult run = RunPlayer("--level 1 --frames 5 --size 240x160 --capture " + Quote(capture));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("(Filename: "), std::string::npos) << run.output;
        frames[i] = CapturedFrames(capture);
        ASSERT_EQ(frames[i].size(), 5u);
    }
    ExpectFrameMatchesReference(frames[0][2], std::string(VELTA_SOURCE_ROOT) + "/Tests/Classes/Player/bench-scene-frame-2.xpm",
                                {49, 77, 99});   // (0.2, 0.3, 0.4) on the 5-6-5 surface
    for (size_t f = 0; f < frames[0].size(); ++f)
    {
        uint32_t w = 0, h = 0;
        std::vector<uint8_t> first, second;
        ASSERT_TRUE(HostTest::DecodePNG(frames[0][f], w, h, first));
        ASSERT_TRUE(HostTest::DecodePNG(frames[1][f], w, h, second));
        EXPECT_TRUE(first == second) << "frame " << f + 1;
    }
}

TEST(PlayerRun, AStartLevelOutsideTheBuildEndsWithStatusOne)
{
    PlayerResult run = RunPlayer("--level 7 --backend nogfx --frames 2");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Level '' (7) couldn't be loaded because it has not been added to the build settings."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("   start level not in the build\n"), std::string::npos) << run.output;
    run = RunPlayer("--level one --backend nogfx --frames 2");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("--level needs a level index, not 'one'"), std::string::npos) << run.output;
}

// --bench times display-link frames 61 to 360 and prints one line at the end of the run.
TEST(PlayerRun, TheBenchOptionPrintsTheFrameTimesOfFramesFromTheSixtyFirst)
{
    PlayerResult run = RunPlayer("--backend nogfx --frames 70 --bench");
    EXPECT_EQ(run.status, 0) << run.output;
    const size_t at = run.output.find("bench scene: median frame ");
    ASSERT_NE(at, std::string::npos) << run.output;
    double median = -1, p90 = -1;
    int frames = 0, consumed = 0;
    const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
    ASSERT_EQ(std::sscanf(line.c_str(), "bench scene: median frame %lf ms, p90 %lf ms, %d frames%n", &median, &p90, &frames, &consumed), 3) << line;
    EXPECT_EQ((size_t)consumed, line.size()) << line;
    EXPECT_EQ(frames, 10);
    EXPECT_GT(median, 0.0);
    EXPECT_GE(p90, median);
    // Two decimals each.
    EXPECT_NE(line.find(" ms, p90 "), std::string::npos);
    EXPECT_EQ(line.substr(line.find(" ms, p90") - 3, 1), ".");
    // The counts beside the times: the first scene draws the ground and the cube in two
    // materials; nogfx has no driver to count state calls for.
    EXPECT_NE(run.output.find("\nbench scene: per frame (median) 2 draw calls, 2 material changes, 0 GL state changes\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\nbench scene: player loop steps (mean ms) begin frame and present "), std::string::npos) << run.output;
    for (const char* step : {", time ", ", loading ", ", axes and start-up calls ", ", fixed steps ", ", update ", ", rendering data ",
                             ", render ", ", end frame "})
        EXPECT_NE(run.output.find(step, run.output.find("player loop steps")), std::string::npos) << step;
    // The subsystems' line: every subsystem named once with its time and its share.
    const size_t subsystems = run.output.find("\nbench scene: subsystems (mean ms, share of the mean frame) scripts ");
    ASSERT_NE(subsystems, std::string::npos) << run.output;
    const std::string subsystemLine = run.output.substr(subsystems + 1, run.output.find('\n', subsystems + 1) - subsystems - 1);
    for (const char* subsystem : {"scripts ", ", physics ", ", animation ", ", particles ", ", audio ", ", rendering ", ", widget panels "})
        EXPECT_NE(subsystemLine.find(subsystem), std::string::npos) << subsystem << " in " << subsystemLine;
    EXPECT_EQ(std::count(subsystemLine.begin(), subsystemLine.end(), '%'), 7) << subsystemLine;
}

// --bench-frames FIRST-LAST times those frames in place of 61 to 360, whether --bench comes before
// it, after it or not at all, and then the fill floor; a bad range stops the start.
TEST(PlayerRun, TheBenchFramesOptionTimesTheFramesItNames)
{
    PlayerResult run;
    for (const char* options : {"--bench-frames 5-9", "--bench --bench-frames 5-9", "--bench-frames 5-9 --bench"})
    {
        run = RunPlayer(std::string("--backend nogfx --frames 12 ") + options);
        EXPECT_EQ(run.status, 0) << options << "\n" << run.output;
        EXPECT_NE(run.output.find("bench scene: median frame "), std::string::npos) << options << "\n" << run.output;
        EXPECT_NE(run.output.find(" ms, 5 frames\n"), std::string::npos) << options << "\n" << run.output;
        // Right after the last timed frame, the fill floor of the same screen and device.
        EXPECT_NE(run.output.find("\nbench floor: median frame "), std::string::npos) << options << "\n" << run.output;
        EXPECT_NE(run.output.find(" ms, 90 frames (a clear and one full-screen textured quad)\n"), std::string::npos) << run.output;
    }
    for (const char* bad : {"9-5", "3-5", "5", "5-x", "5-9x"})
    {
        run = RunPlayer(std::string("--backend nogfx --frames 2 --bench-frames ") + bad);
        EXPECT_EQ(run.status, 1) << bad;
        EXPECT_NE(run.output.find(std::string("--bench-frames needs FIRST-LAST (4 <= FIRST <= LAST), not '") + bad + "'"), std::string::npos)
            << run.output;
    }
}

// The benchmark scene's 1000 cubes share ten materials and one small mesh: the opaque draws
// sorted by material give ten material changes, and each material's cubes go to the GL as one
// dynamic batch.
TEST(PlayerRun, TheBenchmarkSceneDrawsEachMaterialsCubesAsOneBatch)
{
    PlayerResult run = RunPlayer("--level 1 --frames 62 --size 240x160 --bench");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\nbench scene: per frame (median) 10 draw calls, 10 material changes, "), std::string::npos) << run.output;
}

// The showcase scene, level 2 of the sample's build settings. The box falls through the trigger
// (whose behaviour turns the lamp red and says so once) and lies still on the ground from about
// the 36th frame: frame 9 has it in the air with the lamp still blue, frame 49 at rest with the
// lamp red. On the right a bar rises, sinks and turns by the scene's own animation clip; the
// title in the built-in font is in the upper left, the gradient sky behind, fog on the far ground,
// a legacy emitter's puffs rise on the left and a particle system's sparks on the right. The
// camera's image effect (a C# OnRenderImage blitting through a warm grade material) tints the
// whole image except the title, which the GUI layer draws after it, and the frame rate a script
// shows in the upper right through the GUI in the built-in skin (the same number in every run on
// the virtual clock). An unseen speaker's tone
// falls with its distance to the listener. Two runs give the same frames and sound.
TEST(PlayerRun, TheShowcaseScenesFramesMatchTheirReferencesAndRunsRepeat)
{
    const std::string trigger = "TriggerLamp: Falling Box entered Lamp Trigger, lamp lit\n";
    HostTest::TempFolder folder;
    std::vector<std::string> frames[2];
    for (int i = 0; i < 2; ++i)
    {
        const std::string capture = folder.path + "/frames" + std::to_string(i);
        PlayerResult run = RunPlayer("--level 2 --frames 49 --size 240x160 --capture " + Quote(capture));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("(Filename: "), std::string::npos) << run.output;
        const size_t lit = run.output.find(trigger);
        EXPECT_NE(lit, std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(trigger, lit + 1), std::string::npos) << run.output;
        frames[i] = CapturedFrames(capture);
        ASSERT_EQ(frames[i].size(), 49u);
    }
    const std::string references = std::string(VELTA_SOURCE_ROOT) + "/Tests/Classes/Player/";
    // The sky covers the background: no pixel of the frame is a flat clear colour.
    ExpectFrameNearReference(frames[0][8], references + "showcase-frame-10.xpm", nullptr);
    ExpectFrameNearReference(frames[0][48], references + "showcase-frame-50.xpm", nullptr);
    std::vector<uint8_t> pixels[2][49];
    for (int i = 0; i < 2; ++i)
        for (size_t f = 0; f < frames[i].size(); ++f)
        {
            uint32_t w = 0, h = 0;
            ASSERT_TRUE(HostTest::DecodePNG(frames[i][f], w, h, pixels[i][f]));
        }
    for (size_t f = 0; f < 49; ++f)
        EXPECT_TRUE(pixels[0][f] == pixels[1][f]) << "frame " << f + 1;
    // A run that writes only the last present draws nothing of the presents long before it, and
    // shows the picture of the run that drew every one, the image effect's too.
    {
        const std::string capture = folder.path + "/last-frame";
        PlayerResult run = RunPlayer("--level 2 --frames 49 --size 240x160 --capture " + Quote(capture) + " --capture-frames 49");
        EXPECT_EQ(run.status, 0) << run.output;
        const std::vector<std::string> last = CapturedFrames(capture);
        ASSERT_EQ(last.size(), 1u);
        uint32_t w = 0, h = 0;
        std::vector<uint8_t> lastPixels;
        ASSERT_TRUE(HostTest::DecodePNG(last[0], w, h, lastPixels));
        EXPECT_TRUE(lastPixels == pixels[0][48]);
    }
    // The box at rest: nothing in the middle columns (the box and the lamp) moves over the last
    // frames, while the puffs on the left and the bar and the sparks on the right keep moving.
    const auto sameColumns = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t from, size_t to) {
        for (size_t y = 0; y < 160; ++y)
            if (std::memcmp(&a[(y * 240 + from) * 4], &b[(y * 240 + from) * 4], (to - from) * 4) != 0)
                return false;
        return true;
    };
    for (size_t f = 39; f < 49; ++f)
        EXPECT_TRUE(sameColumns(pixels[0][f], pixels[0][38], 80, 150)) << "frame " << f + 1;
    EXPECT_FALSE(sameColumns(pixels[0][48], pixels[0][38], 0, 76));
    EXPECT_FALSE(sameColumns(pixels[0][48], pixels[0][38], 150, 240));

    // The tone (amplitude 0.5) from 2 units away under the logarithmic roll-off (minimum distance
    // 1): gain 1/2, centred, so each channel's RMS is 0.25 / sqrt(2); from 8 units after 0.5 s, a
    // quarter of that. The two runs mix the same sound.
    std::vector<float> sound[2];
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(ReadWavSamples(folder.path + "/frames" + std::to_string(i) + "/audio.wav", sound[i]));
        ASSERT_GE(sound[i].size(), 2u * 44100);
    }
    EXPECT_TRUE(sound[0] == sound[1]);
    const auto rms = [&](double from, double to, int channel) {
        double sum = 0;
        const size_t first = (size_t)(from * 44100), last = (size_t)(to * 44100);
        for (size_t f = first; f < last; ++f)
            sum += (double)sound[0][f * 2 + channel] * sound[0][f * 2 + channel];
        return std::sqrt(sum / (double)(last - first));
    };
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_NEAR(rms(0.1, 0.45, channel), 0.25 / std::sqrt(2.0), 0.005) << channel;
        EXPECT_NEAR(rms(0.6, 0.95, channel), 0.25 / std::sqrt(2.0) / 4, 0.002) << channel;
    }
}
