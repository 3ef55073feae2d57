// Computer-driven opponents inside the script runtime, on a flat course with the physics kit and
// frames of 1/50 s (one physics step each): the rig each builds from its number and the resource
// table, the thrust, landing, waypoints, finish braking and result states, the pitch counter and
// the reset routine.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Game/GameState/LevelWorld.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
const char* const kFixture = "AnimatedPhysicsBodyTests";

template<typename... Args> void Call(const char* method, Args... values)
{
    void* arguments[] = {&values..., nullptr};
    EXPECT_EQ("", RunManagedMethod(kFixture, method, sizeof...(Args) > 0 ? arguments : nullptr)) << method;
}

template<typename T, typename... Args> T Result(const char* method, Args... values)
{
    void* arguments[] = {&values..., nullptr};
    EXPECT_EQ("", RunManagedMethod(kFixture, method, sizeof...(Args) > 0 ? arguments : nullptr)) << method;
    MonoObject* boxed = LastManagedResult();
    return boxed != nullptr ? *static_cast<T*>(mono_object_unbox(boxed)) : T();
}

std::string Text(const char* method, int n)
{
    void* arguments[] = {&n};
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}

void CheckResult(int n, const char* state)
{
    void* arguments[] = {&n, mono_string_new(mono_domain_get(), state)};
    EXPECT_EQ("", RunManagedMethod(kFixture, "CheckResult", arguments)) << n << " " << state;
}

void AddOpponent(int n, float x, const std::vector<float>& waypointXZ)
{
    MonoArray* points = mono_array_new(mono_domain_get(), mono_get_single_class(), waypointXZ.size());
    for (size_t i = 0; i < waypointXZ.size(); i++)
        mono_array_set(points, float, i, waypointXZ[i]);
    void* arguments[] = {&n, &x, points};
    EXPECT_EQ("", RunManagedMethod(kFixture, "AddOpponent", arguments));
}

class AnimatedPhysicsBodyTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Call("Clear");
        world.Frame();
    }

    // Frames until the opponent's set-up has ended (n x 0.2 s).
    void WaitReady(int n)
    {
        for (int i = 0; i < 100 && !Result<bool>("Ready", n); i++)
            world.Frame();
        ASSERT_TRUE(Result<bool>("Ready", n));
    }

    LevelWorld world{0.02};
};

TEST_F(AnimatedPhysicsBodyTest, OpponentThreeLoadsTheModelOfItsChoiceAfterSixTenthsOfASecond)
{
    struct Case
    {
        float choice;
        int model;
        bool even;
    };
    // A choice of 0 or above 8 falls back to the opponent's own number and is stored.
    const Case cases[] = {{0, 3, false}, {6, 6, true}, {9, 3, false}, {8, 8, true}};
    for (const Case& c : cases)
    {
        Call("BuildCourse", 2.0f);
        AddOpponent(3, 0, {0, 40, 0, 80});
        Call("SetChoice", 3, c.choice);
        world.RunFor(0.5);
        EXPECT_FALSE(Result<bool>("Ready", 3)) << "set-up waits n x 0.2 s";
        world.RunFor(0.14);
        EXPECT_TRUE(Result<bool>("Ready", 3));
        Call("CheckRig", 3, c.model, c.even, 2.0f);
        Call("Clear");
        world.Frame();
    }
    Call("CheckThrustRule");
}

TEST_F(AnimatedPhysicsBodyTest, TheLongVehicleStretchesTheFrameEnds)
{
    Call("BuildCourse", 0.0f);
    Call("SetLongVehicle");
    AddOpponent(1, 0, {0, 40});
    WaitReady(1);
    Call("CheckRig", 1, 1, false, 0.0f);
    Call("CheckFrameEnds", 1);
}

TEST_F(AnimatedPhysicsBodyTest, AnOpponentNumberOutsideOneToFourLoadsNoModel)
{
    Call("BuildCourse", 0.0f);
    ExpectReport refused("Opponent 5 has no model choice", 1);
    AddOpponent(5, 0, {0, 40});
    world.RunFor(1.5);
    EXPECT_FALSE(Result<bool>("Ready", 5));
}

TEST_F(AnimatedPhysicsBodyTest, OpponentsDriveAFlatCourseAndOnlyTheFirstFinisherTakesTheWinningResult)
{
    Call("BuildCourse", 1.0f);
    // Opponent 1 (an odd model) on a short course with a turn, opponent 2 (an even one, the last
    // set up) on a longer straight one.
    AddOpponent(1, -10, {-10, 30, -2, 60});
    AddOpponent(2, 10, {10, 40, 10, 80, 10, 120});
    Call("SetChoice", 1, 1.0f);
    Call("SetChoice", 2, 2.0f);
    WaitReady(2);
    // Play begins with the bodies in the air; the landing gives them a fresh thrust and dust.
    Call("StartPlay");
    world.RunFor(0.4);
    Call("CheckLanded", 1);
    Call("CheckLanded", 2);

    // While it is above 0 the boost falls by 1 a frame.
    float boost = Result<float>("Boost", 2);
    world.Frames(3);
    for (int i = 0; i < 3; i++)
        boost = boost > 0 ? boost - 1 : boost;
    EXPECT_FLOAT_EQ(boost, Result<float>("Boost", 2));
    world.RunFor(1.5);
    Call("CheckDriving", 1);
    Call("CheckDriving", 2);

    for (int i = 0; i < 1000 && !Result<bool>("Finished", 1); i++)
        world.Frame();
    ASSERT_TRUE(Result<bool>("Finished", 1));
    EXPECT_FALSE(Result<bool>("Finished", 2));
    EXPECT_EQ(1, Result<int>("Waypoint", 1));
    world.Frames(15);
    CheckResult(1, "ResultA");
    for (int i = 0; i < 1000 && !Result<bool>("Finished", 2); i++)
        world.Frame();
    ASSERT_TRUE(Result<bool>("Finished", 2));
    world.Frames(15);
    CheckResult(2, "ResultC");

    // After the finish the bodies brake to a halt.
    world.RunFor(4);
    EXPECT_LT(Result<float>("Speed", 1), 1.0f);
    EXPECT_LT(Result<float>("Speed", 2), 1.0f);
}

TEST_F(AnimatedPhysicsBodyTest, AFinishedOpponentBrakesOnlyBeyondAFiveHundredthsDeadZone)
{
    Call("BuildCourse", 0.0f);
    AddOpponent(1, 0, {0, 40});
    WaitReady(1);
    Call("StartPlay");
    Call("FloatFinished", 1, -0.2f, 0.03f);
    // The force of one frame acts in the next frame's physics step: 800 per unit mass sideways,
    // scaled by the frame time, over one step of 0.02 s; nothing forward.
    world.Frames(2);
    EXPECT_EQ("0.3200 0.0000", Text("VelocityChange", 1));
}

TEST_F(AnimatedPhysicsBodyTest, ThePitchPivotCountersTheBodysPitch)
{
    Call("CheckSignedPitchTable");
    Call("BuildCourse", 0.0f);
    AddOpponent(1, 0, {0, 40});
    WaitReady(1);
    Call("StartPlay");
    Call("HoldPitch", 1, 350.0f);
    world.Frame();
    Call("CheckPitch", 1, -10.0f);
}

TEST_F(AnimatedPhysicsBodyTest, TheTurnOffsetIsTheShortWayRoundAcrossNorth) { Call("CheckTurnOffsetTable"); }

TEST_F(AnimatedPhysicsBodyTest, TheResetRoutineReturnsToTheStartAirborneAtWaypointZero)
{
    Call("BuildCourse", 0.0f);
    AddOpponent(1, 0, {0, 30, 0, 40});
    WaitReady(1);
    Call("StartPlay");
    world.RunFor(3);
    EXPECT_EQ(1, Result<int>("Waypoint", 1));
    Call("Reset", 1);
    world.Frame();
    EXPECT_FALSE(Result<bool>("Ready", 1));
    WaitReady(1);
    Call("CheckBackAtStart", 1);
}
} // namespace
