// The level flow seen from outside: the built player plays the level template (a copy of the
// game's content with a probe, Probes/LevelFlowProbe.cs) headless on its virtual clock as a
// device of its own size. The probe sets the run's settings from FLOW_SETUP, sends the flow's
// handlers by name at the times of FLOW_STEPS and logs every frame's flow state; recorders on the
// level manager's object, the pausable object, the replay marker and the audio object log what
// the flow sends them, a recorder in place of the transition controller logs each transition
// (kind, cameras, seconds), and a watcher logs the scenes loaded after the level.
#include <gtest/gtest.h>
#include "Tests/Game/LevelFlow/FlowRun.h"

namespace
{
// ---- Set-up and start of play
const FlowCase kStartCases[] = {
    {"set-up on a standard device: 60 fps with the body's shadow picture at 1024, the main camera off, the panels off screen, the panel view put away "
     "after the options screen, then the 1 s capture transition from the transition camera to the intro camera arms the start tap",
     "iPhone3,1", "progress=4", "", 1.8,
     {{0.1, "rate=60 shadows=1/1024/0 shadowMap=1024 mainCam=0 intro=1 off=1056,704 main=1056 second=-1056 third=1056 result=704 resultExtra=704 "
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
    {"choice A: variant flags false/false and no shadows", "iPhone3,1", "choiceA", "", 0.2, {{0.1, "f638=0 f639=0 shadows=0/512/0 shadowMap=- rate=60"}},
     10},
    {"choice B: variant flags false/true; the selected page 2 keeps the force factors", "iPhone3,1", "choiceB,page2,thrust=1.7,progress=4",
     "", 0.2, {{0.1, "f638=0 f639=1 thrust=1.7 extra=1.7"}}, 10},
    {"choice D: variant flags false/true", "iPhone3,1", "choiceD", "", 0.2, {{0.1, "f638=0 f639=1"}}, 10},
    {"choice E with a saved 5: thrust 1.85, extra raised to 1.45", "iPhone3,1", "choiceE,progress=5", "", 0.2,
     {{0.1, "thrust=1.85 extra=1.45"}}, 10},
    {"the large-screen layout at 2048 wide: the reduced-rate generation runs 30 fps without shadows; the root, camera, panel "
     "rig and the shifted objects take their large-screen values",
     "iPad3,1", "large", "", 0.3,
     {{0.1, "rate=30 shadows=0/512/0 shadowMap=- off=2252.8,1689.6 fov=76 rig=1/0/0/0.83 rootHeight=768 shiftX=28.4151 shiftY=-84.2693,-84.2693 "
            "corner=0.6,0.6@40,-70"}},
     10},
    {"the small phone (480 x 320): the panels' root spreads its 640 units over 320 pixels, so the panels wait a tenth past the "
     "screen in those units, wholly off it",
     "iPhone2,1", "", "", 0.2,
     {{0.1, "off=1056,704 main=1056 second=-1056 third=1056 result=704 resultExtra=704 resultAlt=704 rootHeight=640"}},
     10},
    {"mode 0 opens the panels: paused message, pause to the pausable object, panel rig on, the play camera off only 0.15 s later; "
     "the main panel arrives in 0.8 s (14 entries) and its callback makes the panels ready; the looping sound stops",
     "iPhone3,1", "", kOpen, 2.2,
     {{1.0, "f590=1 f589=0 rig=1/1/2/1 play=1 overlay=0 ready=0 tweens=FlowMainPanel:0:0.8:BackOut:SetReadyFlag1:14"},
      {1.13, "play=1"},
      {1.17, "play=0"},
      {2.0, "ready=1 main=0 tweens=-"}},
     0.9,
     {"PlayerBody OnFlowPlayPaused -", "OpponentBody1 OnFlowPause -", "PersistentAudio SelectTrackForState 9"}},
    {"once the run is over the panels open only after the result view was reached", "iPhone3,1", "",
     "1.0 GameGlobals.runEnded=1;1.1 StartPlayIfReady;1.5 SetFlowState;1.6 StartPlayIfReady", 1.8,
     {{1.2, "f590=0 rig=0/0/2/1"}, {1.65, "f590=1 f404=1"}}, 0.9,
     {"PlayerBody OnFlowPlayPaused -", "OpponentBody1 OnFlowPause -", "PersistentAudio SelectTrackForState 9"}},
    {"while paused the notify goes to the replay marker and the panels stay closed; unpaused it opens them", "iPhone3,1", "",
     "1.0 LevelManager.flag593=1;1.0 GameGlobals.paused=1;1.0 NotifyPlayObjects;1.5 GameGlobals.paused=0;1.5 NotifyPlayObjects", 1.7,
     {{1.05, "f590=0"}, {1.55, "f590=1"}}, 0.9,
     {"LevelReplayMarker OnFlowPausedNotify -", "PlayerBody OnFlowPlayPaused -", "OpponentBody1 OnFlowPause -",
      "PersistentAudio SelectTrackForState 9"}},
    {"modes 2, 6 and 7 change nothing", "iPhone3,1", "", "1.0 mode=2;1.0 mode=6;1.0 mode=7;1.0 panel=7", 1.2,
     {{1.1, "f590=0 rig=0/0/2/1 play=0 overlay=1 next=- tweens=- main=1056 second=-1056 third=1056 f79=0 f404=0"}}, 0.9},
    {"mode 1 after the panels closes them and resumes: resumed messages, play camera on, panel rig off, play on again", "iPhone3,1", "",
     std::string(kOpen) + ";1.2 LevelManager.flag593=1;2.0 StartPlay", 2.2,
     {{2.05, "f590=0 f589=1 rig=0/0/2/1 play=1 overlay=1 f76=0"}}, 1.9,
     {"PlayerBody OnFlowPlayResumed -", "OpponentBody1 OnFlowResume -"}},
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
     {"PlayerBody OnFlowPlayResumed -", "OpponentBody1 OnFlowResume -"}},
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
        "132 touch began 0 240 160\n133 touch ended 0 240 160\n"       // options, at the main panel's middle
        "202 touch began 0 300 100\n203 touch ended 0 300 100\n"       // the sound toggle, (120, 120) on the options panel
        "242 touch began 0 290 250\n243 touch ended 0 290 250\n"       // back, (100, -180)
        "322 touch began 0 172 160\n323 touch ended 0 172 160\n";      // resume, (-135, 0) on the main panel
    const FlowRun run = PlayFlow("iPhone3,1", "", kOpen, 6.5, input);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
    EXPECT_EQ("", Mismatch(run, 3.2, "second=0 main=1056 ready=1 sound=1/ToggleOn/1"));
    EXPECT_EQ("", Mismatch(run, 3.45, "sound=2/ToggleOff/2"));
    EXPECT_EQ("", Mismatch(run, 4.95, "main=0 second=-1056 ready=1"));
    EXPECT_EQ("", Mismatch(run, 6.4, "main=-1056 f590=0 rig=0/0/2/1"));
}

// The main panel's two other ways out, by touch, each in a run of its own since both leave the
// level: main menu (at (-70, -80) on the main panel) leaves through the loading scene for the
// menu's main screen (the level screen's mark left clear); restart (at (70, -80)) leaves the same
// way for the level itself, which starts over from its opening. A tap beside the panels first
// starts the level's opening, as in a ride, where the panels are opened after it.
TEST(LevelFlowButtons, TheMainPanelsOtherWaysOutReachTheMenusMainScreenAndTheLevelAgain)
{
    ASSERT_EQ("", Probe().error);
    const std::string opening = "132 touch began 0 40 300\n133 touch ended 0 40 300\n";
    {
        SCOPED_TRACE("main menu");
        const FlowRun run = PlayFlow("iPhone3,1", "", kOpen, 4.0, opening + "202 touch began 0 205 200\n203 touch ended 0 205 200\n");
        ASSERT_EQ(0, run.run.status) << run.run.output;
        EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
        EXPECT_EQ("", Mismatch(run, 3.5, "f79=0 next=Menu f590=0"));
        EXPECT_EQ("Capture Main_Camera TransitionCamera 0.5\n", From(run.transitions, 3.0));
        EXPECT_EQ("Loading\n", Joined(run.scenes));
    }
    {
        SCOPED_TRACE("restart");
        const FlowRun run = PlayFlow("iPhone3,1", "", kOpen, 4.0, opening + "202 touch began 0 275 200\n203 touch ended 0 275 200\n");
        ASSERT_EQ(0, run.run.status) << run.run.output;
        EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
        EXPECT_EQ("", Mismatch(run, 3.5, "f79=0 next=Level1 f590=0"));
        EXPECT_EQ("Capture Main_Camera TransitionCamera 0.5\n", From(run.transitions, 3.0));
        EXPECT_EQ("Loading\n", Joined(run.scenes));
    }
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
        const FlowRun run = PlayFlow("iPhone3,1", "", steps, 4.0, "132 touch began 0 195 260\n133 touch ended 0 195 260\n");
        ASSERT_EQ(0, run.run.status) << run.run.output;
        EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
        EXPECT_EQ(std::string::npos, run.run.output.find("Result view: ")) << run.run.output;
        EXPECT_EQ(std::string::npos, run.run.output.find("Restart: ")) << run.run.output;
        EXPECT_EQ("", Mismatch(run, 1.0, "f590=1 f404=1 rig=1/1/2/1 backdrop=1 ready=0"));
        EXPECT_EQ("", Mismatch(run, 2.1, "ready=1 result=704 resultAlt=0 resultExtra=0"));
        EXPECT_EQ("", Mismatch(run, 2.25, "f404=0 f77=1"));
        EXPECT_EQ("LevelReplayMarker OnFlowRestart -\n", From(run.messages, 0.9));
        // The tap's start of the level's opening (its 1 s transition from the intro camera) shows
        // beside the restart's capture transition; then the demo's own start (a player who has
        // not seen the demo meets it, a level of its own, on the way).
        EXPECT_EQ("RenderTexture FlowPanelCamera Main_Camera 0.5\nCapture2 Main_Camera FlowPanelCamera 0.5\nRenderTexture IntroCamera Main_Camera 1\n"
                  "RenderTexture FlowPanelCamera Main_Camera 0.5\n",
                  From(run.transitions, 0.9));
        // The loading scene, which sends a player who has not seen the demo on to the demo.
        ASSERT_FALSE(run.scenes.empty());
        EXPECT_EQ("Loading", run.scenes.front());
    }
    {
        SCOPED_TRACE("next");
        // A tap beside the panels first starts the level's opening, as the restart's tap does.
        const FlowRun run = PlayFlow("iPhone3,1", "", steps, 4.0,
                                     "132 touch began 0 40 300\n133 touch ended 0 40 300\n202 touch began 0 285 260\n203 touch ended 0 285 260\n");
        ASSERT_EQ(0, run.run.status) << run.run.output;
        EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
        EXPECT_EQ("PersistentAudio SelectTrackForState 9\n", From(run.messages, 0.9));
        EXPECT_EQ("RenderTexture FlowPanelCamera Main_Camera 0.5\nRenderTexture IntroCamera Main_Camera 1\nCapture Main_Camera TransitionCamera 0.5\n",
                  From(run.transitions, 0.9));
        EXPECT_EQ("Loading\n", Joined(run.scenes));
    }
}

// The open panels at 960 x 640, sampled every 4 pixels: the main panel with its five buttons over
// the level, then the options panel with its toggles and labels; the heads-up display is put away
// with the play overlay. The same on the small phone (480 x 320, every 2 pixels) and the tablet
// (1024 x 768), and there the result view at the end of a run: each panel whole on the screen, the
// others out of sight.
TEST(LevelFlowFrames, TheOpenPanelsMatchTheirReferences)
{
    ASSERT_EQ("", Probe().error);
    struct Shot
    {
        const char* device;
        const char* reference;
        std::string steps;
        double seconds;
        int last;                       // the run's last present, seen from runs capturing every present
        const char* language = "";      // the interface's language as stored, "" for the first
        int early = 0;                  // a present before the last, held against earlyReference
        const char* earlyReference = "";
    };
    const std::string options = std::string(kOpen) + ";2.0 ShowPanelsIfOver3";
    const std::string result = "1.0 send=LevelTracking:OnRunEnd";
    // On the small phone and the tablet one run shows the main panel at rest (1.9 s) and then the
    // options panel; in German too, where the words are longest.
    const Shot shots[] = {{"iPhone3,1", "level-flow-main-panel.xpm", kOpen, 2.2, 136},
                          {"iPhone3,1", "level-flow-options-panel.xpm", options, 3.2, 196},
                          {"iPhone2,1", "level-flow-options-panel-small-phone.xpm", options, 3.2, 196, "", 118,
                           "level-flow-main-panel-small-phone.xpm"},
                          {"iPad2,1", "level-flow-options-panel-tablet.xpm", options, 3.2, 196, "", 118, "level-flow-main-panel-tablet.xpm"},
                          {"iPhone2,1", "level-flow-result-small-phone.xpm", result, 2.2, 136},
                          {"iPad2,1", "level-flow-result-tablet.xpm", result, 2.2, 136},
                          {"iPhone2,1", "level-flow-options-panel-small-phone-German.xpm", options, 3.2, 196, "German", 118,
                           "level-flow-main-panel-small-phone-German.xpm"},
                          {"iPad2,1", "level-flow-options-panel-tablet-German.xpm", options, 3.2, 196, "German", 118,
                           "level-flow-main-panel-tablet-German.xpm"},
                          {"iPhone2,1", "level-flow-result-small-phone-German.xpm", result, 2.2, 136, "German"},
                          {"iPad2,1", "level-flow-result-tablet-German.xpm", result, 2.2, 136, "German"}};
    for (const Shot& shot : shots)
    {
        SCOPED_TRACE(shot.reference);
        HostTest::TempFolder folder;
        // Only the presents about the run's end: the range reaches past it, so the last one
        // captured is the run's last.
        std::string captures = CaptureRangeArgument(shot.last - 2, shot.last + 20);
        if (shot.early > 0)
            captures += "," + std::to_string(shot.early - 2) + "-" + std::to_string(shot.early);
        const std::string setup = shot.language[0] != '\0' ? std::string("plain,language=") + shot.language : std::string("plain");
        const FlowRun run = PlayFlow(shot.device, setup, shot.steps, shot.seconds, "", " --capture " + QuoteArgument(folder.path + "/frames") + captures);
        ASSERT_EQ(0, run.run.status) << run.run.output;
        ASSERT_EQ(shot.last, LastCapturedPresent(folder.path + "/frames")) << "the run ended elsewhere";
        std::vector<std::pair<std::string, const char*>> held = {{CapturedFrames(folder.path + "/frames").back(), shot.reference}};
        if (shot.early > 0)
            held.push_back({CapturedFrame(folder.path + "/frames", shot.early), shot.earlyReference});
        for (const auto& frame : held)
        {
            uint32_t w = 0, h = 0;
            std::vector<uint8_t> rgba;
            ASSERT_TRUE(HostTest::DecodePNG(frame.first, w, h, rgba)) << frame.first;
            const int step = w < 960 ? 2 : 4;
            std::vector<uint8_t> samples;
            samples = SamplePixels(rgba, w, h, step);
            ExpectPixelsMatchReference(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/LevelFlow/" + frame.second, w / step, h / step, samples);
        }
    }
}

// The operations keep the order of their slots (Managed/LevelFlowTests.cs).
TEST(LevelFlowShape, OperationsKeepTheirSlotOrder) { EXPECT_MANAGED_PASS("LevelFlowTests", "SlotsAndStatics"); }
