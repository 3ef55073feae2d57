#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchRatios.h"
#include "Tests/TestSupport/GameLevels.h"

// The game's own frames as a player meets them: one iteration is one headless run of the built
// player on the game's Data folder, on one core at 960x640 (the default device), and its time is
// the median of the frames the run times, as the player's --bench report gives it (input, the
// loop, the present that waits for the driver to finish the picture). Two scenes:
// - the menu hub: a first launch, frames 61 to 360 (the boot splash hands over to the menu,
//   which flies in to its main screen and idles there, model turning);
// - a level in play: the first level of the first world, whose intro is skipped by a tap at
//   frame 200 and whose run starts with a tap at frame 260; from frame 270 the device is tilted
//   (the rider steers, the opponents race), and frames 301 to 600 are timed.
// The goal is 60 frames a second on one core: each scene's median and 90th percentile are
// printed against 16.7 ms. The counters are the 90th percentile and each subsystem's share of
// the mean frame (rendering holds the driver's drawing, the widget panels the interface
// toolkit's behaviours).
namespace
{
const double kFrameBudgetMs = 1000.0 / 60.0;
RatioReporter* g_Reporter = nullptr;

struct Scene
{
    const char* name;
    const char* level;   // scene name in the build settings; null: the launch scene
    const char* input;   // the input script, one event a line
    int frames;
    const char* benchFrames;
};

const Scene kScenes[] = {
    {"menu", nullptr, "", 360, "61-360"},
    {"level", "World1-1",
     "200 touch began 0 240 160\n202 touch ended 0 240 160\n"
     "260 touch began 0 240 160\n262 touch ended 0 240 160\n"
     "270 accel 0.5 0 -0.85\n420 accel -0.4 0 -0.9\n540 accel 0.2 0 -0.95\n",
     600, "301-600"},
};

struct PlayerRun
{
    bool ok = false;
    double medianMs = 0.0;
    double p90Ms = 0.0;
    std::string subsystems;
};

// A fresh home folder per run: each run is a first launch with no saved preferences.
std::string MakeHome()
{
    char pattern[] = "/tmp/velta-game-frames-XXXXXX";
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

// Runs the player with a fixed argument list (no shell) pinned to the first core the benchmark
// may use, and keeps its standard output.
PlayerRun RunPlayer(const Scene& scene)
{
    PlayerRun run;
    const std::string home = MakeHome();
    if (home.empty())
        return run;
    std::vector<std::string> arguments = {VELTA_PLAYER_EXECUTABLE, "--data", VELTA_GAME_DATA_DIR, "--backend", "headless", "--size",
                                          "960x640", "--home", home, "--frames", std::to_string(scene.frames), "--bench-frames",
                                          scene.benchFrames};
    if (scene.level != nullptr)
    {
        const int level = GameLevelIndex(scene.level);
        if (level < 0)
        {
            RemoveHome(home);
            return run;
        }
        arguments.insert(arguments.end(), {"--level", std::to_string(level)});
    }
    if (scene.input[0] != '\0')
    {
        const std::string path = home + "/input.txt";
        std::ofstream(path) << scene.input;
        arguments.insert(arguments.end(), {"--input", path});
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
    {
        RemoveHome(home);
        return run;
    }
    const pid_t pid = fork();
    if (pid < 0)
    {
        close(pipeFds[0]);
        close(pipeFds[1]);
        RemoveHome(home);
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
        execv(argv[0], argv.data());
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
    RemoveHome(home);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    const char* median = std::strstr(output.c_str(), "bench scene: median frame ");
    if (median == nullptr || std::sscanf(median, "bench scene: median frame %lf ms, p90 %lf ms", &run.medianMs, &run.p90Ms) != 2)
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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void GameFrames(benchmark::State& state)
{
    const Scene& scene = kScenes[state.range(0)];
    state.SetLabel(scene.name);
    PlayerRun last;
    std::vector<double> medians, p90s;
    for (auto _ : state)
    {
        last = RunPlayer(scene);
        if (!last.ok)
        {
            state.SkipWithError("the game run failed or printed no bench report");
            return;
        }
        state.SetIterationTime(last.medianMs / 1000.0);
        medians.push_back(last.medianMs);
        p90s.push_back(last.p90Ms);
    }
    state.counters["p90_ms"] = Median(p90s);
    AddShares(state, last.subsystems);
    // The same figures against the 60 frames a second budget (medians over the runs).
    if (g_Reporter != nullptr)
    {
        g_Reporter->AddFigure(std::string("GameFrames/") + scene.name + " median frame", Median(medians), kFrameBudgetMs, "ms");
        g_Reporter->AddFigure(std::string("GameFrames/") + scene.name + " p90 frame", Median(p90s), kFrameBudgetMs, "ms");
    }
}
}

BENCHMARK(GameFrames)->DenseRange(0, 1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    g_Reporter = &reporter;
    // The rows' medians are the figures above, each against the frame budget.
    reporter.IgnoreRow("GameFrames/0/iterations:3/manual_time");
    reporter.IgnoreRow("GameFrames/1/iterations:3/manual_time");
    return RunBenchmarksWithRatios(argc, argv, reporter);
}
