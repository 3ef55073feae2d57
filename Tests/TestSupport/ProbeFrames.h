#pragma once
// The game probes print one line per frame, "<Tag> <frame> key=value key=value ...": the tests
// read those lines into a table and hold some of a frame's values against what they want.
#include <functional>
#include <istream>
#include <map>
#include <sstream>
#include <string>

typedef std::map<int, std::map<std::string, std::string>> ProbeFrames;   // frame -> key -> value

// The "key=value" words left in a line, into values (a word without "=" is skipped).
inline void ReadProbePairs(std::istream& words, std::map<std::string, std::string>& values)
{
    for (std::string pair; words >> pair;)
    {
        const size_t eq = pair.find('=');
        if (eq != std::string::npos)
            values[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
}

// Each line of a run's output that holds "<tag> ": the word after the tag (the line's kind) and
// the words after it; the number of such lines.
inline size_t ForEachProbeLine(const std::string& output, const std::string& tag,
                               const std::function<void(const std::string& kind, std::istringstream& words)>& each)
{
    size_t count = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t at = line.find(tag + " ");
        if (at == std::string::npos)
            continue;
        ++count;
        std::istringstream words(line.substr(at + tag.size() + 1));
        std::string kind;
        words >> kind;
        each(kind, words);
    }
    return count;
}

// The rest of a frame line after its tag: the frame number, then its pairs.
inline void ReadProbeFrame(std::istream& words, ProbeFrames& frames)
{
    int frame = 0;
    words >> frame;
    ReadProbePairs(words, frames[frame]);
}

// "" when every "key=value" of want holds in values, else the first mismatch.
inline std::string ProbePairsMismatch(const std::map<std::string, std::string>& values, const std::string& want)
{
    std::istringstream pairs(want);
    for (std::string pair; pairs >> pair;)
    {
        const size_t eq = pair.find('=');
        const std::string key = pair.substr(0, eq), value = eq == std::string::npos ? "" : pair.substr(eq + 1);
        const auto have = values.find(key);
        if (have == values.end())
            return "no " + key;
        if (have->second != value)
            return key + "=" + have->second + ", want " + value;
    }
    return "";
}

// As ProbePairsMismatch, for one frame of the table.
inline std::string ProbeFrameMismatch(const ProbeFrames& frames, int frame, const std::string& want)
{
    const auto found = frames.find(frame);
    if (found == frames.end())
        return "no frame " + std::to_string(frame);
    const std::string mismatch = ProbePairsMismatch(found->second, want);
    return mismatch.empty() ? "" : "frame " + std::to_string(frame) + ": " + mismatch;
}
