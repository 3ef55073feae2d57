// Start-up of the built player to its first frame, headless on the sample data: one iteration
// is one run of the player process, timed from the fork to the moment the player reports its
// first frame on its standard output. Baseline: the same executable asked only for its usage
// (process start, the libraries loaded, nothing of the engine run) timed from the fork to its
// exit. The counter cpu_ms is the player's processor time at its first frame: the start-up's
// wall time well above it means the start-up waits. The game rows run the game's Data the same
// way, with GL (headless) and without (nogfx).
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchProcess.h"
#include "BenchRatios.h"

namespace
{
const char* const kFirstFrameLine = "bench start-up: first frame, cpu ";

struct Run
{
    bool ok = false;
    double seconds = 0.0;
    double cpuMilliseconds = 0.0;
};

// Runs the player with a fixed argument list (no shell); stops the clock when marker appears
// in its output (or at its exit when marker is null).
Run RunPlayer(const std::vector<const char*>& arguments, const char* marker)
{
    Run run;
    std::vector<std::string> argv = {VELTA_PLAYER_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    bool seen = false;
    const auto start = std::chrono::steady_clock::now();
    BenchProcess how;
    how.onOutput = [&](const std::string& output) {
        if (!seen && marker != nullptr && output.find(marker) != std::string::npos && output.find('\n', output.find(marker)) != std::string::npos)
        {
            seen = true;
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    };
    std::string output;
    const int status = RunBenchProcess(std::move(argv), output, how);
    if (marker == nullptr)
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0 || (marker != nullptr && !seen))
        return run;
    if (marker != nullptr)
        run.cpuMilliseconds = std::atof(output.c_str() + output.find(marker) + std::strlen(marker));
    run.ok = true;
    return run;
}

void BM_PlayerFirstFrame(benchmark::State& state)
{
    double cpu = 0.0;
    for (auto _ : state)
    {
        const Run run = RunPlayer({ "--backend", "headless", "--size", "960x640", "--frames", "1", "--bench" }, kFirstFrameLine);
        if (!run.ok)
        {
            state.SkipWithError("the player run failed or reported no first frame");
            return;
        }
        state.SetIterationTime(run.seconds);
        cpu += run.cpuMilliseconds;
    }
    state.counters["cpu_ms"] = cpu / (double)state.iterations();
}

// The game's Data: a fresh home folder per run (a first launch), headless with GL and without.
std::string MakeHome()
{
    char pattern[] = "/tmp/velta-startup-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "";
}

void RemoveHome(const std::string& home)
{
    if (home.empty())
        return;
    const pid_t pid = fork();
    if (pid == 0)
    {
        execlp("rm", "rm", "-rf", home.c_str(), (char*)nullptr);
        _exit(127);
    }
    if (pid > 0)
        waitpid(pid, nullptr, 0);
}

void GameFirstFrame(benchmark::State& state, const char* backend)
{
    double cpu = 0.0;
    for (auto _ : state)
    {
        const std::string home = MakeHome();
        const Run run = RunPlayer({ "--data", VELTA_GAME_DATA_DIR, "--home", home.c_str(), "--backend", backend, "--size", "960x640",
                                    "--frames", "1", "--bench" }, kFirstFrameLine);
        RemoveHome(home);
        if (!run.ok)
        {
            state.SkipWithError("the game's run failed or reported no first frame");
            return;
        }
        state.SetIterationTime(run.seconds);
        cpu += run.cpuMilliseconds;
    }
    state.counters["cpu_ms"] = cpu / (double)state.iterations();
}

void BM_GameFirstFrame(benchmark::State& state) { GameFirstFrame(state, "headless"); }
void BM_GameFirstFrameNoGraphics(benchmark::State& state) { GameFirstFrame(state, "nogfx"); }

void BM_PlayerUsageOnly(benchmark::State& state)
{
    for (auto _ : state)
    {
        const Run run = RunPlayer({ "--help" }, nullptr);
        if (!run.ok)
        {
            state.SkipWithError("the player did not print its usage");
            return;
        }
        state.SetIterationTime(run.seconds);
    }
}
}

BENCHMARK(BM_PlayerFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFirstFrameNoGraphics)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerUsageOnly)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.AddRatio("BM_PlayerFirstFrame/iterations:5/manual_time", "BM_PlayerUsageOnly/iterations:5/manual_time");
    reporter.AddRatio("BM_GameFirstFrame/iterations:5/manual_time", "BM_PlayerUsageOnly/iterations:5/manual_time");
    reporter.AddRatio("BM_GameFirstFrameNoGraphics/iterations:5/manual_time", "BM_PlayerUsageOnly/iterations:5/manual_time");
    return RunBenchmarksWithRatios(argc, argv, reporter);
}
