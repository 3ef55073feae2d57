// The level flow seen from outside: the built player plays the level template (a copy of the
// game's content with a probe, Probes/LevelFlowProbe.cs) headless on its virtual clock as a
// device of its own size. The probe sets the run's settings from FLOW_SETUP, sends the flow's
// handlers by name at the times of FLOW_STEPS and logs every frame's flow state; recorders on the
// level manager's object, the pausable object, the replay marker and the audio object log what
// the flow sends them, a recorder in place of the transition controller logs each transition
// (kind, cameras, seconds), and a watcher logs the scenes loaded after the level.
#include <gtest/gtest.h>
#include <cmath>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
const GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/LevelFlow/Probes/LevelFlowProbe.cs", "LevelFlowProbes", "Level", "LevelFlowProbe");
    return probe;
}

struct TimedLine
{
    double time;   // seconds of game time
    std::string text;
};

struct FlowRun
{
    PlayerProcessResult run;
    std::vector<std::pair<double, std::map<std::string, std::string>>> frames;   // time -> key -> value
    std::vector<TimedLine> messages;                                             // "OBJECT NAME ARGUMENT"
    std::vector<TimedLine> transitions;                                          // "KIND FIRST SECOND SECONDS"
    std::vector<std::string> scenes;                                             // loaded after the level
};

// The rest of the line after its tag and its time.
TimedLine Timed(std::istringstream& words)
{
    TimedLine line;
    words >> line.time;
    std::getline(words, line.text);
    line.text.erase(0, line.text.find_first_not_of(' '));
    return line;
}

// input: the player's input script (touches by frame), none when empty.
FlowRun PlayFlow(const std::string& device, const std::string& setup, const std::string& steps, double seconds,
                 const std::string& input = std::string(), const std::string& extra = std::string())
{
    FlowRun result;
    HostTest::TempFolder home;
    std::string inputArgument;
    if (!input.empty())
    {
        const std::string path = home.path + "/input.txt";
        std::ofstream(path) << input;
        inputArgument = " --input " + QuoteArgument(path);
    }
    const int frames = (int)(seconds * 60) + 2;
    result.run = RunPlayerProcess(VELTA_PLAYER_PATH,
                                  "--data " + QuoteArgument(Probe().data) + " --level " + std::to_string(GameLevelIndex("Level1")) +
                                      " --frames " + std::to_string(frames) + " --device " + device + " --home " + QuoteArgument(home.path) +
                                      inputArgument + extra,
                                  "FLOW_SETUP=" + QuoteArgument(setup) + " FLOW_STEPS=" + QuoteArgument(steps) + " ");
    std::istringstream lines(result.run.output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "FlowFrame")
        {
            int frame = 0;
            words >> frame;
            std::map<std::string, std::string> values;
            for (std::string pair; words >> pair;)
            {
                const size_t eq = pair.find('=');
                if (eq != std::string::npos && values.count(pair.substr(0, eq)) == 0)
                    values[pair.substr(0, eq)] = pair.substr(eq + 1);
            }
            const double time = values.count("time") ? std::stod(values["time"]) : -1;
            result.frames.emplace_back(time, values);
        }
        else if (tag == "FlowMessage")
            result.messages.push_back(Timed(words));
        else if (tag == "FlowTransition")
            result.transitions.push_back(Timed(words));
        else if (tag == "FlowScene")
            result.scenes.push_back(Timed(words).text);
    }
    return result;
}

// The values of the keys in want ("key=value ...") in the first frame at or after time (a
// negative time: the last frame); "" when all match, else the first mismatch.
std::string Mismatch(const FlowRun& run, double time, const std::string& want)
{
    for (const auto& frame : run.frames)
    {
        if (time < 0 ? &frame != &run.frames.back() : frame.first + 1e-4 < time)
            continue;
        std::istringstream pairs(want);
        for (std::string pair; pairs >> pair;)
        {
            const size_t eq = pair.find('=');
            const std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
            const auto have = frame.second.find(key);
            if (have == frame.second.end())
                return "time " + std::to_string(frame.first) + " has no " + key;
            if (have->second != value)
                return "time " + std::to_string(frame.first) + ": " + key + "=" + have->second + ", want " + value;
        }
        return "";
    }
    return "no frame at " + std::to_string(time);
}

// The texts of the lines from time on, one a line.
std::string From(const std::vector<TimedLine>& lines, double from)
{
    std::string text;
    for (const TimedLine& line : lines)
        if (line.time + 1e-4 >= from)
            text += line.text + "\n";
    return text;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

struct TimeWant
{
    double time;
    const char* values;
};

struct FlowCase
{
    const char* name;
    const char* device;
    const char* setup;
    std::string steps;
    double seconds;
    std::vector<TimeWant> want;
    double from;                            // the messages and transitions checked are those from this time on
    std::vector<std::string> messages;      // "OBJECT NAME ARGUMENT"
    std::vector<std::string> transitions;   // "KIND FIRST SECOND SECONDS"
    std::vector<std::string> scenes;        // the scenes loaded after the level
};

void PrintTo(const FlowCase& c, std::ostream* out) { *out << c.name; }

void ExpectFlow(const FlowCase& c)
{
    ASSERT_EQ("", Probe().error);
    const FlowRun run = PlayFlow(c.device, c.setup, c.steps, c.seconds);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
    EXPECT_EQ(std::string::npos, run.run.output.find("Level flow: the level scene has no object")) << run.run.output;
    for (const TimeWant& want : c.want)
        EXPECT_EQ("", Mismatch(run, want.time, want.values)) << "at " << want.time << ": " << want.values;
    EXPECT_EQ(Joined(c.messages), From(run.messages, c.from)) << "messages";
    EXPECT_EQ(Joined(c.transitions), From(run.transitions, c.from)) << "transitions";
    EXPECT_EQ(Joined(c.scenes), Joined(run.scenes)) << "scenes";
}

const char* const kCull = "cull=11:20,12:10,26:125,27:250,28:350,29:3800,31:20";
// Opening the panels at 1 s; the main panel has arrived and made them ready by 1.85 s.
const char* const kOpen = "1.0 playcam=1;1.0 StartPlayIfReady";

// ---- Set-up and start of play
const FlowCase kStartCases[] = {
    {"set-up on a standard device: 60 fps with shadows at 1024, the main camera off, the panels off screen, the panel view put away "
     "after the options screen, then the 1 s capture transition from the transition camera to the intro camera arms the start tap",
     "iPhone3,1", "progress=4", "", 1.8,
     {{0.1, "rate=60 shadows=1/1024/0 mainCam=0 intro=1 off=1056,704 main=1056 second=-1056 third=1056 result=704 resultExtra=704 "
            "resultAlt=704 backdrop=0 panelCam=0/80 rig=1/0/0/1 ready=0 thrust=1.26 extra=1.26 rootHeight=640 fov=60"},
      {0.1, kCull},
      {0.55, "rig=0/0/2/1 f833=0 opt1=1/1/ToggleOn/1 sound=1/ToggleOn/1 music=1/2/ToggleOn/ToggleOff/1 control=1/1/Buttons/1 "
             "control2=1/Gauge_off/1"},
      {1.45, "f833=0"},
      {1.6, "f833=1"}},
     0,
     {"PlayerBody OnControlOn Buttons", "PlayerBody OnOption1On -"},
     {"Capture TransitionCamera IntroCamera 1"}},
    {"without a transition camera the start handler ends after the options screen and the start tap stays unarmed", "iPhone3,1",
     "notransition", "", 2.0, {{0.55, "rig=0/0/2/1"}, {1.9, "f833=0"}}, 0, {"PlayerBody OnControlOn Buttons", "PlayerBody OnOption1On -"}},
    {"choice C sets the variant flags true/false; the force factors follow the rule", "iPhone3,1", "choiceC", "", 0.2,
     {{0.1, "f638=1 f639=0 shadows=1/1024/0 thrust=1 extra=1"}}, 10},
    {"choice A: variant flags false/false and no shadows", "iPhone3,1", "choiceA", "", 0.2, {{0.1, "f638=0 f639=0 shadows=0/512/0 rate=60"}},
     10},
    {"choice B: variant flags false/true; the selected page 2 keeps the force factors", "iPhone3,1", "choiceB,page2,thrust=1.7,progress=4",
     "", 0.2, {{0.1, "f638=0 f639=1 thrust=1.7 extra=1.7"}}, 10},
    {"choice D: variant flags false/true", "iPhone3,1", "choiceD", "", 0.2, {{0.1, "f638=0 f639=1"}}, 10},
    {"choice E with a saved 5: thrust 1.85, extra raised to 1.45", "iPhone3,1", "choiceE,progress=5", "", 0.2,
     {{0.1, "thrust=1.85 extra=1.45"}}, 10},
    {"the large-screen layout at 2048 wide: the reduced-rate generation runs 30 fps without shadows; the root, camera, panel "
     "rig and the shifted objects take their large-screen values",
     "iPad3,1", "large", "", 0.3,
     {{0.1, "rate=30 shadows=0/512/0 off=2252.8,1689.6 fov=76 rig=1/0/0/0.83 rootHeight=768 shiftX=28.4151 shiftY=-84.2693,-84.2693 "
            "corner=0.6,0.6@40,-70"}},
     10},
    {"mode 0 opens the panels: paused message, pause to the pausable object, panel rig on, the play camera off only 0.15 s later; "
     "the main panel arrives in 0.8 s (14 entries) and its callback makes the panels ready; the looping sound stops",
     "iPhone3,1", "", kOpen, 2.2,
     {{1.0, "f590=1 f589=0 rig=1/1/2/1 play=1 overlay=0 ready=0 tweens=FlowMainPanel:0:0.8:BackOut:SetReadyFlag1:14"},
      {1.13, "play=1"},
      {1.17, "play=0"},
      {2.0, "ready=1 main=0 tweens=-"}},
     0.9,
     {"PlayerBody OnFlowPlayPaused -", "FlowPausableA OnFlowPause -", "PersistentAudio SelectTrackForState 9"}},
    {"once the run is over the panels open only after the result view was reached", "iPhone3,1", "",
     "1.0 GameGlobals.runEnded=1;1.1 StartPlayIfReady;1.5 SetFlowState;1.6 StartPlayIfReady", 1.8,
     {{1.2, "f590=0 rig=0/0/2/1"}, {1.65, "f590=1 f404=1"}}, 0.9,
     {"PlayerBody OnFlowPlayPaused -", "FlowPausableA OnFlowPause -", "PersistentAudio SelectTrackForState 9"}},
    {"while paused the notify goes to the replay marker and the panels stay closed; unpaused it opens them", "iPhone3,1", "",
     "1.0 LevelManager.flag593=1;1.0 GameGlobals.paused=1;1.0 NotifyPlayObjects;1.5 GameGlobals.paused=0;1.5 NotifyPlayObjects", 1.7,
     {{1.05, "f590=0"}, {1.55, "f590=1"}}, 0.9,
     {"LevelReplayMarker OnFlowPausedNotify -", "PlayerBody OnFlowPlayPaused -", "FlowPausableA OnFlowPause -",
      "PersistentAudio SelectTrackForState 9"}},
    {"modes 2, 6 and 7 change nothing", "iPhone3,1", "", "1.0 mode=2;1.0 mode=6;1.0 mode=7;1.0 panel=7", 1.2,
     {{1.1, "f590=0 rig=0/0/2/1 play=0 overlay=1 next=- tweens=- main=1056 second=-1056 third=1056 f79=0 f404=0"}}, 0.9},
    {"mode 1 after the panels closes them and resumes: resumed messages, play camera on, panel rig off, play on again", "iPhone3,1", "",
     std::string(kOpen) + ";1.2 LevelManager.flag593=1;2.0 StartPlay", 2.2,
     {{2.05, "f590=0 f589=1 rig=0/0/2/1 play=1 overlay=1 f76=0"}}, 1.9,
     {"PlayerBody OnFlowPlayResumed -", "FlowPausableA OnFlowResume -"}},
};

// ---- Panels, results and transitions
const FlowCase kPanelCases[] = {
    {"the panel handlers: options in (second arrives, main leaves right), a press before it is ready ignored, calibration in, "
     "back with the calibration taken before the tweens move, back to the main panel, then out to the left and play resumes",
     "iPhone3,1", "tilt=2.2",
     std::string(kOpen) + ";2.0 ShowPanelsIfOver3;2.0 ShowPanelsIfOver5;3.0 ShowPanelsIfOver5;4.0 slider=1;4.0 ShowPanelsIfOver6;5.0 "
                 "ShowPanelsIfOver4;6.0 ShowPanelsIfOver1",
     7.0,
     {{2.0, "ready=0 tweens=FlowMainPanel:1056:0.8:QuadIn:-:10;FlowSecondPanel:0:0.8:BackOut:SetReadyFlag2:14"},
      {2.9, "ready=1 main=1056 second=0 third=1056 tweens=-"},
      {3.0, "tweens=FlowSecondPanel:-1056:0.8:QuadIn:-:10;FlowThirdPanel:0:0.8:BackOut:SetReadyFlag3:14"},
      {3.9, "ready=1 second=-1056 third=0"},
      {4.0, "tilt=3.8/3.8 third=0 second=-1056 ready=0 tweens=FlowThirdPanel:1056:0.8:QuadIn:-:10;FlowSecondPanel:0:0.8:BackOut:SetReadyFlag2:14"},
      {4.9, "ready=1 second=0 third=1056"},
      {5.0, "tweens=FlowSecondPanel:-1056:0.8:QuadIn:-:10;FlowMainPanel:0:0.8:BackOut:SetReadyFlag1:14"},
      {5.9, "ready=1 main=0 second=-1056"},
      {6.0, "f590=1 tweens=FlowMainPanel:-1056:0.8:QuadIn:StartPlay:14"},
      {6.9, "main=-1056 f590=0 rig=0/0/2/1 play=1"}},
     1.9,
     {"PlayerBody OnFlowPlayResumed -", "FlowPausableA OnFlowResume -"}},
    {"the main panel's other exit leaves left with its own callback, which shows the panel view over a 0.5 s render-texture "
     "transition and makes the panels ready",
     "iPhone3,1", "", std::string(kOpen) + ";2.0 ShowPanelsIfOver2", 3.6,
     {{2.0, "tweens=FlowMainPanel:-1056:0.8:QuadIn:TransitionThenResultCameraRoutine:14"}, {2.85, "main=-1056 ready=0 rig=1/1/2/1"},
      {3.5, "ready=1"}},
     1.9, {}, {"RenderTexture FlowPanelCamera Main_Camera 0.5"}},
    {"the result view: a 0.5 s render-texture transition, then flag404 and the HUD's message tap; the result panel comes down with "
     "its callback and the extra panel in 1.0 s without one; back consumes flag404 once and closes the result view",
     "iPhone3,1", "",
     "1.0 GameGlobals.levelEndFlag=1;1.0 TransitionThenResultRoutine;1.0 TweenResultPanel;2.2 TransitionBackRoutine;2.2 TransitionBackRoutine", 3.0,
     {{1.0, "backdrop=1 f404=0 tweens=FlowResultExtraPanel:0:1:BackOut:-:10;FlowResultPanel:0:0.8:BackOut:SetReadyFlag1:14"},
      {2.1, "f404=1 f832=1 result=0 resultExtra=0 resultAlt=704"},
      {2.25, "f404=0"},
      {2.9, "result=704 resultExtra=704 backdrop=0 f404=0 play=1 f593=0 f590=0"}},
     0.9, {"PlayerBody OnFlowResultClosed -"},
     {"RenderTexture FlowPanelCamera Main_Camera 0.5", "Capture2 Main_Camera FlowPanelCamera 0.5"}},
    {"at the level's end under choice C the alternate result panel comes down", "iPhone3,1", "choiceC", "1.0 GameGlobals.levelEndFlag=1;1.0 TweenResultPanel", 2.2,
     {{2.1, "result=704 resultAlt=0 resultExtra=0"}}, 10},
    {"under choice A the extra panel stays away and restart does nothing", "iPhone3,1", "choiceA",
     "1.0 GameGlobals.levelEndFlag=1;1.0 SetFlowState;1.0 TweenResultPanel;1.1 TransitionRestartRoutine", 2.2,
     {{2.1, "result=0 resultExtra=704 f404=1 f77=0"}}, 0.9},
    {"restart consumes flag404 once: one transition, then the restart message to the replay marker, whose receiver loads the level "
     "again through the loading scene",
     "iPhone3,1", "", "1.0 SetFlowState;1.1 TransitionRestartRoutine;1.1 TransitionRestartRoutine", 1.9,
     {{1.15, "f404=0 f77=1"}}, 0.9, {"LevelReplayMarker OnFlowRestart -"}, {"Capture2 Main_Camera FlowPanelCamera 0.5"}, {"Loading"}},
    {"the panel view's transitions: 0.5 s capture to the panel camera, and the two quick ones of 0.2 s", "iPhone3,1", "",
     "1.0 TransitionThenPanelsRoutine;2.0 QuickTransitionArrangeRoutine;2.5 QuickTransitionResultRoutine;3.0 TransitionThenPlayRoutine", 3.7,
     {{3.65, "f590=0 f404=0 play=1"}}, 0.9, {"PlayerBody OnFlowResultClosed -"},
     {"Capture2 Main_Camera FlowPanelCamera 0.5", "RenderTexture2 Main_Camera FlowPanelCamera 0.2",
      "RenderTexture FlowPanelCamera Main_Camera 0.2", "Capture2 Main_Camera FlowPanelCamera 0.5"}},
};

// ---- Leaving the level
const FlowCase kLeaveCases[] = {
    {"mode 4 leaves for the menu through the loading scene: run flags cleared, flag79 set, the looping sound stopped, a 0.5 s capture "
     "to the transition camera",
     "iPhone3,1", "progress=2", std::string(kOpen) + ";2.0 GameGlobals.flag41=1;2.0 StartPlayIfOver1", 2.8,
     {{2.0, "f79=1 next=Menu f590=0 f41=0 thrust=1.13 extra=1.13"}}, 1.9, {"PersistentAudio SelectTrackForState 9"},
     {"Capture Main_Camera TransitionCamera 0.5"}, {"Loading"}},
    {"mode 5 leaves the same way without flag79", "iPhone3,1", "", std::string(kOpen) + ";2.0 StartPlayIfOver2", 2.8,
     {{2.0, "f79=0 next=Menu"}}, 1.9, {"PersistentAudio SelectTrackForState 9"}, {"Capture Main_Camera TransitionCamera 0.5"}, {"Loading"}},
    {"without a transition camera the level is left at once", "iPhone3,1", "notransition", "1.0 mode=5", 1.2, {{1.0, "next=Menu"}}, 0.9,
     {"PersistentAudio SelectTrackForState 9"}, {}, {"Loading"}},
    {"the scene change after an automatic run goes to its scene and leaves only choice E for value 4", "iPhone3,1",
     "flag37,choiceA,word45=Level1,value46=4", "1.0 PrepareSceneChange", 1.7, {{1.0, "next=Level1 choices=00001 f590=0"}}, 0.9,
     {"PersistentAudio SelectTrackForState 9"}, {"Capture Main_Camera TransitionCamera 0.5"}, {"Loading"}},
    {"value 0 leaves all five choices clear", "iPhone3,1", "flag37,choiceB,word45=Level1,value46=0", "1.0 PrepareSceneChange", 1.2,
     {{1.0, "next=Level1 choices=00000"}}, 10},
    {"a level prefix under choice A plays its choice-A scene", "iPhone3,1", "choiceA",
     "1.0 LevelManager.levelKeyPrefix=Level1;1.0 PrepareSceneChange", 1.2, {{1.0, "next=Level1Alt choices=10000"}}, 10},
    {"a level prefix alone plays the level again", "iPhone3,1", "", "1.0 LevelManager.levelKeyPrefix=Level1;1.0 PrepareSceneChange", 1.2,
     {{1.0, "next=Level1"}}, 10},
    {"no prefix goes to the menu", "iPhone3,1", "", "1.0 LevelManager.levelKeyPrefix=-;1.0 PrepareSceneChange", 1.2, {{1.0, "next=Menu"}},
     10},
    {"the menu button with a profile: 0.5 s capture to the panel camera, the panel view put away, flag78, the profile scene",
     "iPhone3,1", "profile=German", std::string(kOpen) + ";2.0 LoadMenuIfOver", 2.8, {{-1, "f78=1 rig=0/0/2/1"}}, 1.9, {},
     {"Capture2 Main_Camera FlowPanelCamera 0.5"}, {"ProfileMenu"}},
    {"the menu button with the unset profile loads the scene for no profile", "iPhone3,1", "profile=English",
     std::string(kOpen) + ";2.0 LoadMenuIfOver", 2.8, {}, 1.9, {}, {"Capture2 Main_Camera FlowPanelCamera 0.5"},
     {"NoProfileMenu"}},
};

class LevelFlowStart : public ::testing::TestWithParam<FlowCase>
{
};
TEST_P(LevelFlowStart, StateMessagesAndTransitionsFollowTheSteps) { ExpectFlow(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Flow, LevelFlowStart, ::testing::ValuesIn(kStartCases));

class LevelFlowPanels : public ::testing::TestWithParam<FlowCase>
{
};
TEST_P(LevelFlowPanels, StateMessagesAndTransitionsFollowTheSteps) { ExpectFlow(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Flow, LevelFlowPanels, ::testing::ValuesIn(kPanelCases));

class LevelFlowLeave : public ::testing::TestWithParam<FlowCase>
{
};
TEST_P(LevelFlowLeave, StateMessagesAndTransitionsFollowTheSteps) { ExpectFlow(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Flow, LevelFlowLeave, ::testing::ValuesIn(kLeaveCases));

// ---- The options: (setting, handler) -> (setting, widget, messages, save). The control messages
// carry the label as it reads when they arrive, so a message sent before its label shows the old one.
const FlowCase kOptionCases[] = {
    {"control 1 pressed three times gives 2, 3, 1; the flag only after the third; each message before its label", "iPhone3,1", "control=1",
     "1.0 ToggleControlSetting;1.1 ToggleControlSetting;1.2 ToggleControlSetting", 1.3,
     {{1.0, "control=2/0/Drag/2"}, {1.1, "control=3/0/Fixed_drag/3"}, {1.2, "control=1/1/Buttons/1"}}, 0.9,
     {"PlayerBody OnControlOff Buttons", "PlayerBody OnControlOff Drag", "PlayerBody OnControlOn Fixed_drag"}},
    {"a control value no branch tests is saved unchanged, its label left", "iPhone3,1", "control=7", "1.0 ToggleControlSetting", 1.1,
     {{1.0, "control=7/0/Buttons/7"}}, 0.9},
    {"control 2: 1 becomes 2 and back", "iPhone3,1", "control2=1", "1.0 ToggleControlSetting2;1.1 ToggleControlSetting2", 1.2,
     {{1.0, "control2=2/Gauge_on/2"}, {1.1, "control2=1/Gauge_off/1"}}, 0.9},
    {"sound 1 becomes 2 with its sprite off", "iPhone3,1", "sound=1", "1.0 ToggleSoundSettingInPlay", 1.1, {{1.0, "sound=2/ToggleOff/2"}},
     0.9},
    {"sound 3 is left at 3 and saved as 3", "iPhone3,1", "sound=3", "1.0 ToggleSoundSettingInPlay", 1.1, {{1.0, "sound=3/ToggleOn/3"}}, 0.9},
    {"music 1 switches off: both sprites off, stop", "iPhone3,1", "music=1", "1.0 ToggleMusicSourceInPlay", 1.1,
     {{1.0, "music=2/2/ToggleOff/ToggleOff/2"}}, 0.9, {"PersistentAudio MusicLibraryRoutine 2"}},
    {"music from the library (3) switches off, not back to the game's music", "iPhone3,1", "music=3,source=1", "1.0 ToggleMusicSourceInPlay",
     1.1, {{0.55, "music=3/1/ToggleOn/ToggleOn/3"}, {1.0, "music=2/2/ToggleOff/ToggleOff/2"}}, 0.9, {"PersistentAudio MusicLibraryRoutine 2"}},
    {"music 2 switches the game's music on", "iPhone3,1", "music=2", "1.0 ToggleMusicSourceInPlay", 1.1,
     {{0.55, "music=2/2/ToggleOff/ToggleOff/2"}, {1.0, "music=1/2/ToggleOn/ToggleOff/1"}}, 0.9, {"PersistentAudio MusicLibraryRoutine 1"}},
    {"the source to the library: music 3, both sprites on, the game's music stopped; back: music 1, the game's music started",
     "iPhone3,1", "music=1,source=2", "1.0 ToggleMusicSourceInPlay2;1.1 ToggleMusicSourceInPlay2", 1.2,
     {{1.0, "music=3/1/ToggleOn/ToggleOn/3"}, {1.1, "music=1/2/ToggleOn/ToggleOff/1"}}, 0.9,
     {"PersistentAudio MusicLibraryRoutine 2", "PersistentAudio MusicLibraryRoutine 1"}},
    {"option 1 off: off message, then control off", "iPhone3,1", "opt1=1", "1.0 ToggleOption1", 1.1, {{1.0, "opt1=2/0/ToggleOff/2"}}, 0.9,
     {"PlayerBody OnOption1Off -", "PlayerBody OnControlOff Buttons"}},
    {"option 1 on: on message, then control on", "iPhone3,1", "opt1=2", "1.0 ToggleOption1", 1.1, {{1.0, "opt1=1/1/ToggleOn/1"}}, 0.9,
     {"PlayerBody OnOption1On -", "PlayerBody OnControlOn Buttons"}},
    {"option 1 on in the alternate play state sends only control on", "iPhone3,1", "opt1=2",
     "1.0 LevelManager.flag626=1;1.0 ToggleOption1", 1.1, {{1.0, "opt1=1/1/ToggleOn/1"}}, 0.9, {"PlayerBody OnControlOn Buttons"}},
    {"options 2 and 3 change sprite and save", "iPhone3,1", "opt2=1,opt3=2", "1.0 ToggleOption2;1.0 ToggleOption3", 1.1,
     {{1.0, "opt2=2/0/ToggleOff/2 opt3=1/1/ToggleOn/1"}}, 0.9},
    {"option 4 off in the alternate play state puts its target away, and on again does not bring it back", "iPhone3,1", "opt4=1",
     "1.0 LevelManager.flag626=1;1.0 ToggleOption4;1.1 ToggleOption4", 1.2, {{1.0, "opt4=2/0/ToggleOff/2 opt4target=0"}, {1.1, "opt4=1/1/ToggleOn/1 opt4target=0"}}, 0.9},
    {"option 4 off otherwise changes sprite and save only", "iPhone3,1", "opt4=1", "1.0 ToggleOption4", 1.1,
     {{1.0, "opt4=2/0/ToggleOff/2 opt4target=1"}}, 0.9},
    {"an option value no branch tests is saved unchanged", "iPhone3,1", "opt3=5", "1.0 ToggleOption3", 1.1, {{1.0, "opt3=5/0/ToggleOn/5"}},
     0.9},
    {"the options screen shows the values off: option 1 sends its off message, option 4 puts its target away in the alternate state",
     "iPhone3,1", "opt1=2,opt2=2,opt3=2,opt4=2,control=3,control2=2,sound=2", "1.0 LevelManager.flag626=1;1.0 ShowOptionsScreen", 1.1,
     {{0.55, "opt1=2/0/ToggleOff/2 opt2=2/0/ToggleOff/2 opt3=2/0/ToggleOff/2 opt4=2/0/ToggleOff/2 opt4target=1 control=3/0/Fixed_drag/3 "
             "control2=2/Gauge_on/2 sound=2/ToggleOff/2"},
      {1.0, "opt4target=0"}},
     0.9, {"PlayerBody OnControlOff Fixed_drag", "PlayerBody OnOption1Off -"}},
    {"calibration: the slider at 1 gives 3.8, at 0 gives 0.6; the next options screen puts the slider back at 1", "iPhone3,1", "tilt=2.2",
     "1.0 slider=1;1.0 CalibrateTilt;1.1 slider=0;1.1 CalibrateTilt;1.2 slider=1;1.2 CalibrateTilt;1.3 slider=0.25;1.3 ShowOptionsScreen",
     1.4, {{0.55, "tilt=2.2/2.2 slider=0.5"}, {1.0, "tilt=3.8/3.8"}, {1.1, "tilt=0.6/0.6"}, {1.3, "tilt=3.8/3.8 slider=1"}}, 10},
    {"a calibration never saved reads 0: the slider at its lowest end, the calibration 0 and not saved", "iPhone3,1", "", "", 0.6,
     {{0.55, "tilt=0/none slider=0"}}, 10},
};

class LevelFlowOptions : public ::testing::TestWithParam<FlowCase>
{
};
TEST_P(LevelFlowOptions, SettingWidgetMessagesAndSaveFollowTheHandler) { ExpectFlow(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Flow, LevelFlowOptions, ::testing::ValuesIn(kOptionCases));
}   // namespace

// An object of the scene's contract that is not there is one error naming it at set-up; the
// handlers then stay idle instead of failing in mid-play.
TEST(LevelFlowContract, AMissingObjectIsOneErrorAtSetupAndTheHandlersStayIdle)
{
    ASSERT_EQ("", Probe().error);
    const FlowRun run = PlayFlow("iPhone3,1", "missing=FlowResultBackdrop",
                                 "1.0 StartPlayIfReady;1.0 StartPlay;1.0 ShowPanelsIfOver3;1.0 TweenResultPanel;1.0 ToggleSoundSettingInPlay;"
                                 "1.0 TransitionThenResultRoutine;1.0 mode=3;1.0 CalibrateTilt",
                                 1.2);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    const std::string error = "Level flow: the level scene has no object FlowResultBackdrop";
    const size_t first = run.run.output.find(error);
    EXPECT_NE(std::string::npos, first) << run.run.output;
    EXPECT_EQ(std::string::npos, run.run.output.find(error, first + 1)) << "reported once";
    EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
    EXPECT_EQ("", Mismatch(run, 1.1, "f590=0 sound=1/ToggleOn/none tweens=- f404=0 rig=-"));
    EXPECT_EQ("", From(run.transitions, 0));
}

// The panels' buttons reach the flow's handlers by touch: options opens the options panel, the
// sound toggle switches the sound off, back brings the main panel again, resume closes the panels.
// Touches are in the screen's points (480 x 320, origin top left); the panels are laid out in the
// 640-unit height of the 960 x 640 screen around its middle.
TEST(LevelFlowButtons, TouchesOnThePanelsReachTheFlowHandlers)
{
    ASSERT_EQ("", Probe().error);
    const char* input =
        "130 touch began 0 240 160\n131 touch ended 0 240 160\n"       // options, at the main panel's middle
        "200 touch began 0 300 100\n201 touch ended 0 300 100\n"       // the sound toggle, (120, 120) on the options panel
        "240 touch began 0 290 250\n241 touch ended 0 290 250\n"       // back, (100, -180)
        "320 touch began 0 172 160\n321 touch ended 0 172 160\n";      // resume, (-135, 0) on the main panel
    const FlowRun run = PlayFlow("iPhone3,1", "", kOpen, 6.5, input);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
    EXPECT_EQ("", Mismatch(run, 3.2, "second=0 main=1056 ready=1 sound=1/ToggleOn/1"));
    EXPECT_EQ("", Mismatch(run, 3.45, "sound=2/ToggleOff/2"));
    EXPECT_EQ("", Mismatch(run, 4.95, "main=0 second=-1056 ready=1"));
    EXPECT_EQ("", Mismatch(run, 6.4, "main=-1056 f590=0 rig=0/0/2/1"));
}

// The end of a run as the level manager's result routines tell it (their message to the tracking
// object) opens the result view through the link there: the panel view over the play with its
// render-texture transition, the run's result panel and the extra panel down, the view reached and
// the panels open; the buttons of the extra panel then reach their handlers by touch, each in a
// run of its own since both leave the level: restart consumes the result view and sends the
// restart message after its transition, whose receiver loads the level again through the loading
// scene with the restart's mark gone; next changes the scene (here to the level again, by the
// level's prefix) through the loading scene. Touches in view points: restart at (-90, -200) from
// the screen's middle, next at (90, -200).
TEST(LevelFlowResult, TheEndOfARunOpensTheResultViewAndItsButtonsReachTheirHandlers)
{
    ASSERT_EQ("", Probe().error);
    const char* steps = "1.0 send=LevelTracking:OnRunEnd;1.0 LevelManager.levelKeyPrefix=Level1";
    {
        SCOPED_TRACE("restart");
        const FlowRun run = PlayFlow("iPhone3,1", "", steps, 4.0, "130 touch began 0 195 260\n131 touch ended 0 195 260\n");
        ASSERT_EQ(0, run.run.status) << run.run.output;
        EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
        EXPECT_EQ(std::string::npos, run.run.output.find("Result view: ")) << run.run.output;
        EXPECT_EQ(std::string::npos, run.run.output.find("Restart: ")) << run.run.output;
        EXPECT_EQ("", Mismatch(run, 1.0, "f590=1 f404=1 rig=1/1/2/1 backdrop=1 ready=0"));
        EXPECT_EQ("", Mismatch(run, 2.1, "ready=1 result=704 resultAlt=0 resultExtra=0"));
        EXPECT_EQ("", Mismatch(run, 2.25, "f404=0 f77=1"));
        EXPECT_EQ("LevelReplayMarker OnFlowRestart -\n", From(run.messages, 0.9));
        // The tap's start of the level's opening (its 1 s transition from the intro camera) shows
        // beside the restart's capture transition.
        EXPECT_EQ("RenderTexture FlowPanelCamera Main_Camera 0.5\nCapture2 Main_Camera FlowPanelCamera 0.5\nRenderTexture IntroCamera Main_Camera 1\n",
                  From(run.transitions, 0.9));
        // The loading scene, which sends a player who has not seen the demo on to the demo.
        ASSERT_FALSE(run.scenes.empty());
        EXPECT_EQ("Loading", run.scenes.front());
    }
    {
        SCOPED_TRACE("next");
        // A tap beside the panels first starts the level's opening, as the restart's tap does.
        const FlowRun run = PlayFlow("iPhone3,1", "", steps, 4.0,
                                     "130 touch began 0 40 300\n131 touch ended 0 40 300\n200 touch began 0 285 260\n201 touch ended 0 285 260\n");
        ASSERT_EQ(0, run.run.status) << run.run.output;
        EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
        EXPECT_EQ("PersistentAudio SelectTrackForState 9\n", From(run.messages, 0.9));
        EXPECT_EQ("RenderTexture FlowPanelCamera Main_Camera 0.5\nRenderTexture IntroCamera Main_Camera 1\nCapture Main_Camera TransitionCamera 0.5\n",
                  From(run.transitions, 0.9));
        EXPECT_EQ("Loading\n", Joined(run.scenes));
    }
}

// The open panels at 960 x 640, sampled every 4 pixels: the main panel with its three buttons over
// the level, then the options panel with its toggles and labels; the heads-up display is put away
// with the play overlay.
TEST(LevelFlowFrames, TheOpenPanelsMatchTheirReferences)
{
    ASSERT_EQ("", Probe().error);
    struct Shot
    {
        const char* reference;
        std::string steps;
        double seconds;
    };
    const Shot shots[] = {{"level-flow-main-panel.xpm", kOpen, 2.2},
                          {"level-flow-options-panel.xpm", std::string(kOpen) + ";2.0 ShowPanelsIfOver3", 3.2}};
    for (const Shot& shot : shots)
    {
        HostTest::TempFolder folder;
        const FlowRun run = PlayFlow("iPhone3,1", "plain", shot.steps, shot.seconds, "", " --capture " + QuoteArgument(folder.path + "/frames"));
        ASSERT_EQ(0, run.run.status) << run.run.output;
        const std::vector<std::string> frames = CapturedFrames(folder.path + "/frames");
        ASSERT_FALSE(frames.empty());
        uint32_t w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(HostTest::DecodePNG(frames.back(), w, h, rgba)) << frames.back();
        const int step = 4;
        std::vector<uint8_t> samples;
        samples = SamplePixels(rgba, w, h, step);
        ExpectPixelsMatchReference(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/LevelFlow/" + shot.reference, w / step, h / step, samples);
    }
}

// The operations keep the order of their slots (Managed/LevelFlowTests.cs).
TEST(LevelFlowShape, OperationsKeepTheirSlotOrder) { EXPECT_MANAGED_PASS("LevelFlowTests", "SlotsAndStatics"); }
