#pragma once
#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// The built player run as a child process, with the rasterizer pinned as every player test runs
// it; its standard output and error together.
struct PlayerProcessResult
{
    int status = -1;   // the exit status, -1 when the player did not exit
    std::string output;
};

inline std::string QuoteArgument(const std::string& text) { return "'" + text + "'"; }

// Runs "<prefix><player> <arguments>" through the shell; prefix sets the child's environment
// ("NAME=value ").
inline PlayerProcessResult RunPlayerProcess(const std::string& player, const std::string& arguments, const std::string& prefix = "")
{
    PlayerProcessResult run;
    // In the sanitizer build a player runs without the leak check, as the player tests do: it
    // loads the GL driver, which is unloaded before the check could name its frames.
    const bool isPlayer = std::filesystem::path(player).filename() == "VeltaPlayer";
    const std::string leakCheck = isPlayer ? "ASAN_OPTIONS=detect_leaks=0 " : "";
    const std::string command = "LP_NATIVE_VECTOR_WIDTH=128 " + leakCheck + prefix + QuoteArgument(player) + " " + arguments + " 2>&1";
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
