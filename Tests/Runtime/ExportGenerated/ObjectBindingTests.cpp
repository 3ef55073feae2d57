#include <gtest/gtest.h>
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

TEST(ObjectBindings, NameIsReadAndWrittenThroughTheEngine) { EXPECT_MANAGED_PASS("ObjectTests", "NameIsReadAndWrittenThroughTheEngine"); }
TEST(ObjectBindings, DestroyedObjectBehavesAsNull) { EXPECT_MANAGED_PASS("ObjectTests", "DestroyedObjectBehavesAsNull"); }
