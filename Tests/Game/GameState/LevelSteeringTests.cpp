// The level's steering and forces, its repeated state refresh and the chase camera inside the
// script runtime, on a level world with the physics kit and frames of 1/50 s (one physics tick
// each). Tilt comes from the accelerometer samples the fixture sets; the heads-up display's touch
// values and flags are written by the fixture as the display would write them.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Platform/iPhoneInputImpl.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Game/GameState/LevelWorld.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
const char* kFixture = "LevelSteeringTests";
const float kTick = 0.02f;

// Shared by all tests of the process and only ever increased, so every sample carries a later time
// than the one before, even across tests.
double g_SampleTime = 1.0;

// Drops the samples held so far before adding the new one, so that the tilt a script reads comes
// from this sample alone.
void SteerNative_SetAcceleration(float x, float y, float z)
{
    g_SampleTime += kTick;
    ClearAcceleration();
    AddAccelerometerSample(x, y, z, g_SampleTime);
}

void RegisterNatives()
{
    // The runtime binds by this name, so namespace, class and method must match the managed
    // declaration, and the C++ function must keep its three float parameters and void return.
    mono_add_internal_call("BindingTests.SteerNative::SetAcceleration", reinterpret_cast<const void*>(&SteerNative_SetAcceleration));
}
BindingTestNatives g_SteerNatives(&RegisterNatives);

class LevelSteering : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterTweenEngineComponent(); }
    // Clear and one more frame run while the world still exists; the world is a plain member and
    // is destroyed with the fixture afterwards.
    void TearDown() override
    {
        EXPECT_MANAGED_PASS(kFixture, "Clear");
        world.Frame();
    }

    float Float(const char* method)
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, method)) << method;
        MonoObject* result = LastManagedResult();
        // -1000 lies far from the values tested here, whereas -1 is a legitimate sideways speed in
        // the brake and grip cases.
        return result != nullptr ? *reinterpret_cast<float*>(mono_object_unbox(result)) : -1000.0f;
    }

    std::string Text(const char* method)
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, method)) << method;
        MonoObject* result = LastManagedResult();
        return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : std::string("<none>");
    }

    std::string Text(const char* method, float a)
    {
        // The runtime takes value-type arguments as pointers to them, so the array holds addresses
        // of the parameters, which live until the call returns.
        void* arguments[] = {&a};
        EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
        MonoObject* result = LastManagedResult();
        return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : std::string("<none>");
    }

    void Call(const char* method, float a, float b)
    {
        void* arguments[] = {&a, &b};
        EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
    }

    void Call(const char* method, float a)
    {
        void* arguments[] = {&a};
        EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
    }

    void CallFlag(const char* method, bool value)
    {
        void* arguments[] = {&value};
        EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
    }

    LevelWorld world{kTick};
};
} // namespace

TEST_F(LevelSteering, TiltAndTouchBecomeSteeringValuesWithDeadZonesAndTheAccelerateAndBrakeFlags)
{
    EXPECT_MANAGED_PASS(kFixture, "SteeringFromTiltAndTouch");
}

TEST_F(LevelSteering, TheStickPicksTheFirstMatchingDirectionOfItsSchemeInTheAir)
{
    EXPECT_MANAGED_PASS(kFixture, "DirectionGesturesInTheAir");
}

TEST_F(LevelSteering, OnTheGroundTheBodyTurnsAboutAPointBesideItAndLeansButNeverByAZeroDivisor)
{
    EXPECT_MANAGED_PASS(kFixture, "TurningAndLeaningOnTheGround");
}

TEST_F(LevelSteering, TheRefreshWritesTheClockTheGaugeStepAndTheSpeedParticles)
{
    EXPECT_MANAGED_PASS(kFixture, "LevelStateRefresh");
}

TEST_F(LevelSteering, ThrustBrakeGripDragAndThePushEachMoveTheBodyByTheirForceInOneTick)
{
    // Accelerate: 600 x 1.5 x dt x mass, so 600 x 1.5 x dt x dt of speed.
    EXPECT_MANAGED_PASS(kFixture, "ThrustTickBegins");
    world.Frame();
    // The force already contains dt and the tick multiplies by dt again while the mass cancels
    // out: 600 x 1.5 x 0.02 x 0.02 = 0.36.
    EXPECT_NEAR(600 * 1.5f * kTick * kTick, Float("ForwardSpeed"), 1e-4f);
    EXPECT_MANAGED_PASS(kFixture, "Clear");

    // Brake -900 above z 0.05; the sideways grip -800 only while -4 < z < 4.
    struct Case
    {
        float forward, sideways, forwardAfter, sidewaysAfter;
    };
    // Braking takes 900 x 0.0004 = 0.36 off the forward speed, and grip takes 0.32 off the
    // sideways speed towards zero: 3 becomes 2.64 and 1 becomes 0.68. At 10 and at exactly 4 there
    // is no grip, as the limit is exclusive. Rolling backwards at -3.9, the brake is the weaker
    // 300 and gives -3.78.
    const Case cases[] = {
        {3, 1, 3 - 900 * kTick * kTick, 1 - 800 * kTick * kTick},
        {10, 1, 10 - 900 * kTick * kTick, 1},
        {4, -1, 4 - 900 * kTick * kTick, -1},
        {-3.9f, -1, -3.9f + 300 * kTick * kTick, -1 + 800 * kTick * kTick},
    };
    for (const Case& c : cases)
    {
        Call("BrakeAndGrip", c.forward, c.sideways);
        world.Frame();
        EXPECT_NEAR(c.forwardAfter, Float("ForwardSpeed"), 1e-4f) << c.forward << " " << c.sideways;
        EXPECT_NEAR(c.sidewaysAfter, Float("SidewaysSpeed"), 1e-4f) << c.forward << " " << c.sideways;
        EXPECT_MANAGED_PASS(kFixture, "Clear");
    }

    // Drag in the air: 1.5 x -10 x |10| x dt x mass.
    Call("DragOnly", 10);
    world.Frame();
    // Drag grows with the square of the speed: 1.5 x 100 x 0.0004 = 0.06, so 10 becomes 9.94.
    EXPECT_NEAR(10 - 1.5f * 100 * kTick * kTick, Float("ForwardSpeed"), 1e-4f);
    EXPECT_MANAGED_PASS(kFixture, "Clear");

    // The push: 380 up and 180 forward x 1.25 x mass, without dt.
    EXPECT_MANAGED_PASS(kFixture, "ExtraPush");
    world.Frame();
    // With no dt in the force only the tick's own factor remains: 380 x 1.25 x 0.02 = 9.5 upwards
    // and 180 x 1.25 x 0.02 = 4.5 forward.
    EXPECT_NEAR(380 * 1.25f * kTick, Float("UpwardSpeed"), 1e-3f);
    EXPECT_NEAR(180 * 1.25f * kTick, Float("ForwardSpeed"), 1e-3f);
}

TEST_F(LevelSteering, FullTiltTurnsTheAcceleratingBodyEveryTick)
{
    EXPECT_MANAGED_PASS(kFixture, "TiltTurnBegins");
    world.Frames(10);
    // At the start the turn rate is 0.9 (plus 0.05 z): about a degree per tick.
    const float yaw = Float("BodyYaw");
    // 57.2957802 turns radians into degrees. Ten ticks at 0.9 make about 10.3 degrees and at 1.0
    // about 11.5; the yaw lies between them because the rate rises with the forward speed.
    EXPECT_GT(yaw, 10 * 0.9f * 57.2957802f * kTick);
    EXPECT_LT(yaw, 10 * 1.0f * 57.2957802f * kTick);
    EXPECT_GT(Float("ForwardSpeed"), 0.3f);
}

TEST_F(LevelSteering, ACountdownRunsOutEndsTheRunAndCountingUpAddsOneSecondPerTickAtMost)
{
    EXPECT_MANAGED_PASS(kFixture, "CountdownBegins");
    world.Frames(2);   // 5 - 2 - 2 = 1 hundredth
    EXPECT_EQ("1 True False False", Text("ClockState"));
    world.Frame();
    // The third tick would take 1 to -1; the clock stops at 0 instead, and the flags show the end
    // of the run.
    EXPECT_EQ("0 False True True", Text("ClockState"));
    EXPECT_MANAGED_PASS(kFixture, "Clear");

    EXPECT_MANAGED_PASS(kFixture, "CountUpBegins");   // 59.50 s
    world.Frames(25);                                 // 60.00: not beyond (1 + 59) x 100 yet
    EXPECT_EQ("0 59 6000", Text("ClockParts"));
    world.Frame();
    // At 6002 the seconds step to 60, but the minute waits until they exceed 60. Fifty more ticks
    // add 100 hundredths: 6102 is beyond 61 x 100, the seconds become 61 and the minute 1. The
    // seconds keep counting past 60 and do not restart with the minute.
    EXPECT_EQ("0 60 6002", Text("ClockParts"));   // 60 is not beyond (1 + 0) x 60
    world.Frames(50);
    EXPECT_EQ("1 61 6102", Text("ClockParts"));
}

TEST_F(LevelSteering, TheChaseRigRisesInTheAirPullsBackWithSpeedTurnsToTheFixedViewAndOrbitsAfterTheRun)
{
    EXPECT_MANAGED_PASS(kFixture, "MakeRig");
    world.Frame();
    EXPECT_MANAGED_PASS(kFixture, "RigPlayRates");
    // The trailing space in the pattern keeps a longer number that begins with 1 from matching.
    EXPECT_EQ(std::string::npos, Text("RigState").find("yawRate 1 ")) << Text("RigState");

    CallFlag("RigAirborne", true);
    world.Frames(30);
    EXPECT_NEAR(2.5f, Float("RigHeightOffset"), 1e-4f);
    CallFlag("RigAirborne", false);
    world.Frames(10);
    EXPECT_NEAR(2.0f, Float("RigHeightOffset"), 1e-4f);

    Call("RigSpeed", 20);
    world.Frame();
    EXPECT_FLOAT_EQ(4.5f, Float("RigPullTarget"));
    Call("RigSpeed", 5);
    world.Frame();
    EXPECT_FLOAT_EQ(2.0f, Float("RigPullTarget"));

    Call("BodyTurn", 30);
    EXPECT_MANAGED_PASS(kFixture, "RigFixedView");
    // The yaw approaches its target gradually: 3 s bring it within half a degree, while the target
    // itself is exact at once.
    world.Frames(150);
    EXPECT_FLOAT_EQ(75, Float("RigTargetYaw"));
    EXPECT_NEAR(75, Float("RigYaw"), 0.5f);

    EXPECT_MANAGED_PASS(kFixture, "RigFreeView");
    EXPECT_MANAGED_PASS(kFixture, "RigRunEnded");
    world.Frames(10);
    // After the run: a degree more of orbit per frame, behind the body's yaw by 160 and the orbit.
    EXPECT_FLOAT_EQ(10, Float("RigOrbitStep"));
    // The target is 30 - 160 - 9 = -139: the tenth frame still uses the nine degrees gained before
    // its own step, although the orbit already reads 10. Adding 360 to both sides does not change
    // the comparison.
    EXPECT_NEAR(30 - 169 + 360, Float("RigTargetYaw") + 360, 1e-3f);
    const std::string state = Text("RigState");
    EXPECT_NE(std::string::npos, state.find("yawRate 0.5 ")) << state;
}

TEST_F(LevelSteering, TheProbeRequestsOneRespawnWhileSteeringIsLive)
{
    EXPECT_MANAGED_PASS(kFixture, "ProbeRequestsRespawnOnce");
}

TEST_F(LevelSteering, RollIsPublishedSignedOnTheGroundAndDampedInTheAir)
{
    EXPECT_MANAGED_PASS(kFixture, "BodyAnglesWrap");
}

// The checks at 3.9 s and 4.1 s bracket the four seconds. The text holds two state flags and the
// animation calls recorded so far, so entering adds one pair of calls, staying adds none, and
// leaving at 0.3 appends the second pair.
TEST_F(LevelSteering, FourSecondsOfStandingStillEnterTheIdleStateAndMovingOnLeavesIt)
{
    EXPECT_MANAGED_PASS(kFixture, "StandstillBegins");
    world.RunFor(3.9);
    EXPECT_EQ("False True ", Text("StandstillStep", 0.05f));
    world.RunFor(0.2);
    const std::string idle = "set2 Idle 0 | clip7 Idle 8 0.3";
    EXPECT_EQ("True False " + idle, Text("StandstillStep", 0.05f));
    EXPECT_EQ("True False " + idle, Text("StandstillStep", 0.2f)) << "0.2 is not beyond 0.2";
    EXPECT_EQ("False False " + idle + " | set2 Idle 1 | clip5 Idle 1 -2", Text("StandstillStep", 0.3f));
}

// The respawn point lags one sample behind. The first step samples x = 1, the step at 1 s is too
// early and x = 2 is ignored, and at 2.1 s x = 3 becomes the sample while the old sample, x = 1,
// moves into the point.
TEST_F(LevelSteering, TheRespawnPointIsSampledEveryTwoSecondsOnTheGround)
{
    EXPECT_EQ("sample (1.00, 1.80, 0.00) point (0.00, 0.00, 0.00)", Text("RespawnStep", 1));
    world.RunFor(1.0);
    EXPECT_EQ("sample (1.00, 1.80, 0.00) point (0.00, 0.00, 0.00)", Text("RespawnStep", 2));
    world.RunFor(1.1);
    EXPECT_EQ("sample (3.00, 1.80, 0.00) point (1.00, 1.80, 0.00)", Text("RespawnStep", 3));
}
