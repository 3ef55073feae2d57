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

#include "BenchPlayerReport.h"
#include "BenchProcess.h"
#include "BenchRatios.h"
#include "Tests/TestSupport/GameLevels.h"

// The game's own frames as a player meets them: one iteration is one headless run of the built
// player on the game's Data folder, on one core at 960x640 (the default device), and its time is
// the median of the frames the run times, as the player's --bench report gives it (input, the
// loop, the present that waits for the driver to finish the picture). Six scenes:
// - the menu hub: a first launch, frames 61 to 360 (the boot splash hands over to the menu,
//   which flies in to its main screen and idles there, model turning);
// - a level in play, the first of each of the three worlds: its intro is skipped by a tap at
//   frame 200 and its run starts with a tap at frame 260; from frame 270 the device is tilted
//   (the rider steers, the opponents race), and frames 301 to 600 are timed; and the second of
//   the first world, the first with the course's surroundings (water, tunnel, trees), the same way;
// - the demo: the first language's demo scene, whose introduction is stepped by a tap every two
//   seconds from frame 100 (its panels sliding in and out over the level), frames 121 to 420.
// The goal is twice 60 frames a second on one core: each scene's median against 7 ms for the
// menu and 8 ms for a level in play (the demo is one), its 90th percentile against 10 ms for a
// level and the 60 frames a second budget (16.7 ms) for the menu. The counters are the 90th percentile, each subsystem's share of
// the mean frame (rendering holds the driver's drawing, the widget panels the interface
// toolkit's behaviours) and each camera's (cam_<name>%: from its cull to its last pixel, the
// device finishing after each camera in a bench run), which shows the layer that costs.
namespace
{
const double kFrameBudgetMs = 1000.0 / 60.0;
const double kMenuMedianGoalMs = 7.0;
const double kLevelMedianGoalMs = 8.0;
const double kLevelP90GoalMs = 10.0;
RatioReporter* g_Reporter = nullptr;

struct Scene
{
    const char* name;
    const char* level;   // scene name in the build settings; null: the launch scene
    const char* input;   // the input script, one event a line
    int frames;
    const char* benchFrames;
    bool isMenu;
};

#define LEVEL_IN_PLAY_INPUT                                                                                                        \
    "200 touch began 0 240 160\n202 touch ended 0 240 160\n"                                                                     \
    "260 touch began 0 240 160\n262 touch ended 0 240 160\n"                                                                     \
    "270 accel 0.5 0 -0.85\n420 accel -0.4 0 -0.9\n540 accel 0.2 0 -0.95\n"

const Scene kScenes[] = {
    {"menu", nullptr, "", 360, "61-360", true},
    {"level world 1", "World1-1", LEVEL_IN_PLAY_INPUT, 600, "301-600", false},
    {"demo", "DemoEnglish",
     "100 touch began 0 240 160\n102 touch ended 0 240 160\n220 touch began 0 240 160\n222 touch ended 0 240 160\n"
     "340 touch began 0 240 160\n342 touch ended 0 240 160\n",
     420, "121-420", false},
    {"level world 2", "World2-1", LEVEL_IN_PLAY_INPUT, 600, "301-600", false},
    {"level world 3", "World3-1", LEVEL_IN_PLAY_INPUT, 600, "301-600", false},
    {"level world 1 with surroundings", "World1-2", LEVEL_IN_PLAY_INPUT, 600, "301-600", false},
};
const int kSceneCount = (int)(sizeof(kScenes) / sizeof(kScenes[0]));

struct PlayerRun
{
    bool ok = false;
    double medianMs = 0.0;
    double p90Ms = 0.0;
    std::string subsystems;
    std::string cameras;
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
    BenchProcess how;
    how.oneCore = true;
    std::string output;
    const int status = RunBenchProcess(std::move(arguments), output, how);
    RemoveHome(home);
    if (status != 0)
        return run;
    PlayerBenchReport report;
    if (!ReadPlayerBenchReport(output, report) || report.p90Ms <= 0.0)
        return run;
    run.medianMs = report.medianMs;
    run.p90Ms = report.p90Ms;
    run.subsystems = report.subsystems;
    run.cameras = report.cameras;
    run.ok = true;
    return run;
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
    AddSubsystemShares(state, last.subsystems);
    AddCameraShares(state, last.cameras);
    // The same figures against their goals (medians over the runs).
    if (g_Reporter != nullptr)
    {
        g_Reporter->AddFigure(std::string("GameFrames/") + scene.name + " median frame", Median(medians),
                              scene.isMenu ? kMenuMedianGoalMs : kLevelMedianGoalMs, "ms");
        g_Reporter->AddFigure(std::string("GameFrames/") + scene.name + " p90 frame", Median(p90s),
                              scene.isMenu ? kFrameBudgetMs : kLevelP90GoalMs, "ms");
    }
}
}

BENCHMARK(GameFrames)->DenseRange(0, kSceneCount - 1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    g_Reporter = &reporter;
    // The rows' medians are the figures above, each against the frame budget.
    for (int scene = 0; scene < kSceneCount; scene++)
        reporter.IgnoreRow("GameFrames/" + std::to_string(scene) + "/iterations:3/manual_time");
    return RunBenchmarksWithRatios(argc, argv, reporter);
}
