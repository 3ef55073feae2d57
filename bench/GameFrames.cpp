// The game's own frames as a player meets them, a row per scene and device class: one iteration
// is one headless run of the built player on the game's Data folder, on one core, at the
// device's own screen (the host's device table: 960x640 for the phones, 1024x768 for the
// tablet), and its time is the median of the frames the run times, as the player's --bench
// report gives it (input, the loop, the present that waits for the driver to finish the
// picture). The device classes: the top generation (iPhone4,1: no projected shadows, 30 frames
// a second as the game sets it, timed unpaced like the others), the phone that casts the
// shadows (iPhone3,1) and the tablet (iPad2,1, which casts them too), both at 60. The scenes:
// - the menu hub: a first launch, frames 61 to 240 (the boot splash hands over to the menu,
//   which flies in to its main screen and idles there, model turning);
// - every level of the three worlds in play: its intro is skipped by a tap at frame 100 and its
//   run starts with a tap at frame 180 (the count-down, then the race); from frame 190 the
//   device is tilted (the rider steers, the opponents race), and frames 241 to 420 are timed.
// - the demo (the first language's demo scene) and the other language scenes (the second
//   language's demo, both languages' introductions), whose panels are stepped by a tap every
//   two seconds from frame 100 (sliding in and out over the level), frames 121 to 300.
// Those frame numbers are the top generation's, which runs at 30 frames a second. The classes
// that run at 60 (the shadows' phone and the tablet) step half the game time a frame: their runs
// take every frame number twice over (the taps, the tilts, the length and the timed frames), so
// each row times the same moments of the game, the race and not the start line.
// Beside each scene the player times, in the same run, right after the scene's frames, its fill
// floor: a clear and one full-screen textured quad of that screen through the same device. Each
// scene's median is printed as a ratio to its floor: the absolute times move by half on a shared
// machine from one moment to the next, the ratios much less. The goals: every scene's 90th
// percentile within 16.7 ms (60 frames a second) on every class, and on the top generation each
// median within 10 ms. The counters are the 90th percentile, the floor, the ratio, each
// subsystem's share of the mean frame (rendering holds the driver's drawing, the widget panels
// the interface toolkit's behaviours) and each camera's (cam_<name>%: from its cull to its last
// pixel, the device finishing after each camera in a bench run), which shows the layer that
// costs. After the rows a table gives every scene's figures with its cameras' mean times, and the
// machine's load before and after the runs (measure on a quiet core: `taskset -c 0`).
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

namespace
{
const double kFrameBudgetMs = 1000.0 / 60.0;
const double kTopMedianGoalMs = 10.0;
RatioReporter* g_Reporter = nullptr;

struct DeviceClass
{
    const char* name;
    const char* model;
    bool top;   // the median goal holds on this class
    int pace;   // frames a 30-frames-a-second frame takes: 2 on the classes that run at 60
};
const DeviceClass kDevices[] = {
    {"top", "iPhone4,1", true, 1},
    {"shadows", "iPhone3,1", false, 2},
    {"tablet", "iPad2,1", false, 2},
};
const int kDeviceCount = (int)(sizeof(kDevices) / sizeof(kDevices[0]));

struct Scene
{
    const char* name;
    const char* level;   // scene name in the build settings; null: the launch scene
    const char* input;   // the input script, one event a line
    int frames;
    const char* benchFrames;
};

#define LEVEL_IN_PLAY_INPUT                                                                                                        \
    "100 touch began 0 240 160\n102 touch ended 0 240 160\n"                                                                     \
    "180 touch began 0 240 160\n182 touch ended 0 240 160\n"                                                                     \
    "190 accel 0.5 0 -0.85\n290 accel -0.4 0 -0.9\n370 accel 0.2 0 -0.95\n"
#define LEVEL_IN_PLAY(name) {name, name, LEVEL_IN_PLAY_INPUT, 420, "241-420"}
#define PANELS_INPUT                                                                                                               \
    "100 touch began 0 240 160\n102 touch ended 0 240 160\n220 touch began 0 240 160\n222 touch ended 0 240 160\n"
#define PANEL_SCENE(name, level) {name, level, PANELS_INPUT, 300, "121-300"}

const Scene kScenes[] = {
    {"menu", nullptr, "", 240, "61-240"},
    PANEL_SCENE("demo", "DemoEnglish"),
    PANEL_SCENE("DemoGerman", "DemoGerman"),
    PANEL_SCENE("IntroEnglish", "IntroEnglish"),
    PANEL_SCENE("IntroGerman", "IntroGerman"),
    LEVEL_IN_PLAY("World1-1"),
    LEVEL_IN_PLAY("World1-2"),
    LEVEL_IN_PLAY("World1-3"),
    LEVEL_IN_PLAY("World1-4"),
    LEVEL_IN_PLAY("World1-5"),
    LEVEL_IN_PLAY("World2-1"),
    LEVEL_IN_PLAY("World2-2"),
    LEVEL_IN_PLAY("World2-3"),
    LEVEL_IN_PLAY("World2-4"),
    LEVEL_IN_PLAY("World2-5"),
    LEVEL_IN_PLAY("World3-1"),
    LEVEL_IN_PLAY("World3-2"),
    LEVEL_IN_PLAY("World3-3"),
    LEVEL_IN_PLAY("World3-4"),
    LEVEL_IN_PLAY("World3-5"),
};
const int kSceneCount = (int)(sizeof(kScenes) / sizeof(kScenes[0]));

struct PlayerRun
{
    bool ok = false;
    double medianMs = 0.0;
    double p90Ms = 0.0;
    double floorMs = 0.0;
    std::string subsystems;
    std::string cameras;
};

// One line of the closing table.
struct TableRow
{
    std::string device, scene;
    PlayerRun run;
};
std::vector<TableRow> g_Table;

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

// The player and the game's Data folder of this build, unless VELTA_GAME_FRAMES_PLAYER and
// VELTA_GAME_FRAMES_DATA name others (a copy of an earlier build, timed by the same rows).
std::string FromEnvironment(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : fallback;
}

// The scene's input script with each line's frame number taken `pace` times over.
std::string PacedInput(const char* input, int pace)
{
    std::string out;
    const char* at = input;
    while (*at != '\0')
    {
        const char* end = std::strchr(at, '\n');
        const std::string line(at, end != nullptr ? end : at + std::strlen(at));
        const size_t space = line.find(' ');
        out += std::to_string(std::atoi(line.c_str()) * pace) + line.substr(space) + "\n";
        at = end != nullptr ? end + 1 : at + line.size();
    }
    return out;
}

// "FIRST-LAST" of frames taken `pace` times over: the frames of the same stretch of game time.
std::string PacedFrames(const char* frames, int pace)
{
    const int first = std::atoi(frames), last = std::atoi(std::strchr(frames, '-') + 1);
    return std::to_string((first - 1) * pace + 1) + "-" + std::to_string(last * pace);
}

// Runs the player with a fixed argument list (no shell) pinned to the first core the benchmark
// may use, and keeps its standard output.
PlayerRun RunPlayer(const DeviceClass& device, const Scene& scene)
{
    PlayerRun run;
    const std::string home = MakeHome();
    if (home.empty())
        return run;
    std::vector<std::string> arguments = {FromEnvironment("VELTA_GAME_FRAMES_PLAYER", VELTA_PLAYER_EXECUTABLE), "--data",
                                          FromEnvironment("VELTA_GAME_FRAMES_DATA", VELTA_GAME_DATA_DIR), "--backend", "headless", "--device",
                                          device.model, "--home", home, "--frames", std::to_string(scene.frames * device.pace),
                                          "--bench-frames", PacedFrames(scene.benchFrames, device.pace)};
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
        std::ofstream(path) << PacedInput(scene.input, device.pace);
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
    run.floorMs = report.floorMs;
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

std::string RowName(const DeviceClass& device, const Scene& scene) { return std::string(device.name) + " " + scene.name; }

void GameFrames(benchmark::State& state)
{
    const DeviceClass& device = kDevices[state.range(0)];
    const Scene& scene = kScenes[state.range(1)];
    state.SetLabel(RowName(device, scene));
    PlayerRun last;
    std::vector<double> medians, p90s, floors;
    for (auto _ : state)
    {
        last = RunPlayer(device, scene);
        if (!last.ok)
        {
            state.SkipWithError("the game run failed or printed no bench report");
            return;
        }
        state.SetIterationTime(last.medianMs / 1000.0);
        medians.push_back(last.medianMs);
        p90s.push_back(last.p90Ms);
        floors.push_back(last.floorMs);
    }
    const double median = Median(medians), p90 = Median(p90s), floor = Median(floors);
    state.counters["p90_ms"] = p90;
    state.counters["floor_ms"] = floor;
    state.counters["to_floor"] = floor > 0.0 ? median / floor : 0.0;
    AddSubsystemShares(state, last.subsystems);
    AddCameraShares(state, last.cameras);
    TableRow row{device.name, scene.name, last};
    row.run.medianMs = median;
    row.run.p90Ms = p90;
    row.run.floorMs = floor;
    g_Table.push_back(row);
    // The same figures against the floor and the goals (medians over the runs).
    if (g_Reporter != nullptr)
    {
        const std::string name = "GameFrames/" + RowName(device, scene);
        g_Reporter->AddFigure(name + " median frame to the fill floor", median, floor, "ms");
        g_Reporter->AddFigure(name + " p90 frame to the 60 Hz budget", p90, kFrameBudgetMs, "ms");
        if (device.top)
            g_Reporter->AddFigure(name + " median frame to its goal", median, kTopMedianGoalMs, "ms");
    }
}

void AllRows(benchmark::internal::Benchmark* benchmark)
{
    for (int device = 0; device < kDeviceCount; device++)
        for (int scene = 0; scene < kSceneCount; scene++)
            benchmark->Args({device, scene});
}

// The cameras of a report as "name ms/draws, ...", those that drew nothing in no time left out.
std::string CameraTimes(const std::string& cameras)
{
    std::string out;
    size_t at = 0;
    while (at < cameras.size())
    {
        const size_t close = cameras.find(" draws)", at);
        if (close == std::string::npos)
            break;
        // "name 6.10 (45%, 40"
        const std::string part = cameras.substr(at, close - at);
        const size_t open = part.rfind(" (");
        const size_t comma = part.rfind(", ");
        const size_t space = open == std::string::npos || open == 0 ? std::string::npos : part.rfind(' ', open - 1);
        if (open != std::string::npos && comma != std::string::npos && space != std::string::npos)
        {
            const std::string ms = part.substr(space + 1, open - space - 1), draws = part.substr(comma + 2);
            if (ms != "0.00" || draws != "0")
                out += (out.empty() ? "" : ", ") + part.substr(0, space) + " " + ms + "/" + draws;
        }
        at = close + std::strlen(" draws)");
        if (cameras.compare(at, 2, ", ") == 0)
            at += 2;
    }
    return out;
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void PrintTable(const std::string& loadBefore, const std::string& loadAfter)
{
    printf("\nGame frames (one core, ms; to floor = median / fill floor; cameras: mean ms / draws):\n");
    printf("%-8s %-13s %7s %7s %7s %8s  %s\n", "device", "scene", "median", "p90", "floor", "to floor", "cameras");
    for (const TableRow& row : g_Table)
        printf("%-8s %-13s %7.2f %7.2f %7.2f %8.2f  %s\n", row.device.c_str(), row.scene.c_str(), row.run.medianMs, row.run.p90Ms,
               row.run.floorMs, row.run.floorMs > 0.0 ? row.run.medianMs / row.run.floorMs : 0.0, CameraTimes(row.run.cameras).c_str());
    printf("load average (1, 5, 15 min) before the runs %s, after them %s\n", loadBefore.c_str(), loadAfter.c_str());
    fflush(stdout);
}
}

BENCHMARK(GameFrames)->Apply(AllRows)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    g_Reporter = &reporter;
    // The rows' medians are the figures above, each against the floor and the goals.
    for (int device = 0; device < kDeviceCount; device++)
        for (int scene = 0; scene < kSceneCount; scene++)
            reporter.IgnoreRow("GameFrames/" + std::to_string(device) + "/" + std::to_string(scene) + "/iterations:1/manual_time");
    const std::string loadBefore = LoadAverage();
    const int status = RunBenchmarksWithRatios(argc, argv, reporter);
    PrintTable(loadBefore, LoadAverage());
    return status;
}
