// The character animator over frames of 1/50 s inside the script runtime, on the rider, pivots and
// companion the fixtures build, with the level flags set by the fixtures between the frames: the
// drive, coast and airborne choice, spins, flips, leans and the play history.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Game/GameState/LevelWorld.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
const char* const kFixture = "CharacterAnimatorTests";

void Call(const char* method) { EXPECT_MANAGED_PASS(kFixture, method); }

template<typename... Args> void Call(const char* method, Args... values)
{
    void* arguments[] = {&values...};
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
}

void CallText(const char* method, float angle, bool flag, const char* text)
{
    void* arguments[] = {&angle, &flag, mono_string_new(mono_domain_get(), text)};
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
}

void CallText(const char* method, float angle, const char* text)
{
    void* arguments[] = {&angle, mono_string_new(mono_domain_get(), text)};
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
}

// A text and a value: the text goes as the object itself, the value by pointer.
template<typename T> void CallNamed(const char* method, const char* text, T value)
{
    void* arguments[] = {mono_string_new(mono_domain_get(), text), &value};
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
}

template<typename T> T Result(const char* method)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method)) << method;
    MonoObject* boxed = LastManagedResult();
    return boxed != nullptr ? *static_cast<T*>(mono_object_unbox(boxed)) : T();
}

class CharacterAnimatorTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Call("Clear");
        world.Frame();
    }

    void StartLevel()
    {
        Call("BuildLevel");
        world.Frame();
        Call("CheckStarted");
    }

    LevelWorld world{0.02};
};

TEST_F(CharacterAnimatorTest, WithoutTheBodyOnlyTheMenuLoopPlays)
{
    Call("BuildMenu");
    world.Frame();
    Call("CheckMenu");
    world.Frames(3);
    EXPECT_EQ(0.0f, Result<float>("DriveSpeed"));
}

TEST_F(CharacterAnimatorTest, DriveSpeedIsAFifthOfTheWheelRollUpToFour)
{
    StartLevel();
    const float cases[][2] = {{10, 2}, {25, 4}, {20, 4}, {-3, 0}, {0.5f, 0.1f}};
    for (const auto& c : cases)
    {
        Call("SetWheelRoll", c[0]);
        world.Frame();
        EXPECT_FLOAT_EQ(c[1], Result<float>("DriveSpeed")) << "roll " << c[0];
    }
}

TEST_F(CharacterAnimatorTest, AcceleratingOnTheGroundDrivesAndCoastingStopsAtTheCycleEnd)
{
    StartLevel();
    Call("Accelerate");
    world.Frames(2);
    Call("CheckDriving");
    // The cycle (1 s at speed 2) passes 0.9 within half a second.
    world.RunFor(0.5);
    Call("CheckStoppedDriving");
}

TEST_F(CharacterAnimatorTest, AirbornePoseFadesInHalfASecondAfterLeavingTheGround)
{
    StartLevel();
    Call("LeaveTheGround", false);
    world.RunFor(0.46);
    EXPECT_FALSE(Result<bool>("AirborneStarted"));
    world.RunFor(0.06);
    EXPECT_TRUE(Result<bool>("AirborneStarted"));
    world.Frame();

    // Landing while it loops: it winds down once from 0.9, and the base loop comes back.
    Call("Land");
    world.Frame();
    Call("CheckLanded");
}

TEST_F(CharacterAnimatorTest, AirbornePoseWaitsForASpinStartedMeanwhile)
{
    StartLevel();
    Call("LeaveTheGround", false);
    world.RunFor(0.2);
    Call("LeaveTheGround", true);
    world.RunFor(0.6);
    EXPECT_FALSE(Result<bool>("AirborneStarted"));
}

TEST_F(CharacterAnimatorTest, SpinAGainsFiftyPerFrameUpTo650AndCountsTurnsInItsDirection)
{
    StartLevel();
    Call("StartSpinA", 50.0f, 1.0f);
    for (int frame = 1; frame <= 14; frame++)
    {
        world.Frame();
        Call("CheckSpinAFrame", std::min(50.0f + 50.0f * frame, 650.0f));
    }
    Call("Clear");
    StartLevel();
    // At full speed backwards a turn is counted each time minus the angle passes another 360.
    Call("StartSpinA", 650.0f, -1.0f);
    for (int frame = 0; frame < 90; frame++)
    {
        world.Frame();
        Call("CheckSpinAFrame", 650.0f);
    }
}

TEST_F(CharacterAnimatorTest, SpinAFinishesInBandsPastTheCountedTurns)
{
    StartLevel();
    struct Band
    {
        float angle;
        bool mayFinish;
        const char* pending;
        float step;
    };
    // The speed step below 315 (100 + 50), 250 up to 335, 75 up to 360, then the end.
    const Band bands[] = {{100, false, "", 150}, {320, false, "", 250}, {340, false, "", 75}, {365, false, "", 0}};
    for (const Band& band : bands)
    {
        CallText("SetSpinAFinish", band.angle, band.mayFinish, band.pending);
        world.Frame();
        EXPECT_NEAR(band.step, Result<float>("SpinAStep"), 1e-2f) << "from " << band.angle;
    }
    // In the 250 band a pending event clip goes back; at the end a spin clip also releases the pad.
    CallText("SetSpinAFinish", 320.0f, false, "Event05");
    world.Frame();
    CallNamed("CheckEventEnded", "Event05", false);
    CallText("SetSpinAFinish", 365.0f, true, "Event10");
    world.Frame();
    Call("CheckSpinAReset");
    CallNamed("CheckEventEnded", "Event10", true);
}

TEST_F(CharacterAnimatorTest, SpinBGainsAHundredPerFrameUpTo800AndFinishesInItsBands)
{
    StartLevel();
    Call("StartSpinB", 100.0f);
    for (int frame = 1; frame <= 9; frame++)
    {
        world.Frame();
        EXPECT_EQ(std::min(100.0f + 100.0f * frame, 800.0f), Result<float>("SpinBSpeed")) << "frame " << frame;
    }
    const float bands[][2] = {{100, 400}, {220, 400}, {340, 125}};
    // Below 210 the speed step (300 + 100), 400 up to 330, 125 up to 360.
    const float steps[] = {400, 400, 125};
    for (int i = 0; i < 3; i++)
    {
        CallText("SetSpinBFinish", bands[i][0], "");
        world.Frame();
        EXPECT_NEAR(steps[i], Result<float>("SpinBStep"), 1e-2f) << "from " << bands[i][0];
    }
    CallText("SetSpinBFinish", 220.0f, "Event05");
    world.Frame();
    CallNamed("CheckEventEnded", "Event05", false);
    CallText("SetSpinBFinish", 365.0f, "Event11");
    world.Frame();
    Call("CheckSpinBReset");
    CallNamed("CheckEventEnded", "Event11", true);
}

TEST_F(CharacterAnimatorTest, FlipAFollowsItsClipFromOneTo45Degrees)
{
    StartLevel();
    Call("StartFlipA");
    world.Frames(2);
    Call("CheckFlipA");
    world.Frame();
    Call("CheckFlipAFollowsTheClip");
}

TEST_F(CharacterAnimatorTest, LeansPlayBeyondHalfADegreeAndStopAtTimeZeroWithin)
{
    StartLevel();
    Call("SetLean", -10.0f);
    world.Frame();
    CallNamed("CheckLean", "LeanLeft", 10.0f / 42.0f);
    Call("SetLean", 10.5f);
    world.Frame();
    CallNamed("CheckLean", "LeanRight", 0.25f);
    for (float lean : {0.5f, -0.5f, 0.2f})
    {
        Call("SetLean", lean);
        world.Frame();
        CallNamed("CheckLean", "", 0.0f);
    }
}

TEST_F(CharacterAnimatorTest, PlayHistoryKeepsTheLastThreeNamesAndNothingWhilePaused)
{
    StartLevel();
    Call("PlayHistory");
}
} // namespace
