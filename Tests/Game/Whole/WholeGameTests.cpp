// The recorded play-throughs of the whole game (play-through-1.txt, play-through-2.txt), played
// by the built player from a first launch with a probe that only watches, their frames at named
// moments against their references.
#include "Tests/Game/Whole/PlayThrough.h"

namespace
{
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
}   // namespace

// ---- Recorded play-through 1: the first launch, ridden to the finish -------------------------

// The first launch played by its recorded input script (play-through-1.txt), the way a player
// meets the game: the boot splash, the menu's level screen, world 1 and the timed start of its
// first level; in World1-1 the start tap, the message tap and the countdown, then a ride with a
// finger on the thrust button and the device tilted to and fro over the ramp to the finish line,
// which ends the run; the position label with the rider's true place among the opponents; the
// result view with the run's time and points; its menu button back to the menu's level screen,
// where world 1's first level now shows as done, and from the main screen the records screen
// with the level's record; the first reward skin won, then chosen by four taps on the model
// screen's next-skin arrow, saved, and worn by the rider when the level starts again. Frames at
// six moments, each taken at its distance from the event that begins it (the level's arrival
// frame varies) or, for the menu's screens, at its frame, against their references; the clock and
// the points during the ride; the saved records; a log with nothing in it but the probe's own
// lines.
TEST(WholeGamePlayThrough, TheFirstLaunchRidesWorldOneLevelOneToTheFinishAndTheMenuShowsTheRecord)
{
    // The countdown's third image (the start panel going), the ride ten seconds in (the start
    // panel gone), the result view, the menu's level screen with world 1's first level done, and
    // the records screen (the script's taps on the back and records buttons are at fixed frames).
    // The level's opening after the skin was chosen, with the rider in it.
    const int kRecordsShown = 2650;
    const MomentsOf moments = [](const RideLog& log) -> std::vector<Moment> {
        return {
            {"play-through-1-countdown", EventFrame(log, "play") - 15},
            {"play-through-1-ride", EventFrame(log, "play") + 300},
            {"play-through-1-result", EventFrame(log, "result") + 60},
            {"play-through-1-menu-record", VisitFrame(log, "Menu", 1) + 120},
            {"play-through-1-menu-records", kRecordsShown},
            {"play-through-1-skin-worn", VisitFrame(log, "World1-1", 1) + 120},
        };
    };
    PlayThrough run;
    PlayRecordedRun(run, "play-through-1.txt", 4200, {931, 1246, 1739, 2172, kRecordsShown, 3872}, moments);
    const GameRun& game = run.game;
    const std::string& output = game.run.output;
    const RideLog& log = run.log;

    ASSERT_EQ("Launch Menu Loading World1-1 Loading Menu Loading World1-1 ", Names(log.scenes)) << output;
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

    // The position label shows the rider's place among the five: one more than the opponents
    // further down the course, at three moments of the ride (before the first opponent's last
    // waypoint, after which the label keeps its place).
    for (const int at : {play + 100, play + 300, play + 500})
    {
        SCOPED_TRACE(at);
        const int ahead = std::atoi(StateAt(log, at, "ahead").c_str());
        EXPECT_EQ("Place_" + std::to_string(ahead + 1) + "_/_5", StateAt(log, at, "place"));
    }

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
    // The level's first timed success wins the player the first reward skin (2 open, 1 locked);
    // the next stays locked for the next level's.
    EXPECT_EQ(2, SavedFloat(saved, "SkinItem5Locked"));
    EXPECT_EQ(1, SavedFloat(saved, "SkinItem6Locked"));

    // The records screen, reached by the main screen's records button, shows the level's best
    // time as the clock shows it and its best points.
    EXPECT_EQ("1", StateAt(log, kRecordsShown, "records")) << output;
    const float bestTime = SavedFloat(saved, "World1-1TimeRecord");
    const int seconds = static_cast<int>(std::floor(bestTime / 100));
    char record[32];
    std::snprintf(record, sizeof(record), "%02d:%02d.%02d", seconds / 60, seconds % 60, static_cast<int>(std::floor(bestTime - seconds * 100.0f)));
    EXPECT_EQ(record, StateAt(log, kRecordsShown, "recordTime"));
    const float savedPoints = SavedFloat(saved, "World1-1PointsRecord");
    EXPECT_EQ(savedPoints > 0 ? std::to_string(static_cast<int>(savedPoints)) : "-", StateAt(log, kRecordsShown, "recordPoints"));
    // Each visit of the menu brings a copy of the camera kept across loads: back in the menu
    // after the ride, the second visit's copy is gone and the first visit's is the one kept.
    EXPECT_EQ("1/0", StateAt(log, kRecordsShown, "cameras")) << output;

    // The won skin, chosen on the model screen, is the saved choice and the rider's in the level
    // started after it (in its plain form: only the first skins have a high-detail one); the
    // first ride wore the first skin's high-detail helmet.
    EXPECT_EQ(5, SavedFloat(saved, "SkinIndex"));
    ASSERT_EQ(1u, saved.count("SkinName"));
    EXPECT_EQ((SavedValue{3, "Skin5"}), saved.at("SkinName"));
    EXPECT_EQ("Helmet", StateAt(log, play, "skin")) << output;
    EXPECT_EQ("Skin5Band", StateAt(log, VisitFrame(log, "World1-1", 1) + 10, "skin")) << output;

    ExpectMoments(run, moments(log));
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
    // The crash's tumble, the restarted ride and its results.
    const MomentsOf moments = [](const RideLog& log) -> std::vector<Moment> {
        return {
            {"play-through-2-crash", EventFrame(log, "crash") + 14},
            {"play-through-2-restarted-ride", EventFrame(log, "play", 1) + 120},
            {"play-through-2-result", EventFrame(log, "result", 1) + 60},
        };
    };
    PlayThrough run;
    PlayRecordedRun(run, "play-through-2.txt", 3500, {1270, 2546, 3215}, moments);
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

    ExpectMoments(run, moments(log));
}

namespace
{
// The first state at or after frame whose value under key satisfies the test, or -1.
template <typename Test>
int FirstStateFrom(const RideLog& log, int frame, const std::string& key, Test test)
{
    for (const auto& [at, values] : log.states)
        if (at >= frame)
        {
            const auto found = values.find(key);
            if (found != values.end() && test(found->second))
                return at;
        }
    return -1;
}

}   // namespace

// A ride steered off the track, played by play-through-3.txt from a first launch: in World1-1 on
// the clock the device is tilted to the right for a moment with the thrust held, and the rider
// leaves the track for the grass beside it; the level's probe there asks for the respawn, and the
// body is back on the track within 3 s of play, facing down the course; tilted right and back, it
// runs at speed into the right side of the course's ramp, whose sensor takes the hit for a crash: the body is set back beside the
// ramp with the clock going on, and rides on to the finish and the results (the crash costs the
// run its time and the jump's points).
// Frames on the grass, back on the track, of the crash and of the results against their
// references.
TEST(WholeGamePlayThrough, ARideSteeredOffTheTrackIsPutBackOnItAndRidesOnToTheFinish)
{
    // The track is 14 wide about x = 0; the probes begin 2 beyond its edges.
    const auto offTrack = [](const std::string& x) { return std::fabs(std::atof(x.c_str())) > 8.5f; };
    const auto onTrack = [](const std::string& x) { return std::fabs(std::atof(x.c_str())) < 7.0f; };
    const MomentsOf moments = [](const RideLog& log) -> std::vector<Moment> {
        return {
            {"play-through-3-respawn", EventFrame(log, "respawn") + 2},
            {"play-through-3-back", EventFrame(log, "respawn") + 100},
            {"play-through-3-crash", EventFrame(log, "crash") + 30},
            {"play-through-3-result", EventFrame(log, "result") + 60},
        };
    };
    PlayThrough run;
    PlayRecordedRun(run, "play-through-3.txt", 2080, {1167, 1265, 1379, 1964}, moments);
    const std::string& output = run.game.run.output;
    const RideLog& log = run.log;

    ASSERT_EQ("Launch Menu Loading World1-1 ", Names(log.scenes)) << output;
    const std::string events = Names(log.events);
    ASSERT_EQ("play respawn crash end result ", events) << output;
    const int play = EventFrame(log, "play"), respawn = EventFrame(log, "respawn"), crash = EventFrame(log, "crash"),
              end = EventFrame(log, "end");

    // Off the track, then, the respawn asked for, back on it within 3 s (180 frames) on the ground.
    const int off = FirstStateFrom(log, play, "x", offTrack);
    ASSERT_LT(0, off) << output;
    EXPECT_LE(off, respawn + 10);
    const int back = FirstStateFrom(log, respawn, "x", onTrack);
    ASSERT_LT(0, back) << output;
    EXPECT_GE(respawn + 180, back);
    EXPECT_EQ("0", StateAt(log, respawn + 180, "respawn"));
    EXPECT_EQ("1", StateAt(log, respawn + 180, "running"));

    // The hit: beside the ramp's right side (its wall at x = 1.5, its higher part from about 67.5
    // down the course) at more than 8 a second, just before the crash was taken; the clock runs
    // on, and the crash is over within 3 s with the body back on the track, riding.
    const int beforeCrash = crash / 10 * 10;
    EXPECT_LT(1.5f, Number(log, beforeCrash, "x"));
    EXPECT_GT(2.6f, Number(log, beforeCrash, "x"));
    EXPECT_LT(62.0f, Number(log, beforeCrash, "z"));
    EXPECT_GT(76.0f, Number(log, beforeCrash, "z"));
    EXPECT_LT(8.0f, Number(log, beforeCrash, "speed"));
    EXPECT_EQ("1", StateAt(log, crash + 60, "running"));
    EXPECT_NE(StateAt(log, crash + 10, "clock"), StateAt(log, crash + 60, "clock"));
    EXPECT_EQ("0", StateAt(log, crash + 180, "crash"));
    EXPECT_GT(7.0f, std::fabs(Number(log, crash + 180, "x")));
    EXPECT_LT(1.0f, Number(log, crash + 180, "speed"));
    EXPECT_EQ("0", StateAt(log, crash + 180, "respawn"));

    // The ride on to the finish (270 down World1-1's course): the run succeeds.
    EXPECT_LE(269, Number(log, end, "z"));
    EXPECT_EQ("1", StateAt(log, end + 60, "success"));
    EXPECT_EQ("Well_done!", StateAt(log, EventFrame(log, "result") + 60, "title"));

    ExpectMoments(run, moments(log));
}

// A pause mid-ride, played by play-through-4.txt from a first launch: a tap in the pause corner
// a few seconds into the ride opens the pause screen (the game paused, the body held); its menu
// button reaches the level flow's panels once the pause screen has gone (the game no longer
// paused, the body still held); the options panel's sound toggle turns the sound off, the tilt
// panel's slider calibrates the tilt as it is dragged, back on the options panel the music
// toggle switches the music and the control scheme's label turns the buttons into dragging, and
// the main panel's menu button leaves the level for the menu's level screen. The settings are
// saved. Frames of the pause screen, the flow's main, options and tilt panels and the menu
// against their references.
TEST(WholeGamePlayThrough, APauseMidRideReachesTheFlowsPanelsTheOptionsAndTheWayToTheMenu)
{
    const MomentsOf moments = [](const RideLog& log) -> std::vector<Moment> {
        const int pause = EventFrame(log, "pause");
        return {
            {"play-through-4-paused", pause + 50},
            {"play-through-4-panels", pause + 200},
            {"play-through-4-options", pause + 340},
            {"play-through-4-tilt", pause + 470},
            {"play-through-4-menu", VisitFrame(log, "Menu", 1) + 120},
        };
    };
    PlayThrough run;
    PlayRecordedRun(run, "play-through-4.txt", 2600, {1459, 1609, 1749, 1879, 2332}, moments);
    const std::string& output = run.game.run.output;
    const RideLog& log = run.log;

    ASSERT_EQ("Launch Menu Loading World1-1 Loading Menu ", Names(log.scenes)) << output;
    ASSERT_EQ("play pause result ", Names(log.events)) << output;
    const int play = EventFrame(log, "play"), pause = EventFrame(log, "pause"), panels = EventFrame(log, "result");
    ASSERT_LT(play + 200, pause);
    ASSERT_LT(pause, panels);

    // Paused mid-ride with the body held; the flow's panels after the pause screen has gone, the
    // body held by the flow; the sound off from the options panel; the calibration moved with the
    // slider (2.2 at a first launch).
    EXPECT_EQ("1", StateAt(log, pause + 40, "kinematic"));
    EXPECT_EQ("1", StateAt(log, pause + 40, "running"));
    EXPECT_EQ("0", StateAt(log, panels + 10, "paused"));
    EXPECT_EQ("1", StateAt(log, panels + 10, "kinematic"));
    EXPECT_EQ("1", StateAt(log, panels + 10, "sound"));
    EXPECT_EQ("2", StateAt(log, panels + 200, "sound"));
    EXPECT_EQ("2.2", StateAt(log, panels + 200, "tilt"));
    const float tilt = Number(log, panels + 400, "tilt");
    EXPECT_LT(2.3f, tilt);
    EXPECT_EQ("1", StateAt(log, panels + 400, "panels"));
    // The music and the control scheme as the launch set them until the options panel's second
    // visit; then the music switched (1 on, 2 off) and the buttons (1) given way to dragging (2).
    const std::string music = StateAt(log, panels + 400, "music");
    ASSERT_TRUE(music == "1" || music == "2") << output;
    const std::string switched = music == "1" ? "2" : "1";
    EXPECT_EQ("1", StateAt(log, panels + 400, "control"));
    const int leaving = VisitFrame(log, "Loading", 1) - 15;
    EXPECT_EQ(switched, StateAt(log, leaving, "music"));
    EXPECT_EQ("2", StateAt(log, leaving, "control"));

    // Every setting changed is saved as the player left it.
    SavedValues saved;
    ASSERT_TRUE(ReadPreferenceFile(ReadText(PreferencePath(run.game.home)), saved)) << output;
    EXPECT_EQ(2, SavedFloat(saved, "SoundSetting"));
    EXPECT_NEAR(tilt, SavedFloat(saved, "TiltCalibration"), 0.01);
    EXPECT_EQ(std::atof(switched.c_str()), SavedFloat(saved, "MusicSetting"));
    EXPECT_EQ(2, SavedFloat(saved, "ControlSetting"));

    ExpectMoments(run, moments(log));
}

// A ride that never moves, played by play-through-5.txt from a first launch: in World1-1 on the
// clock a finger rests on the brake, and the clock runs down its two minutes to 00:00.00, which
// ends the run: the controls under the finger are let go, the run has failed and the flow's result
// view opens, whose retry loads the level again from its beginning; it offers no way on to the next
// level, which the failed run left closed. Frames of the time-out and of the result view against
// their references.
TEST(WholeGamePlayThrough, ARideThatNeverMovesEndsAtTheTimeOutWithTheRetry)
{
    const MomentsOf moments = [](const RideLog& log) -> std::vector<Moment> {
        return {
            {"play-through-5-time-out", EventFrame(log, "end") + 30},
            {"play-through-5-result", EventFrame(log, "result") + 60},
        };
    };
    PlayThrough run;
    PlayRecordedRun(run, "play-through-5.txt", 5200, {4576, 4622}, moments);
    const std::string& output = run.game.run.output;
    const RideLog& log = run.log;

    ASSERT_EQ("Launch Menu Loading World1-1 Loading World1-1 ", Names(log.scenes)) << output;
    ASSERT_EQ("play end result ", Names(log.events)) << output;
    const int play = EventFrame(log, "play"), end = EventFrame(log, "end"), result = EventFrame(log, "result");

    // The clock's two minutes of play without moving, the finger on the brake all along.
    EXPECT_EQ("02:00.00", StateAt(log, play - 20, "clock"));
    EXPECT_LT(play + 1000, end);
    EXPECT_NEAR(Number(log, play, "z"), Number(log, end, "z"), 0.5);
    EXPECT_EQ("1", StateAt(log, end - 20, "hudRight"));
    // The clock stops at zero, blinking (shown and hidden in turn).
    std::set<std::string> endClocks;
    for (const auto& [frame, values] : log.states)
        if (frame >= end && frame <= end + 60)
            endClocks.insert(values.at("clock"));
    EXPECT_EQ(1u, endClocks.count("_")) << "hidden";
    EXPECT_EQ(2u, endClocks.size()) << "and shown at zero";
    endClocks.erase("_");
    ASSERT_EQ(1u, endClocks.size());
    EXPECT_NE(std::string::npos, endClocks.begin()->find("00:00.00")) << *endClocks.begin();
    EXPECT_EQ("0", StateAt(log, end + 5, "hudRight")) << "the time-out lets the controls go";
    EXPECT_EQ("0", StateAt(log, end + 60, "success"));
    EXPECT_LE(end, result);
    EXPECT_EQ("1", StateAt(log, result + 60, "resultView"));
    EXPECT_LT(result, VisitFrame(log, "World1-1", 1));

    ExpectMoments(run, moments(log));
}

// The menu's level choice and the pause panel's restart in the second interface language, played
// by play-through-6.txt from a first launch: the language flag of the settings row; world 1's
// panel with its five level buttons, the locked ones crossed, and a tap on locked level 3 saying
// what opens it; level 1's start panel naming its world and level over its records (none yet);
// the timed start, a few seconds of the ride, the pause; the flow's main panel (its restart in
// place of the dead badge and the profile button) and its options, each control named in the
// language; the restart plays the level again through the loading scene, the run started over.
// Frames of the world panel, the start panel, the main panel and the options against their
// references.
TEST(WholeGamePlayThrough, TheLevelChoiceSaysWhatIsOpenAndThePausePanelRestartsTheLevel)
{
    const MomentsOf moments = [](const RideLog& log) -> std::vector<Moment> {
        const int pause = EventFrame(log, "pause");
        return {
            {"play-through-6-locked-level", 478},
            {"play-through-6-start-panel", 610},
            {"play-through-6-panels", pause + 200},
            {"play-through-6-options", pause + 300},
        };
    };
    PlayThrough run;
    PlayRecordedRun(run, "play-through-6.txt", 2300, {478, 610, 1609, 1709}, moments);
    const std::string& output = run.game.run.output;
    const RideLog& log = run.log;

    ASSERT_EQ("Launch Menu Loading World1-1 Loading World1-1 ", Names(log.scenes)) << output;
    ASSERT_EQ("play pause result ", Names(log.events)) << output;
    const int pause = EventFrame(log, "pause"), again = VisitFrame(log, "World1-1", 1);
    // The restart leaves for the level itself: the level's opening again, its clock full, waiting
    // for the start tap.
    EXPECT_LT(pause, again);
    EXPECT_EQ("02:00.00", StateAt(log, again + 60, "clock"));
    EXPECT_EQ("0", StateAt(log, again + 60, "running"));

    ExpectMoments(run, moments(log));
}

// The reset alert of the level screen's toolbar, from a first launch by taps: drawn over the
// menu with both its answers; cancel takes it away and changes nothing; asked again, the reset
// answer erases the progress and the menu says so. Taps on the alert reach it alone (the menu
// under its buttons stays as it was). Frames of the alert, the menu after the cancel and the
// notice against their references.
TEST(WholeGamePlayThrough, TheResetAlertIsDrawnWithBothAnswersAndEachDoesWhatItSays)
{
    const MomentsOf moments = [](const RideLog&) -> std::vector<Moment> {
        return {{"reset-alert", 410}, {"reset-alert-cancelled", 440}, {"reset-alert-reset", 500}};
    };
    // The level button, the toolbar's reset (its middle at (210, 60)), the alert's cancel (its
    // upper button) and, the second time, its reset (the lower one).
    const char* const script = "302 touch began 0 115 150\n303 touch ended 0 115 150\n"
                               "402 touch began 0 210 60\n403 touch ended 0 210 60\n"
                               "432 touch began 0 240 182\n433 touch ended 0 240 182\n"
                               "462 touch began 0 210 60\n463 touch ended 0 210 60\n"
                               "482 touch began 0 240 218\n483 touch ended 0 240 218\n";
    PlayThrough run;
    PlayRecordedRun(run, script, 510, {410, 440, 500}, moments);
    const std::string& output = run.game.run.output;
    EXPECT_EQ(std::string::npos, output.find("The reset notice is missing")) << output;
    ExpectMoments(run, moments(run.log));
}
