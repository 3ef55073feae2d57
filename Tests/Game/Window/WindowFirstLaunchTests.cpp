// A new player's first launch in the player's window on a virtual X display, played by mouse and
// keys: from an empty home folder the menu's screens clicked to the timed start of world 1's first
// level, the demo's introduction stepped by clicks, the level's message clicked, and the first
// ride with the mouse held on the thrust button and the arrow keys tilting the device. A probe in
// the first scene (Probes/WindowLaunchProbe.cs) asks for each click and key as a player would
// give it, from what the screen shows; the test turns each into real X input for the window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include "Tests/Game/Whole/GameRun.h"

namespace
{
const GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/Window/Probes/WindowLaunchProbe.cs", "WindowProbes", "Launch", "WindowLaunchProbe");
    return probe;
}

// The player in its window on display, its output read as it comes: each request of the probe
// becomes X input for the window (xdotool), which the window backend hands to the game as a
// finger (the mouse) and tilt (the arrow keys).
PlayerProcessResult RunInWindow(const std::string& display, const std::string& arguments)
{
    PlayerProcessResult run;
    const std::string command = "DISPLAY=" + display + " " + kPlayerProcessEnvironment + "LANGUAGE=en " +
                                QuoteArgument(VELTA_PLAYER_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    const std::string window = "DISPLAY=" + display + " xdotool search --sync --name '^Velta$' ";
    char buffer[8192];
    while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
    {
        const std::string line = buffer;
        run.output += line;
        const size_t at = line.find("WindowProbe ");
        if (at == std::string::npos)
            continue;
        std::istringstream words(line.substr(at + 12));
        std::string what, key;
        int x = -1, y = -1;
        words >> what;
        std::string input;
        if (what == "tap" && words >> x >> y)
            input = "mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1 sleep 0.1 mouseup 1";
        else if (what == "press" && words >> x >> y)
            input = "mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1";
        else if (what == "release" && words >> x >> y)
            input = "mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " mouseup 1";
        else if (what == "key" && words >> key)
            input = "windowfocus --sync %1 keydown " + key + " sleep 1 keyup " + key;
        else
            continue;
        if (std::system((window + input + " > /dev/null 2>&1").c_str()) != 0)
            run.output += "WindowTest: " + line.substr(at + 12) + " failed\n";
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct WindowLog
{
    std::vector<std::pair<std::string, int>> scenes;
    std::map<int, int> steps;   // the introduction's step -> its first frame
    int play = -1;
    std::vector<std::pair<float, float>> rides;   // z, tilt
};

WindowLog ReadWindowLog(const std::string& output)
{
    WindowLog log;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t at = line.find("WindowProbe ");
        if (at == std::string::npos)
            continue;
        std::istringstream words(line.substr(at + 12));
        std::string kind, name, word;
        int frame = 0, step = 0;
        float z = 0, tilt = 0;
        words >> kind;
        if (kind == "scene" && words >> name >> word >> frame)
            log.scenes.emplace_back(name, frame);
        else if (kind == "step" && words >> step >> word >> frame && log.steps.count(step) == 0)
            log.steps[step] = frame;
        else if (kind == "play" && words >> word >> frame && log.play < 0)
            log.play = frame;
        else if (kind == "ride" && words >> frame >> word >> z >> word >> tilt)
            log.rides.emplace_back(z, tilt);
    }
    return log;
}
}   // namespace

// The first launch to the first ride in the window: the menu, the loading scene and the demo of
// the first language, every step of its introduction taken by a click, play begun, and in the
// ride the body driven down the course by the held mouse while the arrow keys tilt the device
// both ways; the log holds nothing but the probe's lines, and the game saved the demo as seen.
TEST(WindowFirstLaunch, TheFirstLaunchPlaysByMouseAndKeysInThePlayersWindowToTheFirstRide)
{
    ASSERT_EQ("", Probe().error);
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0 || std::system("command -v xdotool > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/packages.txt lists both)";
    HostTest::VirtualDisplay display;
    if (display.Name().empty())
        GTEST_SKIP() << "no virtual X display could be started (Xvfb)";
    HostTest::TempFolder folder;
    const std::string home = folder.path + "/home";
    std::filesystem::create_directories(home + "/Library/Preferences");
    const PlayerProcessResult run =
        RunInWindow(display.Name(), "--backend window --clock virtual --frames 3400 --data " + QuoteArgument(Probe().data) + " --home " +
                                        QuoteArgument(home));
    const WindowLog log = ReadWindowLog(run.output);
    ExpectCleanRun(run);
    EXPECT_EQ(std::string::npos, run.output.find("WindowTest: ")) << run.output;
    std::string scenes;
    for (const auto& scene : log.scenes)
        scenes += scene.first + " ";
    ASSERT_EQ("Launch Menu Loading DemoEnglish ", scenes) << run.output;
    for (int step = 1; step <= 9; ++step)
        EXPECT_EQ(1u, log.steps.count(step)) << "the introduction's step " << step << "\n" << run.output;
    ASSERT_GT(log.play, 0) << run.output;
    ASSERT_LT(10u, log.rides.size()) << run.output;
    // The held thrust drives the body down the course (along z); the keys tilt the device right
    // and left by half a g.
    float left = 0, right = 0;
    for (const auto& [z, tilt] : log.rides)
    {
        left = std::min(left, tilt);
        right = std::max(right, tilt);
    }
    std::cout << "the ride: z " << log.rides.front().first << " to " << log.rides.back().first << ", tilt " << left << " to " << right
              << " (" << log.rides.size() << " states)" << std::endl;
    EXPECT_LT(20.0f, log.rides.back().first - log.rides.front().first) << run.output;
    EXPECT_NEAR(0.5f, right, 0.05f) << run.output;
    EXPECT_NEAR(-0.5f, left, 0.05f) << run.output;

    size_t reports = 0, probeLines = 0;
    for (size_t at = run.output.find("(Filename: "); at != std::string::npos; at = run.output.find("(Filename: ", at + 1))
        ++reports;
    for (size_t at = run.output.find("WindowProbe "); at != std::string::npos; at = run.output.find("WindowProbe ", at + 1))
        ++probeLines;
    EXPECT_EQ(probeLines, reports) << run.output;
    SavedValues saved;
    ASSERT_TRUE(ReadPreferenceFile(ReadText(PreferencePath(home)), saved)) << run.output;
    ASSERT_EQ(1u, saved.count("DemoSeen"));
    EXPECT_TRUE((SavedValue{2, FloatBytes(1.0f)}) == saved.at("DemoSeen"));
}
