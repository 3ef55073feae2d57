// The level flow's ways out of the level and its option handlers, seen from outside as in
// Tests/Game/LevelFlow/LevelFlowTests.cpp: the probe sends the handlers by name at the steps' times
// and logs the flow's state, the messages it sends, its transitions and the scenes loaded.
#include <gtest/gtest.h>
#include "Tests/Game/LevelFlow/FlowRun.h"

namespace
{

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

// The fixture holds no state, so what a case needs comes from its row. In a row the number after
// the steps lies past the last step and has to leave room for what the row expects. The capture
// rows that wait for a scene leave at 2.0 and run to 2.8, or at 1.0 and run to 1.7, longer than
// the 0.5 s capture. The row without a transition camera ends at 1.2, 0.2 s after its step, and
// still expects Loading, which is how it shows that nothing is waited for.
class LevelFlowLeave : public ::testing::TestWithParam<FlowCase>
{
};
// The choices read as five digits, A first and E last. The row that starts with choice A and value
// 4 expects 00001, so the old choice has to be cleared as well as the new one set; value 0 starts
// with choice B and expects 00000. Under a level prefix choice A stays, 10000, and picks Level1Alt
// instead of Level1. Steps that share a time depend on their order in the string: flag41 is set to
// 1 just before StartPlayIfOver1 at 2.0, so the f41=0 expected at 2.0 shows the handler clearing
// it.
TEST_P(LevelFlowLeave, StateMessagesAndTransitionsFollowTheSteps) { ExpectFlow(GetParam()); }
// TEST_P only defines the pattern; this line makes one test of each row, and without it none of
// the rows would run. The tests are numbered by position, as in
// Flow/LevelFlowLeave.StateMessagesAndTransitionsFollowTheSteps/0, so a row inserted in the middle
// shifts the numbers after it and any filter that uses them.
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

// A separate fixture from the one for leaving, so that the option rows can be filtered as a suite
// of their own. The suite name has to stay unique in the whole test program, even though the class
// sits in an unnamed namespace, because GoogleTest registers suites by name.
class LevelFlowOptions : public ::testing::TestWithParam<FlowCase>
{
};
// The calibration rows fit a straight line, 0.6 + 3.2 * slider: 0 gives 0.6, 1 gives 3.8, and a
// saved 2.2 puts the slider at 0.5. A calibration of 0 would fall at about -0.19, so the slider is
// held at 0. Moving the slider alone changes nothing: 0.25 without CalibrateTilt is put back to 1
// by ShowOptionsScreen, since 3.8 is still the setting. The order of messages differs by path:
// ToggleOption1 switching off sends OnOption1Off before OnControlOff, while the options screen
// sends OnControlOff first.
TEST_P(LevelFlowOptions, SettingWidgetMessagesAndSaveFollowTheHandler) { ExpectFlow(GetParam()); }
// Rows with several presses check the state after each one, since a later press starts from what
// the earlier one left. With control=1 the press at 1.0 gives 2/0/Drag/2 while its message still
// says Buttons, and the press at 1.2 sends Fixed_drag and ends at 1/1/Buttons/1. In the music rows
// the second value is the source: switching off from 3/1 gives 2/2, so the library is dropped as
// the source too, and switching on from 2/2 gives 1/2.
INSTANTIATE_TEST_SUITE_P(Flow, LevelFlowOptions, ::testing::ValuesIn(kOptionCases));
}   // namespace
