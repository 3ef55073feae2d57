// One wheel of the body inside the script runtime over frames of 1/32 s: touchdown by its ground
// ray, the landing correction that the physics step applies once, the suspension dip and its
// settling, the struts, and the spin while paused.
#include <gtest/gtest.h>
#include "Tests/Game/GameState/LevelWorld.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
const char* const kFixture = "WheelSuspensionTests";

void Call(const char* method) { EXPECT_MANAGED_PASS(kFixture, method); }

template<typename... Args> void Call(const char* method, Args... values)
{
    void* arguments[] = {&values...};
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
}

class WheelSuspensionTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Call("Clear");
        world.Frame();
    }

    void Build(bool front, bool visuals, float height) { Call("Build", front, visuals, height); }

    LevelWorld world{1.0 / 32};
};

TEST_F(WheelSuspensionTest, GroundBeyondTouchdownNeverLandsAndTheSpinDecays)
{
    Build(true, true, 1.3f);
    Call("CheckNeverLands");
}

TEST_F(WheelSuspensionTest, LandingDipsAndCorrectsTheVelocityOnce)
{
    Build(true, true, 1.0f);
    Call("Land");
    Call("CheckLanded");
    world.Frame();
    Call("CheckCorrected", 1.1f, -1.65f);
    world.Frame();
    Call("CheckNoSecondCorrection");
}

// Without the visuals the correction reads the body's velocity of that frame too.
TEST_F(WheelSuspensionTest, WithoutVisualsTheLandingCorrectsByTheFrameVelocity)
{
    Build(true, false, 1.0f);
    Call("Land");
    world.Frame();
    Call("CheckCorrected", 0.7f, -1.05f);
    world.Frame();
    Call("CheckNoSecondCorrection");
}

TEST_F(WheelSuspensionTest, DipIsUndoneNearItsTarget)
{
    Build(true, true, 1.0f);
    Call("CheckSettles");
}

TEST_F(WheelSuspensionTest, WithoutVisualsTheCarrierIsPlacedOnce)
{
    Build(false, false, 1.0f);
    Call("CheckCarrierPlacedOnce");
}

TEST_F(WheelSuspensionTest, MissingGroundEndsTheContact)
{
    Build(true, true, 1.0f);
    Call("CheckLiftOff");
    Build(true, true, 1.0f);
    Call("CheckLoseAndSetContact");
}

TEST_F(WheelSuspensionTest, PausedWheelsTurnByTheRecordedSpin)
{
    Build(true, true, 1.0f);
    Call("CheckPausedSpin");
    Call("Clear");
    Build(false, true, 1.0f);
    Call("CheckPausedSpin");
}

// The level manager turns the wheel per physics tick and the wheel turns per frame: over a
// second of frames at either rate the wheel turns as far as the body rolls.
TEST(WheelSuspensionRolling, TheWheelTurnsWithTheGroundAt30And60FramesASecond)
{
    for (int framesPerSecond : {30, 60})
    {
        LevelWorld world(1.0 / framesPerSecond, 0.02);
        Call("BuildRolling");
        world.Frames(3);
        Call("BeginMeasure");
        for (int i = 0; i < framesPerSecond; i++)
        {
            world.Frame();
            Call("AddFrameTurn");
        }
        Call("CheckTurnMatchesDistance");
        Call("Clear");
        world.Frame();
    }
}

TEST_F(WheelSuspensionTest, RearStrutAngleFollowsItsOffset)
{
    Build(false, true, 1.0f);
    Call("CheckStrutAngles");
}
} // namespace
