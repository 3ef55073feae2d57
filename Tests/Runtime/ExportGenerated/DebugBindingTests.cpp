// VeltaEngine.Debug and VeltaLogWriter seen from scripts: the reports of Managed/DebugTests.cs
// with their modes and context IDs, and the console text.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Runs managed logging methods while a capture collects the reports they raise, then checks
// message, mode, context ID and script position from the native side. The managed method returns
// the context's instance ID as a boxed int, which ResultID unboxes from the last managed result.
// Read it after a successful run and before another managed call replaces that result.
int32_t ResultID() { return *static_cast<int32_t*>(mono_object_unbox(LastManagedResult())); }
}

TEST(DebugBindings, LevelsGiveTheirModesAndTheContextsInstanceID)
{
    // Plain messages are not errors or warnings: only the other three are expected.
    ExpectReport warned("warned"), failed("failed"), five("level five");
    ScriptingReportCapture capture;
    ASSERT_EQ("", RunManagedMethod("DebugTests", "LogEveryLevel"));
    const int32_t id = ResultID();
    // Zero is what the last row expects for a call without a context, so a zero ID here would make
    // the two cases indistinguishable.
    ASSERT_NE(id, 0);
    // Each report names the script's file and the line of its call (the reflected call's last line).
    struct Case { const char* message; uint32_t mode; int32_t instanceID; int line; };
    // The line numbers are tied to DebugTests.cs: adding a line above a log call there shifts the
    // rows from that call on.
    const Case cases[] = { { "plain", 0x4400, id, 15 }, { "warned", 0x4200, id, 16 }, { "failed", 0x4100, id, 17 },
                           { "level five", 0x4100, id, 19 }, { "Null", 0x4400, 0, 20 } };
    const std::string script = "Tests/Runtime/ExportGenerated/Managed/DebugTests.cs";
    // Fatal on a mismatch, since the loop indexes the captured reports by the row number.
    ASSERT_EQ(capture.reports.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++)
    {
        EXPECT_EQ(capture.reports[i].message, cases[i].message);
        EXPECT_EQ(capture.reports[i].mode, cases[i].mode) << cases[i].message;
        EXPECT_EQ(capture.reports[i].instanceID, cases[i].instanceID) << cases[i].message;
        const std::string& file = capture.reports[i].file;
        // Only the end of the path is compared, as its start depends on where the scripts were
        // built. The size check comes first: with a shorter path the unsigned subtraction would
        // wrap and compare would throw.
        EXPECT_TRUE(file.size() >= script.size() && file.compare(file.size() - script.size(), script.size(), script) == 0) << file;
        EXPECT_EQ(capture.reports[i].line, cases[i].line) << cases[i].message;
    }
}

TEST(DebugBindings, ADestroyedContextStillGivesItsInstanceID)
{
    ExpectReport expected("after destruction");
    ScriptingReportCapture capture;
    ASSERT_EQ("", RunManagedMethod("DebugTests", "LogWithADestroyedContext"));
    ASSERT_EQ(capture.reports.size(), 1u);
    EXPECT_EQ(capture.reports[0].instanceID, ResultID());
    EXPECT_EQ(capture.reports[0].mode, 0x4200u);
}

TEST(DebugBindings, NullErrorsAndWarningsThrowAndLogNothing)
{
    ScriptingReportCapture capture;
    EXPECT_MANAGED_PASS("DebugTests", "NullErrorsAndWarningsThrowBeforeLogging");
    EXPECT_TRUE(capture.reports.empty());
}

TEST(DebugBindings, LogWriterPrintsTheTextUnchangedWithoutAReport)
{
    ScriptingReportCapture capture;
    ConsoleCapture console;
    EXPECT_MANAGED_PASS("DebugTests", "WriteToTheConsole");
    // The percent signs must come through literally, which shows that the text is not used as a
    // format string.
    EXPECT_EQ(console.str(), "100% as %s written\nc|through Console");
    EXPECT_TRUE(capture.reports.empty());
}
