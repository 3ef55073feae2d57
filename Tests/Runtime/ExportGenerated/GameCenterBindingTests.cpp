// VeltaEngine.SocialPlatforms.GameCenter seen from scripts: Managed/GameCenterTests.cs against the
// game-services backend over a simulator in a folder of the test's own. The test runs the frames:
// the answers in the slice before a frame, then the one deferred callback of the frame.
#include <gtest/gtest.h>
#include <string>
#include "Kits/Services/GameServicesKit.h"
#include "Runtime/Platform/GameCenterBackend.h"
#include "PlatformDependent/iPhonePlayer/GameCenterCallbacks.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ConsoleCapture.h"

using namespace GameServicesKit;

namespace
{
// A photo of 3 x 2 pixels.
std::string PhotoPNG()
{
    // The content does not matter, only the size: 3x2 cannot be mistaken for the 76x76 placeholder
    // in the texts the tests compare.
    uint8_t pixels[3 * 2 * 4] = {};
    dynamic_array<uint8_t> png;
    // 12 is the length of a row in bytes, 3 pixels of 4 bytes.
    EXPECT_TRUE(EncodePNGImage(ImageReference(3, 2, 12, kTexFormatRGBA32, pixels), png));
    return std::string(png.begin(), png.end());
}

// Puts a simulator in the place of the game services for one test. A test sets the simulator's
// state, starts a managed call, plays Frames until nothing is waiting, and then compares what the
// managed callbacks noted, through Heard, and often the requests that reached the simulator.
class GameCenterBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the first managed call, so that whatever this call sets off already
        // reaches the test's own simulator.
        SetGameServices(&m_Services);
        ASSERT_EQ("", RunManagedMethod("GameCenterTests", "Forget"));
    }
    void TearDown() override
    {
        // The order matters: answers still under way are delivered while the boards and the
        // backend exist, and the backend goes before the services it talks to are taken away. The
        // simulator itself is a member and outlives this method.
        Frames();
        EXPECT_EQ("", RunManagedMethod("GameCenterTests", "DisposeBoards"));
        DestroyGameCenterBackend();
        SetGameServices(nullptr);
    }

    void Frames()
    {
        // A completion may start the next request, as a friends load goes from IDs to players to
        // photos, so the rounds go on until one has run no completion.
        do
            m_Services.WaitUntilAnswered();
        while (RunGameServicesCompletions() > 0);
        // Deferred callbacks run one at a time, as one frame would run one. A request started by
        // such a callback is not waited for here; that takes another call of Frames.
        while (GetQueuedGameCenterCallbackCount() > 0)
            RunOneGameCenterCallback();
    }

    std::string Heard()
    {
        // Taking also empties the notes, so each comparison covers only what was heard since the
        // last one. If the call fails, its failure text is returned and shows up in the caller's
        // comparison.
        const std::string failure = RunManagedMethod("GameCenterTests", "TakeHeard");
        return failure.empty() ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult())) : failure;
    }

    // A state with version 4.3, below the 5.0 from which photos are loaded, and G:1 as the local
    // player. Inside the fixture this method's name hides the struct Player, so the struct has to
    // be written with its namespace, here and in the tests.
    static State Player(bool authenticated)
    {
        State s;
        s.osVersion = "4.3";
        s.authenticated = authenticated;
        s.localPlayer = GameServicesKit::Player{"Me", "G:1", true, ""};
        return s;
    }

    // Must stand before m_Services, whose path is built from it. Members are destroyed in reverse
    // order, so the simulator is gone before its folder.
    HostTest::TempFolder m_Folder;
    Simulator m_Services{m_Folder.path + "/state"};
};
}

TEST_F(GameCenterBindings, ReportScoreBeforeSignInAnswersFalseAtOnceAndKeepsTheSlot)
{
    m_Services.SetState(Player(false));
    EXPECT_MANAGED_PASS("GameCenterTests", "ReportScoreBeforeSignInAnswersFalseAtOnce");
    // The false was given without asking the services.
    EXPECT_TRUE(m_Services.TakeRequestLog().empty());
}

TEST_F(GameCenterBindings, AuthenticateAnswersInALaterFrameWithTheLocalPlayerRefreshed)
{
    m_Services.SetState(Player(false));
    ConsoleCapture console;
    EXPECT_MANAGED_PASS("GameCenterTests", "StartAuthenticate");
    // Nothing may be heard before the frames run: the callback must not be called from inside the
    // call that starts signing in.
    EXPECT_EQ("", Heard());
    Frames();
    EXPECT_EQ("signed in True", Heard());
    EXPECT_EQ("User authenticated\n", console.str());
    EXPECT_MANAGED_PASS("GameCenterTests", "LocalPlayerIsTheSignedInOne");
}

TEST_F(GameCenterBindings, TheLocalPlayerIsReadOnceWhileItHasThePlaceholder)
{
    m_Services.SetState(Player(true));
    EXPECT_MANAGED_PASS("GameCenterTests", "LocalPlayerRefreshesOnceWhileItHasThePlaceholder");
    State renamed = Player(true);
    // A second read would now bring this name, so the check that follows notices it.
    renamed.localPlayer.alias = "Someone else";
    m_Services.SetState(renamed);
    EXPECT_MANAGED_PASS("GameCenterTests", "LocalPlayerIsNotReadAgain");
}

TEST_F(GameCenterBindings, ProgressResetScreensAndBannerReachTheServices)
{
    State s = Player(true);
    s.achievements = {Achievement{"sixty", 60.0, false, false, 0.0}};
    m_Services.SetState(s);
    ConsoleCapture console;
    double progress = 50.0;
    // Holds the address of progress, so the later assignment of 70 reaches the second call without
    // a new array.
    void* arguments[] = {&progress};
    ASSERT_EQ("", RunManagedMethod("GameCenterTests", "StartProgress", arguments));
    Frames();
    progress = 70.0;
    ASSERT_EQ("", RunManagedMethod("GameCenterTests", "StartProgress", arguments));
    Frames();
    // The services already hold 60 for this achievement. A report of 50 is not above it and
    // answers False; 70 is, and answers True.
    EXPECT_EQ("progress False progress True ", Heard());
    EXPECT_EQ(1, console.Count("Already reported sixty\n"));
    EXPECT_MANAGED_PASS("GameCenterTests", "StartResetAndScreens");
    Frames();
    EXPECT_EQ("reset True", Heard());
    EXPECT_TRUE(m_Services.IsScreenShown(kLeaderboardScreen));
    m_Services.CloseScreen(kLeaderboardScreen);
    EXPECT_TRUE(GameCenterShowsDefaultAchievementBanner());
    // LoadAchievements appears once although two reports were made, so the second used the values
    // already loaded. The report of 50 never became a request.
    EXPECT_EQ(
        (std::vector<std::string>{"LoadAchievements", "ReportAchievement sixty 70.000000", "ResetAchievements", "ShowLeaderboardScreen"}),
        m_Services.TakeRequestLog());
}

TEST_F(GameCenterBindings, ModelMembersCarryTheirNames) { EXPECT_MANAGED_PASS("GameCenterTests", "ModelMembersCarryTheirNames"); }
TEST_F(GameCenterBindings, RecordsConvertToTheModel) { EXPECT_MANAGED_PASS("GameCenterTests", "RecordsConvert"); }
TEST_F(GameCenterBindings, ClearFriendsWithTheSameLengthKeepsTheProfiles)
{
    EXPECT_MANAGED_PASS("GameCenterTests", "ClearFriendsWithTheSameLengthKeepsTheProfiles");
}
TEST_F(GameCenterBindings, ImagesAndDescriptionsAtBadIndexesAreSkipped)
{
    EXPECT_MANAGED_PASS("GameCenterTests", "BadIndexesStoreNothing");
}
TEST_F(GameCenterBindings, ANewLeaderboardStartsAtTheTopTenOfAllPlayersOfAllTime)
{
    EXPECT_MANAGED_PASS("GameCenterTests", "NewLeaderboardDefaults");
}

TEST_F(GameCenterBindings, TwoAchievementLoadsBeforeAResultBothAnswerTheSecondCallback)
{
    State s = Player(true);
    s.achievements = {Achievement{"sixty", 60.0, false, false, 86400.0}, Achievement{"done", 100.0, true, true, 90061.0}};
    m_Services.SetState(s);
    ConsoleCapture console;
    EXPECT_MANAGED_PASS("GameCenterTests", "StartTwoAchievementLoads");
    Frames();
    // Dates are seconds since 1970: 86400 is exactly one day, and 90061 is a day, an hour, a
    // minute and a second. The first callback is replaced while its load is under way, so the
    // second hears both results.
    const std::string one = "second 2 sixty 60 False 1970-01-02 00:00:00 done 100 True 1970-01-02 01:01:01;";
    EXPECT_EQ(one + one, Heard()) << "immediate calls, on this thread";
    EXPECT_EQ(2, console.Count("Achievements loaded 2\n"));

    // The load refilled the cache: a report at the loaded 60 is not sent.
    double progress = 60.0;
    void* arguments[] = {&progress};
    ASSERT_EQ("", RunManagedMethod("GameCenterTests", "StartProgress", arguments));
    Frames();
    EXPECT_EQ("progress False ", Heard());

    // The mask has one bit for each kind of request. A failed load still calls back, with 0
    // achievements, so a script is not left waiting.
    s.failingRequests = 1u << kLoadAchievements;
    m_Services.SetState(s);
    EXPECT_MANAGED_PASS("GameCenterTests", "StartTwoAchievementLoads");
    Frames();
    EXPECT_EQ("second 0;second 0;", Heard());
}

TEST_F(GameCenterBindings, ACategoryLoadAsksForTheBestScoreOfAllTime)
{
    State s = Player(true);
    // With the clock at day 30, the best score from day 1 is 29 days old, so a range of a day or a
    // week would not hold it.
    s.now = 30 * 86400.0;
    Leaderboard board{"laps", "Laps", {}};
    // 5000000000 does not fit in 32 bits, so a value cut short on its way to the script would be
    // noticed.
    board.scores = {Score{"laps", "G:2", "1:05", 5000000000LL, 86400.0, 1}, Score{"laps", "G:1", "0:10", 10, 0.0, 2}};
    s.leaderboards = {board};
    m_Services.SetState(s);
    void* arguments[] = {ScriptingStringNew("laps")};
    ASSERT_EQ("", RunManagedMethod("GameCenterTests", "StartCategoryLoad", arguments));
    Frames();
    EXPECT_EQ("scores 1 laps 5000000000 G:2 1:05 1 1970-01-02 00:00:00;", Heard());
    // Only rank 1 is asked for, which is why the local player's score at rank 2 is not in the text
    // above.
    EXPECT_EQ((std::vector<std::string>{"LoadScores laps ranks 1-1 scope 0 time 2"}), m_Services.TakeRequestLog());

    void* missing[] = {ScriptingStringNew("none")};
    ASSERT_EQ("", RunManagedMethod("GameCenterTests", "StartCategoryLoad", missing));
    Frames();
    EXPECT_EQ("scores 0;", Heard()) << "a failed load answers with no scores";
}

TEST_F(GameCenterBindings, FriendsBeforeSignInGetFalseAtOnce)
{
    m_Services.SetState(Player(false));
    ConsoleCapture console;
    EXPECT_MANAGED_PASS("GameCenterTests", "StartFriendsLoad");
    // Frames has not run yet, so this answer came from within the call itself.
    EXPECT_EQ("friends False;", Heard());
    EXPECT_EQ("Must authenticate first\n", console.str());
    EXPECT_TRUE(m_Services.TakeRequestLog().empty());
}

TEST_F(GameCenterBindings, ProfilesCarryPhotosFromFiveOnAndPlaceholdersBelow)
{
    struct Case
    {
        const char* os;
        const char* friends;
        std::vector<std::string> requests;
    } cases[] = {
        {"4.3", "friends True Ann/G:2/True/76x76 Bob/G:3/True/76x76;", {"LoadFriendIDs", "LoadPlayers 2"}},
        {"5.0", "friends True Ann/G:2/True/3x2 Bob/G:3/True/76x76;", {"LoadFriendIDs", "LoadPlayers 2", "LoadPhoto G:2", "LoadPhoto G:3"}},
    };
    for (const Case& c : cases)
    {
        // Each case starts with no backend left from the one before, so friends or photos it
        // already held cannot stand in for new requests.
        DestroyGameCenterBackend();
        State s = Player(true);
        s.osVersion = c.os;
        // Ann has a photo and Bob has none. From 5.0 on both are asked for, and Bob keeps the
        // 76x76 placeholder when his load fails.
        s.players = {GameServicesKit::Player{"Ann", "G:2", false, PhotoPNG()}, GameServicesKit::Player{"Bob", "G:3", false, ""}};
        s.friendIDs = {"G:2", "G:3"};
        m_Services.SetState(s);
        // Throws away what was logged so far, so the comparison below sees this case's requests
        // only.
        m_Services.TakeRequestLog();
        ConsoleCapture console;
        EXPECT_MANAGED_PASS("GameCenterTests", "StartFriendsLoad");
        Frames();
        EXPECT_EQ(c.friends, Heard()) << c.os;
        EXPECT_EQ(c.requests, m_Services.TakeRequestLog()) << c.os;
        // In 4.3 no photo is requested, so none can fail; in 5.0 only Bob's does.
        const int missingPhotos = std::string(c.os) == "5.0" ? 1 : 0;
        EXPECT_EQ(missingPhotos, console.Count("Failed to download image: The player has no photo.\n"));
        EXPECT_EQ(missingPhotos, console.Count("The user probably does not have a profile photo set up\n"));
    }
}

TEST_F(GameCenterBindings, UsersLoadsTellFriendsApartAndAnEmptyResultStillTriggers)
{
    State s = Player(true);
    s.osVersion = "4.3";
    s.players = {GameServicesKit::Player{"Ann", "G:2", false, ""}, GameServicesKit::Player{"Bob", "G:3", false, ""}};
    s.friendIDs = {"G:2"};
    m_Services.SetState(s);
    MonoArray* ids = mono_array_new(mono_domain_get(), mono_get_string_class(), 2);
    // A reference is stored through mono_array_setref and not by plain assignment, so that the
    // collector learns of it.
    mono_array_setref(ids, 0, ScriptingStringNew("G:3"));
    mono_array_setref(ids, 1, ScriptingStringNew("G:2"));
    // Objects are passed as the pointer itself, unlike the numbers in other tests, which are
    // passed by address.
    void* arguments[] = {ids};
    ASSERT_EQ("", RunManagedMethod("GameCenterTests", "StartUsersLoad", arguments));
    Frames();
    // The users come in the order they were asked for, G:3 before G:2, and only G:2 is in the
    // friend list.
    EXPECT_EQ("users Bob/G:3/False/76x76 Ann/G:2/True/76x76;", Heard());

    MonoArray* nobody = mono_array_new(mono_domain_get(), mono_get_string_class(), 1);
    // No player has this ID, so the load succeeds with an empty result, and the callback must
    // still come.
    mono_array_setref(nobody, 0, ScriptingStringNew("G:99"));
    void* none[] = {nobody};
    ASSERT_EQ("", RunManagedMethod("GameCenterTests", "StartUsersLoad", none));
    Frames();
    EXPECT_EQ("users;", Heard());

    s.failingRequests = 1u << kLoadFriendIDs;
    m_Services.SetState(s);
    ConsoleCapture console;
    EXPECT_MANAGED_PASS("GameCenterTests", "StartFriendsLoad");
    Frames();
    // Compares only the beginning, so whatever follows the False does not matter.
    EXPECT_EQ(0u, Heard().find("friends False")) << "a friend list that could not be had reports 0";
}

TEST_F(GameCenterBindings, SignInFromFiveOnStoresThePhotoBeforeTheCallback)
{
    struct Case
    {
        const char* os;
        bool photo;
        // The three cases are a photo that is loaded, a missing one that leaves the placeholder,
        // and one that exists but is not fetched below 5.0.
        const char* size;
    } cases[] = {{"5.0", true, "3x2"}, {"5.1", false, "76x76"}, {"4.3", true, "76x76"}};
    for (const Case& c : cases)
    {
        DestroyGameCenterBackend();
        // The managed side is reset along with the backend, so that an image from the previous
        // case cannot pass for this one's.
        ASSERT_EQ("", RunManagedMethod("GameCenterTests", "Forget"));
        State s = Player(false);
        s.osVersion = c.os;
        s.localPlayer.photoPNG = c.photo ? PhotoPNG() : "";
        m_Services.SetState(s);
        EXPECT_MANAGED_PASS("GameCenterTests", "StartAuthenticate");
        Frames();
        EXPECT_EQ("signed in True", Heard()) << c.os;
        ASSERT_EQ("", RunManagedMethod("GameCenterTests", "LocalImageSize"));
        EXPECT_EQ(c.size, ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult()))) << c.os;
    }
}

TEST_F(GameCenterBindings, DescriptionsTriggerAfterTheLastImageFailedOnesIncluded)
{
    State s = Player(true);
    s.descriptions = {AchievementDescription{"a", "First", "Done", "Not yet", true, 10, PhotoPNG()},
                      AchievementDescription{"b", "Second", "Done", "Hidden", false, 20, ""}};
    m_Services.SetState(s);
    ConsoleCapture console;
    EXPECT_MANAGED_PASS("GameCenterTests", "StartDescriptionsLoad");
    Frames();
    // The second description has no image data. Its image fails and reads none, yet the callback
    // still comes, once, with both entries. The index in the message counts from 0, so nr 1 is the
    // second.
    EXPECT_EQ("descriptions 2 a/First/Not yet/True/10/3x2 b/Second/Hidden/False/20/none;", Heard());
    EXPECT_EQ(1, console.Count("Failed to load achievement image nr 1\n"));

    s.descriptions.clear();
    m_Services.SetState(s);
    EXPECT_MANAGED_PASS("GameCenterTests", "StartDescriptionsLoad");
    Frames();
    EXPECT_EQ("descriptions 0;", Heard());
    // An empty success and a failed load both answer 0, so this message is what tells them apart.
    EXPECT_EQ(1, console.Count("Achievement description loading was successful but none were returned\n"));

    s.failingRequests = 1u << kLoadDescriptions;
    m_Services.SetState(s);
    EXPECT_MANAGED_PASS("GameCenterTests", "StartDescriptionsLoad");
    Frames();
    EXPECT_EQ("descriptions 0;", Heard()) << "cleared to none, then triggered";
}

TEST_F(GameCenterBindings, ABoardLoadFillsTheBoardThenCallsBack)
{
    State s = Player(true);
    Leaderboard board{"laps", "Laps", {}};
    board.scores = {Score{"laps", "G:2", "30", 30, 0.0, 1}, Score{"laps", "G:1", "20", 20, 0.0, 2}};
    s.leaderboards = {board};
    s.friendIDs = {"G:2"};
    m_Services.SetState(s);
    ConsoleCapture console;
    // The second place is filled in below with the address of withUsers, so that the same array
    // serves both loads.
    void* arguments[] = {ScriptingStringNew("laps"), nullptr};
    bool withUsers = false;
    arguments[1] = &withUsers;
    ASSERT_EQ("", RunManagedMethod("GameCenterTests", "StartBoardLoad", arguments));
    Frames();
    EXPECT_EQ("board True loading False", Heard());
    ASSERT_EQ("", RunManagedMethod("GameCenterTests", "BoardText"));
    // The local score is 20 because G:1 is the local player; max counts both scores on the board.
    EXPECT_EQ("Laps max 2 local 20 scores G:2:30 G:1:20", ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult())));

    withUsers = true;
    ASSERT_EQ("", RunManagedMethod("GameCenterTests", "StartBoardLoad", arguments));
    Frames();
    EXPECT_EQ("board True loading False", Heard());
    ASSERT_EQ("", RunManagedMethod("GameCenterTests", "BoardText"));
    // The request is now limited to G:2, so the local player's score is not among the results: max
    // falls to 1 and the local score reads 0, with a message on the console.
    EXPECT_EQ("Laps max 1 local 0 scores G:2:30", ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult())));
    EXPECT_EQ(1, console.Count("No local player score found\n"));
    EXPECT_EQ((std::vector<std::string>{"LoadScores laps ranks 1-10 scope 0 time 2", "LoadScores laps ranks 1-10 scope 0 time 2 G:2"}),
              m_Services.TakeRequestLog());

    void* missing[] = {ScriptingStringNew("none"), &withUsers};
    // Takes effect although the array is already built, since it holds the address and the value
    // is read at the call.
    withUsers = false;
    ASSERT_EQ("", RunManagedMethod("GameCenterTests", "StartBoardLoad", missing));
    Frames();
    // A failed load must end the loading state too, or the board would seem busy for good.
    EXPECT_EQ("board False loading False", Heard());
}

TEST_F(GameCenterBindings, DisposeTwiceFreesOnce)
{
    m_Services.SetState(Player(true));
    EXPECT_MANAGED_PASS("GameCenterTests", "DisposeTwice");
    // DisposeTwice has returned by now, so an answer still under way arrives after the board was
    // disposed.
    Frames();
    EXPECT_EQ(0, GetQueuedGameCenterCallbackCount()) << "a released holder's answer reaches no one";
}
