// The information panels seen from outside: the built player plays the panels scene (a copy of
// the game's content with a probe, Probes/PanelsProbe.cs) on a 480 x 320 screen and on a 4:3
// device, pressing the next button through the input script (view points, origin top left). The
// probe logs the sequencer's step, every panel's x, the hint panel, the pointer's angle, the
// particle hints and the interface root each frame; the cases read them at fixed frames.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"
#include "Tests/TestSupport/ProbeFrames.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
const GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/Panels/Probes/PanelsProbe.cs", "PanelsProbes", "InfoPanels", "PanelsProbe");
    return probe;
}

// The frame sampled to about 240 pixels wide (every second pixel at 480, every fourth at 1024),
// one pixel in the middle of each block.
bool SampleFrame(const std::string& png, uint32_t& width, uint32_t& height, std::vector<uint8_t>& samples)
{
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!HostTest::DecodePNG(png, w, h, rgba) || w < 240)
        return false;
    const uint32_t step = w / 240;
    width = w / step;
    height = h / step;
    samples = SamplePixels(rgba, w, h, step);
    return true;
}

struct Picture
{
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

struct PanelsRun
{
    PlayerProcessResult run;
    ProbeFrames frames;
    std::vector<std::string> finishes;                          // the times of the finish messages
    std::string messages;                                       // the probe's check of the completion messages
    std::map<int, Picture> pictures;                            // the captured frames asked for, by present number
};

// pictures: the presents (from 1) captured and kept (sampled) before the run's folder goes.
PanelsRun PlayPanels(std::string screen, const std::string& setup, const std::string& input, int frames,
                     const std::vector<int>& pictures = {})
{
    PanelsRun result;
    HostTest::TempFolder home;
    const std::string captureFolder = home.path + "/capture";
    const bool capture = !pictures.empty();
    if (capture)
        screen += " --capture " + QuoteArgument(captureFolder) + CaptureFramesArgument(pictures);
    HostTest::WriteFile(home.path + "/input.txt", input);
    result.run = RunPlayerProcess(VELTA_PLAYER_PATH,
                                  "--data " + QuoteArgument(Probe().data) + " --level " + std::to_string(GameLevelIndex("InfoPanels")) +
                                      " --frames " + std::to_string(frames) + " " + screen + " --home " + QuoteArgument(home.path) +
                                      " --input " + QuoteArgument(home.path + "/input.txt"),
                                  "PANELS_SETUP=" + QuoteArgument(setup) + " ");
    if (capture)
    {
        for (int present : pictures)
        {
            Picture picture;
            const std::string png = CapturedFrame(captureFolder, present);
            if (std::filesystem::exists(png) && SampleFrame(png, picture.width, picture.height, picture.rgba))
                result.pictures[present] = picture;
        }
    }
    std::istringstream lines(result.run.output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "PanelsFrame")
        {
            ReadProbeFrame(words, result.frames);
        }
        else if (tag == "PanelsMessages")
            std::getline(words, result.messages);
        else if (tag == "PanelsFinish")
        {
            std::string time;
            words >> time;
            result.finishes.push_back(time.substr(time.find('=') + 1));
        }
    }
    return result;
}

// The frame's value of a key, "" when the frame or the key is missing.
std::string Value(const PanelsRun& run, int frame, const std::string& key)
{
    const auto found = run.frames.find(frame);
    if (found == run.frames.end())
        return "";
    const auto value = found->second.find(key);
    return value == found->second.end() ? "" : value->second;
}

double Number(const PanelsRun& run, int frame, const std::string& key) { return std::atof(Value(run, frame, key).c_str()); }

// The first frame from `from` on whose value of key is (or, with equal false, is not) the text.
int FirstFrame(const PanelsRun& run, const std::string& key, const std::string& text, int from = 1, bool equal = true)
{
    for (const auto& frame : run.frames)
        if (frame.first >= from && (Value(run, frame.first, key) == text) == equal)
            return frame.first;
    return -1;
}

double Time(const PanelsRun& run, int frame) { return Number(run, frame, "time"); }

// A press of the next button: down in one frame, up in the next, at the button's view point.
std::string Press(int frame, const char* point)
{
    return std::to_string(frame) + " touch began 0 " + point + "\n" + std::to_string(frame + 1) + " touch ended 0 " + point + "\n";
}

// The next button sits at (420, 285) pixels from the top left of a 480 x 320 screen: two pixels a
// view point on the player's default device.
const char* const kNextButton = "210 142";
// One pixel a point on the 4:3 device, one interface unit a pixel once the root shows 768.
const char* const kNextButtonLarge = "692 509";
// A frame is 1/30 s of game time; a tween's length is read to within two frames.
const double kFrameSlack = 0.07;

// A full sequence on a 480 x 320 screen: the opening transition, a press while page 1 comes in,
// a press on each page once it has arrived, a press while the last page leaves; then the closing
// transition and the finish.
// The present of probe frame 196: page 3 at rest (frames 191 to 200 show the same picture).
const int kPage3Present = 196;

const PanelsRun& FullRun()
{
    static const PanelsRun run =
        PlayPanels("--size 480x320", "",
                   Press(52, kNextButton) + Press(102, kNextButton) + Press(152, kNextButton) + Press(202, kNextButton) +
                       Press(252, kNextButton) + Press(342, kNextButton) + Press(352, kNextButton),
                   460, {kPage3Present});
    return run;
}

TEST(InfoPanels, PanelsParkAtTheRightAndSlideInAndOutByTheScreenWidth)
{
    ASSERT_EQ("", Probe().error);
    const PanelsRun& run = FullRun();
    ASSERT_EQ(0, run.run.status) << run.run.output;
    for (const char* panel : {"p1", "p2", "p3", "p4", "p5"})
        EXPECT_EQ("528", Value(run, 1, panel)) << panel;
    EXPECT_EQ("500", Value(run, 1, "hint"));
    EXPECT_EQ("0", Value(run, 1, "step"));
    // Page 1 waits for the 1.0 s opening transition, then comes in in 1.2 s.
    const int inStart = FirstFrame(run, "p1", "528", 1, false);
    const int inEnd = FirstFrame(run, "p1", "0");
    ASSERT_GT(inStart, 0);
    ASSERT_GT(inEnd, inStart);
    // (the capture takes its picture a frame before the fade, and the ease starts slowly).
    EXPECT_GE(Time(run, inStart), 1.0);
    EXPECT_LE(Time(run, inStart), 1.2);
    EXPECT_NEAR(1.2, Time(run, inEnd) - Time(run, inStart - 1), kFrameSlack);
    // Page 1 leaves in 1.0 s to -528 while page 2 comes in in 1.2 s.
    const int outStart = FirstFrame(run, "p1", "0", inEnd, false);
    const int outEnd = FirstFrame(run, "p1", "-528");
    const int in2Start = FirstFrame(run, "p2", "528", 1, false);
    const int in2End = FirstFrame(run, "p2", "0");
    ASSERT_GT(outStart, 0);
    ASSERT_GT(outEnd, outStart);
    EXPECT_NEAR(1.0, Time(run, outEnd) - Time(run, outStart - 1), kFrameSlack);
    EXPECT_EQ(outStart, in2Start);
    EXPECT_NEAR(1.2, Time(run, in2End) - Time(run, in2Start - 1), kFrameSlack);
    // Every page ends off the left edge; the last comes back out of the sequence's last step.
    for (const char* panel : {"p1", "p2", "p3", "p4"})
        EXPECT_EQ("-528", Value(run, 339, panel)) << panel;
    EXPECT_EQ("0", Value(run, 339, "p5"));
    EXPECT_EQ("-528", Value(run, 380, "p5"));
}

// Page 3 at rest (frames 191 to 200 show the same picture): the page in the middle, the hint
// panel under it, the pointer at rest at the next button, the particle hints' marks.
TEST(InfoPanels, TheThirdPageAtRestMatchesItsPicture)
{
    ASSERT_EQ("", Probe().error);
    const PanelsRun& run = FullRun();
    EXPECT_EQ("3", Value(run, 196, "step"));
    EXPECT_EQ("0", Value(run, 196, "busy"));
    const auto found = run.pictures.find(kPage3Present);
    ASSERT_NE(found, run.pictures.end()) << run.run.output;
    FrameComparison how;
    how.tolerance = 12;
    ExpectPixelsMatchReference(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Panels/info-panels-page3.xpm", found->second.width,
                               found->second.height, found->second.rgba, how);
}

// The tweens' completion messages reach the sequencer by name: the arrival and the finishing
// message its two handlers; the pointer's two swings and the hints' four moves call one another,
// each message naming one of them once.
TEST(InfoPanels, EveryCompletionMessageNamesAnOperationOfTheSequencer)
{
    ASSERT_EQ("", Probe().error);
    EXPECT_EQ(" SlideInfoPanels:True TransitionSlideRoutine:True SlidePanel14:True SlidePanel13:True DelayedSlideRoutine3:True "
              "DelayedSlideRoutine4:True DelayedSlideRoutine2:True DelayedSlideRoutine1:True",
              FullRun().messages);
}

TEST(InfoPanels, APressWhileAPageComesInOrAfterTheLastStepChangesNothing)
{
    ASSERT_EQ("", Probe().error);
    const PanelsRun& run = FullRun();
    // The press of input frame 50 reaches the sequencer while page 1 is still coming in.
    EXPECT_EQ("1", Value(run, 48, "busy"));
    for (int frame = 49; frame <= 100; frame++)
    {
        EXPECT_EQ("1", Value(run, frame, "step")) << frame;
        EXPECT_EQ("528", Value(run, frame, "p2")) << frame;
    }
    // Each later press after an arrival takes one step.
    EXPECT_EQ("2", Value(run, 105, "step"));
    EXPECT_EQ("3", Value(run, 155, "step"));
    EXPECT_EQ("4", Value(run, 205, "step"));
    EXPECT_EQ("5", Value(run, 255, "step"));
    EXPECT_EQ("6", Value(run, 345, "step"));
    // The press of frame 350, while the last page leaves, leaves step 6.
    for (int frame = 345; frame <= 380; frame++)
        EXPECT_EQ("6", Value(run, frame, "step")) << frame;
}

TEST(InfoPanels, ThePointerAndTheHintPanelBelongToTheFirstPage)
{
    ASSERT_EQ("", Probe().error);
    const PanelsRun& run = FullRun();
    const int arrived = FirstFrame(run, "p1", "0");
    ASSERT_GT(arrived, 0);
    for (int frame = 1; frame < arrived; frame++)
    {
        EXPECT_EQ("0", Value(run, frame, "pointer")) << frame;
        EXPECT_EQ("500", Value(run, frame, "hint")) << frame;
    }
    // The hint panel comes in from 500 to 0 in 0.6 s.
    const int hintStart = FirstFrame(run, "hint", "500", arrived, false);
    const int hintEnd = FirstFrame(run, "hint", "0", hintStart);
    ASSERT_GT(hintEnd, hintStart);
    EXPECT_NEAR(0.6, Time(run, hintEnd) - Time(run, hintStart - 1), kFrameSlack);
    // The pointer rocks between +7 and -7 degrees, a second a swing, while page 1 shows.
    const int up = FirstFrame(run, "pointer", "7", arrived);
    const int down = FirstFrame(run, "pointer", "-7", up);
    ASSERT_GT(up, 0);
    ASSERT_GT(down, up);
    EXPECT_NEAR(1.0, Time(run, up) - Time(run, arrived - 1), kFrameSlack);
    EXPECT_NEAR(1.0, Time(run, down) - Time(run, up), 2 * kFrameSlack);
    double lowest = 0, highest = 0;
    for (int frame = arrived; frame < 135; frame++)
    {
        lowest = std::min(lowest, Number(run, frame, "pointer"));
        highest = std::max(highest, Number(run, frame, "pointer"));
    }
    EXPECT_EQ(-7, lowest);
    EXPECT_EQ(7, highest);
    // Once page 2 is asked for, the swing under way ends and the pointer stays.
    const std::string rest = Value(run, 140, "pointer");
    EXPECT_EQ("-7", rest);
    for (int frame = 140; frame <= 340; frame++)
        EXPECT_EQ(rest, Value(run, frame, "pointer")) << frame;
    // The hint panel stays in until the last step sends it back to 500 in 0.6 s.
    for (int frame = hintEnd; frame <= 342; frame++)
        EXPECT_EQ("0", Value(run, frame, "hint")) << frame;
    const int backStart = FirstFrame(run, "hint", "0", 343, false);
    const int backEnd = FirstFrame(run, "hint", "500", backStart);
    ASSERT_GT(backEnd, backStart);
    EXPECT_NEAR(0.6, Time(run, backEnd) - Time(run, backStart - 1), kFrameSlack);
}

TEST(InfoPanels, TheParticleHintsEmitAndMoveOnlyOnTheLastPage)
{
    ASSERT_EQ("", Probe().error);
    const PanelsRun& run = FullRun();
    const int arrived = FirstFrame(run, "p5", "0");
    ASSERT_GT(arrived, 0);
    for (int frame = 1; frame < arrived; frame++)
    {
        ASSERT_EQ("0", Value(run, frame, "emitA")) << frame;
        ASSERT_EQ("0", Value(run, frame, "emitB")) << frame;
        ASSERT_EQ("0", Value(run, frame, "a")) << frame;
        ASSERT_EQ("80", Value(run, frame, "b")) << frame;
    }
    EXPECT_EQ("80", Value(run, arrived, "emitA"));
    EXPECT_EQ("80", Value(run, arrived, "emitB"));
    // Half a second after the arrival hint A moves down to -80 in a second; then, after its own
    // half second, hint B moves to 0.
    const int aStart = FirstFrame(run, "a", "0", arrived, false);
    const int aEnd = FirstFrame(run, "a", "-80", aStart);
    ASSERT_GT(aStart, 0);
    ASSERT_GT(aEnd, aStart);
    EXPECT_NEAR(0.5, Time(run, aStart - 1) - Time(run, arrived - 1), kFrameSlack);
    EXPECT_NEAR(1.0, Time(run, aEnd) - Time(run, aStart - 1), kFrameSlack);
    const int bStart = FirstFrame(run, "b", "80", aEnd, false);
    const int bEnd = FirstFrame(run, "b", "0", bStart);
    ASSERT_GT(bStart, 0);
    ASSERT_GT(bEnd, bStart);
    EXPECT_NEAR(0.5, Time(run, bStart - 1) - Time(run, aEnd), kFrameSlack);
    // The last step stops the emission at once.
    EXPECT_EQ("6", Value(run, 345, "step"));
    EXPECT_EQ("0", Value(run, 345, "emitA"));
    EXPECT_EQ("0", Value(run, 345, "emitB"));
}

TEST(InfoPanels, TheEndRunsTheTransitionSendsTheFinishAndRemovesTheInterface)
{
    ASSERT_EQ("", Probe().error);
    const PanelsRun& run = FullRun();
    const int left = FirstFrame(run, "p5", "-528");
    const int gone = FirstFrame(run, "root", "0");
    ASSERT_GT(left, 0);
    ASSERT_GT(gone, left) << run.run.output;
    // The 1.0 s transition runs between the last page's leaving and the finish.
    EXPECT_NEAR(1.0, Time(run, gone) - Time(run, left), 3 * kFrameSlack);
    ASSERT_EQ(1u, run.finishes.size()) << run.run.output;
    EXPECT_NEAR(Time(run, gone), std::atof(run.finishes[0].c_str()), kFrameSlack);
    EXPECT_EQ("1", Value(run, gone - 1, "flag78"));
    EXPECT_EQ("1", Value(run, gone - 1, "seq"));
    for (int frame = gone; frame <= 460; frame++)
    {
        EXPECT_EQ("0", Value(run, frame, "root")) << frame;
        EXPECT_EQ("0", Value(run, frame, "seq")) << frame;
        EXPECT_EQ("0", Value(run, frame, "flag78")) << frame;
    }
}

// Without the sequence camera: no opening transition, and the last page stays long enough for the
// hints' whole round (A down, B left, A up, B right), the last press coming during B's way back:
// that move ends, and the next one does not start.
TEST(InfoPanels, WithoutTheSequenceCameraThePanelsRunWithNoTransitionAndNoFinish)
{
    ASSERT_EQ("", Probe().error);
    const PanelsRun run = PlayPanels("--size 480x320", "nocamera",
                                     Press(62, kNextButton) + Press(112, kNextButton) + Press(162, kNextButton) +
                                         Press(212, kNextButton) + Press(414, kNextButton),
                                     480);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    // Page 1 comes in at once.
    const int inStart = FirstFrame(run, "p1", "528", 1, false);
    ASSERT_GT(inStart, 0);
    EXPECT_LT(Time(run, inStart), 0.2);
    EXPECT_EQ("5", Value(run, 411, "step"));
    EXPECT_EQ("6", Value(run, 417, "step"));
    // The hints' round on the last page, each move after the one before.
    const int aDown = FirstFrame(run, "a", "-80");
    const int bLeft = FirstFrame(run, "b", "0", aDown);
    const int aUp = FirstFrame(run, "a", "80", bLeft);
    const int bRightStart = FirstFrame(run, "b", "0", bLeft, false);
    const int bRight = FirstFrame(run, "b", "160", bRightStart);
    ASSERT_GT(aDown, 0);
    ASSERT_GT(bLeft, aDown);
    ASSERT_GT(aUp, bLeft);
    ASSERT_GT(bRightStart, aUp);
    ASSERT_GT(bRight, bRightStart);
    EXPECT_LT(bRightStart, 412);
    EXPECT_GT(bRight, 417);
    // The interface and the sequencer go in the frame the last page's 1.0 s leaving ends.
    const int shown = FirstFrame(run, "p5", "0");
    const int leaving = FirstFrame(run, "p5", "0", shown, false);
    const int gone = FirstFrame(run, "root", "0");
    ASSERT_GT(leaving, 0);
    ASSERT_GT(gone, leaving) << run.run.output;
    EXPECT_LT(Number(run, gone - 1, "p5"), -500);
    EXPECT_NEAR(1.0, Time(run, gone) - Time(run, leaving - 1), kFrameSlack);
    EXPECT_EQ("0", Value(run, gone, "seq"));
    EXPECT_EQ("0", Value(run, gone, "flag78"));
    EXPECT_TRUE(run.finishes.empty()) << run.run.output;
    // Until then hint A stays up: the round does not go on after the last step.
    ASSERT_GT(gone, bRight);
    for (int frame = aUp; frame < gone; frame++)
        EXPECT_EQ("80", Value(run, frame, "a")) << frame;
}

// A scene without the pointer: the first page's arrival ends at the pointer's swing with the
// logged null-reference error, before the hint panel moves and before the step is let go, so the
// sequence stays on page 1 and the presses do nothing; the player runs on.
TEST(InfoPanels, WithoutThePointerTheFirstArrivalFailsAndTheSequenceStaysOnPageOne)
{
    ASSERT_EQ("", Probe().error);
    const PanelsRun run = PlayPanels("--size 480x320", "nopointer", Press(92, kNextButton) + Press(122, kNextButton), 150);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_NE(std::string::npos, run.run.output.find("NullReferenceException")) << run.run.output;
    EXPECT_EQ("0", Value(run, 80, "p1"));
    for (int frame = 80; frame <= 150; frame++)
    {
        EXPECT_EQ("1", Value(run, frame, "step")) << frame;
        EXPECT_EQ("1", Value(run, frame, "busy")) << frame;
        EXPECT_EQ("500", Value(run, frame, "hint")) << frame;
        EXPECT_EQ("528", Value(run, frame, "p2")) << frame;
    }
}

// The present of probe frame 95 on the 4:3 device.
const int kLargePage1Present = 95;

TEST(InfoPanels, AFourByThreeDeviceShowsTheInterfaceAt768AndParksByItsWidth)
{
    ASSERT_EQ("", Probe().error);
    const PanelsRun run = PlayPanels("--device iPad1,1", "", Press(102, kNextButtonLarge), 180, {kLargePage1Present});
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_EQ("768", Value(run, 1, "height"));
    EXPECT_EQ("1126.4", Value(run, 1, "p1"));
    const int inStart = FirstFrame(run, "p1", "1126.4", 1, false);
    ASSERT_GT(inStart, 0);
    for (int frame = 1; frame <= inStart; frame++)
        EXPECT_EQ("768", Value(run, frame, "height")) << frame;
    EXPECT_EQ("2", Value(run, 105, "step"));
    EXPECT_EQ("-1126.4", Value(run, 170, "p1"));
    EXPECT_EQ("0", Value(run, 170, "p2"));
    // Page 1 at rest with the hint panel in and the pointer in its swing: at the root's height of
    // 768 on a 768-high screen the interface is drawn one unit a pixel, as on the small screen,
    // so the page sits small in the middle of the larger screen.
    const auto found = run.pictures.find(kLargePage1Present);
    ASSERT_NE(found, run.pictures.end()) << run.run.output;
    FrameComparison how;
    how.tolerance = 12;
    ExpectPixelsMatchReference(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Panels/info-panels-large-page1.xpm", found->second.width,
                               found->second.height, found->second.rgba, how);
}
}   // namespace
