// VeltaEngine.StackTraceUtility on real exceptions thrown in Managed/StackTraceTests.cs, and the
// engine's side that logs them: the file and line it finds, and a postprocessing that throws.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

// Checks stack trace processing from both sides: managed fixtures test the utility itself, and the
// native tests pass exceptions and trace text to the engine's logging and compare the console
// output. Fixture methods supply the exception and the line of its throw, so no line number is
// fixed here. ConsoleCapture and ExpectReport have to be in place before the call that logs.
TEST(StackTraceUtility, ManagedCases)
{
    EXPECT_MANAGED_PASS("StackTraceTests", "NestedExceptionGivesInnerFramesFirst");
    EXPECT_MANAGED_PASS("StackTraceTests", "ExceptionWithoutInnerHasNoRethrow");
    EXPECT_MANAGED_PASS("StackTraceTests", "ExtractionRefusesNonExceptions");
    EXPECT_MANAGED_PASS("StackTraceTests", "PathsOutsideTheFolderAreKept");
    EXPECT_MANAGED_PASS("StackTraceTests", "FormatStackTraceWritesFrameLines");
    EXPECT_MANAGED_PASS("StackTraceTests", "HiddenFrameLines");
    EXPECT_MANAGED_PASS("StackTraceTests", "PostprocessCases");
}

TEST(StackTraceUtility, LoggedNestedExceptionNamesTheInnerThrowsLocation)
{
    ASSERT_EQ("", RunManagedMethod("StackTraceTests", "NestedException"));
    MonoObject* exception = LastManagedResult();
    ASSERT_NE(exception, nullptr);
    ASSERT_EQ("", RunManagedMethod("StackTraceTests", "InnerLine"));
    // Unboxed at once into a plain int. The exception was saved in a local earlier because this
    // second run replaced the last result.
    const int innerLine = *static_cast<int32_t*>(mono_object_unbox(LastManagedResult()));

    ExpectReport expected("InvalidOperationException: inner fail", 1);
    ConsoleCapture console;
    LogManagedException(exception, 0, "");
    const std::string text = console.str();
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // output begins with the inner exception.
    EXPECT_EQ(text.rfind("InvalidOperationException: inner fail\n", 0), 0u) << text;
    EXPECT_NE(text.find("Rethrow as ArgumentException: outer fail"), std::string::npos) << text;
    // The file and line come from the processed trace's first location: the inner throw.
    EXPECT_NE(text.find("StackTraceTests.cs Line: " + std::to_string(innerLine) + ")\n"), std::string::npos) << text;
}

TEST(StackTraceUtility, AThrowingPostprocessPrintsAndKeepsTheText)
{
    ASSERT_EQ("", RunManagedMethod("StackTraceTests", "BreakProjectFolder"));
    std::string processed = "unchanged";
    {
        // The inner scope ends the capture before the project folder is restored, so it sees only
        // the output of the postprocessing.
        ConsoleCapture console;
        PostprocessManagedStackTrace("  at Game.A.B () [0x00001] in /p/A.cs:3 \n", processed);
        EXPECT_EQ(console.str(), "Failed to postprocess stacktrace\n");
    }
    // The broken folder is managed state shared with other tests, so it is restored before the
    // last check.
    ASSERT_EQ("", RunManagedMethod("StackTraceTests", "RestoreProjectFolder"));
    EXPECT_EQ(processed, "unchanged");
}

TEST(StackTraceUtility, PrintLogsAPlainMessage)
{
    ScriptingReportCapture capture;
    ConsoleCapture console;
    EXPECT_MANAGED_PASS("StackTraceTests", "PrintLogs");
    // Exactly two reports are needed before the lines below may index them.
    ASSERT_EQ(capture.reports.size(), 2u);
    EXPECT_EQ(capture.reports[0].message, "42");
    EXPECT_EQ(capture.reports[1].message, "Null");
    EXPECT_EQ(capture.reports[0].mode, 0x4400u);
}
