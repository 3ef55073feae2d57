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
// real mouse clicks into the window. A third run, on a phone whose music is on, goes as far as the
// level's countdown and holds the sound it rendered: the menu's music and the countdown's beeps
// at the moments of its four images, which its frames show.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameProbeData.h"
#include "Tests/TestSupport/ProbeFrames.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
const GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/Walk/Probes/WalkProbe.cs", "WalkProbes", "Launch", "WalkProbe");
    return probe;
}

// The menu starts world 1, level 1 as its records panel's start button does, once the menu has
// stood for two seconds; the run is ended six seconds into the level, and the state logged once
// the result view has come down.
const char* const kMenuSteps = "Menu+2 menu:item=1;Menu+2 menu:focusedPage=1;Menu+2 menu:ChooseAndStartRoutine9;World1-1+6 end;World1-1+7.75 state";
// The taps, in view points (half the pixels of the 960 x 640 screen) from the top left: the start
// tap and the message tap in the middle of the screen, then the menu button of the result panel
// (its middle 50 units under the panel's, one unit a pixel).
const char* const kTaps = "212 touch began 0 240 160\n213 touch ended 0 240 160\n"
                          "272 touch began 0 240 160\n273 touch ended 0 240 160\n"
                          "362 touch began 0 240 185\n363 touch ended 0 240 185\n";
// The same taps in the window, as clicks at window pixels, at the level's times of the frames above.
const char* const kWindowTaps = ";World1-1+3 tap 480 320;World1-1+5 tap 480 320;World1-1+8 tap 480 370";
const int kFrames = 560;

struct SceneVisit
{
    std::string name;
    int frame = 0;
    double time = 0;   // the scene clock at its first frame
};

// A change the probe logged: at frame, at the scene clock's time, to value ("-" for none).
struct ProbeChange
{
    int frame = 0;
    double time = 0;
    std::string value;
};

struct WalkRun
{
    PlayerProcessResult run;
    std::vector<SceneVisit> scenes;
    std::vector<std::pair<int, std::map<std::string, std::string>>> states;   // frame -> key -> value
    std::vector<std::string> taps;                                              // "X Y", asked by the probe
    std::string capture;                                                        // the --capture folder
    std::vector<ProbeChange> countdown, music;                                  // the countdown's image, the playing music clip
};

void ParseLine(const std::string& line, WalkRun& walk)
{
    size_t at = line.find("WalkProbe scene ");
    if (at != std::string::npos)
    {
        std::istringstream words(line.substr(at + 16));
        SceneVisit visit;
        std::string word;
        words >> visit.name >> word >> visit.frame >> word >> visit.time;
        walk.scenes.push_back(visit);
    }
    at = line.find("WalkProbe state ");
    if (at != std::string::npos)
    {
        std::istringstream words(line.substr(at + 16));
        int frame = 0;
        words >> frame;
        std::map<std::string, std::string> values;
        ReadProbePairs(words, values);
        walk.states.emplace_back(frame, values);
    }
    at = line.find("WalkProbe tap ");
    if (at != std::string::npos)
        walk.taps.push_back(line.substr(at + 14));
    for (const char* kind : {"countdown", "music"})
    {
        const std::string key = std::string("WalkProbe ") + kind + " ";
        at = line.find(key);
        if (at == std::string::npos)
            continue;
        std::istringstream words(line.substr(at + key.size()));
        ProbeChange change;
        words >> change.frame >> change.time >> change.value;
        (std::string(kind) == "music" ? walk.music : walk.countdown).push_back(change);
    }
}

WalkRun Parsed(const PlayerProcessResult& run, const std::string& capture)
{
    WalkRun walk;
    walk.run = run;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        ParseLine(line, walk);
    walk.capture = capture;
    return walk;
}

// The player's own device, a 960 x 640 phone whose levels and menu run at 30 frames a second;
// only the presents listed are captured.
std::string Arguments(const std::string& home, const std::string& capture, const std::vector<int>& presents)
{
    return "--data " + QuoteArgument(Probe().data) + " --clock virtual --frames " + std::to_string(kFrames) + " --home " +
           QuoteArgument(home) + " --capture " + QuoteArgument(capture) + CaptureFramesArgument(presents);
}

// A fresh home and capture folder below folder, for one run from a first launch.
void ClearRun(const std::string& folder)
{
    std::filesystem::remove_all(folder + "/home");
    std::filesystem::remove_all(folder + "/frames");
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
        const std::string mismatch = ProbePairsMismatch(state.second, want);
        return mismatch.empty() ? "" : "frame " + std::to_string(state.first) + ": " + mismatch;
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

std::string Reference(const char* name) { return std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Walk/" + name + ".xpm"; }

// The captured frame of present index (1 the first), or "" when it was not captured.
std::string Frame(const WalkRun& walk, int index)
{
    const std::string png = CapturedFrame(walk.capture, index);
    return index >= 1 && std::filesystem::exists(png) ? png : "";
}

// The player in its window on display, its output read as it comes: each tap the probe asks for
// becomes a mouse press and release at that pixel of the player's window.
PlayerProcessResult RunInWindow(const std::string& display, const std::string& arguments, const std::string& prefix)
{
    PlayerProcessResult run;
    const std::string command = "DISPLAY=" + display + " " + kPlayerProcessEnvironment + prefix +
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
    struct Moment
    {
        const char* reference;
        int frame;
    };
    const auto momentsOf = [](const WalkRun& walk) -> std::vector<Moment> {
        const int menu = SceneFrame(walk, "Menu"), loading = SceneFrame(walk, "Loading"), level = SceneFrame(walk, "World1-1");
        const int loadingAgain = SceneFrame(walk, "Loading", 1);
        return {
            {"walk-splash", 8},
            {"walk-menu", menu + 55},
            {"walk-loading", loading + 10},
            {"walk-level", level + 85},
            {"walk-play", level + 165},
            {"walk-result", level + 232},
            {"walk-loading-again", loadingAgain + 10},
            {"walk-menu-again", kFrames},
        };
    };
    // Only the moments' presents are captured; the guess is where they fell when last seen.
    const WalkRun walk = PlayCapturing(
        {8, 73, 106, 212, 292, 359, 391, kFrames},
        [&](const std::vector<int>& presents) {
            ClearRun(folder.path);
            return Parsed(RunPlayerProcess(VELTA_PLAYER_PATH,
                                           "--backend headless " + Arguments(folder.path + "/home", capture, presents) + " --input " +
                                               QuoteArgument(folder.path + "/input.txt"),
                                           "WALK_STEPS=" + QuoteArgument(kMenuSteps) + " "),
                          capture);
        },
        [&](const WalkRun& walk) {
            std::vector<int> presents;
            for (const Moment& moment : momentsOf(walk))
                presents.push_back(moment.frame);
            return presents;
        });
    ExpectTheWalk(walk);
    ASSERT_NE("", Frame(walk, kFrames)) << "the run ends before present " << kFrames;
    for (const Moment& moment : momentsOf(walk))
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

// The same walk in the second interface language (the device's): the level waiting for the start
// tap, the ride and the result view speak it, the heads-up display's message and the result
// panels with their buttons included.
TEST(GameWalk, TheRideAndItsResultSpeakTheSecondLanguage)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder folder;
    const std::string capture = folder.path + "/frames";
    HostTest::WriteFile(folder.path + "/input.txt", kTaps);
    struct Moment
    {
        const char* reference;
        int frame;
    };
    const auto momentsOf = [](const WalkRun& walk) -> std::vector<Moment> {
        const int level = SceneFrame(walk, "World1-1");
        return {{"walk-level-german", level + 85}, {"walk-play-german", level + 165}, {"walk-result-german", level + 232}};
    };
    const WalkRun walk = PlayCapturing(
        {212, 292, 359},
        [&](const std::vector<int>& presents) {
            ClearRun(folder.path);
            return Parsed(RunPlayerProcess(VELTA_PLAYER_PATH,
                                           "--backend headless " + Arguments(folder.path + "/home", capture, presents) + " --input " +
                                               QuoteArgument(folder.path + "/input.txt"),
                                           "LANGUAGE=de WALK_STEPS=" + QuoteArgument(kMenuSteps) + " "),
                          capture);
        },
        [&](const WalkRun& walk) {
            std::vector<int> presents;
            for (const Moment& moment : momentsOf(walk))
                presents.push_back(moment.frame);
            return presents;
        });
    ExpectTheWalk(walk);
    for (const Moment& moment : momentsOf(walk))
    {
        SCOPED_TRACE(moment.reference);
        const std::string png = Frame(walk, moment.frame);
        ASSERT_NE("", png) << moment.frame;
        ExpectFrameMatchesReference(png, 4, Reference(moment.reference),
                                    std::string(moment.reference) == "walk-result-german" ? ResultPanels() : FrameComparison());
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
    // Only the two presents held are captured; the guess is where the result view fell when last
    // seen.
    const WalkRun walk = PlayCapturing(
        {359, kFrames},
        [&](const std::vector<int>& presents) {
            ClearRun(folder.path);
            return Parsed(RunInWindow(display.Name(), "--backend window " + Arguments(folder.path + "/home", capture, presents),
                                      "WALK_STEPS=" + QuoteArgument(std::string(kMenuSteps) + kWindowTaps) + " "),
                          capture);
        },
        [](const WalkRun& walk) {
            return std::vector<int>{SceneFrame(walk, "World1-1") + 232, kFrames};
        });
    EXPECT_EQ(3u, walk.taps.size()) << walk.run.output;
    ExpectTheWalk(walk);
    ASSERT_NE("", Frame(walk, kFrames)) << "the run ends before present " << kFrames;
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
// resume button above the replay bar, left of the menu button (the bar 60 pixels over the bottom,
// one unit a pixel: play 45 left of the middle, back to the start 225, resume 85).
const char* const kPauseSteps = "Menu+2 menu:item=1;Menu+2 menu:focusedPage=1;Menu+2 menu:ChooseAndStartRoutine9";
const char* const kPauseTaps = "212 touch began 0 240 160\n213 touch ended 0 240 160\n"
                               "272 touch began 0 240 160\n273 touch ended 0 240 160\n"
                               "422 touch began 1 192 240\n642 touch ended 1 192 240\n"
                               "662 touch began 0 385 16\n663 touch ended 0 385 16\n"
                               "762 touch began 0 217 290\n763 touch ended 0 217 290\n"
                               "862 touch began 0 127 290\n863 touch ended 0 127 290\n"
                               "902 touch began 0 197 247\n903 touch ended 0 197 247\n";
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
    // The presents held below, and the last one, which tells that the run went to its end.
    std::string arguments = Arguments(folder.path + "/home", capture, {750, 850, 1050, kPauseFrames});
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
    ASSERT_NE("", Frame(walk, kPauseFrames)) << "the run ends before present " << kPauseFrames;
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

namespace
{
// ---- The sound of a run ------------------------------------------------------------------------

// The builder writes each clip of Content/Game/Assets/Audio.yaml as a tone: its frequency and
// peak amplitude by clip name.
struct Tone
{
    double frequency = 0, amplitude = 0;
};

std::map<std::string, Tone> ContentTones()
{
    std::map<std::string, Tone> tones;
    std::istringstream lines(ReadWholeText(std::string(VELTA_GAME_CONTENT_DIR) + "/Assets/Audio.yaml"));
    std::string name;
    for (std::string line; std::getline(lines, line);)
    {
        const size_t at = line.find("m_Name: ");
        if (at != std::string::npos)
            name = line.substr(at + 8);
        const size_t frequency = line.find("frequency: "), amplitude = line.find("amplitude: ");
        if (!name.empty() && frequency != std::string::npos && amplitude != std::string::npos)
            tones[name] = Tone{std::atof(line.c_str() + frequency + 11), std::atof(line.c_str() + amplitude + 11)};
    }
    return tones;
}

// The clip a field of the first scene's audio controller names ("eventClip10: Event10").
std::string AudioControllerClip(const std::string& field)
{
    const std::string text = ReadWholeText(std::string(VELTA_GAME_CONTENT_DIR) + "/Scenes/Launch.yaml");
    const size_t at = text.find(" " + field + ": ");
    if (at == std::string::npos)
        return "";
    const size_t from = at + field.size() + 3;
    return text.substr(from, text.find('\n', from) - from);
}

// The captured sound: the first channel of the float WAV the player writes.
struct Sound
{
    int rate = 0;
    std::vector<float> samples;
};

Sound ReadSound(const std::string& path)
{
    Sound sound;
    const std::string bytes = ReadWholeText(path);
    const size_t data = bytes.find("data", 12);
    if (bytes.size() < 44 || data == std::string::npos || bytes.size() < data + 8)
        return sound;
    uint16_t format = 0, channels = 0;
    uint32_t rate = 0;
    std::memcpy(&format, bytes.data() + 20, 2);
    std::memcpy(&channels, bytes.data() + 22, 2);
    std::memcpy(&rate, bytes.data() + 24, 4);
    if (format != 3 || channels == 0)
        return sound;
    sound.rate = static_cast<int>(rate);
    const size_t frames = (bytes.size() - data - 8) / (4 * channels);
    sound.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i)
        std::memcpy(&sound.samples[i], bytes.data() + data + 8 + i * 4 * channels, 4);
    return sound;
}

// The peak amplitude of the frequency in the sound from second `from` to second `to` (a Goertzel
// filter), and the window's own peak for a pure tone (its root mean square times the root of 2).
struct Heard
{
    double tone = 0, whole = 0;
};

Heard Listen(const Sound& sound, double frequency, double from, double to)
{
    const size_t begin = static_cast<size_t>(std::max(0.0, from) * sound.rate);
    const size_t end = std::min(sound.samples.size(), static_cast<size_t>(to * sound.rate));
    Heard heard;
    if (end <= begin + 16)
        return heard;
    const double c = 2 * std::cos(2 * M_PI * frequency / sound.rate);
    double s1 = 0, s2 = 0, energy = 0;
    for (size_t i = begin; i < end; ++i)
    {
        const double s = sound.samples[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
        energy += static_cast<double>(sound.samples[i]) * sound.samples[i];
    }
    const double n = static_cast<double>(end - begin);
    heard.tone = std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) * 2 / n;
    heard.whole = std::sqrt(energy / n) * std::sqrt(2.0);
    return heard;
}

// The countdown sprite's box in the heads-up display's atlas text ("name: Countdown1, ...
// size: [48, 48]"), in display units (640 over the screen's height).
int CountdownSize(const std::string& sprite)
{
    const std::string text = ReadWholeText(std::string(VELTA_GAME_CONTENT_DIR) + "/Assets/HudAtlas.yaml");
    const size_t at = text.find("name: " + sprite + ",");
    const size_t size = at != std::string::npos ? text.find("size: [", at) : std::string::npos;
    return size != std::string::npos ? std::atoi(text.c_str() + size + 7) : 0;
}

// The countdown runs on a phone whose music is on at the first launch (the player's own device
// has it off) and whose levels run at 60 frames a second, at 480 x 320 (scale 1). The level
// arrives about frame 232 and takes the start tap from about 100 frames later; the message tap
// comes two seconds after the start tap, and the countdown's 4.4 s end near frame 808.
const char* const kSoundSteps = "Menu+2 menu:item=1;Menu+2 menu:focusedPage=1;Menu+2 menu:ChooseAndStartRoutine9";
const char* const kSoundTaps = "422 touch began 0 240 160\n423 touch ended 0 240 160\n"
                               "542 touch began 0 240 160\n543 touch ended 0 240 160\n";
const int kSoundFrames = 830;
// The music source's volume (the audio controller's own) and the share of the window a tone of
// the expected clip must reach.
const double kMusicVolume = 0.2;
const double kHeardShare = 0.5;
}   // namespace

// The sound of a headless run on the virtual clock, held against the clips the builder made from
// the content's text: while the menu is up the music source plays its clip (the window's sound is
// that clip's tone at the music's volume); in the level the countdown shows its four images a
// second apart, each 0.4 s after its own sound event's clip (the four beeps of the audio
// controller's clips 10 to 13, each heard alone and only at its moment), and each image is drawn
// where the heads-up display puts it. Times come from the probe's log of the scene clock, on
// which the sound is mixed, so the level's arrival frame does not matter.
TEST(GameWalk, TheMenuMusicAndTheCountdownsFourSoundsAndImagesAreHeardAndSeen)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder folder;
    const std::string capture = folder.path + "/frames";
    HostTest::WriteFile(folder.path + "/input.txt", kSoundTaps);
    // Only the presents of the countdown's images are captured (the sound is whole); the guess is
    // where they fell when last seen.
    const WalkRun walk = PlayCapturing(
        {574, 634, 694, 754},
        [&](const std::vector<int>& presents) {
            ClearRun(folder.path);
            return Parsed(RunPlayerProcess(VELTA_PLAYER_PATH,
                                           "--backend headless --device iPhone3,1 --size 480x320 --data " + QuoteArgument(Probe().data) +
                                               " --clock virtual --frames " + std::to_string(kSoundFrames) + " --home " +
                                               QuoteArgument(folder.path + "/home") + " --capture " + QuoteArgument(capture) +
                                               CaptureFramesArgument(presents) + " --input " + QuoteArgument(folder.path + "/input.txt"),
                                           "WALK_STEPS=" + QuoteArgument(kSoundSteps) + " "),
                          capture);
        },
        [](const WalkRun& walk) {
            std::vector<int> presents;
            for (size_t k = 0; k < walk.countdown.size() && k < 4; ++k)
                presents.push_back(walk.countdown[k].frame + 6);
            return presents;
        });
    ASSERT_EQ(0, walk.run.status) << walk.run.output;
    EXPECT_EQ(std::string::npos, walk.run.output.find("Exception")) << walk.run.output;
    ASSERT_EQ("Launch Menu Loading World1-1 ", SceneList(walk)) << walk.run.output;
    const std::map<std::string, Tone> tones = ContentTones();
    const Sound sound = ReadSound(capture + "/audio.wav");
    ASSERT_GT(sound.rate, 0);

    // The menu: from its arrival (or the music's start, the first clip comes 0.6 s after launch)
    // to the loading scene, the clip the music source plays is what is heard.
    double menu = 0, loading = 0;
    for (const SceneVisit& visit : walk.scenes)
    {
        if (visit.name == "Menu")
            menu = visit.time;
        else if (visit.name == "Loading")
            loading = visit.time;
    }
    ASSERT_GT(loading, menu);
    ASSERT_FALSE(walk.music.empty()) << walk.run.output;
    const ProbeChange& menuMusic = walk.music.front();
    ASSERT_EQ(1u, tones.count(menuMusic.value)) << menuMusic.value;
    const double musicEnd = walk.music.size() > 1 ? walk.music[1].time : loading;
    const double from = std::max(menu, menuMusic.time) + 0.05, to = std::min(loading, musicEnd) - 0.05;
    EXPECT_GT(to - from, 2.0) << "the music plays while the menu is up";
    const Tone music = tones.at(menuMusic.value);
    int windows = 0;
    for (double t = from; t + 0.1 <= to; t += 0.1, ++windows)
    {
        const Heard heard = Listen(sound, music.frequency, t, t + 0.1);
        EXPECT_GT(heard.tone, kHeardShare * music.amplitude * kMusicVolume) << menuMusic.value << " at " << t << " s";
        EXPECT_GT(heard.tone, 0.9 * heard.whole) << "only " << menuMusic.value << " at " << t << " s";
    }
    EXPECT_GE(windows, 20);

    // The countdown: four images, a second apart, then none a second after the last.
    std::vector<std::string> images;
    for (const ProbeChange& change : walk.countdown)
        images.push_back(change.value);
    ASSERT_EQ((std::vector<std::string>{"Countdown1", "Countdown2", "Countdown3", "Countdown4", "-"}), images) << walk.run.output;
    for (size_t i = 1; i < walk.countdown.size(); ++i)
        EXPECT_NEAR(1.0, walk.countdown[i].time - walk.countdown[i - 1].time, 0.02) << walk.countdown[i].value;
    std::vector<Tone> beeps;
    for (int k = 0; k < 4; ++k)
    {
        const std::string clip = AudioControllerClip("eventClip" + std::to_string(10 + k));
        ASSERT_EQ(1u, tones.count(clip)) << "eventClip" << 10 + k << ": " << clip;
        beeps.push_back(tones.at(clip));
    }
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(walk.countdown[k].value);
        const double image = walk.countdown[k].time;
        // Its sound 0.4 s before the image, alone: the other beeps are not in it.
        const Heard own = Listen(sound, beeps[k].frequency, image - 0.37, image - 0.2);
        EXPECT_GT(own.tone, kHeardShare * beeps[k].amplitude);
        for (int other = 0; other < 4; ++other)
        {
            if (other == k)
                continue;
            EXPECT_LT(Listen(sound, beeps[other].frequency, image - 0.37, image - 0.2).tone, 0.1 * own.tone) << "beep " << other + 1;
        }
        // After the beep (a quarter of a second) up to the next one: no beep.
        for (const Tone& beep : beeps)
            EXPECT_LT(Listen(sound, beep.frequency, image - 0.1, image + 0.5).tone, 0.02) << beep.frequency << " Hz";

        // The image, drawn in the middle of the screen 40 units up, at its atlas size; only the
        // sprite's box is held (the level behind it moves with the arrival frame).
        const int half = CountdownSize(walk.countdown[k].value) / 4;   // pixels at 480 x 320
        ASSERT_GT(half, 0);
        FrameComparison box;
        box.skip = [half](size_t i) {
            const int x = (int)(i % 240) * 2 + 1, y = (int)(i / 240) * 2 + 1;
            return std::abs(x - 240) > half - 2 || std::abs(y - 140) > half - 2;
        };
        const std::string reference = "walk-countdown-" + std::to_string(k + 1);
        ExpectFrameMatchesReference(Frame(walk, walk.countdown[k].frame + 6), 2, Reference(reference.c_str()), box);
    }
}
