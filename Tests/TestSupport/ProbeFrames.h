#pragma once
// The game probes print one line per frame, "<Tag> <frame> key=value key=value ...": the tests
// read those lines into a table and hold some of a frame's values against what they want.
#include <istream>
#include <map>
#include <sstream>
#include <string>

typedef std::map<int, std::map<std::string, std::string>> ProbeFrames;   // frame -> key -> value

// The rest of a frame line after its tag: the frame number, then its pairs.
inline void ReadProbeFrame(std::istream& words, ProbeFrames& frames)
{
    int frame = 0;
    words >> frame;
    for (std::string pair; words >> pair;)
    {
        const size_t eq = pair.find('=');
        if (eq != std::string::npos)
            frames[frame][pair.substr(0, eq)] = pair.substr(eq + 1);
    }
}

// "" when every "key=value" of want holds in the frame, else the first mismatch.
inline std::string ProbeFrameMismatch(const ProbeFrames& frames, int frame, const std::string& want)
{
    const auto found = frames.find(frame);
    if (found == frames.end())
        return "no frame " + std::to_string(frame);
    std::istringstream pairs(want);
    for (std::string pair; pairs >> pair;)
    {
        const size_t eq = pair.find('=');
        const std::string key = pair.substr(0, eq), value = eq == std::string::npos ? "" : pair.substr(eq + 1);
        const auto have = found->second.find(key);
        if (have == found->second.end())
            return "frame " + std::to_string(frame) + " has no " + key;
        if (have->second != value)
            return "frame " + std::to_string(frame) + ": " + key + "=" + have->second + ", want " + value;
    }
    return "";
}
