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

#include "BenchRatios.h"

// The sample levels as a player runs them: one iteration is one headless run of the built
// player on one core at 960x640, and its time is the median frame of the run's frames 61 to the
// end, as the player's --bench report gives it (input, the loop with its rendering, present).
// The showcase level is set against the first sample level, the simplest scene on the same
// path. The counters are each subsystem's share of the mean frame.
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
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    const std::string levelText = std::to_string(level), framesText = std::to_string(kFrames);
    const pid_t pid = fork();
    if (pid < 0)
    {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return run;
    }
    if (pid == 0)
    {
        cpu_set_t allowed, one;
        CPU_ZERO(&one);
        if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
            for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
                if (CPU_ISSET(cpu, &allowed))
                {
                    CPU_SET(cpu, &one);
                    sched_setaffinity(0, sizeof(one), &one);
                    break;
                }
        dup2(pipeFds[1], STDOUT_FILENO);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0)
            dup2(devNull, STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1);
        const char* argv[] = {VELTA_PLAYER_EXECUTABLE, "--backend", "headless", "--size", "960x640", "--level", levelText.c_str(),
                              "--frames", framesText.c_str(), "--bench", nullptr};
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
        output.append(buffer, (size_t)got);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    const char* median = std::strstr(output.c_str(), "bench scene: median frame ");
    if (median == nullptr || std::sscanf(median, "bench scene: median frame %lf ms", &run.medianMs) != 1)
        return run;
    const char* subsystems = std::strstr(output.c_str(), "share of the mean frame) ");
    if (subsystems != nullptr)
    {
        subsystems += std::strlen("share of the mean frame) ");
        run.subsystems.assign(subsystems, std::strcspn(subsystems, "\n"));
    }
    run.ok = true;
    return run;
}

// "scripts 0.01 (0%), physics 0.07 (1%), ..." gives one counter per subsystem.
void AddShares(benchmark::State& state, const std::string& subsystems)
{
    size_t at = 0;
    while (at < subsystems.size())
    {
        const size_t end = std::min(subsystems.find(", ", at), subsystems.size());
        const std::string part = subsystems.substr(at, end - at);
        const size_t open = part.find(" (");
        const size_t space = part.rfind(' ', open == std::string::npos ? std::string::npos : open - 1);
        if (open != std::string::npos && space != std::string::npos)
            state.counters[part.substr(0, space) + "%"] = std::atof(part.c_str() + open + 2);
        at = end + 2;
    }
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
    AddShares(state, last.subsystems);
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
