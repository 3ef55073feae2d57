// Application driven from a script in the built player, run as a child process: quitting,
// screenshots, the frame rate, the folders and the suicide modes. The first scene's script
// (Managed/ApplicationProbe.cs) does what VELTA_PROBE names on its third frame.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Kits/Services/GameServicesKit.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/LoopbackHttpServer.h"
#include "Tools/VeltaData/MainDataBuilder.h"

namespace
{
struct ProbeRun
{
    int status = -1;   // the exit status, -1 when the player did not exit
    int signal = 0;    // the signal that ended it, 0 when none
    std::string output;
};

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// A bundle whose first scene runs the probe, with a home folder of its own.
struct ProbeBundle
{
    HostTest::TempFolder folder;
    std::string data = folder.path + "/Data";
    std::string home = folder.path + "/home";
    explicit ProbeBundle(int defaultScreenOrientation = MainDataOptions().defaultScreenOrientation)
    {
        MainDataOptions options;
        options.defaultScreenOrientation = defaultScreenOrientation;
        options.assemblyNames = {"VeltaEngine.dll", "Unused.dll", "PlayerProbes.dll"};
        options.firstObjectScript = "ApplicationProbe";
        options.firstObjectScriptAssembly = "PlayerProbes.dll";
        std::filesystem::create_directories(data + "/Managed");
        std::string error;
        EXPECT_TRUE(BuildMainData(data, options, error)) << error;
        std::filesystem::copy_file(std::string(VELTA_MANAGED_PATH) + "/VeltaEngine.dll", data + "/Managed/VeltaEngine.dll");
        std::filesystem::copy_file(VELTA_PLAYER_PROBES_PATH, data + "/Managed/PlayerProbes.dll");
    }

    ProbeRun Run(const std::string& probe, const std::string& arguments, const std::string& prefix = "")
    {
        ProbeRun run;
        // The shell may report a signal as 128 + its number; no core files are left behind.
        const std::string command = "ulimit -c 0; LP_NATIVE_VECTOR_WIDTH=128 VELTA_PROBE=" + probe + " " + prefix +
                                    Quote(VELTA_PLAYER_PATH) + " --data " + Quote(data) + " --home " + Quote(home) + " " + arguments +
                                    " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return run;
        char buffer[4096];
        size_t read;
        while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            run.output.append(buffer, read);
        const int status = pclose(pipe);
        if (WIFSIGNALED(status))
            run.signal = WTERMSIG(status);
        else if (WIFEXITED(status) && WEXITSTATUS(status) > 128)
            run.signal = WEXITSTATUS(status) - 128;
        else if (WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        return run;
    }
};

bool Has(const ProbeRun& run, const std::string& text) { return run.output.find(text) != std::string::npos; }
}

TEST(ApplicationRun, QuitEndsThePlayerWithStatusZeroAfterTheFrame)
{
    ProbeBundle bundle;
    ProbeRun run = bundle.Run("quit", "--backend nogfx --frames 20");
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_TRUE(Has(run, "probe: frame 3\n")) << run.output;
    EXPECT_FALSE(Has(run, "probe: frame 4\n")) << run.output;
}

// The loading thread runs in wall time, frames on the virtual clock as fast as they are made: a
// background load kept by the script completes the frame after it was asked for, on every run,
// and not only when the player halts the thread at the end.
TEST(ApplicationRun, ABackgroundLevelLoadCompletesOnTheVirtualClockTheNextFrame)
{
    ProbeBundle bundle;
    for (int runIndex = 0; runIndex < 2; runIndex++)
    {
        SCOPED_TRACE(runIndex);
        ProbeRun run = bundle.Run("loadasync", "--backend nogfx --clock virtual --frames 60");
        EXPECT_EQ(0, run.status) << run.output;
        const std::string timeline = "probe: frame 3\nprobe: async load started at frame 3\nprobe: frame 4\n"
                                     "probe: level 0 loaded at frame 4\nprobe: async load done at frame 4\n";
        std::string probeLines;
        for (size_t at = run.output.find("probe: "); at != std::string::npos; at = run.output.find("probe: ", at + 1))
            probeLines += run.output.substr(at, run.output.find('\n', at) + 1 - at);
        EXPECT_NE(std::string::npos, probeLines.find(timeline)) << run.output;
        EXPECT_FALSE(Has(run, "probe: frame 6\n")) << "the load's end quits the player";
    }
}

// The player settings' start orientation is the interface's before the graphics device makes the
// surface, so the first scene's Awake already sees the screen turned the way the game plays,
// whichever way the device lies.
TEST(ApplicationRun, TheFirstScenesAwakeSeesTheScreenInTheStartOrientationOfThePlayerSettings)
{
    struct Case
    {
        int defaultScreenOrientation;   // 0 portrait, 2 landscape right, 3 landscape left
        const char* arguments;
        const char* screen;
    };
    const Case cases[] = {
        {3, "--size 1024x768", "1024x768"}, {3, "--size 768x1024", "1024x768"}, {3, "", "960x640"},
        {2, "--size 1024x768", "1024x768"}, {0, "--size 1024x768", "768x1024"},
    };
    for (const Case& c : cases)
    {
        ProbeBundle bundle(c.defaultScreenOrientation);
        ProbeRun run = bundle.Run("screen", std::string("--frames 2 ") + c.arguments);
        SCOPED_TRACE(std::to_string(c.defaultScreenOrientation) + " " + c.arguments);
        EXPECT_EQ(0, run.status) << run.output;
        EXPECT_TRUE(Has(run, std::string("probe: awake screen ") + c.screen + "\n")) << run.output;
    }
}

TEST(ApplicationRun, CancelQuitBeforeTheFrameEndsKeepsThePlayerRunning)
{
    ProbeBundle bundle;
    ProbeRun run = bundle.Run("cancel", "--backend nogfx --frames 8");
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_TRUE(Has(run, "probe: frame 8\n")) << run.output;
    EXPECT_TRUE(Has(run, "-> applicationWillTerminate()")) << run.output;
}

TEST(ApplicationRun, ATargetFrameRateOfTwentyShowsEveryThirdRefresh)
{
    ProbeBundle bundle;
    ProbeRun run = bundle.Run("rate", "--backend nogfx --frames 10");
    EXPECT_EQ(0, run.status) << run.output;
    // The virtual clock advances one refresh (1/60 s) per display-link interval.
    EXPECT_TRUE(Has(run, "probe: interval 0.050\n")) << run.output;
    EXPECT_FALSE(Has(run, "probe: interval 0.033\n")) << run.output;
}

TEST(ApplicationRun, PathsAnswerFromTheBundleAndTheHomeFolder)
{
    ProbeBundle bundle;
    ProbeRun run = bundle.Run("paths", "--backend nogfx --frames 4");
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_TRUE(Has(run, "probe: data " + std::filesystem::canonical(bundle.data).string() + "\n")) << run.output;
    EXPECT_TRUE(Has(run, "probe: persistent " + bundle.home + "/Documents\n")) << run.output;
    EXPECT_TRUE(Has(run, "probe: caches " + bundle.home + "/Library/Caches\n")) << run.output;
    EXPECT_TRUE(std::filesystem::is_directory(bundle.home + "/Library/Caches"));
}

TEST(ApplicationRun, PreferencesSurviveARestartWithTheSameHome)
{
    ProbeBundle bundle;
    ProbeRun first = bundle.Run("prefsget", "--backend nogfx --frames 4");
    EXPECT_TRUE(Has(first, "probe: prefs 0 7 0.00 'none' False\n")) << first.output;
    ProbeRun set = bundle.Run("prefsset", "--backend nogfx --frames 20");
    EXPECT_EQ(0, set.status) << set.output;
    ProbeRun second = bundle.Run("prefsget", "--backend nogfx --frames 4");
    EXPECT_EQ(0, second.status) << second.output;
    EXPECT_TRUE(Has(second, "probe: prefs 5 7 0.25 '' True\n")) << second.output;
}

// A home given relative to the folder the player starts in still holds the preferences, though
// the player changes folder before it writes them.
TEST(ApplicationRun, PreferencesSurviveARestartWithARelativeHome)
{
    ProbeBundle bundle;
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(bundle.folder.path);
    ProbeRun set = bundle.Run("prefsset", "--backend nogfx --frames 20 --home relative-home");
    ProbeRun second = bundle.Run("prefsget", "--backend nogfx --frames 4 --home relative-home");
    std::filesystem::current_path(started);
    EXPECT_EQ(0, set.status) << set.output;
    EXPECT_TRUE(Has(second, "probe: prefs 5 7 0.25 '' True\n")) << second.output;
    EXPECT_TRUE(std::filesystem::is_directory(bundle.folder.path + "/relative-home/Library"));
}

// The transfer moves on in the player's run-loop slices; nothing in the test process drives it.
TEST(ApplicationRun, ACoroutineYieldingATransferResumesWhenTheServerHasAnswered)
{
    LoopbackHttpServer server([](const LoopbackRequest&, LoopbackHttpServer&, int socket) {
        LoopbackHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody");
        return false;
    });
    ProbeBundle bundle;
    ProbeRun run = bundle.Run("www", "--backend nogfx --frames 100000", "VELTA_PROBE_URL=" + Quote(server.Url("/probe")) + " ");
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_TRUE(Has(run, ", error none\n")) << run.output;
    ASSERT_EQ(1u, server.Requests().size());
    EXPECT_EQ("GET /probe HTTP/1.1", server.Requests()[0].Line());
}

TEST(ApplicationRun, AScreenshotIsWrittenUnderThePersistentFolderAFrameLater)
{
    ProbeBundle bundle;
    ProbeRun run = bundle.Run("shot", "--frames 6");
    EXPECT_EQ(0, run.status) << run.output;
    const std::string documents = bundle.home + "/Documents";
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(HostTest::DecodePNG(documents + "/shot.png", width, height, rgba)) << run.output;
    EXPECT_TRUE((width == 960 && height == 640) || (width == 640 && height == 960)) << width << "x" << height;
    EXPECT_FALSE(std::filesystem::exists(documents + "/first.png")) << "the second request replaced the first";
}

TEST(ApplicationRun, AScreenshotThatCannotBeWrittenIsReported)
{
    ProbeBundle bundle;
    ProbeRun run = bundle.Run("shotfail", "--frames 6");
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_TRUE(Has(run, "Failed to store screen shot")) << run.output;
}

// The window backend hands the address to xdg-open as one argument: a stand-in found first on
// the PATH writes down what it was given.
TEST(ApplicationRun, TheWindowBackendOpensAddressesWithXdgOpenWithoutAShell)
{
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    ProbeBundle bundle;
    const std::string bin = bundle.folder.path + "/bin";
    const std::string log = bundle.folder.path + "/opened.txt";
    std::filesystem::create_directory(bin);
    HostTest::WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " + Quote(log) + "\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    ProbeRun run =
        bundle.Run("url", "--backend window --frames 6", "PATH=" + Quote(bin) + ":\"$PATH\" xvfb-run -a -s '-screen 0 1024x1024x24' ");
    EXPECT_EQ(0, run.status) << run.output;
    std::string opened;
    for (int i = 0; i < 500 && opened.find('\n', 2) == std::string::npos; i++)
    {
        const std::vector<uint8_t> bytes = HostTest::ReadFile(log);
        opened.assign(bytes.begin(), bytes.end());
        if (opened.empty())
            usleep(10000);
    }
    EXPECT_EQ("1\nhttps://example.org/a b;echo 'injected'\n", opened) << run.output;
}

TEST(ApplicationRun, SuicideModes)
{
    ProbeBundle bundle;
    ProbeRun segfault = bundle.Run("suicide0", "--backend nogfx --frames 8");
    EXPECT_EQ(SIGSEGV, segfault.signal) << segfault.output;
    EXPECT_TRUE(Has(segfault, "Committing suicide -- Intentionally Dereferencing NULL pointer\n")) << segfault.output;
    EXPECT_FALSE(Has(segfault, "probe: frame 4\n"));

    ProbeRun fatal = bundle.Run("suicide1", "--backend nogfx --frames 5");
    EXPECT_EQ(0, fatal.status) << fatal.output;
    EXPECT_TRUE(Has(fatal, "Intentionally caused fatal error")) << fatal.output;
    EXPECT_TRUE(Has(fatal, "probe: frame 5\n")) << "a fatal report does not end the player";

    ProbeRun aborted = bundle.Run("suicide2", "--backend nogfx --frames 8");
    EXPECT_EQ(SIGABRT, aborted.signal) << aborted.output;
    EXPECT_FALSE(Has(aborted, "probe: frame 4\n"));

    ProbeRun nothing = bundle.Run("suicide3", "--backend nogfx --frames 5");
    EXPECT_EQ(0, nothing.status) << nothing.output;
    EXPECT_TRUE(Has(nothing, "probe: frame 5\n"));
}

// The player's game services keep their state under its home folder: a script signs in and lists
// the friends set up there, and the sign-in is kept in the file for the next run.
TEST(ApplicationRun, AScriptReachesTheGameServicesKeptUnderTheHomeFolder)
{
    ProbeBundle bundle;
    const std::string stateFile = bundle.home + "/Library/GameServices";
    std::filesystem::create_directories(bundle.home + "/Library");
    GameServicesKit::State state;
    state.osVersion = "4.3";   // no photos below 5.0: the friends arrive with the placeholder
    state.localPlayer = GameServicesKit::Player{"Probe Player", "G:7", false, ""};
    state.friendIDs = {"G:8"};
    state.players = {GameServicesKit::Player{"Friend", "G:8", false, ""}, GameServicesKit::Player{"Stranger", "G:9", false, ""}};
    {
        std::FILE* file = std::fopen(stateFile.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        const std::string text = GameServicesKit::WriteStateText(state);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    // The script quits once the friends have arrived; the frame limit only bounds a failure.
    ProbeRun run = bundle.Run("services", "--backend nogfx --frames 100000");
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_TRUE(Has(run, "User authenticated\n")) << run.output;
    // The answer comes in a later frame's run-loop slice, never within the frame that asked.
    EXPECT_TRUE(Has(run, " as Probe Player (G:7)\n")) << run.output;
    EXPECT_FALSE(Has(run, "probe: signed in True at frame 3 ")) << run.output;
    EXPECT_TRUE(Has(run, "probe: friends True Friend\n")) << run.output;

    std::FILE* file = std::fopen(stateFile.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    std::string text;
    char buffer[4096];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, read);
    std::fclose(file);
    GameServicesKit::State after;
    std::string error;
    ASSERT_TRUE(GameServicesKit::ReadStateText(text, after, error)) << error;
    EXPECT_TRUE(after.authenticated);
}
