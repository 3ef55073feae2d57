#pragma once
// The built player run as a child process, with the rasterizer pinned as every player test runs
// it; its standard output and error together.
#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

struct PlayerProcessResult
{
    int status = -1;   // the exit status, -1 when the player did not exit
    std::string output;
};

inline std::string QuoteArgument(const std::string& text) { return "'" + text + "'"; }

// The environment every player a test starts runs in: the rasteriser pinned, and in the sanitizer
// build no leak check (the player loads the GL driver, which is unloaded before the check could
// name its frames) and five frames of each allocation's stack kept, not thirty (a report still
// shows where a block was made and freed, and the player runs a quarter faster).
inline const char* const kPlayerProcessEnvironment = "LP_NATIVE_VECTOR_WIDTH=128 ASAN_OPTIONS=detect_leaks=0:malloc_context_size=5 ";

// Runs "<prefix><player> <arguments>" through the shell; prefix sets the child's environment
// ("NAME=value "). A player run that names no backend and captures no present runs without
// graphics (nogfx, which lays the game out and places touches as headless does): nothing of it is
// looked at, and drawing would be most of its time.
inline PlayerProcessResult RunPlayerProcess(const std::string& player, const std::string& arguments, const std::string& prefix = "")
{
    PlayerProcessResult run;
    const bool isPlayer = std::filesystem::path(player).filename() == "VeltaPlayer";
    const bool drawless = isPlayer && arguments.find("--backend") == std::string::npos && arguments.find("--capture") == std::string::npos;
    const std::string command = std::string(isPlayer ? kPlayerProcessEnvironment : "LP_NATIVE_VECTOR_WIDTH=128 ") + prefix +
                                QuoteArgument(player) + " " + arguments + (drawless ? " --backend nogfx" : "") + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, read);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The PNG frames a player run wrote into its --capture folder, in frame order.
inline std::vector<std::string> CapturedFrames(const std::string& folder)
{
    std::vector<std::string> frames;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".png")
            frames.push_back(entry.path().string());
    std::sort(frames.begin(), frames.end());
    return frames;
}

// The PNG of present n (from 1) in a --capture folder, by the player's own name for it; with
// --capture-frames only the presents listed are there.
inline std::string CapturedFrame(const std::string& folder, int n)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%06d.png", n);
    return folder + name;
}

// The number of the last present in a --capture folder, 0 when it holds none. A run capturing a
// range past its expected end ("--capture-frames 40-60" for about 50 presents) shows with it
// which present was its last.
inline int LastCapturedPresent(const std::string& folder)
{
    const std::vector<std::string> frames = CapturedFrames(folder);
    int n = 0;
    if (!frames.empty())
        std::sscanf(std::filesystem::path(frames.back()).filename().c_str(), "frame-%d.png", &n);
    return n;
}

// " --capture-frames first-last": a short range at a run's end.
inline std::string CaptureRangeArgument(int first, int last)
{
    return " --capture-frames " + std::to_string(first) + "-" + std::to_string(last);
}

// " --capture-frames 4,40,100" for the presents given; "" for none (every present is captured).
inline std::string CaptureFramesArgument(const std::vector<int>& presents)
{
    std::string list;
    for (int n : presents)
        list += (list.empty() ? "" : ",") + std::to_string(n);
    return list.empty() ? "" : " --capture-frames " + list;
}

// Whether every present wanted is among those captured.
inline bool CapturesAll(const std::vector<int>& captured, const std::vector<int>& wanted)
{
    for (int n : wanted)
        if (std::find(captured.begin(), captured.end(), n) == captured.end())
            return false;
    return true;
}

// A run whose checks look at presents known only from its own output. play(list) plays it from
// the start (fresh folders), capturing the presents listed; wanted(result) names those its checks
// look at. The presents captured first are where they fell when last seen (guess); a run whose
// presents fall elsewhere is played again capturing those (on the virtual clock a run repeats),
// three runs at most.
template<class Play, class Wanted> auto PlayCapturing(std::vector<int> guess, Play play, Wanted wanted)
{
    auto result = play(guess);
    for (int again = 0; again < 2; ++again)
    {
        std::vector<int> want;
        for (int n : wanted(result))
            if (n >= 1)
                want.push_back(n);
        if (CapturesAll(guess, want))
            break;
        std::string names;
        for (int n : want)
            names += " " + std::to_string(n);
        std::printf("The presents looked at are now%s; played again to capture them\n", names.c_str());
        guess = want;
        result = play(guess);
    }
    return result;
}
