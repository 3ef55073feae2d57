// The heads-up display seen from outside: the built player plays the level template (a copy of
// the game's content with a probe, Probes/HudProbe.cs) as a device of its own size, with touches
// from an input script (view points, origin top left; 960 x 640 and 2048 x 1536 have two pixels
// per point, 1024 x 768 one). The probe sets the level's state from HUD_SETUP and logs every
// frame's HUD state and every message the HUD sends; the cases hold them frame by frame.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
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
    static GameProbeData probe("Tests/Game/Hud/Probes/HudProbe.cs", "HudProbes", "Level", "HudProbe");
    return probe;
}

struct HudRun
{
    PlayerProcessResult run;
    ProbeFrames frames;   // frame -> key -> value
    std::vector<std::string> messages;                            // "FRAME NAME ARGUMENT"
    std::vector<std::string> timedMessages;                       // "TIME NAME ARGUMENT"
};

// device: the player's --device model (its size and scale); frames: the frames to play.
HudRun PlayHud(const std::string& device, const std::string& setup, const std::string& input, int frames,
               const std::string& extra = std::string())
{
    HudRun result;
    HostTest::TempFolder home;
    HostTest::WriteFile(home.path + "/input.txt", input);
    result.run = RunPlayerProcess(VELTA_PLAYER_PATH,
                                  "--data " + QuoteArgument(Probe().data) + " --level " + std::to_string(GameLevelIndex("Level1")) +
                                      " --frames " + std::to_string(frames) + " --device " + device + " --home " +
                                      QuoteArgument(home.path) + " --input " + QuoteArgument(home.path + "/input.txt") + extra,
                                  "HUD_SETUP=" + QuoteArgument(setup) + " ");
    std::istringstream lines(result.run.output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "HudFrame")
        {
            ReadProbeFrame(words, result.frames);
        }
        else if (tag == "HudMessage")
        {
            std::string frame, time, name, argument;
            words >> frame >> time >> name >> argument;
            result.messages.push_back(frame + " " + name + " " + argument);
            result.timedMessages.push_back(time + " " + name + " " + argument);
        }
    }
    return result;
}

// The frame's values of the keys in want ("key=value key=value"); "" when all match, else the
// first mismatch.
std::string Mismatch(const HudRun& run, int frame, const std::string& want)
{
    return ProbeFrameMismatch(run.frames, frame, want);
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

struct FrameWant
{
    int frame;   // the probe's frame: input frame F shows in frame F + 2
    const char* values;
};

struct HudCase
{
    const char* name;
    const char* device;
    const char* setup;
    const char* input;
    int frames;
    std::vector<FrameWant> want;
    std::vector<std::string> messages;   // "FRAME NAME ARGUMENT", all of the run, in order
};

// 960 x 640 (iPhone3,1): points x 2, pixel y = 640 - 2 x point y. Mid 480; jump zone to
// 319.9968, right buttons from 640.0032; lower button y 0..360, upper 360..560; pause corner
// x >= 750, y >= 560. 1024 x 768 (iPad1,1, one pixel a point) and 2048 x 1536 (iPad3,1).
const HudCase kCases[] = {
    {"scheme 1: the lower button holds flag828 until the finger lifts; the next touch-less frame resets once",
     "iPhone3,1", "scheme=1,play", "5 touch began 0 400 250\n7 touch ended 0 400 250\n", 10,
     {{4, "right=0 rightId=-111 leftId=-222 stickId=-333 idle=1 flag673=1"},
      {5, "b828=1 b829=0 lower=1 lowerSprite=LowerButtonDown right=1 rightId=0 idle=0 touchAt=0:800,140:Began"},
      {6, "b828=1 right=1 rightId=0"},
      {7, "b828=0 lower=0 lowerSprite=LowerButtonUp right=0 rightId=-111 idle=0"},
      {8, "idle=1 flag673=0 flag681=0 stick=0,0 inputA=0 inputB=0"},
      {9, "idle=1"}},
     {}},
    {"scheme 1: the upper button above speed 5 sets flag829, plays its clip and sound event 3",
     "iPhone3,1", "scheme=1,play,speed=6", "5 touch began 0 400 100\n6 touch ended 0 400 100\n", 8,
     {{5, "b829=1 b828=0 upper=1 upperSprite=UpperButtonDown clip=ExtraA"}, {6, "b829=0 upper=0 upperSprite=UpperButtonUp"}},
     {"4 SelectTrackForState 3"}},
    {"scheme 1: the upper button at exactly speed 5 plays nothing",
     "iPhone3,1", "scheme=1,play,speed=5", "5 touch began 0 400 100\n6 touch ended 0 400 100\n", 8,
     {{5, "b829=1 upper=1 clip=-"}},
     {}},
    {"scheme 1: right of the buttons' edge above both bands holds the right control without an action",
     "iPhone3,1", "scheme=1,play,speed=6,choiceA", "5 touch began 0 340 20\n7 touch ended 0 340 20\n", 8,
     {{5, "right=1 rightId=0 b828=0 b829=0 upper=0 lower=0 clip=- action=0,0,0"}},
     {}},
    {"a touch exactly on the middle starts the right control, its action included, and releases it in the same step",
     "iPhone3,1", "scheme=1,play,choiceA", "5 touch began 0 240 100\n7 touch ended 0 240 100\n", 8,
     {{4, "nudge=-"}, {5, "right=0 rightId=-111 left=0 leftId=-222 idle=0 clip=ExtraB nudge=1.2/0.2/QuadOut/True/NudgeHudElement@HUD touchAt=0:480,440:Began"}},
     {}},
    {"a left touch in the jump zone jumps and shows the pressed button until it lifts",
     "iPhone3,1", "scheme=1,play", "5 touch began 0 60 250\n7 touch ended 0 60 250\n", 8,
     {{5, "jump=1 jumpSprite=JumpButtonDown left=1 leftId=0 right=0"}, {7, "jump=0 jumpSprite=JumpButtonUp left=0 leftId=-222"}},
     {}},
    {"a left touch beyond the jump zone with choice A is the left action, no jump",
     "iPhone3,1", "scheme=1,play,choiceA", "5 touch began 0 200 250\n7 touch ended 0 200 250\n", 8,
     {{5, "jump=0 left=1 leftId=0 clip=ExtraC nudge=-1.2/0.2/QuadOut/True/NudgeHudElement@HUD"}},
     {}},
    {"the nudge's completion message puts the action object back to x 0, y and z kept",
     "iPhone3,1", "scheme=1,play,choiceA,sendnudge", "", 6,
     {{4, "action=0,0.5,0.25"}},
     {}},
    {"without choice A the action objects are gone and the middle touch acts not",
     "iPhone3,1", "scheme=1,play", "5 touch began 0 240 100\n6 touch ended 0 240 100\n", 6,
     {{5, "action=none clip=- nudge=-"}},
     {}},
    {"a left finger sliding right releases at the middle and does not start the right control",
     "iPhone3,1", "scheme=1,play",
     "5 touch began 0 100 250\n6 touch moved 0 200 250\n7 touch moved 0 240 250\n8 touch moved 0 300 250\n9 touch ended 0 300 250\n", 10,
     {{6, "left=1 leftId=0 jump=1"}, {7, "left=0 leftId=-222 jump=0 right=0 rightId=-111"}, {8, "left=0 right=0 rightId=-111 b828=0"}},
     {}},
    {"two fingers hold the two controls, each released by its own finger",
     "iPhone3,1", "scheme=1,play",
     "5 touch began 0 60 250\n5 touch began 1 400 250\n7 touch ended 1 400 250\n9 touch ended 0 60 250\n", 10,
     {{5, "left=1 leftId=0 right=1 rightId=1 jump=1 b828=1"}, {7, "left=1 leftId=0 right=0 rightId=-111 b828=0"},
      {9, "left=0 leftId=-222 jump=0"}},
     {}},
    {"scheme 2: the drag runs from where the finger landed, unclamped, into the steering with option 3",
     "iPhone3,1", "scheme=2,play,opt3",
     "5 touch began 0 300 200\n6 touch moved 0 400 200\n7 touch moved 0 300 0\n8 touch ended 0 300 0\n", 10,
     {{5, "right=1 b830=1 knobShown=1 drag=0,0 base=600,240 knob=600,240"},
      {6, "drag=1.2,0 steerY=1.2 steerX=0 knob=800,240 base=600,240"},
      {7, "drag=0,2.4 steerY=0 steerX=2.4 knob=600,640"},
      {8, "right=0 rightId=-111 b830=1"},
      {9, "b830=0 drag=0,0 steerX=0 steerY=0 knob=770,170 base=770,170"}},
     {}},
    {"scheme 3: the drag runs from the rest point wherever the finger lands",
     "iPhone3,1", "scheme=3,play,opt3", "5 touch began 0 300 200\n8 touch ended 0 300 200\n", 9,
     {{5, "right=1 drag=0,0 base=770,170"}, {6, "drag=-1.02,0.42 steerY=-1.02 steerX=0.42 base=770,170 knob=600,240"}},
     {}},
    {"scheme 2 without option 3 keeps the drag to itself",
     "iPhone3,1", "scheme=2,play", "5 touch began 0 300 200\n6 touch moved 0 400 200\n7 touch ended 0 400 200\n", 8,
     {{6, "drag=1.2,0 steerY=0 steerX=0"}},
     {}},
    {"stick: 200 pixels right is 1.2 raw, 1.2051 after the dead zone; the clamp holds 2.1; below the dead zone is 0",
     "iPhone3,1", "scheme=1,play,alt",
     "5 touch began 0 300 200\n6 touch moved 0 400 200\n7 touch moved 0 479 200\n8 touch moved 0 302 200\n9 touch ended 0 302 200\n", 10,
     {{5, "b839=1 b830=1 stickId=0 stick=0,0 right=0 left=0"},
      {6, "stick=1.2051,0 inputB=1.2051 inputA=0"},
      {7, "stick=2.1282,0 inputB=2.1282"},
      {8, "stick=0,0 inputB=0"},
      {9, "b839=0 b830=0 stickId=-333 stick=0,0"}},
     {}},
    {"stick: a second finger on the screen does not shrink the steering",
     "iPhone3,1", "scheme=1,play,alt",
     "5 touch began 0 300 200\n6 touch moved 0 400 200\n6 touch began 1 100 100\n8 touch ended 0 400 200\n8 touch ended 1 100 100\n", 9,
     {{6, "stick=1.2051,0 stickId=0"}, {7, "stick=1.2051,0 stickId=0 touches=2"}},
     {}},
    {"the stick takes over from the two controls in the alternate play state",
     "iPhone3,1", "scheme=2,play,alt,opt3", "5 touch began 0 400 250\n7 touch ended 0 400 250\n", 8,
     {{5, "right=0 b839=1 stickId=0 knobShown=0 knob=800,140 base=800,140"}},
     {}},
    {"pause corner: a tap begun and ended in it pauses, then music command 3; a second tap does nothing",
     "iPhone3,1", "scheme=1,play",
     "5 touch began 0 450 10\n6 touch ended 0 450 10\n8 touch began 0 450 10\n9 touch ended 0 450 10\n", 10,
     {{6, "pause=1"}, {9, "pause=1"}},
     {"5 PauseFromCorner -", "5 MusicLibraryRoutine 3"}},
    {"pause corner: a touch that began outside it does not pause",
     "iPhone3,1", "scheme=1,play", "5 touch began 0 300 10\n6 touch moved 0 450 10\n7 touch ended 0 450 10\n", 8,
     {{7, "pause=0"}},
     {}},
    {"start tap: two touches ending in one frame start the set-up once",
     "iPhone3,1", "armed,notify", "5 touch began 0 100 100\n5 touch began 1 400 100\n6 touch ended 0 100 100\n6 touch ended 1 400 100\n", 8,
     {{5, "b849=1 started=0"}, {6, "b849=0 started=1 setupDone=0"}},
     {"5 HudSetupStarted -"}},
    {"the start tap waits for the level flow to arm it",
     "iPhone3,1", "notify", "5 touch began 0 100 100\n6 touch ended 0 100 100\n", 8,
     {{6, "b849=1 started=0"}},
     {}},
    {"message tap: two touches ending in one frame dismiss the message and start the countdown once",
     "iPhone3,1", "ready,prompt", "5 touch began 0 100 100\n5 touch began 1 400 100\n6 touch ended 0 100 100\n6 touch ended 1 400 100\n",
     8,
     {{5, "prompt=1"}, {6, "prompt=0 playOn=0"}},
     {"5 PromptTapped -", "5 SelectTrackForState 10"}},
    {"message tap in the pause corner pauses and leaves the message waiting",
     "iPhone3,1", "ready,prompt", "5 touch began 0 450 10\n6 touch ended 0 450 10\n", 8,
     {{6, "prompt=1 pause=1"}},
     {"5 PauseFromCorner -", "5 MusicLibraryRoutine 3"}},
    {"an automatic run's waiting frame with a touch skips the frame tail and the message tap",
     "iPhone3,1", "ready,prompt,flag37,sentinel", "5 touch began 0 100 100\n6 touch ended 0 100 100\n", 8,
     {{4, "inputA=0 inputB=0"}, {5, "inputA=7 inputB=7 prompt=1"}, {6, "inputA=7 prompt=1"}, {7, "inputA=0 inputB=0"}},
     {}},
    {"a control setting other than 1, 2 or 3 turns the controls off and still runs the frame tail",
     "iPhone3,1", "scheme=4,play,sentinel", "5 touch began 0 400 250\n5 touch began 1 60 250\n7 touch ended 0 400 250\n7 touch ended 1 60 250\n",
     8,
     {{5, "right=0 left=0 b828=0 jump=0 inputA=0 inputB=0"}, {6, "right=0 left=0 inputA=0"}},
     {}},
    {"the gauge grows with the rotation rate while the stick is held",
     "iPhone3,1", "scheme=1,play,alt,gauge,opt2,turn=-0.5", "5 touch began 0 400 250\n7 touch ended 0 400 250\n", 8,
     {{4, "gauge=0/14/70 trail=0 rate=0"}, {5, "gauge=0/11/55 b839=1 trail=1 rate=0 markerAt=800,140"}, {6, "rate=80"}, {7, "b839=0 rate=0"}},
     {}},
    {"releasing the stick with flag663 clear hides the warning and the gauge",
     "iPhone3,1", "scheme=1,play,warn", "5 touch began 0 400 250\n6 touch ended 0 400 250\n", 8,
     {{4, "warning=1/WarningOn gauge=1/14/70 heading=30"}, {7, "warning=0/WarningOn gauge=0/14/70"}},
     {}},
    {"releasing the stick with flag663 set keeps them and switches the warning off",
     "iPhone3,1", "scheme=1,play,warn,flag663", "5 touch began 0 400 250\n6 touch ended 0 400 250\n", 8,
     {{4, "warning=1/WarningOn gauge=1/14/70"}, {7, "warning=1/WarningOff gauge=1/14/70"}},
     {}},
    // 1024 x 768 large: drag scale 1.5, zones by quarters, rest (W - 150, H - 522), knob x 0.75.
    {"1024 x 768: the large layout and its lower button",
     "iPad1,1", "scheme=1,play", "5 touch began 0 900 600\n7 touch ended 0 900 600\n", 8,
     {{4, "layout=1.5/1/210x80/256/768/360/560/512 rest=874,246 knobScale=48,48"}, {5, "b828=1 lower=1 touchAt=0:900,168:Began"}},
     {}},
    {"1024 x 768: the stick at drag scale 1.5",
     "iPad1,1", "scheme=1,play,alt", "5 touch began 0 600 400\n6 touch moved 0 750 400\n7 touch ended 0 750 400\n", 8,
     {{6, "stick=1.2051,0"}},
     {}},
    // 2048 x 1536 large: drag scale 3, HUD scale 0.5, corner 420 x 160, buttons 0..720 and 720..1120.
    {"2048 x 1536: the large layout, its upper button and the jump zone to 512",
     "iPad3,1", "scheme=1,play", "5 touch began 0 900 318\n5 touch began 1 250 600\n7 touch ended 0 900 318\n7 touch ended 1 250 600\n", 8,
     {{4, "layout=3/0.5/420x160/512/1536/720/1120/1024 rest=1748,492 knobScale=48,48"},
      {5, "b829=1 upper=1 jump=1 touchAt=0:1800,900:Began;1:500,336:Began"}},
     {}},
    {"2048 x 1536: the stick at drag scale 3 and the marker in half pixels",
     "iPad3,1", "scheme=1,play,alt,opt2", "5 touch began 0 600 400\n6 touch moved 0 750 400\n7 touch ended 0 750 400\n", 8,
     {{6, "stick=1.2051,0 markerAt=600,368"}, {7, "markerAt=750,368 b839=0"}},
     {}},
    {"2048 x 1536: the pause corner is 420 x 160",
     "iPad3,1", "scheme=1,play", "5 touch began 0 830 50\n6 touch ended 0 830 50\n8 touch began 0 810 50\n9 touch ended 0 810 50\n", 10,
     {{9, "pause=1"}},
     {"5 PauseFromCorner -", "5 MusicLibraryRoutine 3"}},
};

void PrintTo(const HudCase& c, std::ostream* out) { *out << c.name; }

class HudSteering : public ::testing::TestWithParam<HudCase>
{
};

TEST_P(HudSteering, FramesAndMessagesFollowTheTouches)
{
    ASSERT_EQ("", Probe().error);
    const HudCase& c = GetParam();
    const HudRun run = PlayHud(c.device, c.setup, c.input, c.frames);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
    for (const FrameWant& want : c.want)
        EXPECT_EQ("", Mismatch(run, want.frame, want.values));
    EXPECT_EQ(Joined(c.messages), Joined(run.messages));
}

INSTANTIATE_TEST_SUITE_P(Touches, HudSteering, ::testing::ValuesIn(kCases));

// The time of the first frame after `after` whose key shows value; -1 when none.
double FirstTime(const HudRun& run, const std::string& key, const std::string& value, double after = -1)
{
    for (const auto& frame : run.frames)
    {
        const auto time = frame.second.find("time");
        const auto have = frame.second.find(key);
        if (time == frame.second.end() || have == frame.second.end())
            continue;
        const double at = std::stod(time->second);
        if (at > after && have->second == value)
            return at;
    }
    return -1;
}

// The time of the first message "NAME ARGUMENT"; -1 when none.
double MessageTime(const HudRun& run, const std::string& message)
{
    for (const std::string& timed : run.timedMessages)
    {
        const size_t space = timed.find(' ');
        if (timed.substr(space + 1) == message)
            return std::stod(timed.substr(0, space));
    }
    return -1;
}

std::vector<std::string> Names(const HudRun& run)
{
    std::vector<std::string> names;
    for (const std::string& message : run.messages)
        names.push_back(message.substr(message.find(' ') + 1));
    return names;
}

// Frames are 1/30 s of game time; each step lands on its frame.
const double kOneFrame = 1.0 / 30;
}   // namespace

// The countdown after the message tap: sound events 10 to 13 a second apart, each image 0.4 s
// after its sound (at its own pixel size), the end message with the last image, hidden a second
// later; the message texts are cleared with the first image and flag81 is set with the third.
TEST(HudRoutines, TheCountdownFollowsItsTimeline)
{
    ASSERT_EQ("", Probe().error);
    const HudRun run = PlayHud("iPhone3,1", "ready,prompt", "5 touch began 0 100 100\n6 touch ended 0 100 100\n", 150);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_EQ(Joined({"PromptTapped -", "SelectTrackForState 10", "SelectTrackForState 11", "SelectTrackForState 12",
                      "SelectTrackForState 13", "CountdownEnded -"}),
              Joined(Names(run)));
    const double start = MessageTime(run, "SelectTrackForState 10");
    ASSERT_GT(start, 0);
    EXPECT_NEAR(start, MessageTime(run, "PromptTapped -"), 1e-6);
    struct Step
    {
        const char* what;
        double at;
        double seen;
    };
    const double image4 = FirstTime(run, "countdown", "Countdown4@112");
    const Step steps[] = {
        {"sound 11", 1.0, MessageTime(run, "SelectTrackForState 11")},
        {"sound 12", 2.0, MessageTime(run, "SelectTrackForState 12")},
        {"sound 13", 3.0, MessageTime(run, "SelectTrackForState 13")},
        {"end message", 3.4, MessageTime(run, "CountdownEnded -")},
        {"image 1", 0.4, FirstTime(run, "countdown", "Countdown1@48")},
        {"texts cleared", 0.4, FirstTime(run, "title", "-")},
        {"image 2", 1.4, FirstTime(run, "countdown", "Countdown2@64")},
        {"image 3", 2.4, FirstTime(run, "countdown", "Countdown3@80")},
        {"flag81", 2.4, FirstTime(run, "flag81", "1")},
        {"image 4", 3.4, image4},
        {"hidden", 4.4, FirstTime(run, "countdown", "off", image4)},
    };
    for (const Step& step : steps)
        EXPECT_NEAR(step.at, step.seen - start, kOneFrame / 2) << step.what;
    EXPECT_EQ("", Mismatch(run, 20, "text=- countdown=Countdown1@48 prompt=0 playOn=0"));
    EXPECT_EQ("", Mismatch(run, 5, "title=Ready? text=Taptostart countdown=off"));
}

// The choice without a countdown, and an automatic run, switch touch play on with the tap.
TEST(HudRoutines, ChoiceEAndTheAutomaticRunSkipTheCountdown)
{
    ASSERT_EQ("", Probe().error);
    const char* tap = "5 touch began 0 100 100\n6 touch ended 0 100 100\n";
    const HudRun choice = PlayHud("iPhone3,1", "ready,prompt,choiceE", tap, 20);
    EXPECT_EQ("5 PromptTapped -\n", Joined(choice.messages));
    EXPECT_EQ("", Mismatch(choice, 5, "playOn=0"));
    EXPECT_EQ("", Mismatch(choice, 6, "playOn=1 prompt=0 countdown=off"));
    EXPECT_EQ("", Mismatch(choice, 20, "countdown=off title=Ready?"));
    const HudRun automatic = PlayHud("iPhone3,1", "ready,prompt,flag37,flag38", tap, 10);
    EXPECT_EQ("5 PromptTapped -\n5 SlideAllPanels -\n", Joined(automatic.messages));
    EXPECT_EQ("", Mismatch(automatic, 6, "playOn=1"));
}

// The start tap's hand-over: the notify object is told at once and the level counts as
// started; 0.2 s later the play rig goes to depth 1 and the transition of 1 s runs; then the
// automatic run is told, the intro camera goes, and 0.5 s later the message tap is allowed,
// which the next tap takes.
TEST(HudRoutines, TheSetupHandsOverThenTheMessageTapIsTaken)
{
    ASSERT_EQ("", Probe().error);
    const HudRun run = PlayHud("iPhone3,1", "armed,notify,prompt,flag37,flag38",
                               "5 touch began 0 100 100\n6 touch ended 0 100 100\n72 touch began 0 100 100\n73 touch ended 0 100 100\n", 80);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_EQ(Joined({"HudSetupStarted -", "HidePanels -", "PromptTapped -", "SlideAllPanels -"}), Joined(Names(run)));
    const double start = MessageTime(run, "HudSetupStarted -");
    ASSERT_GT(start, 0);
    EXPECT_NEAR(start, FirstTime(run, "started", "1"), 1e-6);
    EXPECT_NEAR(0.2, FirstTime(run, "rigDepth", "1") - start, kOneFrame / 2);
    EXPECT_NEAR(1.2, MessageTime(run, "HidePanels -") - start, kOneFrame / 2);
    EXPECT_NEAR(1.2, FirstTime(run, "intro", "0") - start, kOneFrame / 2);
    EXPECT_NEAR(1.7, FirstTime(run, "setupDone", "1") - start, kOneFrame / 2);
    EXPECT_NEAR(1.7, FirstTime(run, "b832", "1") - start, kOneFrame / 2);
    EXPECT_EQ("", Mismatch(run, 6, "b849=0 setupDone=0 b832=0 prompt=1"));
    EXPECT_EQ("", Mismatch(run, 74, "prompt=0 playOn=1"));
}

// The intro camera is optional: put away before the start tap, the set-up hands over to the main
// camera with no transition, so it ends 0.7 s after the tap, and throws nothing.
TEST(HudRoutines, TheSetupWithoutTheIntroCameraSkipsItsTransition)
{
    ASSERT_EQ("", Probe().error);
    const HudRun run = PlayHud("iPhone3,1", "armed,notify,nointro", "5 touch began 0 100 100\n6 touch ended 0 100 100\n", 40);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
    const double start = MessageTime(run, "HudSetupStarted -");
    ASSERT_GT(start, 0);
    EXPECT_NEAR(0.2, FirstTime(run, "rigDepth", "1") - start, kOneFrame / 2);
    EXPECT_NEAR(0.7, FirstTime(run, "setupDone", "1") - start, kOneFrame / 2);
    EXPECT_NEAR(0.7, FirstTime(run, "b832", "1") - start, kOneFrame / 2);
}

// A named object the layout needs and does not find is reported by name; the HUD then stays
// off, and touches reach nothing.
TEST(HudLayout, AMissingObjectIsReportedByName)
{
    ASSERT_EQ("", Probe().error);
    for (const char* name : {"HudGauge", "HudStickKnob", "HudCountdown"})
    {
        const HudRun run = PlayHud("iPhone3,1", std::string("scheme=1,play,missing=") + name,
                                   "5 touch began 0 400 250\n6 touch ended 0 400 250\n", 8);
        ASSERT_EQ(0, run.run.status) << run.run.output;
        EXPECT_NE(std::string::npos, run.run.output.find(std::string("Heads-up display: the level scene has no object ") + name))
            << run.run.output;
        EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
        EXPECT_EQ("", Mismatch(run, 5, "hud=off touches=1"));
        EXPECT_EQ("", Joined(run.messages));
    }
}

// The laid-out HUD at 960 x 640, sampled every 4 pixels, alone over a plain background (the
// course's opponents move with time): scheme 2 with a finger dragging on the right (knob under
// the finger, base where it landed) and one holding the jump; the warning, gauge and countdown
// are hidden, the message texts wait for the tap.
TEST(HudFrame, TheLaidOutHudMatchesItsReference)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder folder;
    // Only the presents about the run's end: the range reaches past it, so the last one captured
    // is the run's last (seen from runs capturing every present).
    const int last = 14;
    const HudRun run =
        PlayHud("iPhone3,1", "scheme=2,play,opt3,hudonly", "5 touch began 0 330 220\n5 touch began 1 60 250\n6 touch moved 0 380 190\n", last,
                " --capture " + QuoteArgument(folder.path + "/frames") + CaptureRangeArgument(last - 2, last + 10));
    ASSERT_EQ(0, run.run.status) << run.run.output;
    ASSERT_EQ(last, LastCapturedPresent(folder.path + "/frames")) << "the run ended elsewhere";
    EXPECT_EQ("", Mismatch(run, 14, "knobShown=1 jump=1 knob=760,260 base=660,200"));
    const std::vector<std::string> frames = CapturedFrames(folder.path + "/frames");
    ASSERT_FALSE(frames.empty());
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(HostTest::DecodePNG(frames.back(), w, h, rgba)) << frames.back();
    const int step = 4;
    std::vector<uint8_t> samples;
    samples = SamplePixels(rgba, w, h, step);
    w /= step;
    h /= step;
    ExpectPixelsMatchReference(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Hud/hud-layout.xpm", w, h, samples);
}

namespace
{
struct ScreenBox
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Inside(const ScreenBox& outer) const
    {
        return x0 >= outer.x0 - 1 && y0 >= outer.y0 - 1 && x1 <= outer.x1 + 1 && y1 <= outer.y1 + 1;
    }
    // Overlapping by more than a shared edge.
    bool Overlaps(const ScreenBox& other) const { return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1; }
};

struct TouchArea
{
    std::string state, name, receiver, sprite;
    ScreenBox box;
};

struct DrawnControl
{
    std::string object, sprite;
    ScreenBox box;
};

// The pictogram or label baked into an atlas sprite (its label's text), "" when it has none.
std::string SpriteLabel(const std::string& sprite)
{
    for (const char* atlas : {"HudAtlas", "LevelAtlas"})
    {
        const std::vector<uint8_t> bytes = HostTest::ReadFile(std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/" + atlas + ".yaml");
        const std::string text(bytes.begin(), bytes.end());
        const size_t at = text.find("{ name: " + sprite + ",");
        if (at == std::string::npos)
            continue;
        const size_t end = text.find("\n      - {", at);
        const std::string entry = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const size_t label = entry.find("label: { text: \"");
        if (label == std::string::npos)
            return "";
        const size_t from = label + 16;
        return entry.substr(from, entry.find('"', from) - from);
    }
    return "";
}

struct AreaRun
{
    HudRun hud;
    std::vector<TouchArea> areas;
    std::vector<DrawnControl> drawn;
    double share = -1;   // of the picture's pixels that the interface changes
};

AreaRun PlayAreas(const char* device, const std::string& setup)
{
    AreaRun result;
    HostTest::TempFolder folder;
    const int last = 14;
    result.hud = PlayHud(device, setup, "", last, " --capture " + QuoteArgument(folder.path + "/frames") + CaptureRangeArgument(last - 2, last + 10));
    std::istringstream lines(result.hud.run.output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "HudArea")
        {
            TouchArea area;
            words >> area.state >> area.name >> area.receiver >> area.box.x0 >> area.box.y0 >> area.box.x1 >> area.box.y1 >> area.sprite;
            result.areas.push_back(area);
        }
        else if (tag == "HudDrawn")
        {
            DrawnControl drawn;
            words >> drawn.object >> drawn.sprite >> drawn.box.x0 >> drawn.box.y0 >> drawn.box.x1 >> drawn.box.y1;
            result.drawn.push_back(drawn);
        }
    }
    const std::vector<std::string> frames = CapturedFrames(folder.path + "/frames");
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!frames.empty() && HostTest::DecodePNG(frames.back(), w, h, rgba) && w > 0 && h > 0)
    {
        // The probe's plain background is (0.2, 0.2, 0.25).
        const int background[3] = {51, 51, 64};
        size_t changed = 0;
        for (size_t i = 0; i < (size_t)w * h; i++)
            for (int c = 0; c < 3; c++)
                if (std::abs((int)rgba[i * 4 + c] - background[c]) > 8)
                {
                    changed++;
                    break;
                }
        result.share = (double)changed / ((double)w * h);
    }
    return result;
}
}   // namespace

// Every touch area of the ride, on the ground with the buttons' setting and in the air with the
// trick pad, on each screen: it has a receiver and an image that shows what it does (a pictogram
// or a label), lies on the screen, overlaps no other area of its state; every control image drawn
// lies in an area that answers it (none is dead) and clear of the rider and the track ahead (the
// middle fifth of the screen up to the horizon); and all that the interface draws covers at most
// a quarter of the picture.
TEST(HudLayout, EveryTouchAreaShowsWhatItDoesOnEveryScreen)
{
    ASSERT_EQ("", Probe().error);
    struct Screen
    {
        const char* device;
        double width, height;
    };
    const Screen screens[] = {{"iPhone2,1", 480, 320}, {"iPhone3,1", 960, 640}, {"iPad1,1", 1024, 768}, {"iPad3,1", 2048, 1536}};
    for (const Screen& screen : screens)
        for (const char* state : {"ground", "air"})
        {
            SCOPED_TRACE(std::string(screen.device) + ", " + state);
            const AreaRun run = PlayAreas(screen.device, std::string("scheme=1,play,areas,hudonly") + (std::string(state) == "air" ? ",air" : ""));
            ASSERT_EQ(0, run.hud.run.status) << run.hud.run.output;
            EXPECT_EQ(std::string::npos, run.hud.run.output.find("Exception")) << run.hud.run.output;
            ASSERT_FALSE(run.areas.empty()) << run.hud.run.output;
            const ScreenBox whole{0, 0, screen.width, screen.height};
            const ScreenBox keepClear{0.4 * screen.width, 0, 0.6 * screen.width, 0.67 * screen.height};
            std::printf("HUD areas at %gx%g, %s:\n", screen.width, screen.height, state);
            for (size_t i = 0; i < run.areas.size(); i++)
            {
                const TouchArea& area = run.areas[i];
                EXPECT_EQ(state, area.state) << area.name;
                EXPECT_NE("-", area.receiver) << area.name << " has no receiver";
                EXPECT_TRUE(area.box.Inside(whole)) << area.name << " leaves the screen";
                const auto drawn = std::find_if(run.drawn.begin(), run.drawn.end(), [&](const DrawnControl& d) { return d.object == area.sprite; });
                std::string label = drawn != run.drawn.end() ? SpriteLabel(drawn->sprite) : "";
                std::printf("  %-8s %5.0f,%-5.0f %5.0f,%-5.0f %-28s %s \"%s\"\n", area.name.c_str(), area.box.x0, area.box.y0, area.box.x1,
                            area.box.y1, area.receiver.c_str(), area.sprite.c_str(), label.c_str());
                EXPECT_NE("", label) << area.name << " shows no pictogram or label";
                if (drawn != run.drawn.end())
                    EXPECT_TRUE(drawn->box.Inside(area.box)) << area.sprite << " is drawn outside " << area.name;
                for (size_t j = i + 1; j < run.areas.size(); j++)
                    EXPECT_FALSE(area.box.Overlaps(run.areas[j].box)) << area.name << " overlaps " << run.areas[j].name;
            }
            for (const DrawnControl& drawn : run.drawn)
            {
                const bool answered = std::any_of(run.areas.begin(), run.areas.end(), [&](const TouchArea& a) {
                    return a.sprite == drawn.object && a.receiver != "-";
                });
                EXPECT_TRUE(answered) << drawn.object << " is drawn where nothing answers";
                EXPECT_TRUE(drawn.box.Inside(whole)) << drawn.object << " leaves the screen";
                EXPECT_FALSE(drawn.box.Overlaps(keepClear)) << drawn.object << " covers the rider or the track ahead";
            }
            std::printf("  the interface covers %.1f%% of the picture\n", run.share * 100);
            EXPECT_GE(run.share, 0);
            EXPECT_LT(run.share, 0.25);
        }
    // The drag's setting: its knob and base, drawn at their rest point, stay on the screen and clear
    // of the rider and the track ahead too.
    for (const Screen& screen : screens)
    {
        SCOPED_TRACE(std::string(screen.device) + ", drag");
        const AreaRun run = PlayAreas(screen.device, "scheme=2,play,areas,hudonly");
        ASSERT_EQ(0, run.hud.run.status) << run.hud.run.output;
        const ScreenBox whole{0, 0, screen.width, screen.height};
        const ScreenBox keepClear{0.4 * screen.width, 0, 0.6 * screen.width, 0.67 * screen.height};
        int knobs = 0;
        for (const DrawnControl& drawn : run.drawn)
        {
            knobs += drawn.object == "HudStickBase" || drawn.object == "HudStickKnob";
            EXPECT_TRUE(drawn.box.Inside(whole)) << drawn.object << " leaves the screen";
            EXPECT_FALSE(drawn.box.Overlaps(keepClear)) << drawn.object << " covers the rider or the track ahead";
        }
        EXPECT_EQ(2, knobs);
        std::printf("HUD with the drag at %gx%g covers %.1f%% of the picture\n", screen.width, screen.height, run.share * 100);
        EXPECT_LT(run.share, 0.25);
    }
}
