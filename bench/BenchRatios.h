#pragma once
// Prints, after the usual table, each measured benchmark's time as a ratio of its baseline's
// time from the same run: "ratio <name> / <baseline> = <x>".
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : benchmark::ConsoleReporter(OO_None) {}
    // name and baseline are full run names ("BM_Malloc/64/threads:4").
    void AddRatio(const std::string& name, const std::string& baseline) { m_Pairs.emplace_back(name, baseline); }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_Times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& pair : m_Pairs)
        {
            auto a = m_Times.find(pair.first);
            auto b = m_Times.find(pair.second);
            if (a != m_Times.end() && b != m_Times.end() && b->second > 0.0)
                printf("ratio %s / %s = %.2f\n", pair.first.c_str(), pair.second.c_str(), a->second / b->second);
        }
        fflush(stdout);
    }

private:
    std::vector<std::pair<std::string, std::string>> m_Pairs;
    std::map<std::string, double> m_Times;
};
