// The whole game's longest play-throughs, in a program of their own so they run beside the other
// play-throughs: world 1's levels ridden in order from a first launch, and rides in worlds 2 and 3
// chosen in the menu from a player's progress file.
#include "Tests/Game/Whole/PlayThrough.h"

namespace
{
std::string Tap(int frame, int x, int y)
{
    return std::to_string(frame) + " touch began 0 " + std::to_string(x) + " " + std::to_string(y) + "\n" + std::to_string(frame + 1) +
           " touch ended 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The menu's way to a world's first level on the clock: the level button on the main screen, the
// world (1 to 3, left to right on the level screen), its records panel and the timed start.
std::string MenuToWorld(int world) { return Tap(300, 115, 150) + Tap(400, 90 + 75 * world, 160) + Tap(480, 240, 210) + Tap(620, 202, 260); }

// From frame first on, periods of 80 frames until frame last: the drive finger held on the thrust
// button for 75 frames of each, the device tilted one way, then the other, about the axis that
// does not steer; in each, a tap in the middle of the screen (the level's start and message taps,
// nothing during the ride). Whenever a level arrives, it rides the same way after its countdown.
std::string RideGrid(int first, int last)
{
    std::string grid;
    for (int at = first; at + 80 <= last; at += 80)
    {
        const std::string frame = std::to_string(at);
        grid += frame + " touch began 1 400 250\n" + std::to_string(at + 10) + " accel 0.25 0 -0.97\n" + std::to_string(at + 50) +
                " accel -0.25 0 -0.97\n" + Tap(at + 60, 240, 160);
        grid += std::to_string(at + 75) + " touch ended 1 400 250\n";
    }
    return grid;
}

// The chain's ride: RideGrid's drive finger and taps, a tap where the result view's next button is
// (nothing during the ride), and a lean on the device's steering axis in place of the tilts.
// Ridden straight, the body drifts slowly to the right and in World1-3 meets a ramp's side wall;
// a short lean to the left at each period's 20th frame (two frames in two periods of three, one in
// the third) holds it near the middle of the track. A landing can still turn it: an extra lean
// (its frame, a period's first, its lean, its frames) steers back where one did.
struct Lean
{
    int frame;
    float lean;
    int frames;
};

std::string LeanAt(int frame, float lean, int frames)
{
    std::ostringstream text;
    text << frame << " accel 0 " << lean << " -0.97\n" << frame + frames << " accel 0 0 -0.97\n";
    return text.str();
}

std::string ChainGrid(int first, int last, const std::vector<Lean>& extra)
{
    std::string grid;
    int period = 0;
    for (int at = first; at + 80 <= last; at += 80, ++period)
    {
        grid += std::to_string(at) + " touch began 1 400 250\n";
        for (const Lean& lean : extra)
            if (lean.frame == at)
                grid += LeanAt(lean.frame, lean.lean, lean.frames);
        grid += LeanAt(at + 20, 0.12f, period % 3 == 2 ? 1 : 2) + Tap(at + 60, 240, 160) + Tap(at + 66, 285, 260) + std::to_string(at + 75) +
                " touch ended 1 400 250\n";
    }
    return grid;
}

// One level's records as the game writes them at a first timed success: the level completed,
// its timed goal done, its best time; the next level opened.
void FinishedLevel(std::vector<std::string>& entries, const std::string& level, const std::string& next, float time)
{
    entries.push_back(Entry(2, level + "Unlocked", FloatBytes(2)));
    entries.push_back(Entry(2, level + "TimedDone", FloatBytes(2)));
    entries.push_back(Entry(2, level + "TimeRecord", FloatBytes(time)));
    entries.push_back(Entry(2, next + "Unlocked", FloatBytes(1)));
}

// A player's store after the timed runs of the worlds before world: every level of them finished
// in order, the first level of world open, the counters of opened levels and first timed
// successes and the rewards they opened, the demo seen.
std::string ProgressBefore(int world)
{
    std::vector<std::string> entries;
    int levels = 0;
    for (int w = 1; w < world; ++w)
        for (int n = 1; n <= 5; ++n)
        {
            const std::string level = "World" + std::to_string(w) + "-" + std::to_string(n);
            const std::string next = n < 5 ? "World" + std::to_string(w) + "-" + std::to_string(n + 1) : "World" + std::to_string(w + 1) + "-1";
            FinishedLevel(entries, level, next, 3000.0f + 100.0f * levels);
            ++levels;
            if (levels <= 10)
                entries.push_back(Entry(2, "SkinItem" + std::to_string(4 + levels) + "Locked", FloatBytes(2)));
        }
    entries.push_back(Entry(2, "UnlockedLevels", FloatBytes(static_cast<float>(levels))));
    entries.push_back(Entry(2, "TimedRunsDone", FloatBytes(static_cast<float>(levels))));
    entries.push_back(Entry(2, "DemoSeen", FloatBytes(1)));
    return PreferenceFile(entries);
}
}   // namespace

// World 1's levels played in order from a first launch: the timed start of its first level in the
// menu, then each level's result view's next button to the level after it, the input the same
// periods of thrust, leans and taps throughout (a level arrives when the loading thread has it),
// with one lean more after World1-5's second ramp. Each finish opens the next level, whose ride
// the next button starts: World1-2 to World1-5, each ridden to its finish line with the run
// succeeded, and saved as done. No present is captured (nothing here is looked at); the probe
// stands in for a player who has seen the demo.
TEST(WholeGamePlayThrough, WorldOnesLevelsArePlayedInOrderEachFinishOpeningTheNext)
{
    ASSERT_EQ("", RideProbe().error);
    HostTest::TempFolder folder;
    GameRunOptions options;
    options.data = RideProbe().data;
    options.frames = 7600;
    options.small = false;
    options.device = nullptr;
    options.input = MenuToWorld(1) + ChainGrid(760, 7500, {{6520, -0.3f, 5}});
    const GameRun game = PlayGame(folder.path, options);
    ExpectCleanRun(game.run);
    const RideLog log = ReadRideLog(game.run.output);
    const std::string& output = game.run.output;
    size_t reports = 0;
    for (size_t at = output.find("(Filename: "); at != std::string::npos; at = output.find("(Filename: ", at + 1))
        ++reports;
    EXPECT_EQ(log.probeLines, reports) << output;
    const std::string scenes = Names(log.scenes);
    ASSERT_EQ(0u, scenes.find("Launch Menu Loading World1-1 Loading World1-2 Loading World1-3 Loading World1-4 Loading World1-5 "))
        << scenes << "\n" << output;
    SavedValues saved;
    ASSERT_TRUE(ReadPreferenceFile(ReadText(PreferencePath(game.home)), saved)) << output;
    const struct
    {
        const char* level;
        float finish;
    } levels[] = {{"World1-1", 270}, {"World1-2", 320}, {"World1-3", 370}, {"World1-4", 420}, {"World1-5", 470}};
    for (int n = 0; n < 5; ++n)
    {
        SCOPED_TRACE(levels[n].level);
        const int arrived = VisitFrame(log, levels[n].level), play = EventFrame(log, "play", n), end = EventFrame(log, "end", n);
        ASSERT_LT(arrived, play) << output;
        ASSERT_LT(play, end) << output;
        EXPECT_EQ(levels[n].level, StateAt(log, end, "scene"));
        EXPECT_LE(levels[n].finish - 1, Number(log, end, "z"));
        EXPECT_EQ("1", StateAt(log, end + 30, "success"));
        EXPECT_EQ(2, SavedFloat(saved, std::string(levels[n].level) + "Unlocked"));
        EXPECT_EQ(2, SavedFloat(saved, std::string(levels[n].level) + "TimedDone"));
        EXPECT_LT(0, SavedFloat(saved, std::string(levels[n].level) + "TimeRecord"));
    }
    EXPECT_LE(1, SavedFloat(saved, "World2-1Unlocked"));
}

// A ride in world 2 and one in world 3, each level chosen in the menu (the world on the level
// screen, its records panel, the timed start) from a store that holds the worlds before it
// finished as a player's timed runs leave it: the level's opening, the countdown and ten seconds of
// the ride under the world's sky and clouds, a frame of it against its reference.
TEST(WholeGamePlayThrough, ARideInWorldTwoAndOneInWorldThreeChosenInTheMenu)
{
    for (const int world : {2, 3})
    {
        SCOPED_TRACE(world);
        const std::string level = "World" + std::to_string(world) + "-1";
        const MomentsOf moments = world == 2 ? MomentsOf([](const RideLog& log) -> std::vector<Moment> {
            return {{"play-through-world2-ride", EventFrame(log, "play") + 300}};
        })
                                             : MomentsOf([](const RideLog& log) -> std::vector<Moment> {
                                                   return {{"play-through-world3-ride", EventFrame(log, "play") + 300}};
                                               });
        PlayThrough run;
        PlayRecordedRun(run, MenuToWorld(world) + RideGrid(760, 1500) + "1500 terminate\n", 1600, {1306}, moments,
                        ProgressBefore(world));
        const RideLog& log = run.log;
        ASSERT_EQ("Launch Menu Loading " + level + " ", Names(log.scenes)) << run.game.run.output;
        ASSERT_LT(0, EventFrame(log, "play")) << run.game.run.output;
        EXPECT_LT(10, Number(log, EventFrame(log, "play") + 300, "z"));
        ExpectMoments(run, moments(log));
        SavedValues saved;
        ASSERT_TRUE(ReadPreferenceFile(ReadText(PreferencePath(run.game.home)), saved));
        EXPECT_EQ(2, SavedFloat(saved, "World" + std::to_string(world - 1) + "-5Unlocked"));
        EXPECT_EQ(1, SavedFloat(saved, level + "Unlocked"));
    }
}
