// The rotation integrator on a rig inside the script runtime: one frame of 1/32 s starts it, then
// the fixture steps it frame by frame with the level's statics set between the steps, so loop
// ends fall on whole frames.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Game/GameState/GameTestSupport.h"
#include "Tests/Game/GameState/LevelWorld.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
const char* const kFixture = "RotationDynamicsTests";

void Call(const char* method) { EXPECT_MANAGED_PASS(kFixture, method); }

class RotationDynamicsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Call("Clear");
        world.Frame();
    }

    void Build(const char* missing = "")
    {
        void* arguments[] = {mono_string_new(mono_domain_get(), missing)};
        EXPECT_EQ("", RunManagedMethod(kFixture, "Build", arguments));
        world.Frame();
    }

    void StartRig()
    {
        Build();
        Call("CheckStarted");
    }

    LevelWorld world{1.0 / 32};
};

TEST_F(RotationDynamicsTest, VerticalSwipeWrapsAfter32FramesAndStopsAtTheWrapOnceReleased)
{
    StartRig();
    Call("CheckVerticalSwipe");
}

TEST_F(RotationDynamicsTest, DiagonalManoeuvreWrapsPitchAndRollAt255)
{
    StartRig();
    Call("CheckDiagonal");
}

TEST_F(RotationDynamicsTest, ResidualPitchAbove50DecaysAndLevellingHasDeadBands)
{
    StartRig();
    Call("CheckLevelling");
}

TEST_F(RotationDynamicsTest, StickTableInControlMode2)
{
    StartRig();
    Call("CheckStickTable");
}

TEST_F(RotationDynamicsTest, FlipTableInItsAngleWindows)
{
    StartRig();
    Call("CheckFlips");
}

TEST_F(RotationDynamicsTest, GroundModeFreezesTheRatesAndHandsTheBodyRotationToTheRig)
{
    StartRig();
    Call("CheckGroundMode");
}

TEST_F(RotationDynamicsTest, RecordLineOf47FieldsAlsoWhilePaused)
{
    StartRig();
    Call("CheckRecord");
}

TEST_F(RotationDynamicsTest, MissingFollowTargetFailsEachFrameCall)
{
    Build("PlayerBody");
    Call("CheckMissingObject");
}
// Each rig object left out of the scene in turn: the set-up still finds the others, and every
// frame the engine runs fails on the missing one with the logged null-reference error, before the
// frame's line is added.
TEST_F(RotationDynamicsTest, EachMissingRigObjectFailsEveryFrameWithTheLoggedError)
{
    for (const char* literal : {"rigFollowObjectName", "rigBankObjectName", "rigEulerSourceObjectName", "rigModelObjectName",
                                "rigYawCopyObjectName", "rigYawFollowerObjectName", "rigRecordedObjectName"})
    {
        SCOPED_TRACE(literal);
        const std::string missing = GameLiteral(literal);
        Build(missing.c_str());
        void* arguments[] = {mono_string_new(mono_domain_get(), missing.c_str())};
        EXPECT_EQ("", RunManagedMethod(kFixture, "CheckSetUpWithout", arguments));
        {
            ExpectReport failed("NullReferenceException: Object reference not set to an instance of an object", 3);
            world.Frames(3);
        }
        Call("CheckNothingRecorded");
        Call("Clear");
        world.Frame();
    }
}
} // namespace
