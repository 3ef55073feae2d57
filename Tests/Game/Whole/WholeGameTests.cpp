// The whole game, played by the built player from its first scene on the game's own Data folder,
// the way a person meets it, with input it was not made for: a preference file left by a broken
// run, touches off the screen, in every phase order and with many fingers at once, and a level
// whose scene file is gone. Two runs of one script also give the same frames, sound and saved
// values. Player runs are few and short: the touch run is shared by its checks, the preference
// runs draw nothing.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"
#include "Tests/TestSupport/ProbeFrames.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
// ---- The preference file, read and written by hand ----------------------------------------------
// "VPRF", version 1, the entry count, then per entry its kind (1 int, 2 float, 3 text), the key
// (length, bytes) and the value (4 bytes, or length and bytes), little-endian.
struct SavedValue
{
    int kind = 0;
    std::string bytes;   // the value as stored: 4 bytes, or the text
    bool operator==(const SavedValue& other) const { return kind == other.kind && bytes == other.bytes; }
};
typedef std::map<std::string, SavedValue> SavedValues;

std::string U32(uint32_t v)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return out;
}

std::string FloatBytes(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return U32(bits);
}

std::string Entry(int kind, const std::string& key, const std::string& value)
{
    std::string out(1, static_cast<char>(kind));
    out += U32(static_cast<uint32_t>(key.size())) + key;
    out += kind == 3 ? U32(static_cast<uint32_t>(value.size())) + value : value;
    return out;
}

std::string PreferenceFile(const std::vector<std::string>& entries)
{
    std::string out = "VPRF" + U32(1) + U32(static_cast<uint32_t>(entries.size()));
    for (const std::string& entry : entries)
        out += entry;
    return out;
}

// False when the bytes are not a whole store file.
bool ReadPreferenceFile(const std::string& data, SavedValues& values)
{
    size_t at = 12;
    if (data.size() < 12 || data.compare(0, 4, "VPRF") != 0)
        return false;
    const auto u32 = [&](uint32_t& v) {
        if (data.size() - at < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(data[at + i])) << (8 * i);
        at += 4;
        return true;
    };
    uint32_t count = 0;
    at = 8;
    if (!u32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (at >= data.size())
            return false;
        SavedValue value;
        value.kind = static_cast<uint8_t>(data[at++]);
        uint32_t length = 0;
        if (!u32(length) || data.size() - at < length)
            return false;
        const std::string key = data.substr(at, length);
        at += length;
        uint32_t valueLength = 4;
        if (value.kind == 3 && !u32(valueLength))
            return false;
        if (data.size() - at < valueLength || value.kind < 1 || value.kind > 3)
            return false;
        value.bytes = data.substr(at, valueLength);
        at += valueLength;
        values[key] = value;
    }
    return at == data.size();
}

std::string ReadText(const std::string& path)
{
    const std::vector<uint8_t> bytes = HostTest::ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string PreferencePath(const std::string& home) { return home + "/Library/Preferences/prefs"; }

// ---- Player runs -------------------------------------------------------------------------------

struct GameRunOptions
{
    std::string data = VELTA_GAME_DATA_DIR;
    const char* backend = "nogfx";
    int frames = 30;
    std::string input;
    std::string preferences;   // the store file the run starts with; empty: none (a first launch)
    bool capture = false;
    bool small = true;         // 480 x 320, else 960 x 640
    const char* device = "iPhone3,1";   // a generation whose music is on at first launch
    std::string inputPath;     // an input script file, in place of `input`
};

struct GameRun
{
    PlayerProcessResult run;
    std::string home, frames;
};

// One launch of the game from its first scene in a home folder of its own, on the device given
// (the player's default without one), at 960 x 640 or 480 x 320 (a quarter of the pixels).
GameRun PlayGame(const std::string& folder, const GameRunOptions& options)
{
    GameRun result;
    result.home = folder + "/home";
    result.frames = folder + "/frames";
    std::filesystem::create_directories(result.home + "/Library/Preferences");
    if (!options.preferences.empty())
        HostTest::WriteFile(PreferencePath(result.home), options.preferences);
    std::string arguments = "--data " + QuoteArgument(options.data) + " --backend " + options.backend + " --clock virtual --frames " +
                            std::to_string(options.frames) + (options.device != nullptr ? std::string(" --device ") + options.device : std::string()) +
                            (options.small ? " --size 480x320" : "") + " --home " +
                            QuoteArgument(result.home);
    if (options.capture)
        arguments += " --capture " + QuoteArgument(result.frames);
    if (!options.inputPath.empty())
        arguments += " --input " + QuoteArgument(options.inputPath);
    else if (!options.input.empty())
    {
        HostTest::WriteFile(folder + "/input.txt", options.input);
        arguments += " --input " + QuoteArgument(folder + "/input.txt");
    }
    result.run = RunPlayerProcess(VELTA_PLAYER_PATH, arguments);
    return result;
}

// A run that ended on its frame limit without a managed exception.
void ExpectCleanRun(const PlayerProcessResult& run)
{
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("applicationWillTerminate")) << run.output;
}

// ---- Preferences from a broken run -------------------------------------------------------------

// What a first launch saves, from a run of the same length without a store file.
const SavedValues& FirstLaunchValues()
{
    static SavedValues values;
    static bool done = false;
    if (!done)
    {
        done = true;
        HostTest::TempFolder folder;
        const GameRun run = PlayGame(folder.path, GameRunOptions());
        ExpectCleanRun(run.run);
        EXPECT_TRUE(ReadPreferenceFile(ReadText(PreferencePath(run.home)), values)) << run.run.output;
    }
    return values;
}

// Each broken store starts the game as a first launch: the launch writes the first-launch values
// over whatever it found, and nothing throws. A truncated or damaged file is refused whole with the
// engine's report; a whole file with values of the wrong kind or out of range is read and corrected
// value by value.
TEST(WholeGamePreferences, ABrokenPreferenceFileStartsTheGameWithFirstLaunchValues)
{
    const SavedValues& first = FirstLaunchValues();
    ASSERT_GE(first.size(), 10u) << "the first launch saves its corrected values";

    // Every value the first launch saves, once as the other kinds (a number as text and as an
    // integer, a text as a float) and once as nonsense of its own kind.
    std::vector<std::string> wrongKinds, outOfRange, whole;
    for (const auto& [key, value] : first)
    {
        whole.push_back(Entry(value.kind, key, value.kind == 3 ? "German" : FloatBytes(2)));
        if (value.kind == 3)
        {
            wrongKinds.push_back(Entry(2, key, FloatBytes(2)));
            outOfRange.push_back(Entry(3, key, std::string(4096, 'x')));
        }
        else
        {
            wrongKinds.push_back(Entry(3, key, "2"));
            wrongKinds.push_back(Entry(1, key + "#int", U32(2)));   // a stray key beside it
            outOfRange.push_back(Entry(2, key, FloatBytes(std::nanf(""))));
        }
    }
    // The first text key stored as an integer as well: the file keeps the last entry of a key.
    wrongKinds.push_back(Entry(1, first.begin()->first, U32(2)));
    const std::string complete = PreferenceFile(whole);

    struct Row
    {
        const char* what;
        std::string file;
        const char* report;   // the engine's report of a refused file, or null
    };
    const Row rows[] = {
        {"cut off in the middle of an entry", complete.substr(0, complete.size() / 2 + 3), "The preference file is damaged"},
        {"cut off after its header", complete.substr(0, 12), "The preference file is damaged"},
        {"an unknown kind of value", PreferenceFile({Entry(9, "Language", U32(1))}), "The preference file is damaged"},
        {"an entry count beyond the data", "VPRF" + U32(1) + U32(0xffffffffu) + Entry(2, "Sound", FloatBytes(2)),
         "The preference file is damaged"},
        {"a key longer than the file", "VPRF" + U32(1) + U32(1) + std::string(1, '\2') + U32(0x7fffffffu) + "Sound",
         "The preference file is damaged"},
        {"every value of the wrong kind", PreferenceFile(wrongKinds), nullptr},
        {"every number not a number and every text not a language", PreferenceFile(outOfRange), nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        HostTest::TempFolder folder;
        GameRunOptions options;
        options.preferences = row.file;
        const GameRun run = PlayGame(folder.path, options);
        ExpectCleanRun(run.run);
        if (row.report != nullptr)
            EXPECT_NE(std::string::npos, run.run.output.find(row.report)) << run.run.output;
        else
            EXPECT_EQ(std::string::npos, run.run.output.find("The preference file is damaged")) << run.run.output;
        SavedValues saved;
        ASSERT_TRUE(ReadPreferenceFile(ReadText(PreferencePath(run.home)), saved)) << run.run.output;
        for (const auto& [key, value] : first)
        {
            ASSERT_EQ(1u, saved.count(key)) << key;
            EXPECT_TRUE(saved[key] == value) << key << ": kind " << saved[key].kind << ", first launch " << value.kind;
        }
    }
}

// ---- Touches the game was not made for, and determinism ----------------------------------------

// From the launch through the splash into the menu's entry: touches during the splash, off the
// screen on every side and far away, every phase order (a tap in one frame, stationary between
// moves, cancelled, begun again after a cancel), twelve fingers at once beginning, moving and
// ending in another order, the highest finger number, hard tilt, and a finger still down when the
// run ends.
std::string StrangeTouchScript()
{
    std::vector<std::pair<int, std::string>> lines = {
        {3, "touch began 0 240 160"},
        {4, "touch ended 0 240 160"},
        {8, "accel 3 -3 9"},
        {120, "touch began 1 -50 -50"},
        {121, "touch moved 1 1000000 -1000000"},
        {122, "touch ended 1 100000 100000"},
        {123, "touch began 2 100 100"},
        {123, "touch ended 2 100 100"},
        {124, "touch began 3 200 100"},
        {125, "touch stationary 3 200 100"},
        {126, "touch moved 3 210 110"},
        {127, "touch stationary 3 210 110"},
        {128, "touch cancelled 3 210 110"},
        {129, "touch began 4 300 200"},
        {130, "touch cancelled 4 300 200"},
        {131, "touch began 4 480 320"},
        {132, "touch moved 4 0 0"},
        {133, "touch ended 4 -1 321"},
        {134, "accel -1 0 0"},
        {160, "touch began 1023 0 0"},
        {161, "touch moved 1023 -1 481"},
        {162, "touch cancelled 1023 -1 481"},
        {175, "accel 0 0 -1"},
        {190, "touch began 5 240 160"},
    };
    // Twelve fingers: down together on and off the screen, moved, then ended and cancelled
    // from the last to the first.
    for (int f = 10; f < 22; ++f)
        lines.push_back({140, "touch began " + std::to_string(f) + " " + std::to_string(f * 40 - 420) + " " + std::to_string(f * 30 - 300)});
    for (int f = 10; f < 22; ++f)
        lines.push_back({141, "touch moved " + std::to_string(f) + " " + std::to_string(f * 20) + " 160"});
    for (int f = 21; f >= 10; --f)
        lines.push_back({143, std::string("touch ") + (f % 2 != 0 ? "ended " : "cancelled ") + std::to_string(f) + " 240 160"});
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string script;
    for (const auto& [frame, line] : lines)
        script += std::to_string(frame) + " " + line + "\n";
    return script;
}

const int kTouchRunFrames = 200;

// Whether a WAV file's data chunk holds a sample other than zero.
bool HasSound(const std::vector<uint8_t>& wav)
{
    const std::string bytes(wav.begin(), wav.end());
    const size_t data = bytes.find("data", 12);
    if (data == std::string::npos || bytes.size() < data + 8)
        return false;
    return std::any_of(wav.begin() + static_cast<long>(data + 8), wav.end(), [](uint8_t b) { return b != 0; });
}

struct TouchRun
{
    HostTest::TempFolder folder;
    GameRun game;
};

// The touch script's run, played once per process and shared by the checks; `second` gives
// another run of the same script.
const TouchRun& PlayTouchScript(bool second)
{
    static TouchRun runs[2];
    static bool done[2] = {false, false};
    const int i = second ? 1 : 0;
    if (!done[i])
    {
        done[i] = true;
        GameRunOptions options;
        options.backend = "headless";
        options.frames = kTouchRunFrames;
        options.input = StrangeTouchScript();
        options.capture = true;
        options.small = false;
        runs[i].game = PlayGame(runs[i].folder.path, options);
    }
    return runs[i];
}

TEST(WholeGameTouches, TouchesOffScreenInEveryPhaseOrderAndWithManyFingersNeverThrowInAScript)
{
    const TouchRun& run = PlayTouchScript(false);
    ExpectCleanRun(run.game.run);
    EXPECT_EQ(std::string::npos, run.game.run.output.find("NullReference")) << run.game.run.output;
    EXPECT_EQ(std::string::npos, run.game.run.output.find("IndexOutOfRange")) << run.game.run.output;
    // The run went on to its end, drawing every frame.
    ASSERT_TRUE(std::filesystem::is_directory(run.game.frames));
    EXPECT_LE(static_cast<size_t>(kTouchRunFrames), CapturedFrames(run.game.frames).size());
}

// Two headless runs of one script: the same frames, the same sound and the same saved values,
// byte for byte.
TEST(WholeGameTouches, TwoRunsOfOneScriptGiveIdenticalFramesSoundAndSavedValues)
{
    const TouchRun& a = PlayTouchScript(false);
    const TouchRun& b = PlayTouchScript(true);
    ASSERT_EQ(0, a.game.run.status) << a.game.run.output;
    ASSERT_EQ(0, b.game.run.status) << b.game.run.output;
    ASSERT_TRUE(std::filesystem::is_directory(a.game.frames) && std::filesystem::is_directory(b.game.frames));
    const std::vector<std::string> framesA = CapturedFrames(a.game.frames), framesB = CapturedFrames(b.game.frames);
    ASSERT_LE(static_cast<size_t>(kTouchRunFrames), framesA.size());
    ASSERT_EQ(framesA.size(), framesB.size());
    int different = 0;
    for (size_t i = 0; i < framesA.size(); ++i)
        if (HostTest::ReadFile(framesA[i]) != HostTest::ReadFile(framesB[i]) && different++ == 0)
            ADD_FAILURE() << "frame " << i + 1 << " differs between the runs (" << framesA[i] << ")";
    EXPECT_EQ(0, different) << "frames that differ";
    const std::vector<uint8_t> soundA = HostTest::ReadFile(a.game.frames + "/audio.wav");
    EXPECT_TRUE(HasSound(soundA)) << "the menu's music is heard";
    EXPECT_TRUE(soundA == HostTest::ReadFile(b.game.frames + "/audio.wav")) << "the rendered sound differs";
    const std::string savedA = ReadText(PreferencePath(a.game.home));
    SavedValues values;
    EXPECT_TRUE(ReadPreferenceFile(savedA, values));
    EXPECT_FALSE(values.empty());
    EXPECT_EQ(savedA, ReadText(PreferencePath(b.game.home))) << "the saved values differ";
}

// ---- A level whose scene file is missing ------------------------------------------------------

// The recorded run of `make run` (a player who has seen the demo taps from the menu into world
// 1, level 1) on a copy of the game's Data folder without that level's file: the loading scene
// asks for the level, the engine reports its load error, and the game stays in the loading scene
// (no further scene is loaded) and runs on to the end without an exception.
TEST(WholeGameScenes, ALevelWhoseSceneFileIsMissingGivesTheLoadErrorAndTheGameStaysInItsScene)
{
    namespace fs = std::filesystem;
    HostTest::TempFolder folder;
    const int level = GameLevelIndex("World1-1");
    ASSERT_GT(level, 0);
    // The first scene is mainData; level N of the build settings is the file "level<N-1>".
    const std::string missing = "level" + std::to_string(level - 1);
    ASSERT_TRUE(fs::exists(fs::path(VELTA_GAME_DATA_DIR) / missing));
    const std::string data = folder.path + "/Data";
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(VELTA_GAME_DATA_DIR))
        if (entry.path().filename() != missing)
            fs::create_symlink(entry.path(), fs::path(data) / entry.path().filename());

    GameRunOptions options;
    options.data = data;
    options.backend = "headless";
    options.small = false;
    options.device = nullptr;   // the recorded run's device
    options.frames = 760;
    options.inputPath = std::string(VELTA_SOURCE_ROOT) + "/scripts/recorded-run.txt";
    // The demo seen (the float 1 under "DemoSeen"), so that the loading scene goes to the level.
    options.preferences = PreferenceFile({Entry(2, "DemoSeen", std::string("\x00\x00\x80\x3f", 4))});
    const GameRun run = PlayGame(folder.path, options);
    ExpectCleanRun(run.run);
    const std::string& log = run.run.output;
    const std::string error = "Level 'World1-1' (" + std::to_string(level) + ") couldn't be loaded";
    const size_t at = log.find(error);
    ASSERT_NE(std::string::npos, at) << log;
    // Scene changes show as the unloading of the scenes left: launch, menu and loading before the
    // error, none after it.
    const auto changes = [&](size_t from, size_t to) {
        int count = 0;
        for (size_t p = log.find("Unused Serialized files", from); p != std::string::npos && p < to;
             p = log.find("Unused Serialized files", p + 1))
            ++count;
        return count;
    };
    EXPECT_GE(changes(0, at), 3) << log;
    EXPECT_EQ(0, changes(at, log.size())) << log;
    EXPECT_EQ(std::string::npos, log.find("couldn't be loaded", at + error.size())) << "the loading scene asks once";
}
}

// ---- Recorded play-through 1: the first launch, ridden to the finish -------------------------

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
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t at = line.find("RideProbe ");
        if (at == std::string::npos)
            continue;
        ++log.probeLines;
        std::istringstream words(line.substr(at + 10));
        std::string kind, name, word;
        int frame = 0;
        words >> kind;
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
    }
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

// "MM:SS.HH" in hundredths, or -1.
int Hundredths(const std::string& clock)
{
    int minutes = 0, seconds = 0, hundredths = 0;
    char colon = 0, dot = 0;
    std::istringstream in(clock);
    if (!(in >> minutes >> colon >> seconds >> dot >> hundredths) || colon != ':' || dot != '.')
        return -1;
    return (minutes * 60 + seconds) * 100 + hundredths;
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

// One recorded play-through, played headless at 960 x 640 with the probe from a first launch: a
// clean run whose every report is one of the probe's own lines.
struct PlayThrough
{
    HostTest::TempFolder folder;
    GameRun game;
    RideLog log;
};

void PlayRecordedRun(PlayThrough& play, const char* script, int frames)
{
    ASSERT_EQ("", RideProbe().error);
    GameRunOptions options;
    options.data = RideProbe().data;
    options.backend = "headless";
    options.frames = frames;
    options.capture = true;
    options.small = false;
    options.device = nullptr;
    options.inputPath = std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Whole/" + script;
    play.game = PlayGame(play.folder.path, options);
    ExpectCleanRun(play.game.run);
    const std::string& output = play.game.run.output;
    play.log = ReadRideLog(output);
    size_t reports = 0;
    for (size_t at = output.find("(Filename: "); at != std::string::npos; at = output.find("(Filename: ", at + 1))
        ++reports;
    EXPECT_EQ(play.log.probeLines, reports) << output;
}

struct Moment
{
    const char* reference;
    int frame;
};

// Frames of the run at their moments against their references.
void ExpectMoments(const PlayThrough& play, const std::vector<Moment>& moments)
{
    const std::vector<std::string> frames = CapturedFrames(play.game.frames);
    for (const Moment& moment : moments)
    {
        SCOPED_TRACE(moment.reference);
        ASSERT_LE(moment.frame, (int)frames.size());
        ExpectFrameMatchesReference(frames[moment.frame - 1], 4, PlayThroughReference(moment.reference));
    }
}

}   // namespace

// The first launch played by its recorded input script (play-through-1.txt), the way a player
// meets the game: the boot splash, the menu's level screen, world 1 and the timed start of its
// first level; in World1-1 the start tap, the message tap and the countdown, then a ride with a
// finger on the thrust button and the device tilted to and fro over the ramp to the finish line,
// which ends the run; the result view with the run's time and points; its menu button back to the
// menu's level screen, where world 1's first level now shows as done. Frames at four moments,
// each taken at its distance from the event that begins it (the level's arrival frame varies),
// against their references; the clock and the points during the ride; the saved records; a log
// with nothing in it but the probe's own lines.
TEST(WholeGamePlayThrough, TheFirstLaunchRidesWorldOneLevelOneToTheFinishAndTheMenuShowsTheRecord)
{
    PlayThrough run;
    PlayRecordedRun(run, "play-through-1.txt", 2300);
    const GameRun& game = run.game;
    const std::string& output = game.run.output;
    const RideLog& log = run.log;

    ASSERT_EQ("Launch Menu Loading World1-1 Loading Menu ", Names(log.scenes)) << output;
    ASSERT_EQ("play end result ", Names(log.events)) << output;
    const int level = VisitFrame(log, "World1-1"), play = EventFrame(log, "play"), end = EventFrame(log, "end"),
              result = EventFrame(log, "result"), menu = VisitFrame(log, "Menu", 1);
    ASSERT_LT(level, play);
    ASSERT_LT(play, end);
    ASSERT_LE(end, result);
    ASSERT_LT(result, menu);

    // The countdown ends with the clock at the timed run's two minutes; during the ride the clock
    // counts down and the points grow from the ramp's jump; the run ends at the finish line
    // (World1-1's is 270 down the course) with the clock stopped.
    EXPECT_EQ("02:00.00", StateAt(log, play - 20, "clock"));
    std::set<std::string> clocks, points;
    for (const auto& [frame, values] : log.states)
        if (frame > play && frame < end)
        {
            clocks.insert(values.at("clock"));
            points.insert(values.at("points"));
        }
    EXPECT_LE(15u, clocks.size());
    EXPECT_LE(2u, points.size());
    EXPECT_EQ(1u, points.count("0"));
    const std::string endClock = StateAt(log, end + 5, "clock");
    EXPECT_EQ(endClock, StateAt(log, result + 100, "clock"));
    EXPECT_LE(269, std::atof(StateAt(log, end, "z").c_str()));
    const int elapsed = 12000 - Hundredths(endClock);
    EXPECT_LT(1000, elapsed);
    EXPECT_GT(6000, elapsed);

    // The result view: the level's result panel with the outcome, the flow's result panel with
    // the run's time and points.
    char time[32];
    std::snprintf(time, sizeof(time), "Time_%02d:%02d.%02d", elapsed / 6000, elapsed / 100 % 60, elapsed % 100);
    const std::string finalPoints = StateAt(log, end, "points");
    EXPECT_NE("0", finalPoints);
    EXPECT_EQ("Well_done!", StateAt(log, result + 60, "title"));
    EXPECT_EQ("First_success!_Next_level_unlocked!", StateAt(log, result + 60, "value"));
    EXPECT_EQ(time, StateAt(log, result + 60, "runTime"));
    EXPECT_EQ("Points_" + finalPoints, StateAt(log, result + 60, "runPoints"));

    // The records: the level's best time (the time the clock counted), the level and its timed
    // run done, the next level open.
    SavedValues saved;
    ASSERT_TRUE(ReadPreferenceFile(ReadText(PreferencePath(game.home)), saved)) << output;
    EXPECT_NEAR(elapsed, SavedFloat(saved, "World1-1TimeRecord"), 1.0);
    EXPECT_EQ(2, SavedFloat(saved, "World1-1Unlocked"));
    EXPECT_EQ(2, SavedFloat(saved, "World1-1TimedDone"));
    EXPECT_EQ(1, SavedFloat(saved, "World1-2Unlocked"));

    // The countdown's third image (the start panel going), the ride ten seconds in (the start
    // panel gone), the result view, and the menu's level screen with world 1's first level done.
    ExpectMoments(run, {
                           {"play-through-1-countdown", play - 15},
                           {"play-through-1-ride", play + 300},
                           {"play-through-1-result", result + 60},
                           {"play-through-1-menu-record", menu + 120},
                       });
}

// A crash, the restart and a finish, played by play-through-2.txt from a first launch: in World1-1
// on the clock the ramp's jump lands with a trick begun on the pad still going, which the game
// judges a crash; the body is set back and the ride goes on to the finish and the results; the
// result view's restart button loads the level again, which starts from the beginning (its
// opening, the countdown, the clock at the timed run's two minutes, no points, the body where the
// first run began) and a clean ride to the finish beats the crashed run's time. Frames in the
// crash, in the restarted ride and of its results against their references; a log with nothing
// in it but the probe's own lines.
TEST(WholeGamePlayThrough, ACrashTheRestartAndAFinish)
{
    PlayThrough run;
    PlayRecordedRun(run, "play-through-2.txt", 3500);
    const std::string& output = run.game.run.output;
    const RideLog& log = run.log;

    ASSERT_EQ("Launch Menu Loading World1-1 Loading World1-1 ", Names(log.scenes)) << output;
    ASSERT_EQ("play crash end result play end result ", Names(log.events)) << output;
    const int play = EventFrame(log, "play"), crash = EventFrame(log, "crash"), end = EventFrame(log, "end"),
              result = EventFrame(log, "result"), again = VisitFrame(log, "World1-1", 1), replay = EventFrame(log, "play", 1),
              finish = EventFrame(log, "end", 1), results = EventFrame(log, "result", 1);
    ASSERT_LT(play, crash);
    ASSERT_LT(crash, end);
    ASSERT_LE(end, result);
    ASSERT_LT(result, again);
    ASSERT_LT(again, replay);
    ASSERT_LT(replay, finish);
    ASSERT_LE(finish, results);

    // The crash comes at a landing, in play with the clock running; its sequence ends with the
    // body back on the track and the ride going on to the finish, where the run succeeds.
    EXPECT_EQ("1", StateAt(log, crash, "crash"));
    EXPECT_EQ("1", StateAt(log, crash, "ground"));
    EXPECT_EQ("1", StateAt(log, crash, "running"));
    EXPECT_EQ("0", StateAt(log, crash + 150, "crash"));
    EXPECT_LE(269, std::atof(StateAt(log, end, "z").c_str()));
    EXPECT_EQ("1", StateAt(log, result + 60, "success"));
    EXPECT_EQ("Well_done!", StateAt(log, result + 60, "title"));
    const int crashed = 12000 - Hundredths(StateAt(log, end + 5, "clock"));

    // The restart: the restarted level's opening is the first one's, the run not yet begun, the
    // clock at two minutes, no points and the body where the first run started; the restart's
    // mark and the result view are gone.
    for (const char* key : {"clock", "points", "z", "x", "running", "ended", "crash", "f590", "resultView", "restarting"})
    {
        SCOPED_TRACE(key);
        EXPECT_EQ(StateAt(log, play - 20, key), StateAt(log, replay - 20, key));
    }
    EXPECT_EQ("02:00.00", StateAt(log, replay - 20, "clock"));
    EXPECT_EQ("0", StateAt(log, replay - 20, "points"));
    EXPECT_EQ("0", StateAt(log, replay - 20, "restarting"));

    // The second ride, clean, to the finish: a new best time, saved.
    EXPECT_LE(269, std::atof(StateAt(log, finish, "z").c_str()));
    const int elapsed = 12000 - Hundredths(StateAt(log, finish + 5, "clock"));
    EXPECT_LT(1000, elapsed);
    EXPECT_GT(crashed, elapsed) << "the crash cost the first run time";
    char time[32];
    std::snprintf(time, sizeof(time), "%02d:%02d.%02d", elapsed / 6000, elapsed / 100 % 60, elapsed % 100);
    EXPECT_EQ("Well_done!", StateAt(log, results + 60, "title"));
    EXPECT_EQ(std::string("New_record:_") + time + "!", StateAt(log, results + 60, "value"));
    EXPECT_EQ(std::string("Time_") + time, StateAt(log, results + 60, "runTime"));
    SavedValues saved;
    ASSERT_TRUE(ReadPreferenceFile(ReadText(PreferencePath(run.game.home)), saved)) << output;
    EXPECT_NEAR(elapsed, SavedFloat(saved, "World1-1TimeRecord"), 1.0);

    // The crash's tumble, the restarted ride and its results.
    ExpectMoments(run, {
                           {"play-through-2-crash", crash + 14},
                           {"play-through-2-restarted-ride", replay + 120},
                           {"play-through-2-result", results + 60},
                       });
}
