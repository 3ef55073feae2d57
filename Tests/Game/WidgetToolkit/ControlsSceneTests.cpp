// The settings screen of the toolkit's controls test scene, played in the player with a probe
// (Probes/ControlsSceneProbe.cs) that logs the controls' change messages and states. Touches come
// from input scripts in the view's points (half the pixels of the 480 x 320 screen, origin top
// left); the scene's units are its pixels from the centre. The game runs at time scale 0 where
// asked: the controls move on real time. Headless frames of hovered and pressed buttons and of
// the open drop-down list are compared with reference images; VELTA_TEST_FRAMES=<folder> writes
// the frames seen as text images.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstdlib>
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
    static GameProbeData probe("Tests/Game/WidgetToolkit/Probes/ControlsSceneProbe.cs", "GameProbes", "ToolkitControlsTest",
                               "ControlsSceneProbe");
    return probe;
}

struct ControlsRun
{
    std::string output;
    // "NAME MESSAGE VALUE" of each logged line, in order (without the frame count).
    std::vector<std::string> lines;
    std::vector<std::string> frames;
};

// One run on the probe's data; home is kept by the caller so that two runs can share it.
ControlsRun RunControls(const std::string& home, const std::string& setup, const std::string& input, int frames,
                        const std::string& capture = "")
{
    ControlsRun result;
    HostTest::WriteFile(home + "/input.txt", input);
    std::string arguments = "--data " + QuoteArgument(Probe().data) + " --level " + std::to_string(GameLevelIndex("ToolkitControlsTest")) +
                            " --frames " + std::to_string(frames) + " --size 480x320 --home " + QuoteArgument(home) + " --input " +
                            QuoteArgument(home + "/input.txt");
    if (!capture.empty())
        arguments += " --capture " + QuoteArgument(capture);
    const PlayerProcessResult run = RunPlayerProcess(VELTA_PLAYER_PATH, arguments, "CONTROLS_SETUP=" + QuoteArgument(setup) + " ");
    EXPECT_EQ(0, run.status) << run.output;
    result.output = run.output;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.compare(0, 9, "Controls ") != 0)
            continue;
        const size_t at = line.find(' ', 9);
        if (at != std::string::npos)
            result.lines.push_back(line.substr(at + 1));
    }
    if (!capture.empty())
        result.frames = CapturedFrames(capture);
    return result;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The logged lines that start with the prefix.
std::string Only(const ControlsRun& run, const std::string& prefix)
{
    std::string text;
    for (const std::string& line : run.lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            text += line + "\n";
    return text;
}

// Points of the view (x right, y down from the top left) of the settings screen's controls.
const char* const kTapHigh = "43 45";
const char* const kTapMid = "27 45";
const char* const kTapCheck = "65 45";
const char* const kTapTint = "22 27";
const char* const kTapState = "67 27";
const char* const kTapGrow = "222 110";
const char* const kTapList = "210 10";
const char* const kTapSecondOption = "200 35";

std::string Tap(int frame, const char* point, int finger = 0)
{
    const std::string at = std::string(point);
    return std::to_string(frame) + " touch began " + std::to_string(finger) + " " + at + "\n" + std::to_string(frame + 1) +
           " touch ended " + std::to_string(finger) + " " + at + "\n";
}

// What every run logs at start: the first of the group stays on and the others start off, the
// check box and the slider report their first state once.
const char* const kStartLines = "Low OnToggle True\nMid OnToggle False\nHigh OnToggle False\nTable-Check OnToggle True\n"
                                "Volume-Slider OnSliderChange 0.5\n";

const int kEdgeTolerance = 8;

// The present of the run against its reference: wrong pixels are reported, at most six.
void ExpectFrameMatches(const ControlsRun& run, size_t present, const std::string& referenceName)
{
    ASSERT_GE(run.frames.size(), present);
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const std::string& frame = run.frames[present - 1];
    ASSERT_TRUE(HostTest::DecodePNG(frame, w, h, rgba)) << frame;
    FrameComparison how;
    how.tolerance = kEdgeTolerance;
    ExpectPixelsMatchReference(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/WidgetToolkit/" + referenceName + ".xpm", w, h, rgba, how);
}
}   // namespace

// At time scale 0: a radio member taken over by a tap (the one on changes nothing when tapped
// again), the first row grown by its tween with the rows below pushed down, a drag along the
// slider in steps of a quarter with its blend between yellow and green, and the tint button's
// message on its click.
TEST(ControlsScene, TouchesWhilePausedSwitchTheGroupGrowTheTableDragTheSliderAndSendTheClick)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder home;
    const std::string input = Tap(5, kTapHigh) + Tap(8, kTapHigh) + Tap(11, kTapGrow) +
                              "14 touch began 0 30 110\n15 touch moved 0 80 110\n16 touch ended 0 80 110\n" + Tap(19, kTapTint);
    const ControlsRun run = RunControls(home.path, "paused,dump=30", input, 32);
    EXPECT_EQ(std::string(kStartLines) +
                  "Low OnToggle False\nHigh OnToggle True\n"
                  "Volume-Slider OnSliderChange 0.25\nVolume-Slider OnSliderChange 0.75\n"
                  "Tint-Button OnButtonEvent -\n"
                  "Low IsChecked False\nMid IsChecked False\nHigh IsChecked True\nTable-Check IsChecked True\n"
                  "Volume-Slider Value 0.75\nSlider-Fill Color 0.5,0.96,0.01\nRow-Table Active True\n"
                  "Row-1 Place -16/2\nRow-2 Place -41/1\nRow-3 Place -59/1\nPulse Enabled True\n"
                  "Language-Label Text English\nOptions-Title Text Options\nLanguage-List Open False\nCamera Selected Tint-Button\n"
                  "Tint-Button Scale 80\n",
              Joined(run.lines))
        << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
}

// What the interface camera sends the selected control for the arrows and Tab: Tab takes the
// right neighbour first and, with only a left one, that one; the slider steps its raw value.
TEST(ControlsScene, KeysMoveTheSelectionBetweenNeighboursAndStepTheSlider)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder home;
    const ControlsRun run = RunControls(home.path, "keys", "", 22);
    EXPECT_EQ(std::string(kStartLines) +
                  "none Selected Tint-Button\nTint-Button Selected State-Button\nState-Button Selected Icon-Button\n"
                  "Icon-Button Selected State-Button\nState-Button Selected Tint-Button\nTint-Button Selected Low\n"
                  "Low Selected Volume-Slider\nVolume-Slider OnSliderChange 0.75\nVolume-Slider Selected Volume-Slider\n"
                  "Volume-Slider OnSliderChange 0.5\nVolume-Slider Selected Volume-Slider\nVolume-Slider OnSliderChange 0.25\n"
                  "Volume-Slider Selected Volume-Slider\n",
              Joined(run.lines))
        << run.output;
}

// The selector lists the language files; showing the current one at start switches nothing, a
// pick switches the language and the title is translated.
TEST(ControlsScene, PickingALanguageInTheDropDownSwitchesItAndRelabelsTheScreen)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder home;
    const ControlsRun first = RunControls(home.path, "dump=10", Tap(5, kTapList), 12);
    EXPECT_EQ("Language-Label Text English\nLanguage-List Open True\nOptions-Title Text Options\nCamera Selected Language-List\n",
              Only(first, "Lang") + Only(first, "Options") + Only(first, "Camera"));
    const ControlsRun run = RunControls(home.path, "dump=20", Tap(5, kTapList) + Tap(14, kTapSecondOption), 22);
    EXPECT_EQ("Language-Label Text German\nLanguage-List Open False\n", Only(run, "Lang"));
    EXPECT_EQ("Options-Title Text Einstellungen\n", Only(run, "Options"));
}

// The radio group by the name of the member on, the check box as on or off, saved when the game
// quits: a second run with the same home starts with Mid on and the table hidden, its pulse
// stopped.
TEST(ControlsScene, SavedTogglesComeBackInTheNextRunWithTheSameHome)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder home;
    const ControlsRun first = RunControls(home.path, "", Tap(5, kTapMid) + Tap(8, kTapCheck), 10);
    EXPECT_EQ("Low OnToggle False\nMid OnToggle True\nTable-Check OnToggle False\n",
              Only(first, "Low OnToggle False") + Only(first, "Mid OnToggle True") + Only(first, "Table-Check OnToggle False"));
    const ControlsRun second = RunControls(home.path, "dump=3", "", 5);
    EXPECT_EQ("Low IsChecked False\nMid IsChecked True\nHigh IsChecked False\nTable-Check IsChecked False\nRow-Table Active False\n"
              "Pulse Enabled False\n",
              Only(second, "Low IsChecked") + Only(second, "Mid IsChecked") + Only(second, "High IsChecked") +
                  Only(second, "Table-Check IsChecked") + Only(second, "Row-Table") + Only(second, "Pulse"))
        << second.output;
}

// With the mouse on, the tapped button stays hovered: the hover colour and 1.1 times its size.
TEST(ControlsSceneFrames, AHoveredTintButtonShowsItsHoverColourAndScale)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder home;
    const ControlsRun run = RunControls(home.path, "mouse", Tap(5, kTapTint), 20, home.path + "/frames");
    ExpectFrameMatches(run, 20, "controls-hovered");
}

// Two fingers held: the tint button grey, 1.05 times its size and moved by (2, -2); the state
// button grey and turned by 8 degrees.
TEST(ControlsSceneFrames, PressedButtonsShowTheirPressedColourOffsetScaleAndTurn)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder home;
    const std::string input = std::string("5 touch began 0 ") + kTapTint + "\n5 touch began 1 " + kTapState + "\n";
    const ControlsRun run = RunControls(home.path, "", input, 20, home.path + "/frames");
    ExpectFrameMatches(run, 20, "controls-pressed");
}

// The open list below its button: both languages, the current one highlighted.
TEST(ControlsSceneFrames, TheOpenDropDownListsTheLanguagesWithTheCurrentOneHighlighted)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder home;
    const ControlsRun run = RunControls(home.path, "", Tap(5, kTapList), 20, home.path + "/frames");
    ExpectFrameMatches(run, 20, "controls-drop-down");
}
