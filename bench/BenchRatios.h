#pragma once
// Prints, after the usual table, every measured figure beside its baseline from the same run:
// "name: X (baseline Y, ratio R)", X and Y in the figure's own time unit, R = X / Y. A row that
// is neither a figure nor a baseline is printed as "name: X (no baseline)", so a program that
// forgets one shows it. Figures that are not benchmark rows (a child process's start-up time)
// are added with AddFigure.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : benchmark::ConsoleReporter(OO_None) {}
    // name and baseline are full run names ("BM_Malloc/64/threads:4").
    void AddRatio(const std::string& name, const std::string& baseline) { m_Pairs.emplace_back(name, baseline); }
    // A figure measured outside the benchmark rows, with its baseline, in one unit.
    void AddFigure(const std::string& name, double value, double baseline, const char* unit)
    {
        m_Figures.push_back(Figure{ name, value, baseline, unit });
    }
    // A figure that the rows leave behind (the outcome of a simulation), read once all rows have
    // run, whatever their order and repetitions: value() gives it and its baseline.
    void AddFigureAtEnd(const std::string& name, std::function<std::pair<double, double>()> value, const char* unit)
    {
        m_LateFigures.push_back(LateFigure{ name, std::move(value), unit });
    }
    // A row that only serves another figure (it hands over a value) and is not one itself.
    void IgnoreRow(const std::string& name) { m_Ignored.insert(name); }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.error_occurred)
                continue;
            // With repetitions the figure is the rows' median, not whichever repetition came last.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && !(run.run_type == Run::RT_Iteration && run.iterations > 0))
                continue;
            const std::string name = run.run_name.str();
            auto known = m_Times.find(name);
            if (known == m_Times.end())
                m_Order.push_back(name);
            else if (known->second.median && !median)
                continue;
            m_Times[name] = Time{ run.GetAdjustedRealTime(), benchmark::GetTimeUnitString(run.time_unit), run.time_unit, median };
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::set<std::string> covered = m_Ignored;
        for (const auto& pair : m_Pairs)
        {
            auto a = m_Times.find(pair.first);
            auto b = m_Times.find(pair.second);
            if (a == m_Times.end() || b == m_Times.end())
                continue;
            covered.insert(pair.first);
            covered.insert(pair.second);
            // Both in the figure's unit.
            const double baseline = b->second.value * Multiplier(b->second.unit) / Multiplier(a->second.unit);
            PrintFigure(pair.first, a->second.value, baseline, a->second.unitText);
        }
        for (const Figure& figure : m_Figures)
            PrintFigure(figure.name, figure.value, figure.baseline, figure.unit.c_str());
        for (const LateFigure& figure : m_LateFigures)
        {
            const std::pair<double, double> value = figure.value();
            PrintFigure(figure.name, value.first, value.second, figure.unit.c_str());
        }
        for (const std::string& name : m_Order)
            if (covered.count(name) == 0)
                printf("%s: %s %s (no baseline)\n", name.c_str(), Number(m_Times[name].value).c_str(), m_Times[name].unitText);
        fflush(stdout);
    }

private:
    struct Time
    {
        double value;
        const char* unitText;
        benchmark::TimeUnit unit;
        bool median;
    };
    struct Figure
    {
        std::string name;
        double value;
        double baseline;
        std::string unit;
    };
    struct LateFigure
    {
        std::string name;
        std::function<std::pair<double, double>()> value;
        std::string unit;
    };

    static double Multiplier(benchmark::TimeUnit unit) { return 1.0 / benchmark::GetTimeUnitMultiplier(unit); }

    // Four significant digits, without an exponent.
    static std::string Number(double value)
    {
        char text[64];
        snprintf(text, sizeof(text), value >= 1000.0 ? "%.0f" : "%.4g", value);
        return text;
    }

    static void PrintFigure(const std::string& name, double value, double baseline, const char* unit)
    {
        char ratio[32] = "-";
        if (baseline > 0.0)
            snprintf(ratio, sizeof(ratio), "%.2f", value / baseline);
        printf("%s: %s %s (baseline %s %s, ratio %s)\n", name.c_str(), Number(value).c_str(), unit, Number(baseline).c_str(), unit, ratio);
    }

    std::vector<std::pair<std::string, std::string>> m_Pairs;
    std::vector<Figure> m_Figures;
    std::vector<LateFigure> m_LateFigures;
    std::set<std::string> m_Ignored;
    std::map<std::string, Time> m_Times;
    std::vector<std::string> m_Order;
};

// The main of a program that needs no engine start-up: Google Benchmark's run with the ratio
// report.
inline int RunBenchmarksWithRatios(int argc, char** argv, RatioReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
