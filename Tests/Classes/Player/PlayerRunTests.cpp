#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tools/VeltaData/MainDataBuilder.h"

// The built player, run as a child process.
namespace
{
struct PlayerResult
{
    int status = -1;
    std::string output;
};

std::string Quote(const std::string& text) { return "'" + text + "'"; }

PlayerResult RunPlayer(const std::string& arguments, const std::string& prefix = "")
{
    PlayerResult run;
    const std::string command = "LP_NATIVE_VECTOR_WIDTH=128 " + prefix + Quote(VELTA_PLAYER_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, read);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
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

std::vector<std::string> CapturedFrames(const std::string& folder)
{
    std::vector<std::string> frames;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".png")
            frames.push_back(entry.path().string());
    std::sort(frames.begin(), frames.end());
    return frames;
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

// The sample game plays in landscape: the surface starts in the window's portrait size for the
// first present, then the requested landscape orientation rebuilds it, which runs one extra
// loop step.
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
        EXPECT_EQ(w, i == 0 ? height : width) << frames[i];
        EXPECT_EQ(h, i == 0 ? width : height) << frames[i];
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
    // Two frames at once after the first level, then one per display-link callback; the default
    // player settings keep the phone in portrait at scale 2.
    ExpectFrames(bundle.capture, 13, 960, 640);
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
    HostTest::WriteFile(script, "# pause for frames 3 to 5\n3 pause\n6 resume\n7 background\n7 foreground\n8 terminate\n");
    PlayerResult run = RunPlayer("--data " + Quote(bundle.data) + " --frames 20 --input " + Quote(script) + " --capture " + Quote(bundle.capture));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(LinesInOrder(run.output, {"-> applicationDidBecomeActive()", "-> applicationWillResignActive()", "-> applicationDidBecomeActive()",
                                          "-> applicationDidEnterBackground()", "-> applicationWillEnterForeground()",
                                          "-> applicationWillTerminate()"}))
        << run.output;
    // Frames 1, 2 and 6 to 8 after the two at start: the paused frames present nothing.
    ExpectFrames(bundle.capture, 8, 960, 640);
}

TEST(PlayerRun, NoGraphicsBackendRunsWithoutFrames)
{
    Bundle bundle;
    PlayerResult run = RunPlayer("--data " + Quote(bundle.data) + " --backend nogfx --frames 5");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("-> applicationWillTerminate()\n"), std::string::npos) << run.output;
    // The device runs on the null GL table, which answers like the headless context.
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
    ExpectFrames(bundle.capture, 7, 960, 640);
}

// The sample Data of "VeltaData build": its behaviour on the first scene prints the fields the
// tool wrote for it once at start (the reference resolved to the scene's Transform), then every
// 60th frame.
TEST(PlayerRun, SampleBehaviourPrintsEverySixtiethFrame)
{
    Bundle bundle(SampleMainDataOptions());
    const std::string managed = bundle.data + "/Managed";
    std::filesystem::create_directory(managed);
    for (const char* assembly : { "VeltaEngine.dll", "DialectRuntime.dll", "SampleScripts.dll", "VeltaScript.Lang.dll" })
        std::filesystem::copy_file(std::string(VELTA_MANAGED_PATH) + "/" + assembly, managed + "/" + assembly);
    PlayerResult run = RunPlayer("--data " + Quote(bundle.data) + " --backend nogfx --frames 130");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string fields = "Heartbeat: rate 72.5, greeting \"Hello from the data\", anchor Main";
    EXPECT_TRUE(LinesInOrder(run.output, {fields, "Heartbeat: frame 60", "Heartbeat: frame 120", "-> applicationWillTerminate()"})) << run.output;
    EXPECT_EQ(run.output.find(fields, run.output.find(fields) + 1), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Heartbeat: frame 180"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Heartbeat: frame 30\n"), std::string::npos);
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
    };
    for (const FailureCase& c : cases)
    {
        PlayerResult run = RunPlayer(c.arguments);
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_EQ(run.output.find("-> applicationDidFinishLaunching()"), std::string::npos) << c.name;
    }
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

// The plain build writes the sample Data beside the player, assemblies included: the player alone
// runs it and loads the engine assembly.
TEST(PlayerRun, TheBuiltPlayerAloneRunsTheSampleData)
{
    PlayerResult run = RunPlayer("--backend nogfx --frames 3");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(LinesInOrder(run.output, {"Begin MonoManager ReloadAssembly", "-> applicationWillTerminate()"})) << run.output;
    EXPECT_NE(run.output.find("- Completed reload"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("failed!"), std::string::npos) << run.output;
}
}
