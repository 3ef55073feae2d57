// Reports arrive on any thread, inside the central report (which drops reports raised while it
// runs), so the observer only records under a lock; failing the test happens on the main thread,
// in an expectation's destructor or at the end of the test, before the result is printed.
#include "Tests/TestSupport/ExpectedReports.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <mutex>
#include <vector>
#include "Runtime/Utilities/LogAssert.h"


struct ReportLedger
{
    std::mutex lock;
    std::vector<ExpectReport*> active;
    std::vector<std::string> unexpected;

    static ReportLedger& Get()
    {
        static ReportLedger ledger;
        return ledger;
    }

    static void Observe(const char* message, uint32_t mode, const char* file, int32_t line)
    {
        const LogType type = LogTypeFromMode(mode);
        if (type == kLogTypeLog)
            return;
        ReportLedger& ledger = Get();
        std::lock_guard<std::mutex> guard(ledger.lock);
        // The latest expectation first: an inner scope counts what it provoked.
        for (auto it = ledger.active.rbegin(); it != ledger.active.rend(); ++it)
        {
            if (std::string(message).find((*it)->m_Text) != std::string::npos)
            {
                (*it)->m_Count++;
                return;
            }
        }
        static const char* const kTypeNames[] = {"error", "assertion", "warning", "log", "exception"};
        ledger.unexpected.push_back(std::string(kTypeNames[type]) + " \"" + message + "\" (" + file + ":" + std::to_string(line) + ")");
    }
};

ExpectReport::ExpectReport(std::string text, int times) : m_Text(std::move(text)), m_Times(times)
{
    ReportLedger& ledger = ReportLedger::Get();
    std::lock_guard<std::mutex> guard(ledger.lock);
    ledger.active.push_back(this);
}

ExpectReport::~ExpectReport()
{
    int count;
    {
        ReportLedger& ledger = ReportLedger::Get();
        std::lock_guard<std::mutex> guard(ledger.lock);
        ledger.active.erase(std::find(ledger.active.begin(), ledger.active.end(), this));
        count = m_Count;
    }
    if (m_Times == kAtLeastOnce && count == 0)
        ADD_FAILURE() << "Expected a report containing \"" << m_Text << "\"; none came";
    else if (m_Times >= 0 && count != m_Times)
        ADD_FAILURE() << "Expected " << m_Times << " report(s) containing \"" << m_Text << "\"; " << count << " came";
}

int ExpectReport::Count() const
{
    std::lock_guard<std::mutex> guard(ReportLedger::Get().lock);
    return m_Count;
}

namespace VeltaTest
{
void FailOnUnexpectedReports()
{
    std::vector<std::string> unexpected;
    {
        ReportLedger& ledger = ReportLedger::Get();
        std::lock_guard<std::mutex> guard(ledger.lock);
        unexpected.swap(ledger.unexpected);
    }
    for (const std::string& report : unexpected)
        ADD_FAILURE() << "Unexpected " << report << "; if the test provokes it, declare it with ExpectReport";
}

namespace
{
class ReportListener : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { FailOnUnexpectedReports(); }
    // Reports of a suite's set-up and tear-down fail the suite.
    void OnTestSuiteEnd(const ::testing::TestSuite&) override { FailOnUnexpectedReports(); }
};
}

void InstallReportListener()
{
    // End events reach the listeners in reverse order: appended after the printer, this one sees
    // the end of a test first, and its failures are printed with the test.
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReportListener);
    SetLogReportObserver(&ReportLedger::Observe);
}
}
