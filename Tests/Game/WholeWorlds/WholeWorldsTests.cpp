// The whole game's longest play-throughs, in a program of their own so they run beside the other
// play-throughs: world 1's levels ridden in order from a first launch, and rides in worlds 2 and 3
// chosen in the menu from a player's progress file.
#include <cstdio>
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
std::string MenuToWorld(int world) { return Tap(302, 115, 150) + Tap(402, 90 + 75 * world, 160) + Tap(482, 240, 210) + Tap(622, 202, 260); }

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

// A first launch's way into the demo as a new player finds it (the level button, world 1, its
// records panel, the timed start; nine taps through the introduction, then the level's message),
// the demo ridden with the ride button held, the device tilted off the track on purpose for a
// second and level again; then the result view's next button, which leads on to World1-1, the
// level the demo stood in for. Every step of the demo waits for its tap, so the demo's frames do
// not depend on when the loading thread delivered it.
std::string FirstLaunchThroughTheDemo()
{
    std::string input = MenuToWorld(1);
    for (int step = 0; step < 10; ++step)
        input += Tap(902 + 120 * step, 240, 160);
    input += Tap(2102, 240, 160) + Tap(2182, 240, 160);
    input += "2262 touch began 1 400 250\n" + LeanAt(2402, 0.3f, 60) + "3242 touch ended 1 400 250\n";
    return input + Tap(3422, 285, 260);
}

// After World1-5's result: its menu button (the loading scene, then the menu's level screen), the
// back button to the main screen, the model screen's button and the next model four times (to the
// fifth, the first stage's reward), each once the carousel is back.
std::string BackToTheMenusModels(int menu)
{
    std::string input = Tap(menu, 240, 185) + Tap(menu + 300, 90, 60) + Tap(menu + 450, 45, 150);
    for (int step = 0; step < 4; ++step)
        input += Tap(menu + 550 + 90 * step, 175, 235);
    return input;
}

// One ride's figures from the probe's log: its scene, its frames of play and end, the run time
// and place shown at its end, its put-backs, and the longest stretch off the track (|x| above 7)
// in frames.
struct RideFigures
{
    std::string scene, time, place;
    int play = -1, end = -1, putBacks = 0, longestOff = 0;
};

RideFigures FiguresOf(const RideLog& log, int n)
{
    RideFigures ride;
    ride.play = EventFrame(log, "play", n);
    ride.end = EventFrame(log, "end", n);
    ride.scene = StateAt(log, ride.end, "scene");
    ride.time = StateAt(log, ride.end + 30, "runTime");
    ride.place = StateAt(log, ride.end, "place");
    for (const auto& [name, frame] : log.events)
        if (name == "respawn" && frame > ride.play && frame <= ride.end)
            ++ride.putBacks;
    int off = -1;
    for (const auto& [frame, values] : log.states)
    {
        if (frame < ride.play || frame > ride.end)
            continue;
        const bool away = std::fabs(std::atof(values.at("x").c_str())) > 7;
        if (away && off < 0)
            off = frame;
        if (!away && off >= 0)
        {
            ride.longestOff = std::max(ride.longestOff, frame - off);
            off = -1;
        }
    }
    if (off >= 0)
        ride.longestOff = std::max(ride.longestOff, ride.end - off);
    return ride;
}

// The place label ("Place_N_/_5") as its number, or 0.
int PlaceNumber(const std::string& label)
{
    const std::string prefix = "Place_";
    return label.rfind(prefix, 0) == 0 ? std::atoi(label.c_str() + prefix.size()) : 0;
}
}   // namespace

// A new player's first launch from an empty home folder, taps and tilt only (no preference
// seeded): the demo, then world 1's levels in order, the first from the demo's result view and
// each later one from the result view's next button, the ride button held throughout and the
// device tilted toward the track where a landing turned the body (the input the same periods of
// thrust, leans and taps throughout: a level arrives when the loading thread has it). The demo is
// steered off the track on purpose: it is put back on the track within 3 s, facing along it, and
// still finishes, the drop earning no points; it earns nothing else either and is no level of
// the records. Every ride reaches its finish line with the run succeeded and saved as done, never
// off the track for 3 s; the place label counts the opponents ahead within a fifth of a second
// all the way and at the finish. Each level's first finish earns a reward skin and opens the next
// level, and World1-4's completes the first stage: the result view tells each, the frame before
// its next button is pressed against its reference. Back in the menu the stage's reward, the
// fifth model, is open on the model screen (a frame against its reference). The rides' figures
// are printed.
TEST(WholeGamePlayThrough, AFirstLaunchRidesTheDemoThenWorldOnesLevelsInOrderEachFinishOpeningTheNextAndTheFirstStage)
{
    const int kMenu = 10360;
    const MomentsOf moments = [](const RideLog& log) -> std::vector<Moment> {
        // A result view's last frame before its next button (the loading scene follows the press
        // by 21 frames); World1-5's a second and a half after it opened.
        return {
            {"play-through-world1-result-1", VisitFrame(log, "Loading", 2) - 22},
            {"play-through-world1-result-2", VisitFrame(log, "Loading", 3) - 22},
            {"play-through-world1-result-3", VisitFrame(log, "Loading", 4) - 22},
            {"play-through-world1-result-4", VisitFrame(log, "Loading", 5) - 22},
            {"play-through-world1-result-5", EventFrame(log, "result", 5) + 90},
            {"play-through-world1-stage-model", kMenu + 1000},
        };
    };
    PlayThrough run;
    const std::string input = FirstLaunchThroughTheDemo() + ChainGrid(3962, 10282, {{9642, -0.3f, 5}}) + BackToTheMenusModels(kMenu + 2);
    PlayRecordedRun(run, input, kMenu + 1010, {4905, 6105, 7385, 8825, 10355, 11360}, moments, std::string(), "RIDE_FIRST_LAUNCH=1 ");
    const RideLog& log = run.log;
    const std::string& output = run.game.run.output;
    const std::string scenes = Names(log.scenes);
    ASSERT_EQ("Launch Menu Loading DemoEnglish Loading World1-1 Loading World1-2 Loading World1-3 Loading World1-4 Loading World1-5 Loading "
              "Menu ",
              scenes)
        << output;
    SavedValues saved;
    ASSERT_TRUE(ReadPreferenceFile(ReadText(PreferencePath(run.game.home)), saved)) << output;
    EXPECT_EQ(1, SavedFloat(saved, "DemoSeen"));
    const struct
    {
        const char* level;
        float finish;
        const char* earned;   // the result's text, as the probe logs it
    } rides[] = {{"DemoEnglish", 370, "_"},
                 {"World1-1", 270, "First_success!_Next_level_unlocked!"},
                 {"World1-2", 320, "First_success!_Next_level_unlocked!"},
                 {"World1-3", 370, "First_success!_Next_level_unlocked!"},
                 {"World1-4", 420, "First_success!_Next_level_unlocked!_Stage_1_reached!"},
                 {"World1-5", 470, "First_success!_Next_level_unlocked!"}};
    for (int n = 0; n < 6; ++n)
    {
        SCOPED_TRACE(rides[n].level);
        const RideFigures ride = FiguresOf(log, n);
        std::printf("ride %s: time %s, place %s, put-backs %d, longest off the track %d frames\n", rides[n].level, ride.time.c_str(),
                    ride.place.c_str(), ride.putBacks, ride.longestOff);
        ASSERT_LT(VisitFrame(log, rides[n].level), ride.play) << output;
        ASSERT_LT(ride.play, ride.end) << output;
        EXPECT_EQ(rides[n].level, ride.scene);
        EXPECT_LE(rides[n].finish - 1, Number(log, ride.end, "z"));
        EXPECT_EQ("1", StateAt(log, ride.end + 30, "success"));
        EXPECT_EQ(rides[n].earned, StateAt(log, ride.end + 30, "value"));
        EXPECT_GT(180, ride.longestOff);
        // The label against the opponents further down the course, at every state of the ride
        // (the label at most a state behind or ahead of the count) and at the finish.
        for (size_t i = 1; i + 1 < log.states.size(); ++i)
        {
            const int frame = log.states[i].first;
            if (frame <= ride.play + 30 || frame >= ride.end)
                continue;
            const int place = PlaceNumber(log.states[i].second.at("place"));
            bool near = false;
            for (size_t j = i - 1; j <= i + 1; ++j)
                near = near || place == 1 + std::atoi(log.states[j].second.at("ahead").c_str());
            EXPECT_TRUE(near) << "frame " << frame << " place " << place;
        }
        const int ahead = std::atoi(StateAt(log, ride.end - 10, "ahead").c_str());
        EXPECT_EQ(1 + ahead, PlaceNumber(ride.place)) << "at the finish";
        if (n == 0)
        {
            // The demo's steer off the track: put back once, on the track within 3 s, its points
            // as they were.
            EXPECT_EQ(1, ride.putBacks);
            EXPECT_LT(0, ride.longestOff);
            const int putBack = EventFrame(log, "respawn");
            EXPECT_EQ(StateAt(log, putBack - 10, "points"), StateAt(log, putBack + 120, "points"));
            EXPECT_EQ("Well_done!", StateAt(log, ride.end + 30, "title"));
            continue;
        }
        EXPECT_EQ(2, SavedFloat(saved, std::string(rides[n].level) + "Unlocked"));
        EXPECT_EQ(2, SavedFloat(saved, std::string(rides[n].level) + "TimedDone"));
        EXPECT_LT(0, SavedFloat(saved, std::string(rides[n].level) + "TimeRecord"));
        // The level's first timed success earns the reward skin of its number.
        EXPECT_EQ(2, SavedFloat(saved, "SkinItem" + std::to_string(4 + n) + "Locked"));
    }
    EXPECT_EQ(1, SavedFloat(saved, "World2-1Unlocked"));
    // The demo is no level of the records and counts for no reward.
    for (const auto& [key, value] : saved)
        EXPECT_EQ(std::string::npos, key.find("DemoEnglish")) << key;
    EXPECT_EQ(5, SavedFloat(saved, "TimedRunsDone"));
    EXPECT_EQ(5, SavedFloat(saved, "UnlockedLevels"));
    EXPECT_NE(2, SavedFloat(saved, "SkinItem10Locked"));
    // The first stage, World1-2 to World1-4, and its reward model.
    EXPECT_EQ(1, SavedFloat(saved, "StageReached"));
    EXPECT_EQ(2, SavedFloat(saved, "SavedValue108"));
    // The model screen keeps the model on display when it is open: the fifth.
    EXPECT_EQ(5, SavedFloat(saved, "ModelIndex"));
    ExpectMoments(run, moments(log));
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
        PlayRecordedRun(run, MenuToWorld(world) + RideGrid(762, 1502) + "1502 terminate\n", 1600, {1306}, moments,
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
