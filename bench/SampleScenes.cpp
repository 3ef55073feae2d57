// The sample levels as a player runs them: one iteration is one headless run of the built
// player on one core at 960x640, and its time is the median frame of the run's frames 61 to the
// end, as the player's --bench report gives it (input, the loop with its rendering, present).
// The showcase level is set against the first sample level, the simplest scene on the same
// path. The counters are each subsystem's share of the mean frame.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchPlayerReport.h"
#include "BenchProcess.h"
#include "BenchRatios.h"

namespace
{
const int kFrames = 180;

struct PlayerRun
{
    bool ok = false;
    double medianMs = 0.0;
    std::string subsystems;
};

// Runs the player with a fixed argument list (no shell) pinned to the first core the benchmark
// may use, and keeps its standard output.
PlayerRun RunPlayer(int level)
{
    PlayerRun run;
    BenchProcess how;
    how.oneCore = true;
    std::string output;
    const int status = RunBenchProcess({VELTA_PLAYER_EXECUTABLE, "--backend", "headless", "--size", "960x640", "--level", std::to_string(level),
                                        "--frames", std::to_string(kFrames), "--bench"},
                                       output, how);
    if (status != 0)
        return run;
    PlayerBenchReport report;
    if (!ReadPlayerBenchReport(output, report))
        return run;
    run.medianMs = report.medianMs;
    run.subsystems = report.subsystems;
    run.ok = true;
    return run;
}

void SampleLevel(benchmark::State& state)
{
    PlayerRun last;
    for (auto _ : state)
    {
        last = RunPlayer((int)state.range(0));
        if (!last.ok)
        {
            state.SkipWithError("the player run failed or printed no bench report");
            return;
        }
        state.SetIterationTime(last.medianMs / 1000.0);
    }
    AddSubsystemShares(state, last.subsystems);
}
}

// Level 0 is the first sample scene (the baseline); level 2 the showcase.
BENCHMARK(SampleLevel)->Arg(0)->Arg(2)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    reporter.AddRatio("SampleLevel/2/iterations:3/manual_time", "SampleLevel/0/iterations:3/manual_time");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
