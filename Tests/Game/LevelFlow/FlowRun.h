#pragma once
// The level flow played by the built player with the probe of
// Tests/Game/LevelFlow/Probes/LevelFlowProbe.cs: its runs, their timed lines and the checks of a
// case, shared by the flow's tests and its options' tests.
#include <gtest/gtest.h>
#include <cmath>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
inline const GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/LevelFlow/Probes/LevelFlowProbe.cs", "LevelFlowProbes", "Level", "LevelFlowProbe");
    return probe;
}

struct TimedLine
{
    double time;   // seconds of game time
    std::string text;
};

struct FlowRun
{
    PlayerProcessResult run;
    std::vector<std::pair<double, std::map<std::string, std::string>>> frames;   // time -> key -> value
    std::vector<TimedLine> messages;                                             // "OBJECT NAME ARGUMENT"
    std::vector<TimedLine> transitions;                                          // "KIND FIRST SECOND SECONDS"
    std::vector<std::string> scenes;                                             // loaded after the level
};

// The rest of the line after its tag and its time.
inline TimedLine Timed(std::istringstream& words)
{
    TimedLine line;
    words >> line.time;
    std::getline(words, line.text);
    line.text.erase(0, line.text.find_first_not_of(' '));
    return line;
}

// input: the player's input script (touches by frame), none when empty.
inline FlowRun PlayFlow(const std::string& device, const std::string& setup, const std::string& steps, double seconds,
                 const std::string& input = std::string(), const std::string& extra = std::string())
{
    FlowRun result;
    HostTest::TempFolder home;
    std::string inputArgument;
    if (!input.empty())
    {
        const std::string path = home.path + "/input.txt";
        std::ofstream(path) << input;
        inputArgument = " --input " + QuoteArgument(path);
    }
    const int frames = (int)(seconds * 60) + 4;
    result.run = RunPlayerProcess(VELTA_PLAYER_PATH,
                                  "--data " + QuoteArgument(Probe().data) + " --level " + std::to_string(GameLevelIndex("Level1")) +
                                      " --frames " + std::to_string(frames) + " --device " + device + " --home " + QuoteArgument(home.path) +
                                      inputArgument + extra,
                                  "FLOW_SETUP=" + QuoteArgument(setup) + " FLOW_STEPS=" + QuoteArgument(steps) + " ");
    std::istringstream lines(result.run.output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "FlowFrame")
        {
            int frame = 0;
            words >> frame;
            std::map<std::string, std::string> values;
            for (std::string pair; words >> pair;)
            {
                const size_t eq = pair.find('=');
                if (eq != std::string::npos && values.count(pair.substr(0, eq)) == 0)
                    values[pair.substr(0, eq)] = pair.substr(eq + 1);
            }
            const double time = values.count("time") ? std::stod(values["time"]) : -1;
            result.frames.emplace_back(time, values);
        }
        else if (tag == "FlowMessage")
            result.messages.push_back(Timed(words));
        else if (tag == "FlowTransition")
            result.transitions.push_back(Timed(words));
        else if (tag == "FlowScene")
            result.scenes.push_back(Timed(words).text);
    }
    return result;
}

// The values of the keys in want ("key=value ...") in the first frame at or after time (a
// negative time: the last frame); "" when all match, else the first mismatch.
inline std::string Mismatch(const FlowRun& run, double time, const std::string& want)
{
    for (const auto& frame : run.frames)
    {
        if (time < 0 ? &frame != &run.frames.back() : frame.first + 1e-4 < time)
            continue;
        std::istringstream pairs(want);
        for (std::string pair; pairs >> pair;)
        {
            const size_t eq = pair.find('=');
            const std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
            const auto have = frame.second.find(key);
            if (have == frame.second.end())
                return "time " + std::to_string(frame.first) + " has no " + key;
            if (have->second != value)
                return "time " + std::to_string(frame.first) + ": " + key + "=" + have->second + ", want " + value;
        }
        return "";
    }
    return "no frame at " + std::to_string(time);
}

// The texts of the lines from time on, one a line.
inline std::string From(const std::vector<TimedLine>& lines, double from)
{
    std::string text;
    for (const TimedLine& line : lines)
        if (line.time + 1e-4 >= from)
            text += line.text + "\n";
    return text;
}

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

struct TimeWant
{
    double time;
    const char* values;
};

struct FlowCase
{
    const char* name;
    const char* device;
    const char* setup;
    std::string steps;
    double seconds;
    std::vector<TimeWant> want;
    double from;                            // the messages and transitions checked are those from this time on
    std::vector<std::string> messages;      // "OBJECT NAME ARGUMENT"
    std::vector<std::string> transitions;   // "KIND FIRST SECOND SECONDS"
    std::vector<std::string> scenes;        // the scenes loaded after the level
};

inline void PrintTo(const FlowCase& c, std::ostream* out) { *out << c.name; }

inline void ExpectFlow(const FlowCase& c)
{
    ASSERT_EQ("", Probe().error);
    const FlowRun run = PlayFlow(c.device, c.setup, c.steps, c.seconds);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
    EXPECT_EQ(std::string::npos, run.run.output.find("Level flow: the level scene has no object")) << run.run.output;
    for (const TimeWant& want : c.want)
        EXPECT_EQ("", Mismatch(run, want.time, want.values)) << "at " << want.time << ": " << want.values;
    EXPECT_EQ(Joined(c.messages), From(run.messages, c.from)) << "messages";
    EXPECT_EQ(Joined(c.transitions), From(run.transitions, c.from)) << "transitions";
    EXPECT_EQ(Joined(c.scenes), Joined(run.scenes)) << "scenes";
}

inline const char* const kCull = "cull=11:20,12:10,26:125,27:250,28:350,29:3800,31:20";
// Opening the panels at 1 s; the main panel has arrived and made them ready by 1.85 s.
inline const char* const kOpen = "1.0 playcam=1;1.0 StartPlayIfReady";

}
