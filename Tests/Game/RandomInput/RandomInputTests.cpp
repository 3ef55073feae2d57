// The whole game from a first launch under input it was not made for: several simulated minutes
// of random taps, drags, held fingers, several fingers at once, tilt, the application paused and
// resumed and the device turned, from a fixed seed, over three launches in one home folder. The
// game never throws, never stands for more than 10 s on a screen with nothing to act on (as the
// probe sees it: Probes/RandomInputProbe.cs), and never loses a saved value from one launch to
// the next. Nothing is drawn to files: the runs capture no frames.
#include <gtest/gtest.h>
#include "Tests/Game/Whole/GameRun.h"

namespace
{
const GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/RandomInput/Probes/RandomInputProbe.cs", "RandomInputProbes", "Launch", "RandomInputProbe");
    return probe;
}

// A small generator of our own, so that the script is the same with every standard library.
struct Random
{
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed != 0 ? seed : 1) {}
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int Between(int low, int high) { return low + static_cast<int>(Next() % static_cast<uint32_t>(high - low + 1)); }
    float Unit() { return static_cast<float>(Next() % 20001u) / 10000.0f - 1.0f; }   // -1 to 1
};

std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", value);
    return text;
}

// One launch's input script from the generator: an event every 10 to 60 frames from frame 20,
// the last ones well before the run's end so that every finger is up and the game active when
// it ends. Positions in the GL view's points (width x height), sometimes a little beyond its
// edges.
std::string RandomScript(Random& random, int frames, int width, int height)
{
    std::vector<std::pair<int, std::string>> lines;
    std::vector<int> fingerFree(10, 0);   // the first frame each finger may begin again
    const auto finger = [&](int frame) {
        for (int f = 0; f < 10; ++f)
            if (fingerFree[f] <= frame)
                return f;
        return -1;
    };
    const auto point = [&] { return Point(random.Between(-4, width + 4), random.Between(-4, height + 4)); };
    const int last = frames - 240;
    for (int frame = 20; frame < last; frame += random.Between(10, 60))
    {
        const int kind = random.Between(0, 99);
        if (kind < 40)   // a tap
        {
            const int f = finger(frame);
            if (f < 0)
                continue;
            const std::string at = point();
            lines.push_back({frame, "touch began " + std::to_string(f) + " " + at});
            lines.push_back({frame + 1, "touch ended " + std::to_string(f) + " " + at});
            fingerFree[f] = frame + 2;
        }
        else if (kind < 60)   // a drag, ended or cancelled
        {
            const int f = finger(frame);
            if (f < 0)
                continue;
            int x = random.Between(0, width), y = random.Between(0, height), at = frame;
            lines.push_back({at, "touch began " + std::to_string(f) + " " + Point(x, y)});
            for (int steps = random.Between(2, 8); steps > 0; --steps)
            {
                at += random.Between(1, 3);
                x += random.Between(-width / 8, width / 8);
                y += random.Between(-height / 8, height / 8);
                lines.push_back({at, "touch moved " + std::to_string(f) + " " + Point(x, y)});
            }
            at += random.Between(1, 3);
            lines.push_back({at, std::string(random.Between(0, 9) == 0 ? "touch cancelled " : "touch ended ") + std::to_string(f) + " " + Point(x, y)});
            fingerFree[f] = at + 1;
        }
        else if (kind < 70)   // a finger held still
        {
            const int f = finger(frame);
            if (f < 0)
                continue;
            const std::string at = point();
            const int until = std::min(last, frame + random.Between(30, 240));
            lines.push_back({frame, "touch began " + std::to_string(f) + " " + at});
            lines.push_back({until, "touch ended " + std::to_string(f) + " " + at});
            fingerFree[f] = until + 1;
        }
        else if (kind < 75)   // several fingers at once
        {
            for (int n = random.Between(2, 4); n > 0; --n)
            {
                const int f = finger(frame);
                if (f < 0)
                    break;
                const std::string at = point();
                const int until = frame + random.Between(1, 20);
                lines.push_back({frame, "touch began " + std::to_string(f) + " " + at});
                lines.push_back({until, "touch ended " + std::to_string(f) + " " + at});
                fingerFree[f] = until + 1;
            }
        }
        else if (kind < 90)   // the device tilted, now and then level again
            lines.push_back({frame, random.Between(0, 4) == 0 ? std::string("accel 0 0 -1")
                                                                : "accel " + Number(random.Unit() * 0.7f) + " " + Number(random.Unit() * 0.7f) + " " +
                                                                      Number(-0.6f - 0.4f * std::fabs(random.Unit()))});
        else if (kind < 95)   // the device turned (its orientations 1 to 6)
            lines.push_back({frame, "orientation " + std::to_string(random.Between(1, 6))});
        else   // the application paused for a moment (its frames stop), then active again
        {
            const int until = frame + random.Between(5, 90);
            lines.push_back({frame, "pause"});
            lines.push_back({until, "resume"});
            frame = until;
        }
    }
    lines.push_back({last, "accel 0 0 -1"});
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string script;
    for (const auto& [frame, line] : lines)
        script += std::to_string(frame) + " " + line + "\n";
    return script;
}

struct ProbeState
{
    int frame = 0;
    float time = 0;
    std::string scene, act;
};

struct Launch
{
    GameRun game;
    std::vector<std::string> scenes;
    std::vector<ProbeState> states;
    SavedValues saved;
    bool savedWhole = false;
    bool reset = false;   // the reset alert's answer erased the progress in this launch
};

void ReadProbe(Launch& launch)
{
    std::istringstream lines(launch.game.run.output);
    for (std::string line; std::getline(lines, line);)
    {
        size_t at = line.find("RandomProbe scene ");
        if (at != std::string::npos)
        {
            std::istringstream words(line.substr(at + 18));
            std::string name;
            words >> name;
            launch.scenes.push_back(name);
            continue;
        }
        if (line.find("RandomProbe reset ") != std::string::npos)
        {
            launch.reset = true;
            continue;
        }
        at = line.find("RandomProbe state ");
        if (at == std::string::npos)
            continue;
        std::istringstream words(line.substr(at + 18));
        ProbeState state;
        std::string word;
        if (words >> state.frame >> word >> state.time >> word >> state.scene >> word >> state.act)
            launch.states.push_back(state);
    }
}

const int kLaunches = 3;
const int kFrames = 4000;   // each launch, at 60 display refreshes a second
const uint32_t kSeed = 136;

// The three launches, played once per process and shared by the checks.
const std::vector<Launch>& Launches()
{
    static HostTest::TempFolder folder;
    static std::vector<Launch> launches;
    if (!launches.empty() || !Probe().error.empty())
        return launches;
    Random random(kSeed);
    for (int i = 0; i < kLaunches; ++i)
    {
        Launch launch;
        GameRunOptions options;
        options.data = Probe().data;
        options.frames = kFrames;
        // The phone's screen at a quarter of its pixels (240 x 160 points): the game's layout is
        // the phone's. Nothing is looked at, so nothing is drawn (the run is without graphics).
        options.small = true;
        options.input = RandomScript(random, kFrames, 240, 160);
        // The same home folder each launch: the first finds none, the others what it left.
        launch.game = PlayGame(folder.path, options);
        ReadProbe(launch);
        launch.savedWhole = ReadPreferenceFile(ReadText(PreferencePath(launch.game.home)), launch.saved);
        launches.push_back(launch);
    }
    return launches;
}

std::string Scenes(const Launch& launch)
{
    std::string names;
    for (const std::string& name : launch.scenes)
        names += name + " ";
    return names;
}

// Each launch runs to its end without a managed exception, and reports nothing but the probe's
// own lines.
void ExpectNoLaunchThrowsOrReportsAnError(const std::vector<Launch>& launches)
{
    for (size_t i = 0; i < launches.size(); ++i)
    {
        SCOPED_TRACE("launch " + std::to_string(i + 1) + ": " + Scenes(launches[i]));
        const std::string& output = launches[i].game.run.output;
        ExpectCleanRun(launches[i].game.run);
        // A report is its message's lines, then "(Filename: ...)"; the engine's notes between
        // reports end with an empty line.
        std::istringstream lines(output);
        std::string message;
        for (std::string line; std::getline(lines, line);)
        {
            if (line.empty())
                message.clear();
            else if (line.find("(Filename: ") == std::string::npos)
                message += line + "\n";
            else
            {
                if (message.find("RandomProbe ") == std::string::npos)
                    ADD_FAILURE() << "unexpected report: " << message << line;
                message.clear();
            }
        }
        // The probe ran to the end: a state every 15 frames of the frames the game was active.
        EXPECT_LT(static_cast<size_t>(kFrames / 15 / 2), launches[i].states.size()) << output;
    }
}

// Never more than 10 s (of the clock that runs while the game is active) without something on
// the screen to act on.
void ExpectSomethingToActOnWithin10s(const std::vector<Launch>& launches)
{
    for (size_t i = 0; i < launches.size(); ++i)
    {
        SCOPED_TRACE("launch " + std::to_string(i + 1) + ": " + Scenes(launches[i]));
        const std::vector<ProbeState>& states = launches[i].states;
        ASSERT_FALSE(states.empty());
        std::map<std::string, int> acts;
        for (size_t at = 0; at < states.size();)
        {
            ++acts[states[at].act.substr(0, states[at].act.find(':'))];
            if (states[at].act != "-")
            {
                ++at;
                continue;
            }
            // A stretch with nothing to act on: from its first state to the first that has something.
            size_t end = at;
            while (end < states.size() && states[end].act == "-")
                ++end;
            const float until = end < states.size() ? states[end].time : states.back().time;
            EXPECT_GE(10.0f, until - states[at].time) << "nothing to act on in " << states[at].scene << " from frame " << states[at].frame
                                                      << " (" << states[at].time << " s) to " << until << " s";
            acts["-"] += static_cast<int>(end - at) - 1;
            at = end;
        }
        std::string seen;
        for (const auto& [act, count] : acts)
            seen += " " + act + " " + std::to_string(count);
        std::cout << "launch " << i + 1 << ": scenes " << Scenes(launches[i]) << "\n  states by what could be acted on:" << seen << std::endl;
    }
}

// The preferences after each launch are a whole store file that holds every value a first launch
// saves, and every value the launch before saved, of the same kind; progress once made stays,
// except through the reset alert's answer, after which the next launch is held against a first
// launch.
void ExpectNoLaunchLosesASavedValue(const std::vector<Launch>& launches)
{
    // What a first launch left alone saves.
    HostTest::TempFolder plain;
    const GameRun first = PlayGame(plain.path, GameRunOptions());
    ExpectCleanRun(first.run);
    SavedValues firstValues;
    ASSERT_TRUE(ReadPreferenceFile(ReadText(PreferencePath(first.home)), firstValues)) << first.run.output;
    ASSERT_FALSE(firstValues.empty());

    const SavedValues* before = &firstValues;
    for (size_t i = 0; i < launches.size(); ++i)
    {
        SCOPED_TRACE("launch " + std::to_string(i + 1) + ": " + Scenes(launches[i]));
        ASSERT_TRUE(launches[i].savedWhole) << launches[i].game.run.output;
        // A reset the player confirmed erases the store on purpose: from the next launch on it
        // holds again every value a first launch saves.
        if (launches[i].reset)
        {
            before = &firstValues;
            continue;
        }
        const SavedValues& now = launches[i].saved;
        for (const auto& [key, value] : *before)
        {
            const auto found = now.find(key);
            if (found == now.end())
            {
                ADD_FAILURE() << key << " is lost";
                continue;
            }
            EXPECT_EQ(value.kind, found->second.kind) << key;
            // Levels opened and goals reached are never taken back.
            const bool progress = key.find("Unlocked") != std::string::npos || key.find("Done") != std::string::npos;
            if (progress && value.kind == 2 && found->second.kind == 2)
            {
                float was = 0, is = 0;
                std::memcpy(&was, value.bytes.data(), 4);
                std::memcpy(&is, found->second.bytes.data(), 4);
                EXPECT_LE(was, is) << key;
            }
        }
        before = &now;
    }
}
}   // namespace

// One test for the three checks of the same launches: the launches are the test's whole cost.
TEST(RandomInput, RandomInputFromAFirstLaunchNeverThrowsNeverStrandsThePlayerAndNeverLosesASavedValue)
{
    ASSERT_EQ("", Probe().error);
    const std::vector<Launch>& launches = Launches();
    ASSERT_EQ(static_cast<size_t>(kLaunches), launches.size());
    ExpectNoLaunchThrowsOrReportsAnError(launches);
    ExpectSomethingToActOnWithin10s(launches);
    ExpectNoLaunchLosesASavedValue(launches);
}
