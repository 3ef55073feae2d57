#pragma once
// Every test program fails a test on each error, assertion, warning or exception report that the
// test did not expect (Tests/TestMain.cpp installs the listener on the central report). A test
// that provokes a report says so for as long as an ExpectReport lives:
//
//     ExpectReport expected("Transform child has another parent");
//     transform->CheckConsistency();
//
// Each report whose message contains the text is then expected, from any thread. When the
// object goes, the test fails unless the text was reported as often as asked (by default at
// least once). Declare it inside the test, or as a fixture member for every test of a fixture.
#include <string>

class ExpectReport
{
public:
    static constexpr int kAtLeastOnce = -1;
    // The text may or may not be reported (for reports that depend on timing or the machine).
    static constexpr int kAnyTimes = -2;

    explicit ExpectReport(std::string text, int times = kAtLeastOnce);
    ~ExpectReport();
    ExpectReport(const ExpectReport&) = delete;
    ExpectReport& operator=(const ExpectReport&) = delete;

    // How many reports matched so far.
    int Count() const;

private:
    friend struct ReportLedger;
    std::string m_Text;
    int m_Times;
    int m_Count = 0;
};

namespace VeltaTest
{
// Fails the running test with every unexpected report since the last check, and forgets them.
// The listener calls it at the end of every test; a test may call it earlier.
void FailOnUnexpectedReports();
// Installs the listener: reports are checked from here on. Called once by Tests/TestMain.cpp.
void InstallReportListener();
}
