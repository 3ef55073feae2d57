// BoneWeight and CompilerRuleAttribute seen from scripts: the fixtures of Managed/SmallRecordTests.cs.
#include <gtest/gtest.h>
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

// Runs each managed fixture for the small record types as a test of its own, so the checks
// themselves live in the C# code and a failure here shows the text of the exception it threw.
TEST(BoneWeightRecord, AccessorsReadTheFieldsInOrder)
{
    EXPECT_MANAGED_PASS("SmallRecordTests", "BoneWeightAccessorsReadTheFieldsInOrder");
}
TEST(BoneWeightRecord, HashMixesShiftedIndicesAndWeightBits)
{
    EXPECT_MANAGED_PASS("SmallRecordTests", "BoneWeightHashMixesShiftedIndicesAndWeightBits");
}
TEST(BoneWeightRecord, EqualityIsExactOnIndicesAndApproximateOnWeights)
{
    EXPECT_MANAGED_PASS("SmallRecordTests", "BoneWeightEqualityIsExactOnIndicesAndApproximateOnWeights");
}
TEST(CompilerRuleAttributeRecord, KeepsTheRuleByName) { EXPECT_MANAGED_PASS("SmallRecordTests", "CompilerRuleKeepsTheRuleByName"); }
