// The suite-wide check on the central report: the end of every test runs
// VeltaTest::FailOnUnexpectedReports, which these tests call themselves to see what it does.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <thread>
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"

// EXPECT_NONFATAL_FAILURE passes only if its block produces exactly one non-fatal failure with the
// given text. The check inside the block must also use up the planted report, or the check at the
// end of the test would fail on it again.
TEST(ExpectedReports, AnUnexpectedErrorOrWarningFailsTheTest)
{
    ConsoleCapture console;
    EXPECT_NONFATAL_FAILURE(
        {
            ErrorString("planted error");
            VeltaTest::FailOnUnexpectedReports();
        },
        "Unexpected error \"planted error\"");
    EXPECT_NONFATAL_FAILURE(
        {
            WarningString("planted warning");
            VeltaTest::FailOnUnexpectedReports();
        },
        "Unexpected warning \"planted warning\"");
    // A report from another thread counts for the test as well.
    EXPECT_NONFATAL_FAILURE(
        {
            std::thread([] { AssertString("planted on a worker"); }).join();
            VeltaTest::FailOnUnexpectedReports();
        },
        "planted on a worker");
}

// The direct call sits outside any failure-catching macro, so a log line counted as a report would
// fail this test.
TEST(ExpectedReports, PlainLogsAreNeverUnexpected)
{
    ConsoleCapture console;
    LogString("just a log line");
    VeltaTest::FailOnUnexpectedReports();
}

TEST(ExpectedReports, AnExpectedTextIsCountedAndNothingElseIsExcused)
{
    ConsoleCapture console;
    // Matches part of the text, in errors and warnings alike, so the two different messages below
    // both count. The later unrelated error still fails, although an expectation is active.
    ExpectReport expected("already pending", 2);
    ErrorString("A request is already pending.");
    WarningString("Another request is already pending.");
    EXPECT_EQ(expected.Count(), 2);
    EXPECT_NONFATAL_FAILURE(
        {
            ErrorString("something else");
            VeltaTest::FailOnUnexpectedReports();
        },
        "something else");
}

TEST(ExpectedReports, AnExpectationThatIsNotMetFailsWhenItEnds)
{
    // The expectation is checked when it goes out of scope, so the braces place its failure inside
    // the macro. Without a count, at least one report must come.
    EXPECT_NONFATAL_FAILURE({ ExpectReport never("a text nobody reports"); }, "a text nobody reports\"; none came");
    // Too many reports fail as well: one was expected and two came.
    EXPECT_NONFATAL_FAILURE(
        {
            ConsoleCapture console;
            ExpectReport once("reported twice", 1);
            ErrorString("reported twice");
            ErrorString("reported twice");
        },
        "Expected 1 report(s) containing \"reported twice\"; 2 came");
    // Any number, none included.
    ExpectReport maybe("timing dependent", ExpectReport::kAnyTimes);
}
