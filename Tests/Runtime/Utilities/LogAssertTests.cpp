// The central report: its forms, the callback and reports raised from inside it.
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// The texts are copied into strings, so the checks do not rely on the callback's pointers after it
// returns.
struct Received { std::string message; std::string stripped; LogType type; };
std::vector<Received> g_Received;

void RecordingCallback(const char* message, const char* stripped, LogType type)
{
    g_Received.push_back({message, stripped, type});
}

// Raises a report while one is being handled. Without the guard this would call itself without
// end.
void ReportingCallback(const char* message, const char* stripped, LogType type)
{
    g_Received.push_back({message, stripped, type});
    LogReport("nested report", 0, "Nested.cpp", 1, kLogModeError, 0);
}

void ReportAfterwards(void* text) { LogReport(static_cast<const char*>(text), 0, "After.cpp", 1, kLogModeError, 0); }

// Asks for a report after the current one, as a callback that failed does.
void DeferringCallback(const char* message, const char* stripped, LogType type)
{
    g_Received.push_back({message, stripped, type});
    // Static because the action runs after this function has returned, when a local array would be
    // gone.
    static char text[] = "reported afterwards";
    RunAfterCurrentReport(&ReportAfterwards, text);
}

class LogAssertTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Received.clear(); }
    void TearDown() override
    {
        // The callback and the hook are global, so they would otherwise stay in place for the
        // tests that follow.
        RegisterLogCallback(nullptr, false);
        SetLogReportRewriteHook(nullptr);
    }
    ConsoleCapture console;
    // The report's own tests raise reports of every kind and check each one in the console text.
    ExpectReport anyReport{"", ExpectReport::kAnyTimes};
};
}

TEST(LogType, FromModeBits)
{
    struct Case { uint32_t mode; LogType type; };
    // Combined bits show the order of precedence: 0x20104 contains 0x4, which alone is a log, yet
    // it is an exception. 0x2003 contains both 0x1 and 0x2 and comes out as an error, not an
    // assert. No bits at all means a log.
    const Case cases[] = {
        {0x20104, kLogTypeException}, {0x8011, kLogTypeError}, {0x2, kLogTypeAssert}, {0x200, kLogTypeWarning},
        {0x4, kLogTypeLog}, {0x1000, kLogTypeWarning}, {0, kLogTypeLog}, {0x1, kLogTypeError},
        {0x4400, kLogTypeLog}, {0x4200, kLogTypeWarning}, {0x4100, kLogTypeError}, {0x2003, kLogTypeError},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, LogTypeFromMode(c.mode)) << std::hex << c.mode;
}

TEST_F(LogAssertTest, ReportAlwaysUsesTheTwoLineFormBecauseItPassesAStackTrace)
{
    LogReport("Invalid job group ID", 0, "Runtime/Threads/JobScheduler.cpp", 77, kLogModeError, 0);
    // The trace is empty here but still takes its line: message, line break, nothing, then the
    // space and line break before the location. An error number of 0 leaves out the "Error:" part.
    EXPECT_EQ("Invalid job group ID\n \n(Filename: Runtime/Threads/JobScheduler.cpp Line: 77)\n\n", console.str());
    console.clear();
    LogReport("Bad thing", 12, "File.cpp", 3, kLogModeError, 0);
    EXPECT_EQ("Bad thing\n \n(Error: 12 Filename: File.cpp Line: 3)\n\n", console.str());
}

TEST_F(LogAssertTest, FinalFormsWithoutStackTrace)
{
    struct Case { const char* message; int error; const char* expected; };
    // With a null trace the message alone decides the form: a line break inside it moves the
    // location to a line of its own. The last case shows that percent signs are printed as they
    // are and not taken as a format.
    const Case cases[] = {
        {"one line", 0, "one line (Filename: f.cpp Line: 9)\n"},
        {"one line", 5, "one line (Error: 5 Filename: f.cpp Line: 9)\n"},
        {"two\nlines", 0, "two\nlines \n(Filename: f.cpp Line: 9)\n\n"},
        {"two\nlines", 5, "two\nlines \n(Error: 5 Filename: f.cpp Line: 9)\n\n"},
        {"100% %s %n", 0, "100% %s %n (Filename: f.cpp Line: 9)\n"},
    };
    for (const Case& c : cases)
    {
        console.clear();
        LogReportFinal(c.message, nullptr, nullptr, c.error, "f.cpp", 9, kLogModeError, 0);
        EXPECT_EQ(c.expected, console.str());
    }
    console.clear();
    // The trace goes below the message and forces the longer form. The stripped text does not
    // appear in the console.
    LogReportFinal("managed", "stripped", "at Foo()", 0, "Script.cs", 4, kLogModeScriptException, 0);
    EXPECT_EQ("managed\nat Foo() \n(Filename: Script.cs Line: 4)\n\n", console.str());
}

TEST_F(LogAssertTest, CallbackGetsTypeAndReportsFromInsideItAreDropped)
{
    RegisterLogCallback(&ReportingCallback, false);
    LogReport("outer", 0, "A.cpp", 1, kLogModeWarning, 0);
    // One entry, although two reports were raised: the nested one reached neither the callback
    // nor, as checked below, the console.
    ASSERT_EQ(1u, g_Received.size());
    EXPECT_EQ("outer", g_Received[0].message);
    EXPECT_EQ(kLogTypeWarning, g_Received[0].type);
    EXPECT_EQ(std::string::npos, console.str().find("nested report"));
    // The guard is released afterwards.
    LogReport("after", 0, "A.cpp", 2, kLogModeLog, 0);
    EXPECT_EQ(2u, g_Received.size());
    EXPECT_NE(std::string::npos, console.str().find("after"));
}

TEST_F(LogAssertTest, AnActionAskedForByTheCallbackReportsAfterTheReportWithoutTheCallback)
{
    RegisterLogCallback(&DeferringCallback, false);
    LogReport("first", 0, "A.cpp", 1, kLogModeError, 0);
    const std::string text = console.str();
    EXPECT_LT(text.find("first"), text.find("reported afterwards")) << text;
    ASSERT_EQ(1u, g_Received.size()) << "the action's report skips the callback, which would ask again";
    // The callback is skipped only while the action's report runs, so this report reaches it and
    // again asks for an action. That makes two entries and two deferred texts.
    LogReport("second", 0, "A.cpp", 2, kLogModeError, 0);
    EXPECT_EQ(2u, g_Received.size()) << "the callback hears later reports";
    EXPECT_EQ(2, console.Count("reported afterwards"));

    // Outside a report the action runs at once.
    static char now[] = "at once";
    RunAfterCurrentReport(&ReportAfterwards, now);
    EXPECT_EQ(1, console.Count("at once"));
    // Still 2: a report raised by an action skips the callback even when the action runs at once.
    EXPECT_EQ(2u, g_Received.size());
}

TEST_F(LogAssertTest, MainThreadOnlyCallbackSkipsOtherThreadsButTheReportIsPrinted)
{
    // The false flag keeps the callback to the main thread, and true below lets it run on others.
    // Registering again replaces the earlier callback, so the second worker adds a single entry.
    RegisterLogCallback(&RecordingCallback, false);
    // The join comes before any check, because g_Received has no lock and must not be read while
    // the worker may still write to it.
    std::thread([] { LogReport("from worker", 0, "W.cpp", 5, kLogModeError, 0); }).join();
    EXPECT_TRUE(g_Received.empty());
    EXPECT_NE(std::string::npos, console.str().find("from worker"));

    RegisterLogCallback(&RecordingCallback, true);
    std::thread([] { LogReport("from worker again", 0, "W.cpp", 6, kLogModeError, 0); }).join();
    ASSERT_EQ(1u, g_Received.size());
    EXPECT_EQ(kLogTypeError, g_Received[0].type);
}

TEST_F(LogAssertTest, RewriteHookSuppliesTraceFileAndLineButNotTheMessage)
{
    // The hook gets the message as a const pointer and the other texts by reference, so it can
    // replace those but not the message.
    SetLogReportRewriteHook([](const char* message, std::string& stripped, std::string& trace, int32_t, std::string& file,
                               int32_t& line, uint32_t, int32_t) {
        stripped = "s";
        trace = "trace";
        file = "Rewritten.cs";
        line = 42;
    });
    RegisterLogCallback(&RecordingCallback, false);
    LogReport("msg", 0, "Orig.cpp", 1, kLogModeError, 0);
    // The trace from the hook is printed between message and location. The stripped text goes to
    // the callback only.
    EXPECT_EQ("msg\ntrace \n(Filename: Rewritten.cs Line: 42)\n\n", console.str());
    ASSERT_EQ(1u, g_Received.size());
    EXPECT_EQ("s", g_Received[0].stripped);
}
