// The game's script assemblies inside the script runtime, loaded in the player's order.
#include <gtest/gtest.h>
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

TEST(GameAssemblies, LoadAfterTheEngineWithTheirLiteralTables)
{
    EXPECT_MANAGED_PASS("GameAssemblyTests", "LiteralTablesLoad");
}
