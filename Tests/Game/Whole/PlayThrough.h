// The play-throughs' shared pieces: the game with the ride probe, the probe's log read back, and a
// recorded run played with its frames at named moments against their references.
#pragma once
#include <gtest/gtest.h>
#include <cmath>
#include "Tests/Game/Whole/GameRun.h"

namespace
{
// The game with a probe in its first scene that only watches (Probes/RideProbe.cs): the scenes
// it sees, the moments play begins, the run ends and the result view opens, and the level's
// state every 10 frames.
const GameProbeData& RideProbe()
{
    static GameProbeData probe("Tests/Game/Whole/Probes/RideProbe.cs", "RideProbes", "Launch", "RideProbe");
    return probe;
}

struct RideLog
{
    std::vector<std::pair<std::string, int>> scenes;                            // name, first frame
    std::vector<std::pair<std::string, int>> events;                            // name, frame, in order
    std::vector<std::pair<int, std::map<std::string, std::string>>> states;   // frame -> key -> value
    size_t probeLines = 0;
};

RideLog ReadRideLog(const std::string& output)
{
    RideLog log;
    log.probeLines = ForEachProbeLine(output, "RideProbe", [&](const std::string& kind, std::istringstream& words) {
        std::string name, word;
        int frame = 0;
        if (kind == "scene" && words >> name >> word >> frame)
            log.scenes.emplace_back(name, frame);
        else if (kind == "event" && words >> name >> word >> frame)
            log.events.emplace_back(name, frame);
        else if (kind == "state" && words >> frame)
        {
            std::map<std::string, std::string> values;
            ReadProbePairs(words, values);
            log.states.emplace_back(frame, values);
        }
    });
    return log;
}

// The first frame of the scene's visit number visit (0 the first), or -1.
int VisitFrame(const RideLog& log, const std::string& scene, int visit = 0)
{
    for (const auto& [name, frame] : log.scenes)
        if (name == scene && visit-- == 0)
            return frame;
    return -1;
}

// The frame of the event's occurrence number n (0 the first), or -1.
int EventFrame(const RideLog& log, const std::string& event, int n = 0)
{
    for (const auto& [name, frame] : log.events)
        if (name == event && n-- == 0)
            return frame;
    return -1;
}

// The names of the scenes seen and of the events, in their order, each followed by a space.
std::string Names(const std::vector<std::pair<std::string, int>>& list)
{
    std::string names;
    for (const auto& entry : list)
        names += entry.first + " ";
    return names;
}

// The value logged under key at the first state at or after frame, or "".
std::string StateAt(const RideLog& log, int frame, const std::string& key)
{
    for (const auto& [at, values] : log.states)
        if (at >= frame)
        {
            const auto found = values.find(key);
            return found != values.end() ? found->second : "";
        }
    return "";
}

float SavedFloat(const SavedValues& values, const std::string& key)
{
    const auto found = values.find(key);
    float value = -1;
    if (found != values.end() && found->second.kind == 2 && found->second.bytes.size() == 4)
        std::memcpy(&value, found->second.bytes.data(), 4);
    return value;
}

std::string PlayThroughReference(const char* name) { return std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Whole/" + name + ".xpm"; }

struct Moment
{
    const char* reference;
    int frame;
};
typedef std::vector<Moment> (*MomentsOf)(const RideLog& log);

// One recorded play-through, played headless at 960 x 640 with the probe from a first launch: a
// clean run whose every report is one of the probe's own lines.
struct PlayThrough
{
    HostTest::TempFolder folder;
    GameRun game;
    RideLog log;
};

// Only the presents of the moments are captured; where they fall is known from the run's own log,
// so guess holds where they fell when last seen (each run is a first launch again).
// A script given as text in place of a file name is played as it is; preferences, when given, are
// the store file the run starts with; environment is more of the player's environment.
void PlayRecordedRun(PlayThrough& play, const std::string& script, int frames, std::vector<int> guess, MomentsOf momentsOf,
                     const std::string& preferences = std::string(), const std::string& environment = std::string())
{
    ASSERT_EQ("", RideProbe().error);
    GameRunOptions options;
    options.data = RideProbe().data;
    options.backend = "headless";
    options.frames = frames;
    options.capture = true;
    options.small = false;
    options.device = nullptr;
    options.preferences = preferences;
    options.environment = environment;
    if (script.find('\n') != std::string::npos)
        options.input = script;
    else
        options.inputPath = std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Whole/" + script;
    PlayCapturing(
        guess,
        [&](const std::vector<int>& presents) {
            std::filesystem::remove_all(play.folder.path + "/home");
            std::filesystem::remove_all(play.folder.path + "/frames");
            options.captureFrames = presents;
            play.game = PlayGame(play.folder.path, options);
            play.log = ReadRideLog(play.game.run.output);
            return 0;
        },
        [&](int) {
            std::vector<int> frames;
            for (const Moment& moment : momentsOf(play.log))
                frames.push_back(moment.frame);
            return frames;
        });
    ExpectCleanRun(play.game.run);
    const std::string& output = play.game.run.output;
    size_t reports = 0;
    for (size_t at = output.find("(Filename: "); at != std::string::npos; at = output.find("(Filename: ", at + 1))
        ++reports;
    EXPECT_EQ(play.log.probeLines, reports) << output;
}

// Frames of the run at their moments against their references.
void ExpectMoments(const PlayThrough& play, const std::vector<Moment>& moments)
{
    for (const Moment& moment : moments)
    {
        SCOPED_TRACE(moment.reference);
        const std::string png = CapturedFrame(play.game.frames, moment.frame);
        ASSERT_TRUE(std::filesystem::exists(png)) << "no present " << moment.frame;
        ExpectFrameMatchesReference(png, 4, PlayThroughReference(moment.reference));
    }
}

float Number(const RideLog& log, int frame, const char* key) { return std::atof(StateAt(log, frame, key).c_str()); }

}   // namespace
