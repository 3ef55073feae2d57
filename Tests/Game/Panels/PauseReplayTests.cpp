// The pause screen and its instant replay inside the test's script runtime
// (Managed/PauseReplayTests.cs): records written field by field and replayed step by step onto a
// scene of the objects the pause screen finds by name, with a rider that writes its animation
// calls down; the pause and resume sequences over player-loop frames of 1/32 s on the virtual
// clock (so waits end on known frames), the controls panel's tweens from the tween registry, and
// the orientation link on a wheel's child.
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/ScriptFrameClock.h"
#include "Tests/TestSupport/TweenEngineScript.h"

namespace
{
const char* const kFixture = "PauseReplayTests";
const double kFrame = 1.0 / 32.0;

std::string Text(const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}

void Call(const char* method) { EXPECT_MANAGED_PASS(kFixture, method); }

void CallWith(const char* method, int value)
{
    void* arguments[] = {&value};
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
}

void CallWith(const char* method, float value)
{
    void* arguments[] = {&value};
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
}

void CallWith(const char* method, const char* text)
{
    void* arguments[] = {mono_string_new(mono_domain_get(), text)};
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
}

// The value of one "key=value" of a state line.
std::string Field(const std::string& state, const std::string& key)
{
    const std::string padded = " " + state;
    const size_t at = padded.find(" " + key + "=");
    if (at == std::string::npos)
        return "<no " + key + ">";
    const size_t start = at + key.size() + 1;
    return padded.substr(start + 1, padded.find(' ', start + 1) - start - 1);
}

class PauseReplay : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterTweenEngineComponent(); }
    void SetUp() override
    {
        TestScriptManager();
        InitScreenManager();
        GetScreenManager().SetScreenSize(960, 640);
        Call("Clear");
    }
    void TearDown() override
    {
        Call("Clear");
        clock.Frame(kFrame);
        CleanupScreenManager();
    }
    // The scene, started by one frame.
    void Start()
    {
        Call("Build");
        clock.Frame(kFrame);
        Call("CheckSetUp");
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            clock.Frame(kFrame);
    }

    ScriptFrameClock clock;
};

TEST_F(PauseReplay, EveryFieldOfARecordLandsWhereTheRecordTableSays)
{
    Start();
    Call("RecordFieldsLand");
}

TEST_F(PauseReplay, AnimationCallsByKindWithTheWrapModeKeptForUnknownTexts)
{
    Start();
    Call("AnimationCallKinds");
    Call("StandingReplayReturnsToTheBaseLoop");
}

TEST_F(PauseReplay, TheFirstTenRecordsPlayOnceAndUnderThreeRecordsNothingIsApplied)
{
    Start();
    Call("FirstTenRecordsThenTheViewHolds");
}

TEST_F(PauseReplay, ReplayStateMessagesGoOutOnlyOnAChange)
{
    Start();
    Call("ReplayStateMessagesOnlyOnChange");
}

TEST_F(PauseReplay, RewindFastForwardAndTheirEmission)
{
    Start();
    Call("AdvanceRulesAndEmission");
}

TEST_F(PauseReplay, ButtonsSetSpeedsSpritesAndTheIndex)
{
    Start();
    Call("Buttons");
}

// The held buttons' press and release reach the replay through their event callbacks (the
// forward button gets its callbacks from the set-up).
TEST_F(PauseReplay, HeldButtonsReportPressAndRelease)
{
    Start();
    Call("HeldButtons");
}

TEST_F(PauseReplay, DamagedRecordsAreSkippedWholeWithOneWarningPerPause)
{
    Start();
    {
        ExpectReport warned("Pause replay: a damaged record is skipped", 1);
        Call("DamagedRecordsAreSkipped");
        Call("RewindDamaged");
    }
}

// The pause sequence over frames: the replay camera at once, after 0.15 s the play camera off,
// the records fixed and the pause flags, the first ten records, after 0.5 s more the light off,
// the play-state message and the controls in. The time scale stays.
TEST_F(PauseReplay, PauseSequenceTimeline)
{
    Start();
    CallWith("FillRecords", 30);
    Call("SetSprites");
    Call("ClearTweens");
    Call("Pause");
    std::string state = Text("State");
    EXPECT_EQ("11", Field(state, "replay")) << state;
    EXPECT_EQ("1", Field(state, "play")) << state;
    EXPECT_EQ("0", Field(state, "recording")) << state;
    EXPECT_EQ("0", Field(state, "idle")) << state;
    EXPECT_EQ("0", Field(state, "paused")) << state;

    Frames(4);   // 0.125 s
    state = Text("State");
    EXPECT_EQ("1", Field(state, "play")) << state;
    EXPECT_EQ("0", Field(state, "ready")) << state;
    Frames(1);   // 0.156 s
    state = Text("State");
    EXPECT_EQ("0", Field(state, "play")) << state;
    EXPECT_EQ("28", Field(state, "usable")) << state;
    EXPECT_EQ("1", Field(state, "paused")) << state;
    EXPECT_EQ("1", Field(state, "ready")) << state;

    // A second pause and a resume while the pause runs are refused; the resume still sets the
    // time scale to 1.
    Call("Pause");
    CallWith("SetTimeScale", 0.5f);
    Call("Resume");
    state = Text("State");
    EXPECT_EQ("1", Field(state, "scale")) << state;
    EXPECT_EQ("1", Field(state, "paused")) << state;
    EXPECT_EQ("", Text("Heard"));

    Frames(15);   // 0.625 s
    state = Text("State");
    EXPECT_EQ("10", Field(state, "index")) << "ten records, then the view holds: " << state;
    EXPECT_EQ("1", Field(state, "light")) << state;
    EXPECT_EQ("0", Field(state, "shown")) << state;
    Frames(2);   // 0.6875 s
    state = Text("State");
    EXPECT_EQ("0", Field(state, "light")) << state;
    EXPECT_EQ("1", Field(state, "shown")) << state;
    EXPECT_EQ("1", Field(state, "idle")) << state;
    EXPECT_EQ("10", Field(state, "index")) << state;
    EXPECT_EQ("1", Field(state, "scale")) << state;
    EXPECT_EQ("PauseTarget OnPauseStateChanged", Text("Heard"));
    EXPECT_EQ("10", Text("BaseLoopCalls")) << "the standing replay's first ten records return the rider to its base loop";
    EXPECT_EQ("ReplayPlay ReplaySlowMotion", Text("Sprites"));
    EXPECT_EQ("ReplayControls y=-260 0.6 BackOut local=True Self", Text("Tweens"));
}

// The resume sequence over frames: time scale 1 and the resume message at once, after 0.8 s the
// light and the cameras back, after 0.15 s more the replay camera off, the attached part zeroed,
// the result clip, the second body's message and the flags cleared, after 0.3 s more the
// play-state message.
TEST_F(PauseReplay, ResumeSequenceTimeline)
{
    Start();
    CallWith("FillRecords", 30);
    Call("Pause");
    Frames(22);
    CallWith("SetResult", "Finish");
    Call("MoveAttachedPart");
    CallWith("SetTimeScale", 0.4f);
    Text("Heard");
    Call("Resume");
    std::string state = Text("State");
    EXPECT_EQ("1", Field(state, "scale")) << state;
    EXPECT_EQ("0", Field(state, "idle")) << state;
    EXPECT_EQ("PauseTarget OnPauseStateChanged,PauseTarget OnResumeBegin", Text("Heard"));

    // A pause asked for meanwhile is refused.
    Call("Pause");
    Frames(25);   // 0.781 s
    state = Text("State");
    EXPECT_EQ("0", Field(state, "light")) << state;
    EXPECT_EQ("0", Field(state, "play")) << state;
    EXPECT_EQ("1", Field(state, "paused")) << state;
    Frames(1);   // 0.8125 s
    state = Text("State");
    EXPECT_EQ("1", Field(state, "light")) << state;
    EXPECT_EQ("10", Field(state, "replay")) << "camera off, object still active: " << state;
    EXPECT_EQ("1", Field(state, "play")) << state;
    EXPECT_EQ("0", Field(state, "running")) << state;
    EXPECT_EQ("0", Field(state, "attached")) << state;

    Frames(4);   // 0.9375 s
    state = Text("State");
    EXPECT_EQ("10", Field(state, "replay")) << state;
    EXPECT_EQ("1", Field(state, "paused")) << state;
    Frames(1);   // 0.96875 s
    state = Text("State");
    EXPECT_EQ("00", Field(state, "replay")) << state;
    EXPECT_EQ("1", Field(state, "attached")) << state;
    EXPECT_EQ("0", Field(state, "paused")) << state;
    EXPECT_EQ("0", Field(state, "ready")) << state;
    EXPECT_EQ("0", Field(state, "flag77")) << state;
    EXPECT_EQ("0", Field(state, "idle")) << state;
    EXPECT_EQ("PauseTarget OnPauseStateChanged,PauseTarget OnResumeBegin,Play7 Finish 2 0.2,CrashBody OnBodyResume", Text("Heard"));

    Frames(9);   // 1.25 s
    EXPECT_EQ("0", Field(Text("State"), "idle"));
    Frames(1);   // 1.28 s
    state = Text("State");
    EXPECT_EQ("1", Field(state, "idle")) << state;
    EXPECT_EQ("1", Field(state, "scale")) << state;
    EXPECT_EQ("PauseTarget OnPauseStateChanged,PauseTarget OnResumeBegin,Play7 Finish 2 0.2,CrashBody OnBodyResume,"
              "PauseTarget OnPauseStateChanged",
              Text("Heard"));
}

// A pause in the ride (the run not over) resumes without the result clip, which only the run's
// end started: the ride's own animation goes on. Everything else resumes as above.
TEST_F(PauseReplay, ResumeInTheRidePlaysNoResultClip)
{
    Start();
    CallWith("FillRecords", 30);
    Call("Pause");
    Frames(22);
    CallWith("SetResult", "Finish");
    Call("InTheRide");
    Text("Heard");
    Call("Resume");
    Frames(41);   // 1.28 s
    const std::string state = Text("State");
    EXPECT_EQ("0", Field(state, "paused")) << state;
    EXPECT_EQ("1", Field(state, "idle")) << state;
    EXPECT_EQ("1", Field(state, "scale")) << state;
    EXPECT_EQ("PauseTarget OnPauseStateChanged,PauseTarget OnResumeBegin,CrashBody OnBodyResume,PauseTarget OnPauseStateChanged",
              Text("Heard"));
}

// With no touches the shown controls arm a 4-second timer of game time and slide out once it
// has passed; the out position on a screen 2048 pixels wide is a quarter of its height down.
TEST_F(PauseReplay, ControlsHideAfterFourSecondsWithoutTouches)
{
    GetScreenManager().SetScreenSize(2048, 1536);
    Start();
    Call("FlagsForTouch");
    Call("ClearTweens");
    Call("ShowControls");
    EXPECT_EQ("ReplayControls y=-324 0.6 BackOut local=True Self", Text("Tweens"));
    Frames(1);
    const std::string armed = Text("Timer");
    EXPECT_EQ("1", armed.substr(0, 1)) << armed;
    Call("ClearTweens");
    Frames(126);   // 3.97 s after arming
    EXPECT_EQ(armed, Text("Timer"));
    Frames(3);
    EXPECT_EQ("0", Text("Timer").substr(0, 1));
    EXPECT_NE(std::string::npos, Text("Timer").find("shown=0"));
    EXPECT_EQ("ReplayControls y=-504 0.6 BackIn local=True Self", Text("Tweens"));
}

TEST_F(PauseReplay, OtherScreensSlideByHalfTheirHeight)
{
    GetScreenManager().SetScreenSize(1536, 2048);
    Start();
    Call("FlagsForTouch");
    Call("ClearTweens");
    Call("ShowControls");
    EXPECT_EQ("ReplayControls y=-964 0.6 BackOut local=True Self", Text("Tweens"));
}

// One finger above the bottom 160 pixels orbits the follow camera from where the drag began;
// two fingers, or a touch in the band, do not; the distance stays within 0.4 and 5.
TEST_F(PauseReplay, OneFingerOrbitsTheFollowCamera)
{
    Start();
    Call("OrbitDragTable");
    Call("ControlRules");
}

TEST_F(PauseReplay, LinkForwardsContactToTheParentSuspension)
{
    void* with[] = {nullptr};
    bool yes = true;
    with[0] = &yes;
    EXPECT_EQ("", RunManagedMethod(kFixture, "BuildLink", with));
    Call("LinkForwards");
}

TEST_F(PauseReplay, LinkWithoutSuspensionReportsOnceAndForwardsNothing)
{
    ExpectReport reported("Parent link: the parent has no wheel suspension", 1);
    void* with[] = {nullptr};
    bool no = false;
    with[0] = &no;
    EXPECT_EQ("", RunManagedMethod(kFixture, "BuildLink", with));
    Call("LinkWithoutSuspension");
}
} // namespace
