// The game's memory over a long run: the built player plays the first level and leaves it 50
// times, the way the game's flow does (menu, loading scene, level, loading scene, menu), driven by
// a probe script (GameProbes/MemoryLoopProbe.cs) added to a copy of the game's content, headless
// at 480x320 on the virtual clock. The probe logs the process's resident size each time the menu
// has been shown for a second, with the number of objects loaded. The figure is the resident size
// at the 50th return to the menu against the first return's (the first level's loads and first
// uploads are behind both): the goal is a ratio of at most 1.05. The row's time (the whole run)
// is no figure of its own.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchProcess.h"
#include "BenchRatios.h"

namespace
{
const int kLoops = 50;
RatioReporter* g_Reporter = nullptr;

struct Folder
{
    std::string path;
    Folder()
    {
        char pattern[] = "/tmp/velta-game-memory-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made != nullptr ? made : "";
    }
    ~Folder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

// Runs a program of the build, its standard output and errors kept; the exit status, or -1.
int Run(std::vector<std::string> arguments, std::string& output, const std::vector<std::pair<std::string, std::string>>& environment = {})
{
    BenchProcess how;
    how.keepErrors = true;
    how.environment.insert(how.environment.end(), environment.begin(), environment.end());
    return RunBenchProcess(std::move(arguments), output, how);
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's content with the probe: its assembly listed after the game's own, its object added
// to the launch scene. Empty on success, else why not.
std::string BuildProbeData(const Folder& folder)
{
    namespace fs = std::filesystem;
    const std::string content = folder.path + "/Content", data = folder.path + "/Data";
    std::error_code error;
    fs::copy(VELTA_GAME_CONTENT_DIR, content, fs::copy_options::recursive, error);
    if (error)
        return "cannot copy the game's content: " + error.message();
    std::string settings = ReadText(content + "/ProjectSettings.yaml");
    const size_t list = settings.find("m_AssemblyNames: [");
    const size_t end = list == std::string::npos ? std::string::npos : settings.find(']', list);
    if (end == std::string::npos)
        return "the game's project settings list no assemblies";
    settings.insert(end, ", MemoryProbes.dll");
    std::ofstream(content + "/ProjectSettings.yaml", std::ios::binary) << settings;
    std::ofstream(content + "/Scenes/Launch.yaml", std::ios::binary | std::ios::app)
        << "- GameObject:\n    m_Name: MemoryLoopProbe\n    components:\n      - Transform: {}\n"
           "      - MonoBehaviour:\n          m_Script: MemoryLoopProbe\n";
    fs::create_directories(content + "/Scripts/MemoryProbes");
    fs::copy_file(std::string(VELTA_SOURCE_ROOT) + "/bench/GameProbes/MemoryLoopProbe.cs", content + "/Scripts/MemoryProbes/MemoryLoopProbe.cs",
                  error);
    if (error)
        return "cannot copy the probe: " + error.message();
    std::string output;
    if (Run({VELTA_DATA_EXECUTABLE, "build", "--content", content, data}, output) != 0)
        return "the probe's data did not build: " + output;
    return "";
}

void GameMemory(benchmark::State& state)
{
    Folder folder;
    if (folder.path.empty())
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string built = BuildProbeData(folder);
    if (!built.empty())
    {
        state.SkipWithError(built.c_str());
        return;
    }
    std::map<int, double> residentMB;   // cycle -> MB
    std::map<int, long> objects;        // cycle -> objects loaded
    for (auto _ : state)
    {
        std::string output;
        const int status = Run({VELTA_PLAYER_EXECUTABLE, "--data", folder.path + "/Data", "--backend", "headless", "--size", "480x320",
                                "--home", folder.path, "--frames", std::to_string(kLoops * 1000)},
                               output, {{"MEMORY_LOOPS", std::to_string(kLoops)}});
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
        {
            int cycle = 0;
            long kilobytes = 0, count = 0;
            if (std::sscanf(line.c_str(), "GameMemory %d %ld %ld", &cycle, &kilobytes, &count) == 3)
            {
                residentMB[cycle] = (double)kilobytes / 1024.0;
                objects[cycle] = count;
            }
        }
        if (status != 0 || residentMB.count(1) == 0 || residentMB.count(kLoops) == 0)
        {
                        // The end of the log says why.
            const size_t tail = output.size() > 3000 ? output.size() - 3000 : 0;
            state.SkipWithError(("the run ended early or the probe logged no sizes: ..." + output.substr(tail)).c_str());
            return;
        }
    }
    state.counters["launch_MB"] = residentMB[0];
    state.counters["first_return_MB"] = residentMB[1];
    state.counters["tenth_return_MB"] = residentMB.count(10) ? residentMB[10] : 0.0;
    state.counters["last_return_MB"] = residentMB[kLoops];
    // Objects that stay behind show here before they show in the resident size.
    state.counters["first_return_objects"] = (double)objects[1];
    state.counters["last_return_objects"] = (double)objects[kLoops];
    if (g_Reporter != nullptr)
        g_Reporter->AddFigure("GameMemory resident at the 50th return to the menu", residentMB[kLoops], residentMB[1], "MB");
}
}

BENCHMARK(GameMemory)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    g_Reporter = &reporter;
    reporter.IgnoreRow("GameMemory/iterations:1");
    return RunBenchmarksWithRatios(argc, argv, reporter);
}
