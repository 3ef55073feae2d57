// The whole game, played by the built player from its first scene on the game's own Data folder,
// the way a person meets it, with input it was not made for: a preference file left by a broken
// run, touches off the screen, in every phase order and with many fingers at once, and a level
// whose scene file is gone. Two runs of one script also give the same frames, sound and saved
// values. Player runs are few and short: the touch run is shared by its checks, the preference
// runs draw nothing.
#include <gtest/gtest.h>
#include "Tests/Game/Whole/GameRun.h"

namespace
{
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
