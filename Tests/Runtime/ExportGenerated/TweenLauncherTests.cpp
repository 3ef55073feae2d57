// The tween launchers, the kinds that move, scale and turn, and the immediate per-frame steps,
// as the C# fixtures of Managed/TweenLauncherTests.cs drive them over player-loop frames of
// 0.02 s on the virtual clock.
#include <gtest/gtest.h>
#include <cmath>
#include "Tests/TestSupport/ExpectedReports.h"
#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
const char* const kFixture = "TweenLauncherTests";
constexpr float kFrame = 0.02f;

struct Vec3
{
    float x, y, z;
};

struct Rgba
{
    float r, g, b, a;
};

void ExpectColor(Rgba expected, Rgba actual, const char* what)
{
    EXPECT_EQ(expected.r, actual.r) << what;
    EXPECT_EQ(expected.g, actual.g) << what;
    EXPECT_EQ(expected.b, actual.b) << what;
    EXPECT_EQ(expected.a, actual.a) << what;
}

void Frame()
{
    // The frame counts on; the clock takes exactly one frame time, whatever real time passed.
    TimeManager& time = GetTimeManager();
    const double now = time.GetCurTime();
    time.Update();
    time.SetTime(now);
    time.SetTime(now + kFrame);
    DelayedCallManager& calls = GetDelayedCallManager();
    calls.Update(kDelayedCallStartupFrame);
    GetFixedBehaviourManager().Update();
    calls.Update(kDelayedCallFixedStep);
    GetBehaviourManager().Update();
    calls.Update(kDelayedCallDynamicFrame);
    GetLateBehaviourManager().Update();
    calls.Update(kDelayedCallDynamicFrame);
    calls.Update(kDelayedCallEndOfFrame);
}

void Frames(int count)
{
    for (int frame = 0; frame < count; ++frame)
        Frame();
}

class TweenLauncherTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (TestScriptManager().FindScriptByClassName("TweenEngine") != nullptr)
            return;
        MonoClass* klass = mono_class_from_name(TestScriptManager().GetAssemblyImage(4), "", "TweenEngine");
        ASSERT_NE(klass, nullptr);
        TestScriptManager().RegisterScript(CreateMonoScriptForClass(klass));
    }

    // The clock starts again near 0, where float time keeps its precision, and two frames settle
    // it, so that every test's frames are 0.02 s from its first on.
    void SetUp() override
    {
        GetTimeManager().ResetTime();
        Frames(2);
    }

    void TearDown() override { EXPECT_EQ("", RunManagedMethod(kFixture, "DropMover")); }
};

template<typename T> T Result(const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
    MonoObject* boxed = LastManagedResult();
    return boxed != nullptr ? *static_cast<T*>(mono_object_unbox(boxed)) : T();
}

void Call(const char* method, void** arguments = nullptr) { EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method; }

void ExpectVector(Vec3 expected, Vec3 actual, float tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

void ExpectExactly(Vec3 expected, Vec3 actual, const char* what)
{
    EXPECT_EQ(expected.x, actual.x) << what;
    EXPECT_EQ(expected.y, actual.y) << what;
    EXPECT_EQ(expected.z, actual.z) << what;
}

// One critically damped step from rest over one frame with smoothing time t, by hand.
float Damped(float current, float target, float t)
{
    float omega = 2.0f / t;
    float x = omega * kFrame;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = omega * change * kFrame;
    return target + (change + temp) * decay;
}
}

TEST_F(TweenLauncherTest, LaunchersWriteKindVariantEasingAndLeaveTheCallersTable)
{
    EXPECT_MANAGED_PASS(kFixture, "LaunchersWriteKindVariantAndEasing");
    EXPECT_MANAGED_PASS(kFixture, "MoveToExpandsATransform");
    EXPECT_MANAGED_PASS(kFixture, "LaunchEmptyMoveLaunchesANullMove");
    EXPECT_MANAGED_PASS(kFixture, "ColorToLaunchesChildrenFirst");
}

TEST_F(TweenLauncherTest, ValueLaunchPicksTheVariantOrRefuses)
{
    EXPECT_MANAGED_PASS(kFixture, "ValueLaunchChecks");
    ExpectReport type("a value tween runs over Vector2, Vector3, Rect, float or Color values only", 1);
    ExpectReport missing("a value tween needs \"from\", \"to\" and \"onstep\"", 1);
    EXPECT_MANAGED_PASS(kFixture, "ValueLaunchRefuses");
}

TEST_F(TweenLauncherTest, CameraFadeToBeforeAnyFadeLogsOnce)
{
    ExpectReport error("there is no camera fade", 1);
    EXPECT_MANAGED_PASS(kFixture, "CameraFadeToWithoutAFade");
}

// The value form's default curve eases out; the completing frame lands exactly on the end.
TEST_F(TweenLauncherTest, MoveToValueFormEndsExactlyAndDisposes)
{
    Call("LaunchMoveToValueForm");
    Frame();
    EXPECT_EQ(0.0f, Result<float>("X"));
    Frame();
    float early = Result<float>("X");
    EXPECT_GT(early, 2.0f) << "eases out: ahead of linear after a fifth";
    EXPECT_LT(early, 10.0f);
    Frames(6);
    ExpectExactly({10.0f, 0.0f, -4.0f}, Result<Vec3>("Position"), "end");
    EXPECT_EQ(0, Result<int32_t>("Tweens"));
    EXPECT_EQ(0, Result<int32_t>("RegistryCount"));
}

TEST_F(TweenLauncherTest, MoveToWithPaceTakesDistanceOverSpeed)
{
    Call("LaunchPace");
    Frame();
    EXPECT_FLOAT_EQ(5.0f, Result<float>("Duration"));
}

// From 350 the end becomes 370: the object turns 20 degrees forward through 360.
TEST_F(TweenLauncherTest, RotateToTakesTheShorterWay)
{
    Call("LaunchRotateTo");
    Frame();
    EXPECT_FLOAT_EQ(370.0f, Result<Vec3>("EndTarget").y);
    Frame();
    EXPECT_NEAR(354.0f, Result<float>("AngleY"), 1e-3f);
    Frame();
    EXPECT_NEAR(358.0f, Result<float>("AngleY"), 1e-3f);
    Frames(6);
    EXPECT_NEAR(10.0f, Result<float>("AngleY"), 1e-3f);
    EXPECT_EQ(0, Result<int32_t>("Tweens"));
}

// 270 from 0 is a quarter turn backwards: the end angle becomes -90.
TEST_F(TweenLauncherTest, RotateToValueFormTurnsBackwardsToTwoSeventy)
{
    Call("LaunchRotateToValueForm");
    Frame();
    EXPECT_FLOAT_EQ(-90.0f, Result<Vec3>("EndTarget").y);
    Frames(8);
    EXPECT_NEAR(270.0f, Result<float>("AngleY"), 1e-3f);
    EXPECT_EQ(0, Result<int32_t>("Tweens"));
}

// Turned a quarter about y, the object's forward axis is world x: in its own space the offset
// (0, 0, 5) takes it from (1, 0, 0) to (6, 0, 0); in world space to (1, 0, 5).
TEST_F(TweenLauncherTest, MoveByAddsTheOffsetInItsSpaceByIncrements)
{
    for (bool world : {false, true})
    {
        SCOPED_TRACE(world ? "world" : "self");
        void* arguments[] = {&world};
        Call("LaunchMoveBy", arguments);
        Frame();
        Frame();
        Vec3 fifth = Result<Vec3>("Position");
        ExpectVector(world ? Vec3{1.0f, 0.0f, 1.0f} : Vec3{2.0f, 0.0f, 0.0f}, fifth, 1e-4f, "a fifth of the way");
        Frames(7);
        ExpectVector(world ? Vec3{1.0f, 0.0f, 5.0f} : Vec3{6.0f, 0.0f, 0.0f}, Result<Vec3>("Position"), 1e-4f, "end");
        EXPECT_EQ(0, Result<int32_t>("Tweens"));
        Call("DropMover");
    }
}

// The default curve ends at 1 - 2^-10, and the relative steps have no final write of the end:
// the increments add up to that much of the offset.
constexpr float kExpoOutEnd = 0.9990234375f;

TEST_F(TweenLauncherTest, MoveByValueFormAddsItsOffsetOnTheDefaultCurve)
{
    Call("LaunchMoveByValueForm");
    Frames(9);
    ExpectVector({1.0f + kExpoOutEnd, 2.0f + kExpoOutEnd, 3.0f + kExpoOutEnd}, Result<Vec3>("Position"), 1e-5f, "end");
    EXPECT_EQ(0, Result<int32_t>("Tweens"));
}

// Elastic passes the end on its way; the completion's last write is the end itself.
TEST_F(TweenLauncherTest, ScaleToEndsExactlyWhateverTheCurve)
{
    Call("LaunchScaleTo");
    Frames(3);
    EXPECT_GT(Result<Vec3>("Scale").x, 2.0f) << "overshoots on its way";
    Frames(6);
    ExpectExactly({2.0f, 3.0f, 0.5f}, Result<Vec3>("Scale"), "end");
    EXPECT_EQ(0, Result<int32_t>("Tweens"));
}

TEST_F(TweenLauncherTest, ScaleToValueForm)
{
    Call("LaunchScaleToValueForm");
    Frames(9);
    ExpectExactly({3.0f, 1.0f, 2.0f}, Result<Vec3>("Scale"), "end");
}

TEST_F(TweenLauncherTest, ScaleByMultipliesAndScaleAddAdds)
{
    struct Case
    {
        const char* variant;
        Vec3 end;
    } cases[] = {{"by", {2.0f, 6.0f, 2.0f}}, {"add", {1.0f, 4.0f, 1.0f}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.variant);
        void* arguments[] = {ScriptingStringNew(c.variant)};
        Call("LaunchScaleBy", arguments);
        Frame();
        ExpectExactly(c.end, Result<Vec3>("EndTarget"), "end target");
        Frames(8);
        ExpectExactly(c.end, Result<Vec3>("Scale"), "end");
        Call("DropMover");
    }
}

// By counts whole turns, add degrees; neither takes the shorter way.
TEST_F(TweenLauncherTest, RotateByTurnsAndRotateAddDegrees)
{
    struct Case
    {
        const char* variant;
        float y, amount, end;
    } cases[] = {{"by", 0.5f, 180.0f, 180.0f}, {"add", 0.5f, 0.5f, 0.5f}, {"add", 720.0f, 720.0f, 0.0f}, {"by", 0.25f, 90.0f, 90.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.variant) + " " + std::to_string(c.y));
        float y = c.y;
        void* arguments[] = {ScriptingStringNew(c.variant), &y};
        Call("LaunchRotateBy", arguments);
        Frame();
        EXPECT_FLOAT_EQ(c.amount, Result<Vec3>("EndTarget").y - Result<Vec3>("StartTarget").y);
        Frames(8);
        float angle = Result<float>("AngleY");
        EXPECT_NEAR(0.0f, std::remainder(angle - c.end, 360.0f), 1e-2f) << angle;
        EXPECT_EQ(0, Result<int32_t>("Tweens"));
        Call("DropMover");
    }
}

TEST_F(TweenLauncherTest, RotateByValueFormIsAQuarterTurn)
{
    Call("LaunchRotateByValueForm");
    Frames(9);
    EXPECT_NEAR(90.0f * kExpoOutEnd, Result<float>("AngleY"), 1e-3f);
}

TEST_F(TweenLauncherTest, ShakeEndsExactlyAtItsStart)
{
    Call("LaunchShake");
    Frames(3);
    Frames(6);
    ExpectExactly({1.0f, 2.0f, 3.0f}, Result<Vec3>("Position"), "back at the start");
    EXPECT_EQ(0, Result<int32_t>("Tweens"));
}

// On a rigid body the tween steps in the fixed update, leaves the transform where it was and
// hands the move to the body, which makes it in the simulation step.
TEST_F(TweenLauncherTest, OnARigidBodyMovesGoThroughTheBody)
{
    void* move[] = {ScriptingStringNew("move")};
    Call("LaunchOnABody", move);
    EXPECT_TRUE(Result<bool>("Physics"));
    Frame();
    Frame();
    EXPECT_EQ(0.0f, Result<float>("X")) << "the transform is set back";
    Call("StepPhysics");
    EXPECT_NEAR(2.0f, Result<float>("X"), 1e-4f) << "the body made the move";
    Call("DropBody");

    void* rotate[] = {ScriptingStringNew("rotate")};
    Call("LaunchOnABody", rotate);
    Frame();
    Frame();
    EXPECT_NEAR(0.0f, Result<float>("AngleY"), 1e-4f) << "the transform is turned back";
    Call("StepPhysics");
    EXPECT_NEAR(18.0f, Result<float>("AngleY"), 1e-3f) << "the body made the turn";
    Call("DropBody");
}

// On a rigid body the step leaves the transform where it was and the body makes the turn.
TEST_F(TweenLauncherTest, RotateUpdateOnARigidBodyTurnsTheBody)
{
    Frame();
    Call("RotateUpdateOnABody");
    EXPECT_NEAR(40.0f, Result<float>("AngleY"), 1e-3f) << "the transform is left alone";
    Call("StepPhysics");
    EXPECT_NEAR(Damped(40.0f, 0.0f, 0.05f), Result<float>("AngleY"), 1e-3f) << "the body made the turn";
    Call("DropBody");
}

// With a duration of 1 the smoothing time is 0.05 s, as without one; each call starts from rest.
TEST_F(TweenLauncherTest, ScaleUpdateIsOneDampingStepAndConvergesWithoutPassing)
{
    for (bool withDuration : {true, false})
    {
        SCOPED_TRACE(withDuration ? "duration 1" : "no duration");
        Vec3 one{1.0f, 1.0f, 1.0f};
        void* still[] = {&one};
        Call("MakeStill", still);
        Frame();
        ASSERT_NEAR(kFrame, Result<float>("DeltaTime"), 1e-6f);
        void* arguments[] = {&withDuration};
        Call("ScaleUpdateOnce", arguments);
        ExpectVector({Damped(1.0f, 2.0f, 0.05f), Damped(1.0f, 0.0f, 0.05f), 1.0f}, Result<Vec3>("Scale"), 1e-5f, "one step");
        float last = Result<Vec3>("Scale").x;
        for (int frame = 0; frame < 80; ++frame)
        {
            Frame();
            Call("ScaleUpdateOnce", arguments);
            Vec3 scale = Result<Vec3>("Scale");
            ASSERT_LE(scale.x, 2.0f);
            ASSERT_GE(scale.y, 0.0f);
            // From rest every call: the step is the same fraction of what is left.
            EXPECT_NEAR(Damped(last, 2.0f, 0.05f), scale.x, 1e-5f);
            last = scale.x;
        }
        EXPECT_NEAR(2.0f, last, 1e-4f);
        Call("DropMover");
    }
    Vec3 one{1.0f, 1.0f, 1.0f};
    void* still[] = {&one};
    Call("MakeStill", still);
    Frame();
    Call("ScaleUpdateAxes");
    ExpectVector({1.0f, Damped(1.0f, 5.0f, 0.05f), 1.0f}, Result<Vec3>("Scale"), 1e-5f, "only y");
}

TEST_F(TweenLauncherTest, RotateUpdateTurnsTowardItsTarget)
{
    Vec3 one{1.0f, 1.0f, 1.0f};
    void* still[] = {&one};
    Call("MakeStill", still);
    float y = 40.0f;
    void* turn[] = {&y};
    Call("TurnMover", turn);
    Frame();
    bool without = false;
    void* arguments[] = {&without};
    Call("RotateUpdateOnce", arguments);
    EXPECT_NEAR(Damped(40.0f, 0.0f, 0.05f), Result<float>("AngleY"), 1e-3f) << "toward (0, 0, 0)";
    bool with = true;
    void* toward[] = {&with};
    Call("TurnMover", turn);
    Call("RotateUpdateOnce", toward);
    EXPECT_NEAR(Damped(40.0f, 90.0f, 0.05f), Result<float>("AngleY"), 1e-3f) << "toward 90";
}

// Facing first, with the facing time duration x 0.15 x 0.05, toward the point it moves to.
TEST_F(TweenLauncherTest, MoveUpdateFacesWhereItGoes)
{
    Vec3 one{1.0f, 1.0f, 1.0f};
    void* still[] = {&one};
    Call("MakeStill", still);
    float y = 90.0f;
    void* turn[] = {&y};
    Call("TurnMover", turn);
    Frame();
    Call("MoveUpdateOnce");
    float z = Damped(0.0f, 10.0f, 0.05f);
    ExpectVector({0.0f, 0.0f, z}, Result<Vec3>("Position"), 1e-4f, "one step");
    // It faced (0, 0, z) from the origin, world forward, that is 0 from 90.
    EXPECT_NEAR(Damped(90.0f, 0.0f, 0.15f * 0.05f), Result<float>("AngleY"), 1e-3f);
}

TEST_F(TweenLauncherTest, LookUpdateOnlyAxisAndMissingTarget)
{
    Vec3 one{1.0f, 1.0f, 1.0f};
    void* still[] = {&one};
    Call("MakeStill", still);
    Frame();
    Call("LookUpdateOnlyY");
    Vec3 angles = Result<Vec3>("Angles");
    EXPECT_NEAR(0.0f, angles.x, 1e-4f);
    EXPECT_NEAR(0.0f, angles.z, 1e-4f);
    EXPECT_NEAR(Damped(0.0f, 90.0f, 0.15f * 0.05f), angles.y, 1e-3f);
    {
        ExpectReport error("a look step needs a \"lookat\" target", 1);
        Call("LookUpdateWithoutTarget");
    }
    EXPECT_NEAR(angles.y, Result<Vec3>("Angles").y, 1e-5f) << "nothing changed";
}

TEST_F(TweenLauncherTest, FadeUpdateAndWrongTypes)
{
    Vec3 one{1.0f, 1.0f, 1.0f};
    void* still[] = {&one};
    Call("MakeStill", still);
    EXPECT_MANAGED_PASS(kFixture, "FadeUpdateKeepsA");
    EXPECT_MANAGED_PASS(kFixture, "FadeUpdateWithoutOpacity");
    EXPECT_MANAGED_PASS(kFixture, "WrongTypesFailWithInvalidCast");
}

// No clamping: the result passes the target when speed times the frame time is above 1.
TEST_F(TweenLauncherTest, SmoothFloatScalesByTheFrameTime)
{
    Vec3 one{1.0f, 1.0f, 1.0f};
    void* still[] = {&one};
    Call("MakeStill", still);
    for (double step : {0.1, 1.0})
    {
        TimeManager& time = GetTimeManager();
        time.Update();
        time.SetTime(time.GetCurTime() + step);
        float current = 0.0f, target = 10.0f, speed = 2.0f;
        void* arguments[] = {&current, &target, &speed};
        EXPECT_NEAR(step == 0.1 ? 2.0f : 20.0f, Result<float>("SmoothFloatAt", arguments), 1e-4f);
    }
}

TEST_F(TweenLauncherTest, KindNamesMatchBeginningsOfKindAndVariant)
{
    EXPECT_MANAGED_PASS(kFixture, "KindNameMatching");
    EXPECT_MANAGED_PASS(kFixture, "StopWithChildren");
}

TEST_F(TweenLauncherTest, StopAllEmptiesTheRegistryAtOnceAndTheComponentsGoWithTheFrame)
{
    EXPECT_MANAGED_PASS(kFixture, "LaunchOnThree");
    Frame();
    EXPECT_EQ(0, Result<int32_t>("TweensOnThree"));
    Call("DropThree");
}

// Paused 0.3 s into a 1 s start delay: 0.7 s are left, and the resumed delay starts the tween
// when they have passed, however long the pause lasted.
TEST_F(TweenLauncherTest, PauseKeepsWhatIsLeftOfTheStartDelay)
{
    float delay = 1.0f;
    void* arguments[] = {&delay, ScriptingStringNew("none")};
    Call("LaunchDelayed", arguments);
    // The delay starts with the first frame.
    Frames(16);
    Call("PauseMover");
    EXPECT_NEAR(0.7f, Result<float>("DelayLeft"), 1e-5f);
    EXPECT_TRUE(Result<bool>("Paused"));
    Frames(50);
    EXPECT_EQ(0, Result<int32_t>("Begins"));
    Call("ResumeMover");
    EXPECT_FALSE(Result<bool>("Paused"));
    Frames(34);
    EXPECT_EQ(0, Result<int32_t>("Begins")) << "0.68 s into the remaining 0.7 s";
    Frames(2);
    EXPECT_EQ(1, Result<int32_t>("Begins"));
    EXPECT_TRUE(Result<bool>("Running"));
}

TEST_F(TweenLauncherTest, PauseAndResumeInOneFrameLeaveARunningTweenWhereItWas)
{
    float delay = 0.0f;
    void* arguments[] = {&delay, ScriptingStringNew("none")};
    Call("LaunchDelayed", arguments);
    Frames(2);
    EXPECT_NEAR(2.0f, Result<float>("X"), 1e-4f);
    Call("PauseAndResumeAll");
    Frame();
    EXPECT_NEAR(4.0f, Result<float>("X"), 1e-4f);
    EXPECT_EQ(1, Result<int32_t>("Begins"));
}

// A pause after the start delay leaves the delay every repetition waits.
TEST_F(TweenLauncherTest, PausingALoopingTweenKeepsTheDelayOfItsRepetitions)
{
    float delay = 0.1f;
    void* arguments[] = {&delay, ScriptingStringNew("restart")};
    Call("LaunchDelayed", arguments);
    Frames(8);
    ASSERT_TRUE(Result<bool>("Running"));
    Call("PauseMover");
    Frames(5);
    Call("ResumeMover");
    EXPECT_FLOAT_EQ(0.1f, Result<float>("Delay"));
    // The pass ends, then the repetition waits its delay before beginning again.
    Frames(5);
    EXPECT_FALSE(Result<bool>("Running"));
    EXPECT_EQ(1, Result<int32_t>("Begins"));
    Frames(6);
    EXPECT_EQ(2, Result<int32_t>("Begins"));
}

// Paused inside a repetition delay: the repetition coroutine runs on, so resuming starts no
// second delay and the repetition begins once.
TEST_F(TweenLauncherTest, ATweenPausedInARepetitionDelayBeginsOnce)
{
    float delay = 0.1f;
    void* arguments[] = {&delay, ScriptingStringNew("restart")};
    Call("LaunchDelayed", arguments);
    Frames(14);
    ASSERT_FALSE(Result<bool>("Running")) << "inside the repetition delay";
    ASSERT_EQ(1, Result<int32_t>("Begins"));
    Call("PauseMover");
    Frames(10);
    Call("ResumeMover");
    Frames(3);
    EXPECT_EQ(2, Result<int32_t>("Begins"));
    Frames(5);
    EXPECT_EQ(2, Result<int32_t>("Begins"));
}

TEST_F(TweenLauncherTest, ScaleFromJumpsThenTweensBack)
{
    EXPECT_MANAGED_PASS(kFixture, "ScaleFromJumpsAndStoresTheOldScale");
    Frames(9);
    ExpectExactly({1.0f, 1.0f, 1.0f}, Result<Vec3>("Scale"), "back");
    EXPECT_EQ(0, Result<int32_t>("Tweens"));
}

TEST_F(TweenLauncherTest, MoveFromJumpsThenTweensBack)
{
    EXPECT_MANAGED_PASS(kFixture, "MoveFromAxisJumps");
    Frames(9);
    ExpectExactly({1.0f, 2.0f, 3.0f}, Result<Vec3>("Position"), "back");
    Call("DropMover");
    for (bool atLastPoint : {false, true})
    {
        SCOPED_TRACE(atLastPoint ? "at the last point" : "elsewhere");
        void* arguments[] = {&atLastPoint};
        Call("MoveFromPath", arguments);
        Frames(9);
        ExpectVector(atLastPoint ? Vec3{2.0f, 0.0f, 0.0f} : Vec3{0.0f, 5.0f, 0.0f}, Result<Vec3>("Position"), 1e-4f, "back along the path");
        EXPECT_EQ(0, Result<int32_t>("Tweens"));
        Call("DropMover");
    }
}

TEST_F(TweenLauncherTest, RotateFromAndLookFromTurnBack)
{
    EXPECT_MANAGED_PASS(kFixture, "RotateFromJumps");
    Frames(9);
    EXPECT_NEAR(30.0f, Result<float>("AngleY"), 1e-3f);
    Call("DropMover");
    EXPECT_MANAGED_PASS(kFixture, "LookFromOnlyY");
    Frames(9);
    ExpectVector({0.0f, 0.0f, 0.0f}, Result<Vec3>("Angles"), 1e-3f, "back");
}

namespace
{
// An audio manager on the buffer output for the sources the audio kinds drive.
class TweenAudioTest : public TweenLauncherTest
{
protected:
    void SetUp() override
    {
        TweenLauncherTest::SetUp();
        FMOD::KitSettings settings;
        settings.defaultOutput = FMOD_OUTPUTTYPE_BUFFER;
        FMOD::SetKitSettings(settings);
        m_Manager = static_cast<AudioManager*>(ProduceObject(AudioManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Manager);
        SetManagerInContext(kAudioManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
    }

    void TearDown() override
    {
        TweenLauncherTest::TearDown();
        EXPECT_EQ("", RunManagedMethod(kFixture, "DropClip"));
        SetManagerInContext(kAudioManagerSlot, nullptr);
        DestroySingleObject(m_Manager);
        FMOD::SetKitSettings(FMOD::KitSettings());
    }

    AudioManager* m_Manager = nullptr;
};

void MakeSounding(bool withSource)
{
    void* arguments[] = {&withSource};
    Call("MakeSounding", arguments);
}
}

// Linear by default: a fifth of the way after a fifth of the time; the end exactly.
TEST_F(TweenAudioTest, AudioToTweensVolumeAndPitch)
{
    MakeSounding(true);
    Call("LaunchAudioTo");
    Frames(2);
    EXPECT_NEAR(0.8f - 0.6f * 0.2f, Result<float>("Volume"), 1e-4f);
    EXPECT_NEAR(1.2f, Result<float>("Pitch"), 1e-4f);
    Frames(7);
    EXPECT_EQ(0.2f, Result<float>("Volume"));
    EXPECT_EQ(2.0f, Result<float>("Pitch"));
    EXPECT_EQ(0, Result<int32_t>("Tweens"));
}

TEST_F(TweenAudioTest, AudioFromSilencesAtOnceAndReturnsLinearly)
{
    MakeSounding(true);
    EXPECT_MANAGED_PASS(kFixture, "LaunchAudioFrom");
    Frames(2);
    EXPECT_NEAR(0.8f * 0.2f, Result<float>("Volume"), 1e-4f);
    Frames(7);
    EXPECT_EQ(0.8f, Result<float>("Volume"));
}

// Each call and each tween without a source logs once; the tween disposes of itself.
TEST_F(TweenAudioTest, WithoutASourceEachCallLogsOnce)
{
    MakeSounding(false);
    ExpectReport error("an audio tween needs an AudioSource", 2);
    ExpectReport step("an audio step needs an AudioSource", 1);
    EXPECT_MANAGED_PASS(kFixture, "AudioWithoutASource");
    Frames(2);
    EXPECT_EQ(0, Result<int32_t>("Tweens"));
    EXPECT_EQ(0, Result<int32_t>("RegistryCount"));
}

// The audio step damps the volume the angle way, from rest with smoothing time 0.05 s.
TEST_F(TweenAudioTest, AudioUpdateIsOneDampingStep)
{
    MakeSounding(true);
    Frame();
    Call("AudioUpdateSteps");
    EXPECT_NEAR(Damped(0.8f, 0.2f, 0.05f), Result<float>("Volume"), 1e-5f);
    EXPECT_EQ(1.0f, Result<float>("Pitch"));
}

// A 2 s clip at pitch 2 lasts 1 s; the object gets a source that does not play on awake.
TEST_F(TweenAudioTest, SoundLastsTheClipOverThePitch)
{
    MakeSounding(false);
    EXPECT_MANAGED_PASS(kFixture, "LaunchSound");
    Frame();
    EXPECT_FLOAT_EQ(1.0f, Result<float>("Duration"));
    EXPECT_TRUE(Result<bool>("SourceAdded"));
    Frames(52);
    EXPECT_EQ(0, Result<int32_t>("Tweens"));
    EXPECT_TRUE(Result<bool>("SourceAdded")) << "the source stays";
}

TEST_F(TweenLauncherTest, ColorKindEndColours) { EXPECT_MANAGED_PASS(kFixture, "ColorEnds"); }

TEST_F(TweenLauncherTest, ValueVariantsReportTheirEndExactlyLast)
{
    for (const char* variant : {"vector2", "rect", "color"})
    {
        SCOPED_TRACE(variant);
        void* arguments[] = {ScriptingStringNew(variant)};
        Call("LaunchValue", arguments);
        Frames(9);
        EXPECT_EQ(0, Result<int32_t>("Tweens"));
        EXPECT_MANAGED_PASS(kFixture, "CheckLastValue");
        Call("DropMover");
    }
}

// The punch curve is 0 at both ends: position and rotation come back by their increments,
// scale by its absolute write.
TEST_F(TweenLauncherTest, PunchesComeBackToTheStart)
{
    for (const char* variant : {"position", "scale", "rotation"})
    {
        SCOPED_TRACE(variant);
        void* arguments[] = {ScriptingStringNew(variant)};
        Call("LaunchPunch", arguments);
        Frames(3);
        Vec3 moved = std::string(variant) == "position" ? Result<Vec3>("Position")
                     : std::string(variant) == "scale"  ? Result<Vec3>("Scale")
                                                        : Result<Vec3>("Angles");
        Vec3 start = std::string(variant) == "position" ? Vec3{1.0f, 2.0f, 3.0f}
                     : std::string(variant) == "scale"  ? Vec3{1.0f, 1.0f, 1.0f}
                                                        : Vec3{0.0f, 0.0f, 0.0f};
        EXPECT_TRUE(moved.x != start.x || moved.y != start.y) << "displaced on its way";
        Frames(6);
        if (std::string(variant) == "rotation")
            EXPECT_NEAR(0.0f, std::remainder(Result<float>("AngleY"), 360.0f), 1e-3f);
        else
            ExpectVector(start, std::string(variant) == "position" ? Result<Vec3>("Position") : Result<Vec3>("Scale"), 1e-5f, "back");
        EXPECT_EQ(0, Result<int32_t>("Tweens"));
        Call("DropMover");
    }
}

// Toward (10, 10, 0) from the origin: y turns to 90 and x up by 45; only y with onlyaxis.
TEST_F(TweenLauncherTest, LookTurnsTowardItsTarget)
{
    for (bool onlyY : {false, true})
    {
        SCOPED_TRACE(onlyY ? "only y" : "all axes");
        void* arguments[] = {&onlyY};
        Call("LaunchLook", arguments);
        Frame();
        Vec3 end = Result<Vec3>("EndTarget");
        EXPECT_NEAR(90.0f, end.y, 1e-3f);
        EXPECT_NEAR(onlyY ? 0.0f : -45.0f, end.x, 1e-3f);
        Frames(8);
        Vec3 angles = Result<Vec3>("Angles");
        EXPECT_NEAR(90.0f, angles.y, 1e-2f);
        EXPECT_NEAR(onlyY ? 0.0f : 315.0f, angles.x, 1e-2f);
        Call("DropMover");
    }
    {
        ExpectReport error("a look tween needs a \"lookat\" target", 1);
        Call("LaunchLookWithoutTarget");
        Frames(2);
        EXPECT_EQ(0, Result<int32_t>("Tweens"));
        EXPECT_EQ(0, Result<int32_t>("RegistryCount"));
    }
}

// The generator's invalid cast is logged with its stack trace and the tween never runs.
TEST_F(TweenLauncherTest, AWrongTypeFailsTheGenerator)
{
    ExpectReport cast("InvalidCastException", 1);
    Call("LaunchWrongType");
    Frames(6);
    EXPECT_FALSE(Result<bool>("Running"));
    ExpectExactly({0.0f, 0.0f, 0.0f}, Result<Vec3>("Position"), "not moved");
}

// The fade object at the screen's centre in front of everything; a new one only after the old
// one went with the frame.
TEST_F(TweenLauncherTest, CameraFadeAddDepthAndDestroy)
{
    InitScreenManager();
    GetScreenManager().SetScreenSize(480, 320);
    EXPECT_MANAGED_PASS(kFixture, "CameraTextureFillsTheScreen");
    EXPECT_MANAGED_PASS(kFixture, "CameraFadeObject");
    Frame();
    EXPECT_MANAGED_PASS(kFixture, "CameraFadeAfterTheFrame");
    CleanupScreenManager();
}

// The colour kind and the colour step write the object's first colour holder.
TEST_F(TweenLauncherTest, ColorFromJumpsThenTweensBackToTheOldColour)
{
    Call("ColorFromRedClearOnWhite");
    Frames(8);
    ExpectColor({1.0f, 1.0f, 1.0f, 1.0f}, Result<Rgba>("OverlayColor"), "opaque white again");
}

TEST_F(TweenLauncherTest, ColorUpdateStepsTheColouredChildOfAnObjectWithoutColour)
{
    Frame();
    Call("ColorUpdateOverAChild");
    const Rgba color = Result<Rgba>("OverlayColor");
    EXPECT_NEAR(color.r, Damped(0.0f, 1.0f, 0.05f), 1e-6f);
    EXPECT_NEAR(color.b, Damped(0.0f, 1.0f, 0.05f), 1e-6f);
    EXPECT_EQ(color.a, 1.0f);
}

TEST_F(TweenLauncherTest, ColorToTweensALight)
{
    Call("LaunchColorToOnALight");
    Frames(3);
    const Rgba partway = Result<Rgba>("LightColor");
    EXPECT_GT(partway.b, 0.0f);
    EXPECT_LT(partway.b, 1.0f);
    Frames(5);
    ExpectColor({0.0f, 0.0f, 1.0f, 1.0f}, Result<Rgba>("LightColor"), "blue at the end");
}

// A renderer's materials come before a light: each material fades from its own colour.
TEST_F(TweenLauncherTest, ColorToFadesEachMaterialOfARendererAndNotItsLight)
{
    Call("LaunchColorToOnTwoMaterialsBesideALight");
    Frame();
    ASSERT_EQ(2, Result<int32_t>("ColorRows"));
    int32_t rows[] = {0, 1};
    void* first[] = {&rows[0]};
    void* second[] = {&rows[1]};
    ExpectColor({1.0f, 0.0f, 0.0f, 1.0f}, Result<Rgba>("RowStart", first), "first row starts red");
    ExpectColor({0.0f, 1.0f, 0.0f, 1.0f}, Result<Rgba>("RowStart", second), "second row starts green");
    Frames(7);
    ExpectColor({0.0f, 0.0f, 1.0f, 1.0f}, Result<Rgba>("MaterialColor", first), "first material blue");
    ExpectColor({0.0f, 0.0f, 1.0f, 1.0f}, Result<Rgba>("MaterialColor", second), "second material blue");
    ExpectColor({0.0f, 0.0f, 0.0f, 1.0f}, Result<Rgba>("LightColor"), "the light is left alone");
    Call("DropTwoMaterials");
}

// The fade's GUI texture shows a black screen-sized texture, clear at first, and then the
// texture swapped in.
TEST_F(TweenLauncherTest, CameraFadeShowsItsTextureAndSwapsIt)
{
    InitScreenManager();
    GetScreenManager().SetScreenSize(480, 320);
    GUITexture* element = ObjectCast<GUITexture>(LookupObjectByInstanceID(Result<int32_t>("CameraFadeWithNoArguments")));
    ASSERT_NE(element, nullptr);
    Texture2D* black = ObjectCast<Texture2D>(element->GetTexture());
    ASSERT_NE(black, nullptr);
    ASSERT_EQ(black->GetDataWidth(), 480);
    ASSERT_EQ(black->GetDataHeight(), 320);
    // Four bytes a pixel: three colour bytes at 0 and the alpha byte at 255.
    const uint8_t* bytes = black->GetRawImageData();
    ASSERT_NE(bytes, nullptr);
    size_t opaque = 0, dark = 0;
    for (size_t i = 0; i < size_t(480) * 320 * 4; ++i)
    {
        opaque += bytes[i] == 255;
        dark += bytes[i] == 0;
    }
    EXPECT_EQ(opaque, size_t(480) * 320);
    EXPECT_EQ(dark, size_t(480) * 320 * 3);
    const ColorRGBAf color = element->GetColor();
    EXPECT_EQ(color.r, 0.5f);
    EXPECT_EQ(color.g, 0.5f);
    EXPECT_EQ(color.b, 0.5f);
    EXPECT_EQ(color.a, 0.0f);

    const int32_t second = Result<int32_t>("SwapCameraFade");
    ASSERT_NE(element->GetTexture(), nullptr);
    EXPECT_EQ(element->GetTexture()->GetInstanceID(), second);
    Call("DropCameraFade");
    DestroySingleObject(black);
    CleanupScreenManager();
}

// The look-at handling after the updates turns a mover toward its destination.
TEST_F(TweenLauncherTest, AMoveWithAlignWithPathFacesItsDestination)
{
    for (bool align : {false, true})
    {
        SCOPED_TRACE(align ? "aligned" : "not aligned");
        void* arguments[] = {&align};
        Call("LaunchFacingMove", arguments);
        Frames(4);
        float y = Result<float>("AngleY");
        EXPECT_NEAR(align ? 0.0f : 90.0f, std::remainder(y, 360.0f), 0.5f) << y;
        Frames(6);
        ExpectExactly({0.0f, 0.0f, 10.0f}, Result<Vec3>("Position"), "arrived");
        Call("DropMover");
    }
}
