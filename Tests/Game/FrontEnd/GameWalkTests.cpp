// The whole game walked through once, as a player would: the built player starts the game's own
// content at its first scene (the boot splash), which brings the menu; the menu starts world 1,
// level 1 through the loading scene; in the level the start tap and the message tap, then the run
// is ended (its clock stopped, the level manager's own result routine), the level's flow brings
// the result view and the result panel's menu button leads through the loading scene back to the
// menu. A probe in the first scene (Probes/WalkProbe.cs) stays across the loads, stands in for a
// player who has seen the demo, sends the menu's start by name as its button does, ends the run
// and logs each scene and the flow's state. The walk runs once headless on the virtual clock with
// its taps in an input script, its frames at each moment held against the reference images
// beside this file, and once in the player's window under a virtual X display, where the taps are
// real mouse clicks into the window.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameProbeData.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
const GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/FrontEnd/Probes/WalkProbe.cs", "WalkProbes", "Launch", "WalkProbe");
    return probe;
}

// The menu starts world 1, level 1 as its records panel's start button does, once the menu has
// stood for two seconds; the run is ended six seconds into the level, and the state logged once
// the result view has come down.
const char* const kMenuSteps = "Menu+2 menu:item=1;Menu+2 menu:focusedPage=1;Menu+2 menu:ChooseAndStartRoutine9;World1-1+6 end;World1-1+7.75 state";
// The taps, in view points (half the pixels of the 960 x 640 screen) from the top left: the start
// tap and the message tap in the middle of the screen, then the menu button of the result panel
// (its middle 50 units under the panel's, one unit a pixel).
const char* const kTaps = "210 touch began 0 240 160\n211 touch ended 0 240 160\n"
                          "270 touch began 0 240 160\n271 touch ended 0 240 160\n"
                          "360 touch began 0 240 185\n361 touch ended 0 240 185\n";
// The same taps in the window, as clicks at window pixels, at the level's times of the frames above.
const char* const kWindowTaps = ";World1-1+3 tap 480 320;World1-1+5 tap 480 320;World1-1+8 tap 480 370";
const int kFrames = 560;

struct SceneVisit
{
    std::string name;
    int frame = 0;
};

struct WalkRun
{
    PlayerProcessResult run;
    std::vector<SceneVisit> scenes;
    std::vector<std::pair<int, std::map<std::string, std::string>>> states;   // frame -> key -> value
    std::vector<std::string> taps;                                              // "X Y", asked by the probe
    std::vector<std::string> frames;                                            // the captured PNGs
};

void ParseLine(const std::string& line, WalkRun& walk)
{
    size_t at = line.find("WalkProbe scene ");
    if (at != std::string::npos)
    {
        std::istringstream words(line.substr(at + 16));
        SceneVisit visit;
        std::string word;
        words >> visit.name >> word >> visit.frame;
        walk.scenes.push_back(visit);
    }
    at = line.find("WalkProbe state ");
    if (at != std::string::npos)
    {
        std::istringstream words(line.substr(at + 16));
        int frame = 0;
        words >> frame;
        std::map<std::string, std::string> values;
        for (std::string pair; words >> pair;)
        {
            const size_t eq = pair.find('=');
            if (eq != std::string::npos)
                values[pair.substr(0, eq)] = pair.substr(eq + 1);
        }
        walk.states.emplace_back(frame, values);
    }
    at = line.find("WalkProbe tap ");
    if (at != std::string::npos)
        walk.taps.push_back(line.substr(at + 14));
}

WalkRun Parsed(const PlayerProcessResult& run, const std::string& capture)
{
    WalkRun walk;
    walk.run = run;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        ParseLine(line, walk);
    walk.frames = CapturedFrames(capture);
    return walk;
}

// The player's own device, a 960 x 640 phone whose levels and menu run at 30 frames a second.
std::string Arguments(const std::string& home, const std::string& capture)
{
    return "--data " + QuoteArgument(Probe().data) + " --clock virtual --frames " + std::to_string(kFrames) + " --home " +
           QuoteArgument(home) + " --capture " + QuoteArgument(capture);
}

// The first frame of the scene's visit number visit (0 the first), or -1.
int SceneFrame(const WalkRun& walk, const std::string& scene, int visit = 0)
{
    for (const SceneVisit& v : walk.scenes)
        if (v.name == scene && visit-- == 0)
            return v.frame;
    return -1;
}

// The state logged at the first logged frame at or after frame, as "key=value" for each key of
// want ("key=value ..."); "" when all match, else the first mismatch.
std::string StateMismatch(const WalkRun& walk, int frame, const std::string& want)
{
    for (const auto& state : walk.states)
    {
        if (state.first < frame)
            continue;
        std::istringstream pairs(want);
        for (std::string pair; pairs >> pair;)
        {
            const size_t eq = pair.find('=');
            const auto have = state.second.find(pair.substr(0, eq));
            if (have == state.second.end() || have->second != pair.substr(eq + 1))
                return "frame " + std::to_string(state.first) + ": " + pair + ", have " +
                       (have == state.second.end() ? std::string("nothing") : have->second);
        }
        return "";
    }
    return "no state at or after frame " + std::to_string(frame);
}

std::string SceneList(const WalkRun& walk)
{
    std::string text;
    for (const SceneVisit& v : walk.scenes)
        text += v.name + " ";
    return text;
}

// The walk's scenes in order and the flow's state at its moments, the same in both runs.
void ExpectTheWalk(const WalkRun& walk)
{
    EXPECT_EQ(0, walk.run.status) << walk.run.output;
    EXPECT_EQ(std::string::npos, walk.run.output.find("Exception")) << walk.run.output;
    EXPECT_EQ(std::string::npos, walk.run.output.find("Result view: ")) << walk.run.output;
    EXPECT_EQ(std::string::npos, walk.run.output.find("couldn't be loaded")) << walk.run.output;
    EXPECT_EQ("Launch Menu Loading World1-1 Loading Menu ", SceneList(walk)) << walk.run.output;
    const int level = SceneFrame(walk, "World1-1");
    ASSERT_GT(level, 0);
    // The menu chose the free run of world 1, level 1 (choice C) and its scene.
    EXPECT_EQ("", StateMismatch(walk, level, "next=World1-1 choices=00100 setup=1 f590=0 f404=0 f849=1 result=704 resultAlt=704 resultExtra=704"));
    // The flow's opening transition has armed the start tap; the tap has been taken.
    EXPECT_EQ("", StateMismatch(walk, level + 80, "f833=1 f849=1 rig=00"));
    EXPECT_EQ("", StateMismatch(walk, level + 150, "f849=0 ended=0 f590=0"));
    // After the end: the run is over, the result view is up (the panel view over the play, the
    // free run's result panel and the extra panel down, the backdrop behind them), reached, and
    // ready for the buttons; the menu button then leaves for the menu through mode 4.
    EXPECT_EQ("", StateMismatch(walk, level + 230, "ended=1 levelEnd=0 f590=1 f404=1 ready=1 rig=11 result=704 resultAlt=0 resultExtra=0 next=World1-1"));
    const int loading = SceneFrame(walk, "Loading", 1);
    ASSERT_GT(loading, level);
    // The last state of the level: the menu button's mode 4 took the panels away and asked for the menu.
    std::string last;
    for (const auto& state : walk.states)
        if (state.first < loading && state.second.count("f79"))
            last = "f590=" + state.second.at("f590") + " next=" + state.second.at("next") + " f79=" + state.second.at("f79");
    EXPECT_EQ("f590=0 next=Menu f79=1", last);
}

// The result panels stand still from their arrival on; the level behind them is left out (the
// panels let a little of it through, hence the wider tolerance). In samples of 4 pixels: the
// result panel 460 x 260 pixels in the middle, the extra panel 360 x 90 pixels 200 below it, each
// taken 2 samples inside its edge.
FrameComparison ResultPanels()
{
    FrameComparison panels;
    panels.tolerance = 24;
    panels.skip = [](size_t i) {
        const int x = (int)(i % 240), y = (int)(i / 240);
        const bool result = x >= 65 && x < 175 && y >= 50 && y < 110;
        const bool extra = x >= 77 && x < 163 && y >= 121 && y < 139;
        return !result && !extra;
    };
    return panels;
}

std::string Reference(const char* name) { return std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/FrontEnd/" + name + ".xpm"; }

// The captured frame at index (1 the first present), or "".
std::string Frame(const WalkRun& walk, int index) { return index >= 1 && index <= (int)walk.frames.size() ? walk.frames[index - 1] : ""; }

// The player in its window on display, its output read as it comes: each tap the probe asks for
// becomes a mouse press and release at that pixel of the player's window.
PlayerProcessResult RunInWindow(const std::string& display, const std::string& arguments, const std::string& prefix)
{
    PlayerProcessResult run;
    const std::string command = "DISPLAY=" + display + " LP_NATIVE_VECTOR_WIDTH=128 ASAN_OPTIONS=detect_leaks=0 " + prefix +
                                QuoteArgument(VELTA_PLAYER_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[8192];
    while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
    {
        const std::string line = buffer;
        run.output += line;
        const size_t at = line.find("WalkProbe tap ");
        if (at == std::string::npos)
            continue;
        std::istringstream xy(line.substr(at + 14));
        int x = -1, y = -1;
        xy >> x >> y;
        const std::string click = "DISPLAY=" + display + " xdotool search --sync --name '^Velta$' mousemove --window %1 " + std::to_string(x) + " " +
                                  std::to_string(y) + " mousedown 1 sleep 0.1 mouseup 1 > /dev/null 2>&1";
        if (std::system(click.c_str()) != 0)
            run.output += "WalkTest: the click at " + std::to_string(x) + " " + std::to_string(y) + " failed\n";
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
}   // namespace

// Headless: the walk, and a frame at each of its moments against its reference (sampled every 4
// pixels): the boot splash, the menu, the loading scene, the level waiting for the start tap, the
// play view after it, the result view, the loading scene again and the menu's level screen.
TEST(GameWalk, TheWholeGameWalksFromTheSplashThroughALevelAndItsResultBackToTheMenu)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder folder;
    const std::string capture = folder.path + "/frames";
    HostTest::WriteFile(folder.path + "/input.txt", kTaps);
    const WalkRun walk = Parsed(RunPlayerProcess(VELTA_PLAYER_PATH,
                                                 "--backend headless " + Arguments(folder.path + "/home", capture) + " --input " +
                                                     QuoteArgument(folder.path + "/input.txt"),
                                                 "WALK_STEPS=" + QuoteArgument(kMenuSteps) + " "),
                                capture);
    ExpectTheWalk(walk);
    ASSERT_GE((int)walk.frames.size(), kFrames);
    const int menu = SceneFrame(walk, "Menu"), loading = SceneFrame(walk, "Loading"), level = SceneFrame(walk, "World1-1");
    const int loadingAgain = SceneFrame(walk, "Loading", 1);
    struct Moment
    {
        const char* reference;
        int frame;
    };
    const Moment moments[] = {
        {"walk-splash", 8},
        {"walk-menu", menu + 55},
        {"walk-loading", loading + 10},
        {"walk-level", level + 85},
        {"walk-play", level + 165},
        {"walk-result", level + 232},
        {"walk-loading-again", loadingAgain + 10},
        {"walk-menu-again", kFrames},
    };
    for (const Moment& moment : moments)
    {
        SCOPED_TRACE(moment.reference);
        const std::string png = Frame(walk, moment.frame);
        ASSERT_NE("", png) << moment.frame;
        // The level is loaded on the loading thread, so the frame it arrives in follows the
        // machine's speed, while the input script's taps come at fixed frames: how long the ride
        // went before its forced end varies, and with it the view behind the result panels.
        // Only the panels are held there, as in the window below.
        ExpectFrameMatchesReference(png, 4, Reference(moment.reference),
                                    std::string(moment.reference) == "walk-result" ? ResultPanels() : FrameComparison());
    }
}

// In the window: the same walk, its taps clicked into the window on a virtual X display; the same
// scenes and states, and the presents read back from the window's picture show the result view
// and the menu as the headless run does.
TEST(GameWalk, TheSameWalkRunsInThePlayersWindow)
{
    ASSERT_EQ("", Probe().error);
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0 || std::system("command -v xdotool > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/packages.txt lists both)";
    HostTest::VirtualDisplay display;
    ASSERT_NE("", display.Name()) << "Xvfb could not be started";
    HostTest::TempFolder folder;
    const std::string capture = folder.path + "/frames";
    const WalkRun walk = Parsed(RunInWindow(display.Name(), "--backend window " + Arguments(folder.path + "/home", capture),
                                            "WALK_STEPS=" + QuoteArgument(std::string(kMenuSteps) + kWindowTaps) + " "),
                                capture);
    EXPECT_EQ(3u, walk.taps.size()) << walk.run.output;
    ExpectTheWalk(walk);
    ASSERT_GE((int)walk.frames.size(), kFrames);
    // The result panels stand still from their arrival to the click, and the menu at the end; the
    // clicks come a few frames later than the input script's taps, so the play camera stands a
    // little elsewhere behind the panels.
    const int level = SceneFrame(walk, "World1-1");
    {
        SCOPED_TRACE("walk-result");
        ExpectFrameMatchesReference(Frame(walk, level + 232), 4, Reference("walk-result"), ResultPanels());
    }
    {
        SCOPED_TRACE("walk-menu-again");
        ExpectFrameMatchesReference(Frame(walk, kFrames), 4, Reference("walk-menu-again"));
    }
}

namespace
{
// The pause screen in the walk: into world 1, level 1 as above, its start and message taps, the
// countdown and a ride with a finger held on the lower bar; then a tap in the pause corner (the
// top right: the input system's y grows upwards and the corner is where both coordinates are
// largest), the replay's play button, its back-to-the-start button and the
// resume button above the replay bar (the bar 60 pixels over the bottom, one unit a pixel: play
// 45 left of the middle, back to the start 225).
const char* const kPauseSteps = "Menu+2 menu:item=1;Menu+2 menu:focusedPage=1;Menu+2 menu:ChooseAndStartRoutine9";
const char* const kPauseTaps = "210 touch began 0 240 160\n211 touch ended 0 240 160\n"
                               "270 touch began 0 240 160\n271 touch ended 0 240 160\n"
                               "420 touch began 1 192 240\n640 touch ended 1 192 240\n"
                               "660 touch began 0 385 16\n661 touch ended 0 385 16\n"
                               "760 touch began 0 217 290\n761 touch ended 0 217 290\n"
                               "860 touch began 0 127 290\n861 touch ended 0 127 290\n"
                               "900 touch began 0 240 247\n901 touch ended 0 240 247\n";
const int kPauseFrames = 1060;

// The state logged at the last logged frame at or before frame ("key=value" pairs of want), or
// the first mismatch.
std::string StateBefore(const WalkRun& walk, int frame, const std::string& want)
{
    int at = -1;
    for (const auto& state : walk.states)
        if (state.first <= frame && state.second.count("paused"))
            at = state.first;
    return at < 0 ? "no pause state at or before frame " + std::to_string(frame) : StateMismatch(walk, at, want);
}

float StateNumber(const WalkRun& walk, int frame, const char* key)
{
    for (const auto& state : walk.states)
        if (state.first >= frame && state.second.count(key))
            return std::stof(state.second.at(key));
    return -1e9f;
}

// In samples of 4 pixels: the replay bar (560 x 100 pixels, 60 over the bottom) and the resume
// button over it, 2 samples inside their edges; the replayed view behind them depends on how long
// the ride went before the pause, which follows the frame the level arrived in.
FrameComparison ReplayControls()
{
    FrameComparison controls;
    controls.skip = [](size_t i) {
        const int x = (int)(i % 240), y = (int)(i / 240);
        const bool bar = x >= 52 && x < 188 && y >= 135 && y < 155;
        const bool resume = x >= 103 && x < 137 && y >= 119 && y < 128;
        return !bar && !resume;
    };
    return controls;
}

// The play view's interface back after the resume: the trick pad down the left (two columns of
// 160 pixels); the course beside it moves on with the ride.
FrameComparison PlayInterface()
{
    FrameComparison play;
    play.tolerance = 24;
    play.skip = [](size_t i) {
        const int x = (int)(i % 240), y = (int)(i / 240);
        return !(x >= 2 && x < 78 && y >= 42 && y < 158);
    };
    return play;
}
}   // namespace

// The pause in the ride: the corner opens the pause screen (the replay camera, the controls slid
// up, the game paused at time scale 1, the body held), play runs the instant replay at 0.9, back
// to the start stops it and shows the first records again, and resume brings the play view back
// at time scale 1 with the run's clock going on from where it stood; the log holds no exception,
// error or warning.
TEST(GameWalk, ThePauseCornerOpensTheInstantReplayAndResumeRidesOn)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder folder;
    const std::string capture = folder.path + "/frames";
    HostTest::WriteFile(folder.path + "/input.txt", kPauseTaps);
    std::string arguments = Arguments(folder.path + "/home", capture);
    arguments.replace(arguments.find(std::to_string(kFrames)), std::to_string(kFrames).size(), std::to_string(kPauseFrames));
    const WalkRun walk = Parsed(RunPlayerProcess(VELTA_PLAYER_PATH,
                                                 "--backend headless " + arguments + " --input " + QuoteArgument(folder.path + "/input.txt"),
                                                 "WALK_STEPS=" + QuoteArgument(kPauseSteps) + " "),
                                capture);
    ASSERT_EQ(0, walk.run.status) << walk.run.output;
    EXPECT_EQ(std::string::npos, walk.run.output.find("Exception")) << walk.run.output;
    EXPECT_EQ(std::string::npos, walk.run.output.find("Error")) << walk.run.output;
    EXPECT_EQ(std::string::npos, walk.run.output.find("Warning")) << walk.run.output;
    EXPECT_EQ("Launch Menu Loading World1-1 ", SceneList(walk)) << walk.run.output;
    ASSERT_GE((int)walk.frames.size(), kPauseFrames);
    // Riding before the corner: not paused, the body free, the run clock going.
    EXPECT_EQ("", StateBefore(walk, 655, "paused=0 scale=1.0 f916=0 held=0 f590=0 f593=1")) << walk.run.output;
    EXPECT_NE(StateNumber(walk, 640, "clock"), StateNumber(walk, 560, "clock")) << walk.run.output;
    // Paused: the replay ready and standing after its first ten records, the corner taken, the
    // body held and the clock standing, the flow's panels closed.
    EXPECT_EQ("", StateBefore(walk, 755, "paused=1 scale=1.0 f916=1 f917=0 index=10 f76=1 held=1 f590=0")) << walk.run.output;
    EXPECT_EQ(StateNumber(walk, 690, "clock"), StateNumber(walk, 895, "clock")) << walk.run.output;
    // The replay runs at 0.9 from the first records on.
    EXPECT_EQ("", StateBefore(walk, 855, "paused=1 scale=0.9 f916=1 f917=1")) << walk.run.output;
    EXPECT_GT(StateNumber(walk, 850, "index"), StateNumber(walk, 780, "index")) << walk.run.output;
    // Back to the start: stopped, and the first ten records shown once more.
    EXPECT_EQ("", StateBefore(walk, 895, "paused=1 scale=0.9 f916=1 f917=0 index=10")) << walk.run.output;
    EXPECT_LT(StateNumber(walk, 865, "index"), 10) << walk.run.output;
    // Resumed: time scale 1, the pause over, the corner free again, the body let go and the
    // clock going on.
    EXPECT_EQ("", StateBefore(walk, 1000, "paused=0 scale=1.0 f916=0 f917=0 f76=0 held=0 f590=0")) << walk.run.output;
    EXPECT_NE(StateNumber(walk, 1050, "clock"), StateNumber(walk, 1000, "clock")) << walk.run.output;

    struct Moment
    {
        const char* reference;
        int frame;
        FrameComparison how;
    };
    const Moment moments[] = {
        {"pause-paused", 750, ReplayControls()},
        {"pause-replay", 850, ReplayControls()},
        {"pause-resumed", 1050, PlayInterface()},
    };
    for (const Moment& moment : moments)
    {
        SCOPED_TRACE(moment.reference);
        const std::string png = Frame(walk, moment.frame);
        ASSERT_NE("", png) << moment.frame;
        ExpectFrameMatchesReference(png, 4, Reference(moment.reference), moment.how);
    }
}
