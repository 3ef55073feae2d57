// The dragging test scene played in the player with a probe (Probes/DragScrollProbe.cs) that
// writes, at the end of every frame, the scroll panels' offsets, clip centres and momentum, the
// list bar, the dragged window and the map camera. Touches come from input scripts in the view's
// points (half the pixels of the 480 x 320 screen, origin top left; a point is two units of the
// scene): the list window lies at points x 10..60, y 54..104, the bar's track at x 62..67, y
// 54..104 (its thumb over the top third at first), the strips at x 70..170, y 2..22 (spring) and
// 27..47 (momentum), the window at x 160..200, y 107..132, the map at x 0..96, y 104..160.
// VELTA_TEST_FRAMES=<folder> writes the frames seen as text images.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
const GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/WidgetToolkit/Probes/DragScrollProbe.cs", "GameProbes", "ToolkitDragTest", "DragScrollProbe");
    return probe;
}

// The headless player's real time reads 0 for its first frames: every input starts a second
// (frames of 1/30 s) in.
const int kSettleFrames = 30;

// One frame's values by name ("list", "spring", ...), in the probe's order.
using DragFrame = std::map<std::string, std::vector<double>>;

struct DragRun
{
    std::string output;
    std::vector<DragFrame> frames;   // frames[i] is the probe's frame i + 1
    std::string grid;
    std::string capture;   // the folder of the frames when captured
};

DragRun RunDrag(const std::string& input, int frames, const std::string& setup, const HostTest::TempFolder& home, bool capture)
{
    DragRun result;
    std::string shifted;
    std::istringstream in(input);
    for (std::string line; std::getline(in, line);)
    {
        const size_t space = line.find(' ');
        shifted += std::to_string(std::stoi(line.substr(0, space)) + kSettleFrames) + line.substr(space) + "\n";
    }
    HostTest::WriteFile(home.path + "/input.txt", shifted);
    std::string arguments = "--data " + QuoteArgument(Probe().data) + " --level " + std::to_string(GameLevelIndex("ToolkitDragTest")) +
                            " --frames " + std::to_string(frames + kSettleFrames) + " --size 480x320 --home " + QuoteArgument(home.path) +
                            " --input " + QuoteArgument(home.path + "/input.txt");
    if (capture)
    {
        result.capture = home.path + "/frames";
        arguments += " --capture " + QuoteArgument(result.capture);
    }
    const PlayerProcessResult run = RunPlayerProcess(VELTA_PLAYER_PATH, arguments, "DRAG_SETUP=" + QuoteArgument(setup) + " ");
    EXPECT_EQ(0, run.status) << run.output;
    result.output = run.output;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.compare(0, 5, "Drag ") != 0)
            continue;
        std::istringstream words(line.substr(5));
        int frame = 0;
        words >> frame;
        DragFrame values;
        for (std::string word; words >> word;)
        {
            const size_t equals = word.find('=');
            if (equals == std::string::npos)
                continue;
            const std::string name = word.substr(0, equals);
            if (name == "grid")
            {
                result.grid = word.substr(equals + 1);
                continue;
            }
            std::istringstream numbers(word.substr(equals + 1));
            for (std::string number; std::getline(numbers, number, ',');)
                values[name].push_back(std::stod(number));
        }
        result.frames.push_back(values);
    }
    return result;
}

// The probe's frame in which the input of the given frame of the script has been handled (the
// first level runs two frames at once at start-up).
const DragFrame& At(const DragRun& run, int inputFrame)
{
    static const DragFrame none;
    const size_t index = (size_t)(inputFrame + kSettleFrames + 1);
    return index < run.frames.size() ? run.frames[index] : none;
}

double Value(const DragFrame& frame, const char* name, size_t index)
{
    const auto found = frame.find(name);
    return found != frame.end() && index < found->second.size() ? found->second[index] : NAN;
}

// The list's values: 0 offset, 1 clip centre, 2 bar value, 3 bar size, 4 momentum, 5 bar alpha,
// 6 presses held; a strip's: 0 offset, 1 clip centre, 2 momentum, 3 vertical offset.
enum
{
    kOffset = 0,
    kClip = 1,
    kBarValue = 2,
    kBarSize = 3,
    kListMomentum = 4,
    kBarAlpha = 5,
    kPresses = 6,
    kStripMomentum = 2,
    kStripY = 3,
};

// Every step moves the clip rectangle by the opposite of the content: their sum, the window's
// place, stays where it was (60 for the list, 120 for the strips) in every frame.
void ExpectWindowStays(const DragRun& run, const char* name, double window)
{
    for (size_t i = 0; i < run.frames.size(); ++i)
        EXPECT_NEAR(window, Value(run.frames[i], name, kOffset) + Value(run.frames[i], name, kClip), 1e-3) << name << " frame " << i + 1;
}

std::string Joined(const DragRun& run)
{
    std::string text;
    for (const DragFrame& frame : run.frames)
    {
        for (const auto& entry : frame)
        {
            text += entry.first + "=";
            for (double v : entry.second)
                text += std::to_string(v) + ",";
            text += " ";
        }
        text += "\n";
    }
    return text;
}
}

// A touch on the list at (35, 90) moved 10 points (20 units) up in each of five frames, then
// lifted.
const char* const kListDrag =
    "5 touch began 0 35 90\n6 touch moved 0 35 80\n7 touch moved 0 35 70\n8 touch moved 0 35 60\n9 touch moved 0 35 50\n"
    "10 touch moved 0 35 40\n11 touch ended 0 35 40\n";

// 300 units of list in a 100-unit window: the content follows the finger, the bar's value is the
// part of the hidden 200 scrolled past and its size a third; the window stays still on screen.
// After release the momentum carries the list on, slowing, until it stops; game time stopped
// changes nothing, every frame the same.
TEST(DragScene, TheListFollowsTheFingerCoastsAndStopsTheSameWithGameTimeStopped)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder home, pausedHome;
    const DragRun run = RunDrag(kListDrag, 80, "", home, false);
    ASSERT_GE(run.frames.size(), 100u) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    EXPECT_NEAR(0.0, Value(At(run, 2), "list", kOffset), 1e-4);
    EXPECT_NEAR(0.0, Value(At(run, 2), "list", kBarValue), 1e-4);
    EXPECT_NEAR(1.0, Value(At(run, 2), "list", kBarAlpha), 1e-4);
    for (int moved = 1; moved <= 5; ++moved)
    {
        const DragFrame& frame = At(run, 3 + moved);
        EXPECT_NEAR(20.0 * moved, Value(frame, "list", kOffset), 1e-3) << moved;
        EXPECT_NEAR(0.1 * moved, Value(frame, "list", kBarValue), 1e-3) << moved;
        EXPECT_NEAR(0.3333, Value(frame, "list", kBarSize), 1e-4) << moved;
        EXPECT_GT(Value(frame, "list", kListMomentum), 0.0) << moved;
        EXPECT_EQ(1.0, Value(frame, "list", kPresses)) << moved;
    }
    // Released: no press left, and the list coasts on, less every frame.
    double last = Value(At(run, 8), "list", kOffset);
    double step = 1e9;
    for (int frame = 9; frame <= 30; ++frame)
    {
        const double offset = Value(At(run, frame), "list", kOffset);
        EXPECT_EQ(0.0, Value(At(run, frame), "list", kPresses)) << frame;
        EXPECT_GT(offset, last) << frame;
        EXPECT_LT(offset - last, step) << frame;
        step = offset - last;
        last = offset;
    }
    // Stopped short of the content's end (200 up): the last frames are the same.
    const DragFrame& end = run.frames.back();
    EXPECT_LT(Value(end, "list", kListMomentum), 0.0001);
    EXPECT_GT(Value(end, "list", kOffset), 150.0);
    EXPECT_LT(Value(end, "list", kOffset), 200.0);
    EXPECT_NEAR(Value(end, "list", kOffset) / 200.0, Value(end, "list", kBarValue), 1e-3);
    EXPECT_EQ(Value(end, "list", kOffset), Value(run.frames[run.frames.size() - 5], "list", kOffset));
    ExpectWindowStays(run, "list", 2.0);

    const DragRun paused = RunDrag(kListDrag, 80, "paused", pausedHome, false);
    EXPECT_EQ(Joined(run), Joined(paused));
}

// Pulled 60 units down past its top (MomentumAndSpring) the list follows, the bar at 0 and
// shorter by what is pulled; on release it coasts a little further and springs back, ending
// within half a unit of its top. A touch cancelled instead of lifted ends the drag the same way,
// frame for frame, with no press left over.
TEST(DragScene, PulledPastItsTopTheListSpringsBackAndACancelledTouchEndsTheDragAlike)
{
    ASSERT_EQ("", Probe().error);
    const std::string drag = "5 touch began 0 35 70\n6 touch moved 0 35 80\n7 touch moved 0 35 90\n8 touch moved 0 35 100\n";
    HostTest::TempFolder home, cancelledHome;
    const DragRun run = RunDrag(drag + "9 touch ended 0 35 100\n", 80, "", home, false);
    ASSERT_GE(run.frames.size(), 100u) << run.output;
    for (int moved = 1; moved <= 3; ++moved)
    {
        const DragFrame& frame = At(run, 3 + moved);
        EXPECT_NEAR(-20.0 * moved, Value(frame, "list", kOffset), 1e-3) << moved;
        EXPECT_NEAR(0.0, Value(frame, "list", kBarValue), 1e-4) << moved;
        EXPECT_NEAR((100.0 - 20.0 * moved) / 300.0, Value(frame, "list", kBarSize), 1e-3) << moved;
    }
    EXPECT_LT(Value(At(run, 7), "list", kOffset), -60.0);
    EXPECT_EQ(0.0, Value(At(run, 7), "list", kPresses));
    double deepest = 0.0;
    for (const DragFrame& frame : run.frames)
        deepest = std::min(deepest, Value(frame, "list", kOffset));
    const double end = Value(run.frames.back(), "list", kOffset);
    EXPECT_LT(deepest, -70.0);
    EXPECT_GT(end, -0.5);
    EXPECT_LE(end, 0.0);
    EXPECT_NEAR(0.3333, Value(run.frames.back(), "list", kBarSize), 1e-3);
    EXPECT_EQ(end, Value(run.frames[run.frames.size() - 5], "list", kOffset));
    ExpectWindowStays(run, "list", 2.0);

    const DragRun cancelled = RunDrag(drag + "9 touch cancelled 0 35 100\n", 80, "", cancelledHome, false);
    EXPECT_EQ(Joined(run), Joined(cancelled));
}

// The bar beside the list: a tap at the bottom of its track shows the list's end (value 1, the
// content 200 up); the thumb, pressed at the top and dragged, scrolls by what it travels: 20
// units of the free 66.7 are 0.3 of the way, and so on.
TEST(DragScene, TheBarsTrackAndThumbScrollTheList)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder tapHome, thumbHome;
    const DragRun tap = RunDrag("5 touch began 0 65 102\n6 touch ended 0 65 102\n", 10, "", tapHome, false);
    EXPECT_NEAR(0.0, Value(At(tap, 2), "list", kOffset), 1e-4);
    EXPECT_NEAR(1.0, Value(At(tap, 3), "list", kBarValue), 1e-4);
    EXPECT_NEAR(200.0, Value(At(tap, 3), "list", kOffset), 1e-3);
    EXPECT_NEAR(200.0, Value(tap.frames.back(), "list", kOffset), 1e-3);
    ExpectWindowStays(tap, "list", 2.0);

    const DragRun thumb =
        RunDrag("5 touch began 0 65 59\n6 touch moved 0 65 69\n7 touch moved 0 65 79\n8 touch ended 0 65 79\n", 10, "", thumbHome, false);
    EXPECT_NEAR(0.3, Value(At(thumb, 4), "list", kBarValue), 1e-3);
    EXPECT_NEAR(60.0, Value(At(thumb, 4), "list", kOffset), 1e-2);
    // The thumb is snapped to whole units between the ends: its travel is 66 units, not 66.7.
    EXPECT_NEAR(0.6, Value(At(thumb, 5), "list", kBarValue), 0.005);
    EXPECT_NEAR(200.0 * Value(At(thumb, 5), "list", kBarValue), Value(At(thumb, 5), "list", kOffset), 1e-2);
    // The bar moved the list, and the list's update of the bar changed nothing in return.
    EXPECT_EQ(Value(At(thumb, 5), "list", kBarValue), Value(thumb.frames.back(), "list", kBarValue));
    EXPECT_EQ(0.0, Value(thumb.frames.back(), "list", kListMomentum));
    ExpectWindowStays(thumb, "list", 2.0);

    // Inverted, the bar reads the other way: its thumb rests at the bottom of the track, a tap
    // there leaves the list at its top and a tap at the track's top shows the end.
    HostTest::TempFolder invertedHome;
    const DragRun inverted = RunDrag("5 touch began 0 65 102\n6 touch ended 0 65 102\n10 touch began 0 65 56\n11 touch ended 0 65 56\n", 12,
                                     "inverted", invertedHome, false);
    EXPECT_NEAR(0.0, Value(At(inverted, 3), "list", kBarValue), 1e-4);
    EXPECT_NEAR(0.0, Value(At(inverted, 7), "list", kOffset), 1e-4);
    EXPECT_NEAR(1.0, Value(At(inverted, 8), "list", kBarValue), 1e-4);
    EXPECT_NEAR(200.0, Value(At(inverted, 8), "list", kOffset), 1e-3);
    ExpectWindowStays(inverted, "list", 2.0);
}

// The strips only scroll sideways (scale (1, 0, 0)), the finger's climb ignored. The upper one
// (MomentumAndSpring) follows a pull past its left edge and springs back to within half a unit
// after release; the lower one (Momentum) holds at its edge during the drag with no momentum,
// and, flung the other way, coasts until its right edge stops it and clears the momentum.
TEST(DragScene, TheSpringStripSpringsBackAndTheMomentumStripHoldsAtItsEdges)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder springHome, momentumHome;
    const DragRun spring =
        RunDrag("5 touch began 0 90 15\n6 touch moved 0 100 13\n7 touch moved 0 110 11\n8 touch moved 0 120 9\n9 touch ended 0 120 9\n", 80,
                "", springHome, false);
    ASSERT_GE(spring.frames.size(), 100u) << spring.output;
    for (int moved = 1; moved <= 3; ++moved)
        EXPECT_NEAR(20.0 * moved, Value(At(spring, 3 + moved), "spring", kOffset), 1e-3) << moved;
    double furthest = 0.0;
    for (const DragFrame& frame : spring.frames)
    {
        EXPECT_EQ(0.0, Value(frame, "spring", kStripY));
        furthest = std::max(furthest, Value(frame, "spring", kOffset));
    }
    EXPECT_GT(furthest, 60.0);
    EXPECT_LT(Value(spring.frames.back(), "spring", kOffset), 0.5);
    EXPECT_GE(Value(spring.frames.back(), "spring", kOffset), 0.0);
    ExpectWindowStays(spring, "spring", 0.0);

    const DragRun momentum = RunDrag("5 touch began 0 90 37\n6 touch moved 0 100 37\n7 touch moved 0 110 37\n8 touch ended 0 110 37\n"
                                     "12 touch began 0 160 37\n13 touch moved 0 140 36\n14 touch moved 0 120 35\n15 touch moved 0 100 34\n"
                                     "16 touch ended 0 100 34\n",
                                     60, "", momentumHome, false);
    ASSERT_GE(momentum.frames.size(), 80u) << momentum.output;
    for (int frame = 3; frame <= 9; ++frame)
    {
        EXPECT_EQ(0.0, Value(At(momentum, frame), "momentum", kOffset)) << frame;
        EXPECT_EQ(0.0, Value(At(momentum, frame), "momentum", kStripMomentum)) << frame;
    }
    for (int moved = 1; moved <= 3; ++moved)
    {
        EXPECT_NEAR(-40.0 * moved, Value(At(momentum, 10 + moved), "momentum", kOffset), 1e-3) << moved;
        EXPECT_LT(Value(At(momentum, 10 + moved), "momentum", kStripMomentum), 0.0) << moved;
    }
    const DragFrame& end = momentum.frames.back();
    EXPECT_NEAR(-200.0, Value(end, "momentum", kOffset), 1e-3);
    EXPECT_EQ(0.0, Value(end, "momentum", kStripMomentum));
    EXPECT_EQ(0.0, Value(end, "momentum", kStripY));
    ExpectWindowStays(momentum, "momentum", 0.0);
}

// The window (80 x 50 in a panel of 200 x 140, Momentum) follows the finger until its right edge
// meets the panel's, and is held there, its momentum cleared; the map camera (Momentum) pans
// against the drag, one unit a pixel, and is held where its view would leave the map
// (x 800..1200, y -120..120 under a view of 192 x 112).
TEST(DragScene, TheWindowAndTheMapCameraStayWithinTheirBounds)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder home;
    const DragRun run = RunDrag("5 touch began 0 180 120\n6 touch moved 0 190 120\n7 touch moved 0 200 121\n8 touch moved 0 210 122\n"
                                "9 touch moved 0 220 123\n10 touch ended 0 220 123\n"
                                "14 touch began 0 48 130\n15 touch moved 0 38 130\n16 touch moved 0 28 130\n17 touch moved 0 18 125\n"
                                "18 touch ended 0 18 125\n"
                                "24 touch began 0 48 130\n25 touch moved 0 88 130\n26 touch moved 0 128 130\n27 touch ended 0 128 130\n",
                                40, "", home, false);
    ASSERT_GE(run.frames.size(), 60u) << run.output;
    const double windowX[] = {140, 160, 180, 180};
    const double windowY[] = {-80, -82, -84, -86};
    for (int moved = 0; moved < 4; ++moved)
    {
        EXPECT_NEAR(windowX[moved], Value(At(run, 4 + moved), "window", 0), 1e-3) << moved;
        EXPECT_NEAR(windowY[moved], Value(At(run, 4 + moved), "window", 1), 1e-3) << moved;
    }
    EXPECT_GT(Value(At(run, 6), "window", 2), 0.0);
    EXPECT_EQ(0.0, Value(At(run, 7), "window", 2));
    EXPECT_NEAR(180.0, Value(run.frames.back(), "window", 0), 1e-3);

    // The camera: 20 units for each 10 points (20 pixels) the finger moves left; the third step
    // would take the view 6 below the map and is held, the momentum cleared.
    EXPECT_NEAR(900.0, Value(At(run, 12), "camera", 0), 1e-3);
    EXPECT_NEAR(920.0, Value(At(run, 13), "camera", 0), 1e-3);
    EXPECT_GT(Value(At(run, 13), "camera", 2), 0.0);
    EXPECT_NEAR(940.0, Value(At(run, 14), "camera", 0), 1e-3);
    EXPECT_NEAR(960.0, Value(At(run, 15), "camera", 0), 1e-3);
    EXPECT_NEAR(-64.0, Value(At(run, 15), "camera", 1), 1e-3);
    EXPECT_EQ(0.0, Value(At(run, 15), "camera", 2));
    EXPECT_NEAR(960.0, Value(At(run, 21), "camera", 0), 1e-3);
    // Dragged 160 right: the view's left edge stops at the map's.
    EXPECT_NEAR(896.0, Value(At(run, 23), "camera", 0), 1e-3);
    EXPECT_NEAR(896.0, Value(run.frames.back(), "camera", 0), 1e-3);
    EXPECT_NEAR(-64.0, Value(run.frames.back(), "camera", 1), 1e-3);
}

// The grid of six with two a row and cells of 36: the inactive third keeps its place and takes no
// cell, the others fill the rows from the grid's origin.
TEST(DragScene, TheGridLaysItsActiveCellsTwoARow)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder home;
    const DragRun run = RunDrag("", 2, "", home, false);
    EXPECT_EQ("1:0,0;2:36,0;3:-30,-30;4:0,-36;5:36,-36;6:0,-72;", run.grid) << run.output;
}

namespace
{
const int kEdgeTolerance = 8;
const uint8_t kClear[3] = {66, 65, 74};   // (0.25, 0.25, 0.3) on the 5-6-5 surface

// A captured frame against its reference: flat colours exactly, filtered and blended edges
// within one step of the 5-6-5 surface; wrong pixels are reported, at most six.
void ExpectFrameMatches(const std::string& frame, const std::string& referenceName)
{
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(HostTest::DecodePNG(frame, w, h, rgba)) << frame;
    FrameComparison how;
    how.tolerance = kEdgeTolerance;
    how.exactColour = kClear;
    ExpectPixelsMatchReference(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/WidgetToolkit/" + referenceName + ".xpm", w, h, rgba, how);
}
}

// The list in three frames: at its top (the first rows in the window, the thumb over the top
// third of the track); scrolled 100 down, held by the finger (rows 4 to 7, the thumb in the
// middle); and after being pulled 60 past its top and let go, sprung back to its top again. What
// of a row stands beyond the window is cut at the window's edge (and hidden behind the bezels).
TEST(DragScene, TheListAtItsTopMidScrollAndAfterItsSpringBack)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder home;
    const DragRun run = RunDrag("5 touch began 0 35 90\n6 touch moved 0 35 80\n7 touch moved 0 35 70\n8 touch moved 0 35 60\n"
                                "9 touch moved 0 35 50\n10 touch moved 0 35 40\n15 touch moved 0 35 60\n16 touch moved 0 35 80\n"
                                "17 touch moved 0 35 100\n18 touch moved 0 35 120\n19 touch ended 0 35 120\n",
                                80, "", home, true);
    ASSERT_GE(run.frames.size(), 100u) << run.output;
    // No report but the probe's lines: each names its source file.
    size_t reports = 0;
    for (size_t at = run.output.find("(Filename: "); at != std::string::npos; at = run.output.find("(Filename: ", at + 1))
        ++reports;
    EXPECT_EQ(run.frames.size(), reports) << run.output;
    EXPECT_NEAR(0.0, Value(At(run, 2), "list", kOffset), 1e-4);
    EXPECT_NEAR(100.0, Value(At(run, 11), "list", kOffset), 1e-3);
    EXPECT_NEAR(-60.0, Value(At(run, 16), "list", kOffset), 1e-3);
    EXPECT_GT(Value(run.frames.back(), "list", kOffset), -0.5);
    const std::vector<std::string> frames = CapturedFrames(run.capture);
    // A present shows the probe's frame after it (the first two frames share one present).
    ASSERT_GE(frames.size(), run.frames.size() - 1);
    ExpectFrameMatches(frames[2 + kSettleFrames], "drag-scene-list-top");
    ExpectFrameMatches(frames[11 + kSettleFrames], "drag-scene-list-mid");
    ExpectFrameMatches(frames[run.frames.size() - 2], "drag-scene-list-sprung");
}

// Flung 20 units to the right inside the map, the camera coasts on after release until its
// momentum falls to 0.01 and then stays: the last step leaves between 0.005 and 0.01 of it.
TEST(DragScene, TheMapCameraCoastsUntilItsMomentumFallsToAHundredth)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder home;
    const DragRun run =
        RunDrag("5 touch began 0 48 130\n6 touch moved 0 43 130\n7 touch moved 0 38 130\n8 touch ended 0 38 130\n", 70, "", home, false);
    ASSERT_GE(run.frames.size(), 90u) << run.output;
    EXPECT_NEAR(920.0, Value(At(run, 5), "camera", 0), 1e-3);
    size_t lastMoving = 0;
    for (size_t i = kSettleFrames + 7; i < run.frames.size(); ++i)
        if (Value(run.frames[i], "camera", 0) != Value(run.frames[i - 1], "camera", 0))
            lastMoving = i;
    ASSERT_GT(lastMoving, (size_t)kSettleFrames + 10) << run.output;
    ASSERT_LT(lastMoving, run.frames.size() - 10) << run.output;
    const double momentum = std::hypot(Value(run.frames[lastMoving], "camera", 2), Value(run.frames[lastMoving], "camera", 3));
    EXPECT_GT(momentum, 0.005);
    EXPECT_LT(momentum, 0.01);
    EXPECT_GT(Value(run.frames.back(), "camera", 0), 925.0);
    EXPECT_NEAR(-60.0, Value(run.frames.back(), "camera", 1), 1e-3);
}
