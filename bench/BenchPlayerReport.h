#pragma once
// What the player's --bench report says, read by the benchmarks that run the player: the
// median (and 90th-percentile) frame, the fill floor's median frame where the player timed one,
// and each subsystem's and camera's share of the mean frame.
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
    double floorMs = 0.0;     // 0 when the report has no floor line
    std::string subsystems;   // "scripts 0.01 (0%), physics 0.07 (1%), ..."
    std::string cameras;      // "Main Camera 6.10 (45%, 40 draws), LevelUICamera 0.50 (4%, 9 draws), ..."
};

// False when the output holds no frame report.
inline bool ReadPlayerBenchReport(const std::string& output, PlayerBenchReport& report)
{
    const char* median = std::strstr(output.c_str(), "bench scene: median frame ");
    if (median == nullptr || std::sscanf(median, "bench scene: median frame %lf ms", &report.medianMs) != 1)
        return false;
    std::sscanf(median, "bench scene: median frame %*f ms, p90 %lf ms", &report.p90Ms);
    if (const char* floor = std::strstr(output.c_str(), "bench floor: median frame "))
        std::sscanf(floor, "bench floor: median frame %lf ms", &report.floorMs);
    const char* subsystems = std::strstr(output.c_str(), "share of the mean frame) ");
    if (subsystems != nullptr)
    {
        subsystems += std::strlen("share of the mean frame) ");
        report.subsystems.assign(subsystems, std::strcspn(subsystems, "\n"));
    }
    const char* cameras = std::strstr(output.c_str(), "share of the mean frame, draw calls) ");
    if (cameras != nullptr)
    {
        cameras += std::strlen("share of the mean frame, draw calls) ");
        report.cameras.assign(cameras, std::strcspn(cameras, "\n"));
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

// One counter per camera of the report: its share of the mean frame ("Main Camera" as
// "cam_Main_Camera%"). A camera's name may hold spaces and commas: each entry ends at " draws)".
inline void AddCameraShares(benchmark::State& state, const std::string& cameras)
{
    size_t at = 0;
    while (at < cameras.size())
    {
        const size_t close = cameras.find(" draws)", at);
        if (close == std::string::npos)
            break;
        const std::string part = cameras.substr(at, close - at);
        const size_t open = part.rfind(" (");
        const size_t space = open == std::string::npos || open == 0 ? std::string::npos : part.rfind(' ', open - 1);
        if (open != std::string::npos && space != std::string::npos)
        {
            std::string name = "cam_" + part.substr(0, space);
            std::replace(name.begin(), name.end(), ' ', '_');
            state.counters[name + "%"] = std::atof(part.c_str() + open + 2);
        }
        at = close + std::strlen(" draws)");
        if (cameras.compare(at, 2, ", ") == 0)
            at += 2;
    }
}
