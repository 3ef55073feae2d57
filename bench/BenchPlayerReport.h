#pragma once
// What the player's --bench report says, read by the benchmarks that run the player: the
// median (and 90th-percentile) frame and each subsystem's share of the mean frame.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

struct PlayerBenchReport
{
    double medianMs = 0.0;
    double p90Ms = 0.0;
    std::string subsystems;   // "scripts 0.01 (0%), physics 0.07 (1%), ..."
};

// False when the output holds no frame report.
inline bool ReadPlayerBenchReport(const std::string& output, PlayerBenchReport& report)
{
    const char* median = std::strstr(output.c_str(), "bench scene: median frame ");
    if (median == nullptr || std::sscanf(median, "bench scene: median frame %lf ms", &report.medianMs) != 1)
        return false;
    std::sscanf(median, "bench scene: median frame %*f ms, p90 %lf ms", &report.p90Ms);
    const char* subsystems = std::strstr(output.c_str(), "share of the mean frame) ");
    if (subsystems != nullptr)
    {
        subsystems += std::strlen("share of the mean frame) ");
        report.subsystems.assign(subsystems, std::strcspn(subsystems, "\n"));
    }
    return true;
}

// One counter per subsystem of the report's shares ("widget panels" as "widget_panels%").
inline void AddSubsystemShares(benchmark::State& state, const std::string& subsystems)
{
    size_t at = 0;
    while (at < subsystems.size())
    {
        const size_t end = std::min(subsystems.find(", ", at), subsystems.size());
        const std::string part = subsystems.substr(at, end - at);
        const size_t open = part.find(" (");
        const size_t space = open == std::string::npos ? std::string::npos : part.rfind(' ', open - 1);
        if (open != std::string::npos && space != std::string::npos)
        {
            std::string name = part.substr(0, space);
            std::replace(name.begin(), name.end(), ' ', '_');
            state.counters[name + "%"] = std::atof(part.c_str() + open + 2);
        }
        at = end + 2;
    }
}
