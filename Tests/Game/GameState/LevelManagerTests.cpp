// The level manager's small operations inside the script runtime: number labels, the run clock,
// the body and view switches, the device objects and the result panel's tween, on a level world
// with the physics kit and frames of 1/50 s.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Game/GameState/LevelWorld.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Each test hands its checks to a managed method and passes when that method does, except the
// tween test, which compares positions read back between stretches of frames. The tween component
// is registered once, before the first test, while every test gets its own world; TearDown clears
// the managed side and steps one more frame while that world still exists.
class LevelManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterTweenEngineComponent(); }
    void TearDown() override
    {
        EXPECT_MANAGED_PASS("LevelManagerTests", "Clear");
        world.Frame();
    }
    LevelWorld world{0.02};
};

TEST_F(LevelManagerTest, NumberLabelsShowEveryGroupWithOneSeparatorInEveryCulture)
{
    EXPECT_MANAGED_PASS("LevelManagerTests", "BuildTextGroupsEveryThousand");
}

TEST_F(LevelManagerTest, TheRunClockStartsAtTheChosenLimitOrAtZero)
{
    EXPECT_MANAGED_PASS("LevelManagerTests", "RunClockFollowsTheRunChoice");
}

TEST_F(LevelManagerTest, OperationsKeepTheirSlotOrderAndTheMachineryItsDefaults)
{
    EXPECT_MANAGED_PASS("LevelManagerTests", "SlotsAndDefaults");
}

TEST_F(LevelManagerTest, BodyIsFrozenAndReleasedUnlessHeld)
{
    EXPECT_MANAGED_PASS("LevelManagerTests", "FreezeAndReleaseTheBody");
}

TEST_F(LevelManagerTest, ViewProjectorsAndCamerasSwitchTogether)
{
    EXPECT_MANAGED_PASS("LevelManagerTests", "ViewsSwitchTogether");
    // Runs in the same world with no Clear between, so it starts from whatever the view switch
    // left.
    EXPECT_MANAGED_PASS("LevelManagerTests", "LevelEmissionLightsTheTrails");
}

TEST_F(LevelManagerTest, DeviceObjectsFollowTheControlSetting)
{
    EXPECT_MANAGED_PASS("LevelManagerTests", "DeviceObjectsFollowTheControl");
}

std::string PanelPosition()
{
    // ASSERT cannot be used in a function that returns a value, so a failure is only recorded
    // here.
    EXPECT_EQ("", RunManagedMethod("LevelManagerTests", "ResultPanelPosition"));
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}

TEST_F(LevelManagerTest, ResultPanelMovesToItsPlaceInEightTenthsOfASecond)
{
    EXPECT_MANAGED_PASS("LevelManagerTests", "StartResultPanelTween");
    // 20 frames of 0.02 s, half of the 0.8 s move.
    world.RunFor(0.4);
    EXPECT_NE("3 -150", PanelPosition());
    // Now 0.9 s in all, five frames past the end.
    world.RunFor(0.5);
    EXPECT_EQ("3 -150", PanelPosition());
}
} // namespace
