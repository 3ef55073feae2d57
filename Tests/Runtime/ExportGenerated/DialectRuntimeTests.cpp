// The dialect's helpers are managed code only; their fixtures run in the binding tests' runtime.
#include <gtest/gtest.h>
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

TEST(DialectRuntime, WritingPastTheEndGrowsWithNulls) { EXPECT_MANAGED_PASS("DialectTests", "WritingPastTheEndGrowsWithNulls"); }
TEST(DialectRuntime, LengthGrowsAndShrinks) { EXPECT_MANAGED_PASS("DialectTests", "LengthGrowsAndShrinks"); }
TEST(DialectRuntime, BadIndexesThrow) { EXPECT_MANAGED_PASS("DialectTests", "BadIndexesThrow"); }
TEST(DialectRuntime, ConvertToArrayTypes) { EXPECT_MANAGED_PASS("DialectTests", "ConvertToArrayTypes"); }
TEST(DialectRuntime, ToFloatParsesAndChecksTheRange) { EXPECT_MANAGED_PASS("DialectTests", "ToFloatParsesAndChecksTheRange"); }
