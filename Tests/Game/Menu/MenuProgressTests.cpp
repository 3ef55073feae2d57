// The menu hub's progress inside the script runtime: the merge with the cloud store, the reports
// to the game services, the reset and the reset alert. The preference store lives in a folder of
// each test's own; the cloud and the services are the kits' simulators, seeded and read back.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>
#include "PlatformDependent/iPhonePlayer/NativePlugins.h"
#include "Kits/Services/CloudStoreKit.h"
#include "Kits/Services/GameServicesKit.h"
#include "Runtime/Platform/GameCenterBackend.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/TweenEngineScript.h"

namespace
{
typedef std::vector<std::string> Lines;
typedef std::map<std::string, double> Values;

const char* kFixture = "MenuProgressTests";
const char* kScreens = "MenuScreenBuildTests";

std::string Screens(const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod(kScreens, method, arguments)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : std::string("<none>");
}

std::string ScreensWith(const char* method, const std::string& text)
{
    void* arguments[] = {ScriptingStringNewFromCpp(text)};
    return Screens(method, arguments);
}

std::string ManagedText(const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : std::string("<none>");
}

std::string WithText(const char* method, const std::string& text)
{
    void* arguments[] = {ScriptingStringNewFromCpp(text)};
    return ManagedText(method, arguments);
}

float Pref(const std::string& key) { return PlayerPrefs::GetFloat(key, 0); }

std::string Level(int w, int n) { return "World" + std::to_string(w) + "-" + std::to_string(n); }

// The item-lock keys in their unlock order, and the skin-lock key of skin k.
const char* const kItemLocks[] = {"SavedValue101", "SavedValue98",  "SavedValue106", "SavedValue100", "SavedValue103",
                                  "SavedValue105", "SavedValue102", "SavedValue107", "SavedValue104", "SavedValue99"};
std::string SkinLock(int k) { return "SkinItem" + std::to_string(k) + "Locked"; }

class MenuProgress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        PlayerPrefs::Reload(folder.path + "/prefs");
        SetPlayerPlatformCode(kPhonePlayerPlatformCode);
        services.reset(new GameServicesKit::Simulator(folder.path + "/GameServices"));
        SetGameServices(services.get());
        DestroyGameCenterBackend();
        SetCloudStore(&cloud);
        ResetNativePluginSession();
        EXPECT_MANAGED_PASS(kFixture, "Setup");
    }

    void TearDown() override
    {
        EXPECT_MANAGED_PASS(kFixture, "TearDown");
        services->WaitUntilAnswered();
        RunGameServicesCompletions();
        SetCloudStore(nullptr);
        DestroyGameCenterBackend();
        SetGameServices(nullptr);
        PlayerPrefs::Reload();
    }

    void Authenticate()
    {
        EXPECT_MANAGED_PASS(kFixture, "Authenticate");
        ServiceRequests();
    }

    Lines ServiceRequests()
    {
        services->WaitUntilAnswered();
        RunGameServicesCompletions();
        return services->TakeRequestLog();
    }

    void Seed(const Values& values) { cloud.SetState(CloudStoreKit::State{true, values}); }

    Values Cloud() { return cloud.GetState().values; }

    // The cloud requests that write.
    Lines CloudWrites()
    {
        Lines writes;
        for (const std::string& line : cloud.TakeRequestLog())
            if (line.rfind("SetDouble", 0) == 0 || line.rfind("RemoveObjectForKey", 0) == 0)
                writes.push_back(line);
        return writes;
    }

    HostTest::TempFolder folder;
    std::unique_ptr<GameServicesKit::Simulator> services;
    CloudStoreKit::Simulator cloud{folder.path + "/CloudStore"};
};
} // namespace

// Records merge key by key: larger wins, and the lower real time wins with 0 for no time on
// either side. A cloud value that is no finite number or negative counts as absent.
TEST_F(MenuProgress, RecordsMergeBothWaysByTheirRules)
{
    struct Case
    {
        const char* suffix;
        float local;
        double cloud;
        float localAfter;
        double cloudAfter;
    } cases[] = {
        {"TimeRecord", 40, 50, 40, 40},
        {"TimeRecord", 50, 40, 40, 40},
        {"TimeRecord", 40, 0, 40, 40},
        {"TimeRecord", 0, 35, 35, 35},
        {"PointsRecord", 100, 150, 150, 150},
        {"PointsRecord", 150, 100, 150, 150},
        {"Unlocked", 1, 2, 2, 2},
        {"PointsDone", 2, 0, 2, 2},
        {"TimedDone", 2, std::numeric_limits<double>::quiet_NaN(), 2, 2},
        {"RaceDone", 2, -5, 2, 2},
        {"PointsRecord", 70, std::numeric_limits<double>::infinity(), 70, 70},
        {"TimeRecord", 30, -10, 30, 30},
    };
    for (const Case& c : cases)
    {
        const std::string key = Level(2, 3) + c.suffix;
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetFloat(key, c.local);
        Seed({{key, c.cloud}});
        EXPECT_MANAGED_PASS(kFixture, "Sync");
        EXPECT_EQ(c.localAfter, Pref(key)) << key << " local " << c.local << " cloud " << c.cloud;
        EXPECT_EQ(c.cloudAfter, Cloud()[key]) << key << " local " << c.local << " cloud " << c.cloud;
    }

    // Equal stores write nothing on either side; the order of the reads is the merge's.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetFloat(Level(1, 1) + "TimeRecord", 20);
    PlayerPrefs::SetFloat("ProgressLevel", 3);
    Seed({{Level(1, 1) + "TimeRecord", 20}, {"ProgressLevel", 3}});
    cloud.TakeRequestLog();
    EXPECT_MANAGED_PASS(kFixture, "Sync");
    Lines log = cloud.TakeRequestLog();
    ASSERT_EQ(1u + 80u, log.size());
    EXPECT_EQ("IsAvailable", log[0]);
    EXPECT_EQ("DoubleForKey " + Level(1, 1) + "PointsRecord", log[1]);
    EXPECT_EQ("DoubleForKey " + Level(1, 1) + "PointsDone", log[2]);
    EXPECT_EQ("DoubleForKey " + Level(1, 1) + "TimeRecord", log[3]);
    EXPECT_EQ("DoubleForKey " + Level(1, 1) + "Unlocked", log[6]);
    EXPECT_EQ("DoubleForKey SavedValue111", log[80]);
    EXPECT_EQ(20.0f, Pref(Level(1, 1) + "TimeRecord"));
    EXPECT_EQ(std::string::npos, [&] {
        std::string all;
        for (const std::string& line : log)
            all += line + "\n";
        return all;
    }().find("-5")) << "level 5 of a world is not mirrored";
}

// Counters that come down unlock what they stand for; counters that go up change no lock.
TEST_F(MenuProgress, CountersThatComeDownUnlockItemsSkinsAndModels)
{
    PlayerPrefs::SetFloat(Level(1, 5) + "PointsRecord", 900);
    Seed({{"PointsRunsDone", 3}, {"TimedRunsDone", 3}, {"StageReached", 5}, {"ProgressLevel", 4}, {Level(3, 5) + "Unlocked", 2}});
    EXPECT_MANAGED_PASS(kFixture, "Sync");
    EXPECT_EQ(3.0f, Pref("PointsRunsDone"));
    for (int n = 0; n < 10; n++)
        EXPECT_EQ(n < 3 ? 2.0f : 0.0f, Pref(kItemLocks[n])) << kItemLocks[n];
    for (int k = 5; k <= 14; k++)
        EXPECT_EQ(k <= 7 ? 2.0f : 0.0f, Pref(SkinLock(k))) << k;
    EXPECT_EQ(2.0f, Pref("SavedValue108"));
    EXPECT_EQ(2.0f, Pref("SavedValue110"));
    EXPECT_EQ(0.0f, Pref("SavedValue111")) << "model 8 only at exactly 4";
    // Item buttons 1..10, then models 5..8, then the force factors (1 + 4 x 0.065).
    EXPECT_EQ("2112111121 2221 1.260 1.260", ManagedText("Fields"));
    EXPECT_EQ(0u, Cloud().count(Level(1, 5) + "PointsRecord")) << "level 5 never goes up";
    EXPECT_EQ(0.0f, Pref(Level(3, 5) + "Unlocked")) << "nor comes down";

    // The local counter larger: it goes up and no lock changes.
    PlayerPrefs::DeleteAll();
    EXPECT_MANAGED_PASS(kFixture, "Setup");
    PlayerPrefs::SetFloat("PointsRunsDone", 5);
    Seed({{"PointsRunsDone", 3}, {"StageReached", 4}});
    EXPECT_MANAGED_PASS(kFixture, "Sync");
    EXPECT_EQ(5.0, Cloud()["PointsRunsDone"]);
    EXPECT_EQ(0.0f, Pref(kItemLocks[0]));
    EXPECT_EQ("1111111111 2222 1.000 1.000", ManagedText("Fields")) << "4 models unlock all four";

    // Above ten: the ten items and the skins up to 14, no further.
    PlayerPrefs::DeleteAll();
    EXPECT_MANAGED_PASS(kFixture, "Setup");
    Seed({{"PointsRunsDone", 25}, {"TimedRunsDone", 25}});
    EXPECT_MANAGED_PASS(kFixture, "Sync");
    for (int n = 0; n < 10; n++)
        EXPECT_EQ(2.0f, Pref(kItemLocks[n])) << kItemLocks[n];
    EXPECT_EQ(2.0f, Pref(SkinLock(14)));
    EXPECT_FALSE(PlayerPrefs::HasKey(SkinLock(15)));
    EXPECT_EQ("2222222222 1111 1.000 1.000", ManagedText("Fields"));
}

// Without the cloud store no cloud call is made, and the sign-in and the review still run.
TEST_F(MenuProgress, AnUnavailableCloudMakesNoCallAndStillSignsIn)
{
    PlayerPrefs::SetFloat(Level(1, 2) + "PointsRecord", 10);
    cloud.SetState(CloudStoreKit::State{false, {{Level(1, 2) + "PointsRecord", 50}}});
    cloud.TakeRequestLog();
    EXPECT_MANAGED_PASS(kFixture, "Sync");
    EXPECT_EQ((Lines{"IsAvailable"}), cloud.TakeRequestLog());
    EXPECT_EQ(10.0f, Pref(Level(1, 2) + "PointsRecord"));
    EXPECT_EQ("review ", ManagedText("Calls"));
    Lines requests = ServiceRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ("Authenticate", requests[0].substr(0, 12));

    EXPECT_MANAGED_PASS(kFixture, "Clear");
    EXPECT_EQ((Lines{"IsAvailable"}), cloud.TakeRequestLog()) << "nor a clearing";
}

// The clearing removes exactly the 80 mirrored keys from the cloud and leaves the device's.
TEST_F(MenuProgress, ClearingTheCloudRemovesTheMirroredKeysOnly)
{
    PlayerPrefs::SetFloat(Level(2, 2) + "PointsRecord", 10);
    Seed({{Level(2, 2) + "PointsRecord", 10}, {Level(2, 5) + "PointsRecord", 30}, {"SavedValue111", 2}});
    cloud.TakeRequestLog();
    ConsoleCapture console;
    EXPECT_MANAGED_PASS(kFixture, "Clear");
    Lines writes = CloudWrites();
    ASSERT_EQ(80u, writes.size());
    EXPECT_EQ("RemoveObjectForKey " + Level(1, 1) + "PointsRecord", writes[0]);
    EXPECT_EQ("RemoveObjectForKey SavedValue111", writes[79]);
    EXPECT_EQ((Values{{Level(2, 5) + "PointsRecord", 30}}), Cloud());
    EXPECT_EQ(10.0f, Pref(Level(2, 2) + "PointsRecord"));
    EXPECT_EQ(1, console.Count("Clearing the progress in the cloud"));
}

// Scores go by truncation and only when signed in; level achievements by the level's state.
TEST_F(MenuProgress, ScoresAndAchievementsAreReportedByTheirRules)
{
    PlayerPrefs::SetFloat(Level(1, 1) + "Unlocked", 1);
    PlayerPrefs::SetFloat(Level(1, 3) + "Unlocked", 1);
    PlayerPrefs::SetFloat(Level(2, 1) + "Unlocked", 2);
    PlayerPrefs::SetFloat(Level(2, 5) + "Unlocked", 2);
    PlayerPrefs::SetFloat(Level(1, 2) + "TimeRecord", 63.75f);
    PlayerPrefs::SetFloat(Level(3, 4) + "PointsRecord", 41.9f);
    PlayerPrefs::SetFloat("StageReached", 3);

    // Not signed in: only the open levels 2 to 4.
    EXPECT_MANAGED_PASS(kFixture, "Report");
    EXPECT_EQ((Lines{"ReportAchievement velta.game." + Level(1, 3) + ".complete 100.000000"}), ServiceRequests());

    Authenticate();
    PlayerPrefs::SetFloat("StageReached", 4);
    PlayerPrefs::SetFloat("PointsRunsDone", 10);
    EXPECT_MANAGED_PASS(kFixture, "Report");
    EXPECT_EQ((Lines{
                  "ReportScore velta.game." + Level(1, 2) + ".time 63",
                  "ReportAchievement velta.game." + Level(1, 3) + ".complete 100.000000",
                  "ReportAchievement velta.game." + Level(2, 1) + ".complete 100.000000",
                  "ReportScore velta.game." + Level(3, 4) + ".points 41",
                  "ReportAchievement velta.game.laststage 100.000000",
                  "ReportAchievement velta.game.pointsruns 100.000000",
              }),
              ServiceRequests());

    EXPECT_MANAGED_PASS(kFixture, "Leaderboard");
    EXPECT_EQ(2, services->ShownTimeScope(GameServicesKit::kLeaderboardScreen));
    services->CloseScreen(GameServicesKit::kLeaderboardScreen);
    EXPECT_MANAGED_PASS(kFixture, "Achievements");
    EXPECT_TRUE(services->IsScreenShown(GameServicesKit::kAchievementsScreen));
    services->CloseScreen(GameServicesKit::kAchievementsScreen);
    ServiceRequests();
}

// The alert takes its texts by the language; its buttons start the reset or the clearing by
// their exact titles. The reset keeps the language, restores the defaults and brings the cloud's
// values back down.
TEST_F(MenuProgress, TheAlertsButtonsResetTheProgressOrClearTheCloud)
{
    EXPECT_EQ("Cancel,Reset progress", WithText("AlertFor", "English"));
    EXPECT_EQ("Abbrechen,Fortschritt löschen", WithText("AlertFor", "German"));
    EXPECT_EQ("Abbrechen,Fortschritt löschen", WithText("AlertFor", "Klingon"));

    PlayerPrefs::SetString("InterfaceLanguage", "German");
    PlayerPrefs::SetFloat(Level(1, 1) + "PointsRecord", 500);
    PlayerPrefs::SetFloat("SoundSetting", 2);
    Seed({{Level(1, 1) + "PointsRecord", 300}, {"TimedRunsDone", 2}});
    for (const char* title : {"Cancel", "reset progress", "Reset progress "})
        EXPECT_EQ("<none>", WithText("Press", title));
    EXPECT_EQ(500.0f, Pref(Level(1, 1) + "PointsRecord")) << "a title that matches nothing does nothing";

    EXPECT_MANAGED_PASS(kFixture, "MakeNotice");
    EXPECT_MANAGED_PASS(kFixture, "ResetFirstStretch");
    EXPECT_EQ("notice ", ManagedText("Calls"));
    EXPECT_FALSE(PlayerPrefs::HasKey("SoundSetting"));
    EXPECT_FALSE(PlayerPrefs::HasKey(Level(1, 1) + "PointsRecord"));
    EXPECT_EQ("German", PlayerPrefs::GetString("InterfaceLanguage", ""));
    EXPECT_EQ("German", PlayerPrefs::GetString("InterfaceLanguageMirror", ""));
    EXPECT_EQ(1.0f, Pref("ProgressLevel"));
    EXPECT_EQ("1111111111 1111 1.065 1.065", ManagedText("Fields"));
    EXPECT_MANAGED_PASS(kFixture, "ResetSecondStretch");
    EXPECT_EQ("13 12 1 5 7 8 2 14", ManagedText("Slots"));
    EXPECT_FALSE(PlayerPrefs::HasKey("SavedValue90")) << "the slot defaults are not stored";
    EXPECT_EQ(300.0f, Pref(Level(1, 1) + "PointsRecord")) << "the cloud's values come back";
    EXPECT_EQ(2.0f, Pref(SkinLock(6)));
    EXPECT_EQ(1.0, Cloud()["ProgressLevel"]);
    EXPECT_EQ("notice review labels model skin ", ManagedText("Calls"));

    // Without the notice object: one warning, and the reset goes on.
    EXPECT_MANAGED_PASS(kFixture, "TearDown");
    EXPECT_MANAGED_PASS(kFixture, "Setup");
    ConsoleCapture console;
    ExpectReport missing("The reset notice is missing", 2);
    PlayerPrefs::SetFloat("SoundSetting", 2);
    EXPECT_MANAGED_PASS(kFixture, "ResetFirstStretch");
    EXPECT_EQ(1, console.Count("The reset notice is missing"));
    EXPECT_FALSE(PlayerPrefs::HasKey("SoundSetting"));
    EXPECT_MANAGED_PASS(kFixture, "ResetSecondStretch");

    // The clear-cloud title clears the cloud; the store stays.
    PlayerPrefs::SetFloat("TimedRunsDone", 4);
    EXPECT_EQ("<none>", WithText("Press", "Clear cloud"));
    EXPECT_EQ(Values{}, Cloud());
    EXPECT_EQ(4.0f, Pref("TimedRunsDone"));
    // A reset title starts the reset as a coroutine of the hub: its first stretch runs now.
    EXPECT_EQ("<none>", WithText("Press", "Fortschritt löschen"));
    EXPECT_FALSE(PlayerPrefs::HasKey("TimedRunsDone"));
}

// The item screen: everything under the table, the equipped items in their slots, buttons
// unlocked by the item counter for good and shown by their lock values.
TEST_F(MenuProgress, TheItemScreenPlacesTheItemsAndUnlocksButtonsByProgress)
{
    struct Case
    {
        float progress;
        const char* locks;   // buttons 1 to 10 before
        float page;
        const char* shown;
        const char* stored;   // item-lock keys 1 to 10 (unlock order) after
    } cases[] = {
        {3, "1 1 1 1 1 1 1 1 1 1", 0, "OLLOLLLLOL", "2220000000"},
        {0, "1 1 1 1 1 1 1 1 1 1", 0, "LLLLLLLLLL", "0000000000"},
        {0, "2 1 1 1 1 1 1 1 1 1", 0, "OLLLLLLLLL", "0000000000"},
        {0, "1 1 1 1 1 1 1 1 1 1", 2, "OOOOOOOOOO", "0000000000"},
        {1, "1 1 1 0 1 1 1 1 1 5", 0, "LLLOLLLLLO", "2000000000"},
    };
    for (const Case& c : cases)
    {
        PlayerPrefs::DeleteAll();
        EXPECT_EQ("<none>", ScreensWith("MakeItemScreen", ""));
        PlayerPrefs::SetFloat("PointsRunsDone", c.progress);
        ScreensWith("SetLocks", c.locks);
        void* page[] = {const_cast<float*>(&c.page)};
        Screens("SetPage", page);
        Screens("SetSlots");
        Screens("Build");
        EXPECT_EQ(c.shown, Screens("Buttons")) << "progress " << c.progress << " locks " << c.locks << " page " << c.page;
        std::string stored;
        for (const char* key : kItemLocks)
            stored += std::to_string(static_cast<int>(Pref(key)));
        EXPECT_EQ(c.stored, stored) << "progress " << c.progress << " locks " << c.locks;
        EXPECT_EQ("1 2 3 4 5 6 7 8 under", Screens("Placement"));
        Screens("TearDown");
    }

    // A slot whose item has no object is left out with one warning; the rest still happens.
    PlayerPrefs::DeleteAll();
    ScreensWith("MakeItemScreen", "12");
    PlayerPrefs::SetFloat("PointsRunsDone", 2);
    ScreensWith("SetLocks", "1 1 1 1 1 1 1 1 1 1");
    float none = 0;
    void* page[] = {&none};
    Screens("SetPage", page);
    Screens("SetSlots");
    {
        ExpectReport missing("No item object for item 12 of the item screen's slot 2", 1);
        Screens("Build");
    }
    EXPECT_EQ("1 - 3 4 5 6 7 8 under", Screens("Placement"));
    EXPECT_EQ("OLLOLLLLLL", Screens("Buttons"));
    EXPECT_EQ(2.0f, Pref(kItemLocks[1]));
    Screens("TearDown");
}

// The records of the focused level: the page is focused even when the level is locked; an open
// level (or the all-open mode) moves the model to its marker and shows its goals. (The level
// buttons' textures are checked in the menu's headless run, with the scene's materials.)
TEST_F(MenuProgress, TheLevelScreenShowsTheFocusedLevelsRecords)
{
    RegisterTweenEngineComponent();   // the hub's moves add it to the holder
    Screens("MakeLevelScreen");
    const auto focus = [](float item, bool busy, bool recordsOpen) {
        ScriptingBool b = busy, r = recordsOpen;
        void* arguments[] = {&item, &b, &r};
        Screens("Focus", arguments);
    };
    float off = 0, on = 2;
    void* allOff[] = {&off};
    void* allOn[] = {&on};

    // Busy: nothing at all, not even the page; the labels still write their times.
    PlayerPrefs::SetFloat(Level(2, 3) + "Unlocked", 1);
    focus(2, true, false);
    Screens("Page2");
    EXPECT_EQ("page 1 times 1/1 target 0,0,0 pivot 0 busy True open5 True goals Start Start Start tween False", Screens("Records"));
    Screens("Labels");
    EXPECT_EQ("page 1 times 0.65/0.65 target 0,0,0 pivot 0 busy True open5 True goals Start Start Start tween False", Screens("Records"));

    // Locked: only the page.
    PlayerPrefs::SetFloat(Level(2, 3) + "Unlocked", 0);
    focus(2, false, false);
    Screens("Page2");
    EXPECT_EQ("page 3 times 1/1 target 0,0,0 pivot 0 busy False open5 True goals Start Start Start tween False", Screens("Records"));

    // The all-open mode: the marker of (2, 3), goal 2 reached, goal 1 only at 1.
    PlayerPrefs::SetFloat(Level(2, 3) + "PointsDone", 2);
    PlayerPrefs::SetFloat(Level(2, 3) + "TimedDone", 1);
    Screens("SetPage", allOn);
    focus(2, false, false);
    Screens("Page2");
    EXPECT_EQ("page 3 times 0.65/0.65 target 2,3,7 pivot 20 busy True open5 False goals ToggleOff ToggleOn ToggleOff tween True", Screens("Records"));
    Screens("SetPage", allOff);

    // Open by its state, with the records screen already open: the labels refuse the move.
    PlayerPrefs::SetFloat(Level(1, 3) + "Unlocked", 2);
    focus(1, false, true);
    Screens("Page2");
    EXPECT_EQ("page 3 times 0.65/0.65 target 1,3,7 pivot 20 busy False open5 True goals ToggleOff ToggleOn ToggleOff tween True", Screens("Records"));

    // The routine's first step is its wait.
    Screens("Textures");
    Screens("TearDown");
}
