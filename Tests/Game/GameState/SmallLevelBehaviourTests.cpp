// The five small level behaviours inside the script runtime over frames of 1/32 s: the fast-hit
// notice, the second body's parking and launch, the emission levels, the spinning object's start
// and tween, and the view switch.
#include <gtest/gtest.h>
#include "Tests/Game/GameState/LevelWorld.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
const char* const kFixture = "SmallLevelBehaviourTests";

void Call(const char* method) { EXPECT_MANAGED_PASS(kFixture, method); }

class SmallLevelBehaviourTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterTweenEngineComponent(); }

    void TearDown() override
    {
        Call("Clear");
        world.Frame();
    }

    LevelWorld world{1.0 / 32};
};

TEST_F(SmallLevelBehaviourTest, FastHitNotifiesAbove8)
{
    Call("CheckNotifier");
}

TEST_F(SmallLevelBehaviourTest, ParkedBodyFollowsTheMarkerAndTheLaunchedOneLeadsIt)
{
    Call("BuildPose");
    world.Frame();
    Call("CheckLaunched");
}

TEST_F(SmallLevelBehaviourTest, EmissionLevelsAndTheirSprite)
{
    Call("CheckEmission");
}

TEST_F(SmallLevelBehaviourTest, SpinningObjectStartsTheLevelAndTweensForOneSecond)
{
    Call("StartSpinner");
    world.RunFor(1.2);
    Call("CheckSpinnerDone");
}

TEST_F(SmallLevelBehaviourTest, ViewSwitchTurnsProjectorAndCameraOffOnce)
{
    Call("CheckSwitchViews");
}
} // namespace
