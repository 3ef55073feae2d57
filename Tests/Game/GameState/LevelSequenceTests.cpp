// The level's timed sequences and its records inside the script runtime: the start of a run, the
// landing judge, respawn, the finish after a crash, the end and result of a run, the stored
// records with the game services and the cloud mirror behind them, on a level world with frames
// of 1/50 s on the virtual clock. The preference store lives in a folder of each test's own; the
// services and the cloud are the kits' simulators, scripted and read back.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "PlatformDependent/iPhonePlayer/NativePlugins.h"
#include "Kits/Services/CloudStoreKit.h"
#include "Kits/Services/GameServicesKit.h"
#include "Runtime/Platform/GameCenterBackend.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Game/GameState/LevelWorld.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
// Built during static initialization, so the plugin entry points' registration function is handed
// over before any test body or fixture in this file runs.
BindingTestNatives g_SequencePluginEntryPoints(&RegisterNativePluginEntryPoints);

typedef std::vector<std::string> Lines;

const char* kFixture = "LevelSequenceTests";

std::string ManagedText(const char* method)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : std::string("<none>");
}

// The managed method must return a boxed float: the unboxed pointer is cast without a type check.
// A null result reads as -1.
float ManagedFloat(const char* method)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? *reinterpret_cast<float*>(mono_object_unbox(result)) : -1.0f;
}

// A missing key reads as 0, so an expected 0 means "absent or zero" and cannot tell the two apart.
float Pref(const std::string& key) { return PlayerPrefs::GetFloat(key, 0); }

// Takes the scene name up to its first underscore, so "A_B" gives "A". Without an underscore find
// returns npos and the whole name is kept.
std::string ManagedLevelOfScene()
{
    const std::string scene = ManagedText("SceneName");
    return scene.substr(0, scene.find('_'));
}

class LevelSequence : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterTweenEngineComponent(); }

    // The order matters: the preferences move to the test's own folder and the simulators are
    // installed before the level world exists, so scripts started by the world find them in place.
    // The scene name comes last because it is read through a managed call and every Key() depends
    // on it.
    void SetUp() override
    {
        PlayerPrefs::Reload(folder.path + "/prefs");
        SetPlayerPlatformCode(kPhonePlayerPlatformCode);
        services.reset(new GameServicesKit::Simulator(folder.path + "/GameServices"));
        SetGameServices(services.get());
        DestroyGameCenterBackend();
        SetCloudStore(&cloud);
        ResetNativePluginSession();
        world.reset(new LevelWorld(0.02));
        scene = ManagedText("SceneName");
    }

    // Takes the set-up apart from the inside out. The world gets one more frame after Clear and
    // goes first; then outstanding requests are answered and their completions run while the
    // simulator is still installed. The global pointers are reset here because the simulators they
    // refer to are fixture members and die with the fixture.
    void TearDown() override
    {
        EXPECT_MANAGED_PASS(kFixture, "Clear");
        world->Frame();
        world.reset();
        services->WaitUntilAnswered();
        RunGameServicesCompletions();
        SetCloudStore(nullptr);
        DestroyGameCenterBackend();
        SetGameServices(nullptr);
        PlayerPrefs::Reload();
    }

    // Signs in and runs the completions, then throws the request log away, so that a later
    // ServiceRequests() lists only what the test itself caused.
    void Authenticate()
    {
        EXPECT_MANAGED_PASS(kFixture, "Authenticate");
        services->WaitUntilAnswered();
        RunGameServicesCompletions();
        services->TakeRequestLog();
    }

    // Waits for the answers and delivers them before reading, so no request is still in flight
    // when the log is compared. Taking the log also empties it: each call returns the requests
    // made since the previous one.
    Lines ServiceRequests()
    {
        services->WaitUntilAnswered();
        RunGameServicesCompletions();
        return services->TakeRequestLog();
    }

    // A finished run's result routine, with its half-second wait.
    void Finish(const char* method)
    {
        EXPECT_MANAGED_PASS(kFixture, method);
        // 0.6 s is 30 frames of 0.02 s, five more than the half-second wait takes, so the result
        // is complete when this returns.
        world->RunFor(0.6);
    }

    // Per-level records are stored under the scene name followed by the suffix, in the preferences
    // and in the cloud alike. Valid only after SetUp has filled the scene name.
    std::string Key(const char* suffix) { return scene + suffix; }

    // Must stay declared before the cloud simulator, whose initializer reads this path: members
    // are initialized in declaration order and destroyed in reverse, so the folder also outlives
    // both simulators.
    HostTest::TempFolder folder;
    std::unique_ptr<GameServicesKit::Simulator> services;
    CloudStoreKit::Simulator cloud{folder.path + "/CloudStore"};
    std::unique_ptr<LevelWorld> world;
    std::string scene;
};
} // namespace

// The waits add up to 0.2, 0.7, 0.9, 1.1 and 1.3 s, and the checks sit about 0.1 s behind each of
// them. That margin absorbs the extra frame end and the rounding to whole frames; a changed wait
// in the sequence shifts all later checks.
TEST_F(LevelSequence, StartOfARunPlacesTheBodyWithSteeringOffAndStartsAfterItsWaits)
{
    EXPECT_MANAGED_PASS(kFixture, "StartRun");
    // Checked right after the start and again at 0.1 s, so the state has to hold during the wait
    // and not just at its beginning.
    EXPECT_MANAGED_PASS(kFixture, "StartRunFirstWait");
    world->RunFor(0.1);
    EXPECT_MANAGED_PASS(kFixture, "StartRunFirstWait");
    world->RunFor(0.2);   // 0.3 s: after the first wait of 0.2 s
    EXPECT_MANAGED_PASS(kFixture, "StartRunSecondWait");
    world->RunFor(0.5);   // 0.8 s: after the 0.5 s wait
    EXPECT_MANAGED_PASS(kFixture, "StartRunPlaced");
    world->RunFor(0.2);   // 1.0 s: after 0.2 s and a frame end
    EXPECT_MANAGED_PASS(kFixture, "StartRunReset");
    world->RunFor(0.2);   // 1.2 s: steering back after 0.2 s more
    EXPECT_MANAGED_PASS(kFixture, "StartRunSteering");
    world->RunFor(0.2);   // 1.4 s: started 0.2 s after that
    EXPECT_MANAGED_PASS(kFixture, "StartRunDone");
}

TEST_F(LevelSequence, ALandingIsACrashByItsSixTestsOnlyOncePlayHasBegunAndNoRespawnIsPending)
{
    EXPECT_MANAGED_PASS(kFixture, "CrashTestsInTheirOrder");
}

TEST_F(LevelSequence, ACrashTumblesTheBodyShowsItsPointsAndResetsTheMultiplierAndStages)
{
    EXPECT_MANAGED_PASS(kFixture, "CrashWithScore");
    world->Frames(2);
    EXPECT_MANAGED_PASS(kFixture, "CrashSpinLimited");
    // Even one after the other, the 1 s fall and the 0.5 s wait end at 1.5 s, so 1.7 s covers both
    // orders.
    world->RunFor(1.7);   // the score falls for 1 s, the message routine waits 0.5 s
    EXPECT_MANAGED_PASS(kFixture, "CrashScoreGone");
}

TEST_F(LevelSequence, ACrashWithFewPointsShowsTheMessageRoutineInstead)
{
    EXPECT_MANAGED_PASS(kFixture, "CrashWithFewPoints");
    world->RunFor(0.6);
    EXPECT_MANAGED_PASS(kFixture, "CrashMessageShown");
}

TEST_F(LevelSequence, TheMultiplierGainsOneOrTwoAndNeverPassesTen)
{
    EXPECT_MANAGED_PASS(kFixture, "MultiplierSteps");
}

// Three separate landings, with Clear between them so that none starts from the state of the one
// before. The last needs 0.6 s + 0.5 s = 1.1 s for its score and counter, and gets 1.3 s.
TEST_F(LevelSequence, ACleanLandingPlaysItsClipPlacesTheBodyAndCountsThePointsHalfASecondLater)
{
    EXPECT_MANAGED_PASS(kFixture, "CleanLanding");
    world->RunFor(0.6);
    EXPECT_MANAGED_PASS(kFixture, "CleanLandingCounted");
    EXPECT_MANAGED_PASS(kFixture, "Clear");
    EXPECT_MANAGED_PASS(kFixture, "CleanLandingWithScore");
    EXPECT_MANAGED_PASS(kFixture, "Clear");
    EXPECT_MANAGED_PASS(kFixture, "CleanLandingWithScoreOnce");
    world->RunFor(1.3);   // the score grows for 0.6 s, the counter routine waits 0.5 s
    EXPECT_MANAGED_PASS(kFixture, "CleanScoreCounted");
}

TEST_F(LevelSequence, APointsRunReachesStageOneAboveFourAndStageThreeAboveSixWithTheMusicFading)
{
    EXPECT_MANAGED_PASS(kFixture, "StagesOfAPointsRun");
    world->RunFor(0.2);
    // The volume is still at its starting 0.2 here. After 0.8 s in all it must lie strictly
    // between 0 and 0.2, which catches the fade midway: neither a fade that never started nor one
    // that jumped to silence would pass.
    EXPECT_FLOAT_EQ(0.2f, ManagedFloat("MusicVolume"));
    world->RunFor(0.6);
    float fading = ManagedFloat("MusicVolume");
    EXPECT_LT(fading, 0.2f);
    EXPECT_GT(fading, 0.0f);
    EXPECT_MANAGED_PASS(kFixture, "Clear");
    EXPECT_MANAGED_PASS(kFixture, "NoStagesOutsidePointsRuns");
}

TEST_F(LevelSequence, ARespawnPutsTheBodyAtTheSampleWithItsPointsAndClearsTheRequest)
{
    EXPECT_MANAGED_PASS(kFixture, "Respawn");
    world->RunFor(0.35);
    EXPECT_MANAGED_PASS(kFixture, "RespawnPlaced");
    world->RunFor(0.4);
    EXPECT_MANAGED_PASS(kFixture, "RespawnDone");
}

// The checks at 1.4 s and 1.6 s bracket the moment the body returns. The rest needs 0.2 s, a frame
// end and 0.2 s, a little over 0.4 s, and is given 0.6 s.
TEST_F(LevelSequence, AfterACrashTheBodyComesBackWhereItLeftTheTrack)
{
    EXPECT_MANAGED_PASS(kFixture, "FinishAfterCrash");
    world->RunFor(1.4);
    EXPECT_MANAGED_PASS(kFixture, "FinishNotYet");
    world->RunFor(0.2);   // 1.6 s
    EXPECT_MANAGED_PASS(kFixture, "FinishBodyBack");
    world->RunFor(0.6);   // 2.2 s: past 0.2 s, a frame end and 0.2 s
    EXPECT_MANAGED_PASS(kFixture, "FinishDone");
}

TEST_F(LevelSequence, ARestartWhileTheFinishWaitsEndsItAtItsNextCheck)
{
    EXPECT_MANAGED_PASS(kFixture, "FinishAfterCrash");
    world->RunFor(1.6);
    EXPECT_MANAGED_PASS(kFixture, "FinishBodyBack");
    EXPECT_MANAGED_PASS(kFixture, "RestartNow");
    // The same 0.6 s that completes the sequence in the test above, so the different end state
    // comes from the restart and not from a shorter wait.
    world->RunFor(0.6);
    EXPECT_MANAGED_PASS(kFixture, "FinishGaveUp");
}

// The finish line's relay tells the level manager the run is over: the result follows at once
// on the ground, and not in the air or before the run is over.
TEST_F(LevelSequence, TheFinishLinesRelayStartsTheResultOnTheGroundOnceTheRunIsOver)
{
    EXPECT_MANAGED_PASS(kFixture, "RelayedEndTooEarly");
    // Longer than the half-second result wait on purpose: a result started by mistake would have
    // finished by now and be seen by the next check.
    world->RunFor(0.7);
    EXPECT_MANAGED_PASS(kFixture, "NothingEnded");
    EXPECT_MANAGED_PASS(kFixture, "RelayedEndOnTheGround");
    world->RunFor(0.7);
    EXPECT_MANAGED_PASS(kFixture, "OneRunEnd");
}

TEST_F(LevelSequence, TheEndRunsOnlyOnTheGroundBeforeTheLaunchAndOncePerRun)
{
    EXPECT_MANAGED_PASS(kFixture, "EndGuards");
    // Runs past the result's half-second wait, so that a guard which let the end through would
    // show up in NothingEnded.
    world->RunFor(0.7);
    EXPECT_MANAGED_PASS(kFixture, "NothingEnded");
    EXPECT_MANAGED_PASS(kFixture, "EndTheRun");
    world->RunFor(0.7);
    EXPECT_MANAGED_PASS(kFixture, "RunEnded");
}

// The number in FinishTimed is the time left in hundredths of a second, and the record is the time
// used: 12000 - 8000 = 4000, later 12000 - 9000 = 3000, shown as 00:30.00. Lower is better. The
// record text is kept for later improvements, so the first success stores 4000 without announcing
// it.
TEST_F(LevelSequence, TheFirstTimedSuccessCountsRewardsAndRecordsWithoutANewRecordText)
{
    Authenticate();
    Finish("FinishTimed8000");   // 40 s of 120 used
    EXPECT_EQ("success " + std::string("ResultB") + " | Well done! | First success! Next level unlocked!", ManagedText("ResultState"));
    EXPECT_EQ(4000.0f, Pref(Key("TimeRecord")));
    EXPECT_EQ(2.0f, Pref(Key("TimedDone")));
    EXPECT_EQ(1.0f, Pref("TimedRunsDone"));
    // The reward's number is the count of first timed successes plus 4: count 1 opens item 5,
    // count 10 opens item 14. A stored 2 stands for opened, although the key ends in "Locked".
    EXPECT_EQ(2.0f, Pref("SkinItem5Locked"));
    EXPECT_EQ(2.0f, Pref(Key("Unlocked")));
    // For the next level 1 means unlocked and 2 completed, while this level's own key goes
    // straight to 2 with the success.
    EXPECT_EQ(1.0f, Pref("NextLevelUnlocked"));
    EXPECT_EQ(1.0f, Pref("UnlockedLevels"));
    EXPECT_EQ((Lines{"ReportScore velta.game." + scene + ".time 4000"}), ServiceRequests());

    // The same time again is no record and no report; a better one is both.
    Finish("FinishTimed8000");
    EXPECT_EQ("", ManagedText("ResultText"));
    EXPECT_EQ(Lines(), ServiceRequests());
    EXPECT_EQ(1.0f, Pref("UnlockedLevels")) << "the next level is unlocked once";
    Finish("FinishTimed9000");
    EXPECT_EQ("New record: 00:30.00!", ManagedText("ResultText"));
    EXPECT_EQ(3000.0f, Pref(Key("TimeRecord")));
    EXPECT_EQ((Lines{"ReportScore velta.game." + scene + ".time 3000"}), ServiceRequests());
    // Still 1 after three successful runs: the level's TimedDone mark is already 2, so only the
    // first run counted.
    EXPECT_EQ(1.0f, Pref("TimedRunsDone"));
}

// The rewards of first timed successes are the skins 5 to 14 in turn: a new player's skin choice
// shows them all locked, and after the level's first timed success the menu's skin choice shows
// skin 5 open, the others still locked.
TEST_F(LevelSequence, AFirstTimedSuccessOpensTheNextRewardSkinInTheMenusSkinChoice)
{
    EXPECT_MANAGED_PASS(kFixture, "LoadSavedValues");
    // Each entry is the skin's number and its lock, 1 for locked and 0 for open. This is the
    // menu's own flag and differs from the stored value, where an opened skin holds 2.
    EXPECT_EQ("5:1 6:1 7:1 8:1 9:1 10:1 11:1 12:1 13:1 14:1", ManagedText("MenuSkinLocks"));
    Finish("FinishTimed8000");
    EXPECT_EQ(1.0f, Pref("TimedRunsDone"));
    EXPECT_EQ("5:0 6:1 7:1 8:1 9:1 10:1 11:1 12:1 13:1 14:1", ManagedText("MenuSkinLocks"));
    // Writing the store and reloading it from the same folder stands in for a restart of the game.
    // It is an ASSERT because after a failed write the reload would say nothing about what was
    // kept.
    ASSERT_TRUE(PlayerPrefs::Sync());
    PlayerPrefs::Reload(folder.path + "/prefs");
    EXPECT_MANAGED_PASS(kFixture, "LoadSavedValues");
    EXPECT_EQ("5:0 6:1 7:1 8:1 9:1 10:1 11:1 12:1 13:1 14:1", ManagedText("MenuSkinLocks")) << "the next launch keeps the reward";
}

// The same run as in the first timed test, but without Authenticate(): the local record is written
// either way, and only the report depends on the sign-in.
TEST_F(LevelSequence, WithoutSignInNoTimedScoreIsReportedButTheRecordsAreKept)
{
    Finish("FinishTimed8000");
    EXPECT_EQ(Lines(), ServiceRequests());
    EXPECT_EQ(4000.0f, Pref(Key("TimeRecord")));
}

TEST_F(LevelSequence, WithTheCounterAtTenAFirstSuccessShowsNoMessageAndReportsTheAchievementAgain)
{
    Authenticate();
    EXPECT_MANAGED_PASS(kFixture, "MakeLevel");
    // The counter stops at ten, so this first success leaves it at 10 and item 15 untouched, yet
    // the achievement is sent again. With the next level already at 2 there is no unlock text
    // either, which leaves the result text empty.
    PlayerPrefs::SetFloat("TimedRunsDone", 10);
    PlayerPrefs::SetFloat("NextLevelUnlocked", 2);
    Finish("FinishTimed8000");
    EXPECT_EQ("", ManagedText("ResultText"));
    EXPECT_EQ(10.0f, Pref("TimedRunsDone"));
    EXPECT_EQ(0.0f, Pref("SkinItem15Locked"));
    EXPECT_EQ(2.0f, Pref("NextLevelUnlocked")) << "a completed next level stays completed";
    EXPECT_EQ((Lines{"ReportScore velta.game." + scene + ".time 4000", "ReportAchievement velta.game.timedruns 100.000000"}),
              ServiceRequests());

    // The ninth first success reaches ten and reports too.
    PlayerPrefs::SetFloat("TimedRunsDone", 9);
    // Clearing the mark makes the next run a first success again: the counter goes from 9 to 10,
    // which opens item 10 + 4 = 14. The time also improves from 4000 to 3000, but the
    // first-success text takes the place of the record text.
    PlayerPrefs::SetFloat(Key("TimedDone"), 0);
    Finish("FinishTimed9000");
    EXPECT_EQ("First success!", ManagedText("ResultText"));
    EXPECT_EQ(10.0f, Pref("TimedRunsDone"));
    EXPECT_EQ(2.0f, Pref("SkinItem14Locked"));
    Lines requests = ServiceRequests();
    // Guards the index below. The first of the two requests is the score report for the better
    // time.
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("ReportAchievement velta.game.timedruns 100.000000", requests[1]);
}

TEST_F(LevelSequence, AFailingPointsRunStillStoresAndReportsABetterScore)
{
    EXPECT_MANAGED_PASS(kFixture, "MakeLevel");
    // The run's 4000 beats this record of 3000 but misses the 5000 needed, so storing the score
    // and succeeding are seen to be independent. No sign-in happens in this test: unlike timed
    // scores, points are reported without one.
    PlayerPrefs::SetFloat(Key("PointsRecord"), 3000);
    Finish("FinishPoints4000");   // 5000 needed
    EXPECT_EQ("failure ResultC | Run over | ", ManagedText("ResultState"));
    EXPECT_EQ(4000.0f, Pref(Key("PointsRecord")));
    EXPECT_EQ(0.0f, Pref(Key("PointsDone")));
    EXPECT_EQ(0.0f, Pref(Key("Unlocked")));
    EXPECT_EQ((Lines{"ReportScore velta.game." + scene + ".points 4000"}), ServiceRequests());

    // Success: the first counts, later better scores are new records.
    Finish("FinishPoints6000");
    EXPECT_EQ("First success! Next level unlocked!", ManagedText("ResultText"));
    EXPECT_EQ(1.0f, Pref("PointsRunsDone"));
    EXPECT_EQ(6000.0f, Pref(Key("PointsRecord")));
    EXPECT_EQ(2.0f, Pref(Key("PointsDone")));
    EXPECT_EQ(0.0f, Pref("SkinItem5Locked")) << "points runs give no reward item";
    // Lowered below 6000 so that the same run counts as an improvement again. The log was last
    // emptied before the first 6000 run, hence the two equal reports at the end.
    PlayerPrefs::SetFloat(Key("PointsRecord"), 5500);
    Finish("FinishPoints6000");
    EXPECT_EQ("New record: 6,000 points!", ManagedText("ResultText"));
    EXPECT_EQ((Lines{"ReportScore velta.game." + scene + ".points 6000", "ReportScore velta.game." + scene + ".points 6000"}),
              ServiceRequests());
}

// Values are compared and increased as they are, without rounding or range checks: -5 is less than
// 4000 and stays, 9.5 + 1 gives 10.5, and 3999.5 is less than 4000 and is replaced. A next level
// at 1.5 is not yet open, so it becomes 1 and counts as one more unlocked level.
TEST_F(LevelSequence, RecordKeysHoldingStrayValuesCompareAsNumbers)
{
    Authenticate();
    EXPECT_MANAGED_PASS(kFixture, "MakeLevel");
    PlayerPrefs::SetFloat(Key("TimeRecord"), -5);
    PlayerPrefs::SetFloat(Key("TimedDone"), 2);
    PlayerPrefs::SetFloat("NextLevelUnlocked", 1.5f);
    PlayerPrefs::SetFloat("UnlockedLevels", 9.5f);
    Finish("FinishTimed8000");
    EXPECT_EQ(-5.0f, Pref(Key("TimeRecord"))) << "a negative record beats every time";
    EXPECT_EQ(1.0f, Pref("NextLevelUnlocked")) << "1.5 is neither 1 nor 2";
    EXPECT_EQ(10.5f, Pref("UnlockedLevels"));
    EXPECT_EQ(Lines(), ServiceRequests());
    PlayerPrefs::SetFloat(Key("PointsRecord"), 3999.5f);
    Finish("FinishPoints4000");
    EXPECT_EQ(4000.0f, Pref(Key("PointsRecord")));
}

TEST_F(LevelSequence, CompletedStagesUnlockTheirRewardOnceAndTheLastReportsItsAchievement)
{
    EXPECT_MANAGED_PASS(kFixture, "MakeLevel");
    // The stage keys are the game's levels after each world's first, three a stage.
    for (const char* level : {"World1-2", "World1-3", "World1-4", "World1-5", "World2-2", "World2-3", "World2-4", "World2-5", "World3-2"})
        PlayerPrefs::SetFloat(std::string(level) + "Unlocked", 2);
    Finish("FinishRace");
    EXPECT_EQ("First success! Next level unlocked! Stage 1 reached!", ManagedText("ResultText"));
    EXPECT_EQ(1.0f, Pref("StageReached"));
    // The stage's reward key is 107 plus the stage: stage 1 sets 108, stage 4 sets 111. Both the
    // preference and the managed value must change.
    EXPECT_EQ(2.0f, Pref("SavedValue108"));
    EXPECT_EQ(2.0f, ManagedFloat("SavedValue108"));
    EXPECT_EQ(2.0f, Pref(Key("RaceDone")));
    EXPECT_EQ(2.0f, Pref(ManagedLevelOfScene() + "Unlocked")) << "a race unlocks under its level's name";
    EXPECT_MANAGED_PASS(kFixture, "LevelNames");
    Finish("FinishRace");
    // The leading space belongs to the stage text, which is appended to the other messages and
    // stands alone here because the race is no longer a first success.
    EXPECT_EQ(" Stage 2 reached!", ManagedText("ResultText")) << "the first stage above the one reached";
    Finish("FinishRace");
    EXPECT_EQ(" Stage 3 reached!", ManagedText("ResultText"));
    Finish("FinishRace");
    EXPECT_EQ("", ManagedText("ResultText")) << "stage 4 needs its levels";
    for (const char* level : {"World3-3", "World3-4", "World3-5"})
        PlayerPrefs::SetFloat(std::string(level) + "Unlocked", 2);
    PlayerPrefs::SetFloat("StageReached", 3);
    Finish("FinishRace");
    EXPECT_EQ(" Stage 4 reached!", ManagedText("ResultText"));
    EXPECT_EQ(2.0f, ManagedFloat("SavedValue111"));
    EXPECT_EQ(2.0f, Pref("SavedValue111"));
    // The log covers the whole test, so this single entry also shows that stages 1 to 3 reported
    // nothing.
    EXPECT_EQ((Lines{"ReportAchievement velta.game.laststage 100.000000"}), ServiceRequests());
}

// Losing to an opponent makes a finished race a failure, and a free run has no success at all.
// Both leave every value that Prefs lists at 0.
TEST_F(LevelSequence, ARaceLostToAnOpponentAndAFreeRunStoreNothing)
{
    EXPECT_MANAGED_PASS(kFixture, "MakeLevel");
    EXPECT_MANAGED_PASS(kFixture, "SetBeatenByOpponent");
    Finish("FinishRace");
    EXPECT_EQ("failure ResultC | Run over | ", ManagedText("ResultState"));
    Finish("FinishFree");
    EXPECT_EQ("failure RestPose | Free run over | ", ManagedText("ResultState"));
    EXPECT_EQ("0 0 0 0 0 0 0 0 0 0 0", ManagedText("Prefs"));
    EXPECT_EQ(Lines(), ServiceRequests());
}

TEST_F(LevelSequence, FailingServicesChangeNothingStoredAndAreNotReportedToTheLevel)
{
    Authenticate();
    GameServicesKit::State state = services->GetState();
    // One bit per request kind. The state is read, changed and written back so that the sign-in
    // made before stays in force.
    state.failingRequests = (1u << GameServicesKit::kReportScore) | (1u << GameServicesKit::kReportAchievement);
    services->SetState(state);
    EXPECT_MANAGED_PASS(kFixture, "MakeLevel");
    // Nine makes this run the tenth first success, so the achievement is requested along with the
    // score and both failing kinds are exercised: two requests are still made.
    PlayerPrefs::SetFloat("TimedRunsDone", 9);
    ConsoleCapture console;
    Finish("FinishTimed8000");
    EXPECT_EQ(2u, ServiceRequests().size());
    EXPECT_EQ("First success! Next level unlocked!", ManagedText("ResultText"));
    EXPECT_EQ(4000.0f, Pref(Key("TimeRecord")));
    EXPECT_EQ(10.0f, Pref("TimedRunsDone"));
}

TEST_F(LevelSequence, RecordLabelsAndResultLabelsFollowTheLanguage)
{
    EXPECT_MANAGED_PASS(kFixture, "MakeLevel");
    // Times are hundredths of a second: 6150 is 61.50 s, shown as 01:01.50. The thousands
    // separator stays a comma in both languages.
    PlayerPrefs::SetFloat(Key("TimeRecord"), 6150);
    PlayerPrefs::SetFloat(Key("PointsRecord"), 12345);
    EXPECT_EQ("Race | ", ManagedText("RecordsA"));
    EXPECT_EQ("-150", ManagedText("ResultPanelY"));
    world->RunFor(0.9);
    EXPECT_EQ("0", ManagedText("ResultPanelY")) << "the panel slides in over 0.8 s";
    EXPECT_EQ("Beat the clock: 01:30.50 | Best: 01:01.50", ManagedText("RecordsB"));
    EXPECT_EQ("Score 5,000 points | Best: 12,345 points", ManagedText("RecordsD"));
    EXPECT_MANAGED_PASS(kFixture, "UseSecondLanguage");
    EXPECT_EQ("Schlag die Uhr: 01:30.50 | Bestzeit: 01:01.50", ManagedText("RecordsB"));
    EXPECT_EQ("Erreiche 5,000 Punkte | Rekord: 12,345 Punkte", ManagedText("RecordsD"));
    Finish("FinishPoints6000");
    EXPECT_EQ("success ResultB | Geschafft! | Erster Erfolg! Neues Level frei!", ManagedText("ResultState"));
    EXPECT_MANAGED_PASS(kFixture, "UseOtherLanguage");
    // In a language other than the two supported ones the labels are not written at all, so the
    // text they held before is still there.
    EXPECT_EQ("unchanged | ", ManagedText("RecordsD"));
    EXPECT_EQ("unchanged | ", ManagedText("RecordsC"));
    EXPECT_MANAGED_PASS(kFixture, "FreeRunTitles");
    EXPECT_MANAGED_PASS(kFixture, "TimeTexts");
}

TEST_F(LevelSequence, WinClipsFollowTheFirstClipFlag)
{
    EXPECT_MANAGED_PASS(kFixture, "MakeLevel");
    EXPECT_MANAGED_PASS(kFixture, "SetFirstWinClip");
    Finish("FinishTimed8000");
    // Fifteen characters are exactly "success ResultA"; the title and text behind them do not
    // matter here. Without the flag the same run gives ResultB.
    EXPECT_EQ("success ResultA", ManagedText("ResultState").substr(0, 15));
}

TEST_F(LevelSequence, NothingReachesTheCloudWithoutTheStore)
{
    cloud.SetState(CloudStoreKit::State{false, {}});
    EXPECT_MANAGED_PASS(kFixture, "MakeLevel");
    PlayerPrefs::SetFloat(Key("PointsRecord"), 100);
    EXPECT_MANAGED_PASS(kFixture, "Upload");
    // The availability question is the only call: the upload stops there, before any key is read
    // or written.
    EXPECT_EQ((Lines{"IsAvailable"}), cloud.TakeRequestLog());
    EXPECT_TRUE(cloud.GetState().values.empty());
}

TEST_F(LevelSequence, EachRecordReachesTheCloudWhenItIsBetterThere)
{
    EXPECT_MANAGED_PASS(kFixture, "MakeLevel");
    PlayerPrefs::SetFloat(Key("PointsRecord"), 100);
    PlayerPrefs::SetFloat(Key("PointsDone"), 2);
    PlayerPrefs::SetFloat(Key("TimedDone"), 2);
    PlayerPrefs::SetFloat(Key("RaceDone"), 2);
    PlayerPrefs::SetFloat(Key("Unlocked"), 1);
    PlayerPrefs::SetFloat("UnlockedLevels", 3);
    PlayerPrefs::SetFloat("PointsRunsDone", 4);
    PlayerPrefs::SetFloat("TimedRunsDone", 5);
    PlayerPrefs::SetFloat("StageReached", 1);
    PlayerPrefs::SetFloat("SavedValue108", 2);
    PlayerPrefs::SetFloat("SavedValue111", 2);
    // Sets up each kind of comparison: a better cloud value (150 against 100, 2 against 1), an
    // equal one (5 and 5), and a key only the cloud has (SavedValue109). Keys left out here exist
    // only locally or on neither side.
    cloud.SetState(CloudStoreKit::State{true, {{Key("PointsRecord"), 150}, {Key("Unlocked"), 2}, {"TimedRunsDone", 5}, {"SavedValue109", 2}}});
    EXPECT_MANAGED_PASS(kFixture, "Upload");
    CloudStoreKit::State after = cloud.GetState();
    EXPECT_EQ(150.0, after.values[Key("PointsRecord")]) << "the cloud's better points stay";
    EXPECT_EQ(2.0, after.values[Key("PointsDone")]);
    EXPECT_EQ(2.0, after.values[Key("TimedDone")]);
    // Absence is tested with count() because operator[] would create the missing key with 0.
    EXPECT_EQ(0u, after.values.count(Key("RaceDone"))) << "race markers only with races";
    EXPECT_EQ(0u, after.values.count(Key("TimeRecord"))) << "no local time, nothing written";
    EXPECT_EQ(2.0, after.values[Key("Unlocked")]);
    EXPECT_EQ(3.0, after.values["UnlockedLevels"]);
    EXPECT_EQ(4.0, after.values["PointsRunsDone"]);
    EXPECT_EQ(5.0, after.values["TimedRunsDone"]);
    EXPECT_EQ(1.0, after.values["StageReached"]);
    EXPECT_EQ(2.0, after.values["SavedValue108"]);
    EXPECT_EQ(2.0, after.values["SavedValue109"]);
    EXPECT_EQ(0u, after.values.count("SavedValue110"));
    EXPECT_EQ(2.0, after.values["SavedValue111"]);
    Lines log = cloud.TakeRequestLog();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ("IsAvailable", log[0]);
    EXPECT_EQ("DoubleForKey " + Key("PointsRecord"), log[1]);
    EXPECT_EQ("DoubleForKey " + Key("PointsDone"), log[2]);

    // The same local values once more, now with races on: only then does the race marker travel.
    EXPECT_MANAGED_PASS(kFixture, "UploadWithRaces");
    EXPECT_EQ(2.0, cloud.GetState().values[Key("RaceDone")]);
}

// A time of 0 is no record on either side: a missing local time never overwrites the cloud's,
// and a real time replaces a cloud holding none.
TEST_F(LevelSequence, TheTimeRecordReachesTheCloudOnlyWhenItIsARealAndShorterTime)
{
    EXPECT_MANAGED_PASS(kFixture, "MakeLevel");
    // Covers both missing sides, a shorter, a longer and an equal local time. By number alone 0
    // would beat 5000 and 4000 would lose to 0, so the first two cases fail if 0 is treated as a
    // time.
    struct Case
    {
        float local;
        double cloud;
        double after;
    } cases[] = {
        {0, 5000, 5000}, {4000, 0, 4000}, {4000, 5000, 4000}, {6000, 5000, 5000}, {5000, 5000, 5000},
    };
    for (const Case& c : cases)
    {
        PlayerPrefs::SetFloat(Key("TimeRecord"), c.local);
        cloud.SetState(CloudStoreKit::State{true, {{Key("TimeRecord"), c.cloud}}});
        EXPECT_MANAGED_PASS(kFixture, "Upload");
        EXPECT_EQ(c.after, cloud.GetState().values[Key("TimeRecord")]) << "local " << c.local << " cloud " << c.cloud;
    }
    PlayerPrefs::SetFloat(Key("PointsRecord"), 10);
    cloud.SetState(CloudStoreKit::State{true, {}});
    EXPECT_MANAGED_PASS(kFixture, "Upload");
    EXPECT_EQ(10.0, cloud.GetState().values[Key("PointsRecord")]) << "a cloud holding no points takes any";
}

TEST_F(LevelSequence, AchievementsAreReportedWithTheServicesPrefixAtFullCompletion)
{
    Authenticate();
    EXPECT_MANAGED_PASS(kFixture, "MakeLevel");
    EXPECT_MANAGED_PASS(kFixture, "ReportOne");
    EXPECT_EQ((Lines{"ReportAchievement velta.game.single 100.000000"}), ServiceRequests());
}

TEST_F(LevelSequence, TheViewsAreFetchedHalfASecondLater)
{
    // The checks at 0.4 s and 0.6 s bracket the half-second delay.
    EXPECT_MANAGED_PASS(kFixture, "EnableViews");
    world->RunFor(0.4);
    EXPECT_MANAGED_PASS(kFixture, "ViewsNotYet");
    world->RunFor(0.2);
    EXPECT_MANAGED_PASS(kFixture, "ViewsFound");
}
