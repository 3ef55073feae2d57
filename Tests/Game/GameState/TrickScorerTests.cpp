// The trick scorer on a body inside the script runtime: one frame of 1/30 s starts it, then the
// fixture steps it frame by frame with the rates and the level's flags set between the steps.
#include <gtest/gtest.h>
#include "Tests/Game/GameState/LevelWorld.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
const char* const kFixture = "TrickScorerTests";

void Call(const char* method) { EXPECT_MANAGED_PASS(kFixture, method); }

class TrickScorerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Call("Build");
        world.Frame();
        Call("CheckStarted");
    }

    void TearDown() override
    {
        Call("Clear");
        world.Frame();
    }

    LevelWorld world{1.0 / 30};
};

TEST_F(TrickScorerTest, ResetCentresTheWindowsSetsTheFactorsAndEmptiesEveryText) { Call("CheckReset"); }

TEST_F(TrickScorerTest, SpinsAreCreditedPast90AndThen270OneStepAFrame) { Call("CheckSpins"); }

TEST_F(TrickScorerTest, FlipsPast210And570WithCountPrefixesAndNoneDuringADiagonalManoeuvre) { Call("CheckFlips"); }

TEST_F(TrickScorerTest, DiagonalRollsGive1440AndStartTheFlipsAgain) { Call("CheckDiagonals"); }

TEST_F(TrickScorerTest, TimeBonusIs7PointsAFrameAndTheTextJoinsItsPartsInOrder) { Call("CheckBonusAndText"); }

TEST_F(TrickScorerTest, NothingCountsOutsideAnArmedPhase) { Call("CheckGuard"); }

TEST_F(TrickScorerTest, AttitudeWindowsRaiseTheirFlagsAlsoAcrossTheYawSeam) { Call("CheckWindows"); }
}   // namespace
