// The native plug-in bindings inside the embedded runtime, on the phone player's platform code
// and on another: the entry points the player registers, the kits behind them, the dialogs'
// answers through the script message queue.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Kits/Host/HostKit.h"
#include "PlatformDependent/iPhonePlayer/NativePlugins.h"
#include "Kits/Plugins/ReviewPrompt.h"
#include "Kits/Services/CloudStoreKit.h"
#include "Kits/Services/GameServicesKit.h"
#include "Kits/Services/MusicLibraryKit.h"
#include "Runtime/Platform/GameCenterBackend.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/ScriptMessageQueue.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/PlatformInvokeEntryPoints.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
// As in the player: registered before the first assembly runs.
BindingTestNatives g_PluginEntryPoints(&RegisterNativePluginEntryPoints);

typedef std::vector<std::string> Lines;

const double kFirstLaunch = 1.7e9;
const double kHour = 3600.0;

std::string ManagedText(const char* method)
{
    EXPECT_EQ("", RunManagedMethod("PluginBindingTests", method));
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : std::string();
}

// Stands in for the point in a frame where queued messages reach the scripts; until a test calls
// it, a dialog's answer stays in the queue.
void RunFrameMessages() { GetScriptMessageQueueInterface().DispatchQueuedScriptMessages(); }

class PluginBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetPlayerPlatformCode(kPhonePlayerPlatformCode);
        services.reset(new GameServicesKit::Simulator(folder.path + "/GameServices"));
        SetGameServices(services.get());
        // Dropped after the new simulator is set, so that a backend from an earlier test cannot
        // live on with that test's services.
        DestroyGameCenterBackend();
        SetMusicLibrary(&music);
        SetCloudStore(&cloud);
        SetReviewPrompt(&review);
        // The clock reads the fixture's now at each call, so a test moves time by assigning to it.
        // The function holds this, which is why TearDown takes it away before the fixture is gone.
        SetNativePluginClock([this] { return now; });
        // Starts a new launch: the sign-in and the review prompt's count for this launch begin
        // afresh.
        ResetNativePluginSession();
        HostKit::ClearOpenedURLs();
    }

    void TearDown() override
    {
        // Alerts are kept by the host kit, not by the fixture: one left shown would be the first
        // alert that the next test finds.
        EXPECT_TRUE(HostKit::VisibleAlerts().empty()) << "a test leaves no alert shown";
        // Answers still under way are waited for and their completions run while the simulator is
        // alive; only then are the kits unhooked and destroyed.
        services->WaitUntilAnswered();
        RunGameServicesCompletions();
        SetPlayerPlatformCode(kPhonePlayerPlatformCode);
        SetNativePluginClock(nullptr);
        SetReviewPrompt(nullptr);
        SetCloudStore(nullptr);
        SetMusicLibrary(nullptr);
        DestroyGameCenterBackend();
        SetGameServices(nullptr);
    }

    // The wait comes first, so that a request still being handled has reached the log. Alerts and
    // the review prompt are not covered and need their own checks.
    void ExpectAllLogsEmpty()
    {
        services->WaitUntilAnswered();
        EXPECT_EQ(Lines(), services->TakeRequestLog());
        EXPECT_EQ(Lines(), music.TakeRequestLog());
        EXPECT_EQ(Lines(), cloud.TakeRequestLog());
    }

    // Has to stay ahead of the kits: music, cloud and review take its path in their initialisers,
    // and members are built in declaration order and destroyed in reverse, so the folder also
    // outlasts them.
    HostTest::TempFolder folder;
    std::unique_ptr<GameServicesKit::Simulator> services;
    MusicLibraryKit::Simulator music{folder.path + "/MusicLibrary"};
    CloudStoreKit::Simulator cloud{folder.path + "/CloudStore"};
    ReviewPrompt review{folder.path + "/ReviewPrompt"};
    double now = kFirstLaunch;
};
}

// Every declaration of the bindings names the plug-in library and an entry point the player
// registered, and every registered entry point is declared; the manager texts agree.
TEST_F(PluginBindings, DeclarationsAndRegisteredEntryPointsAgree)
{
    // Both sides are compared as one text, library:name joined by commas, so a name missing on
    // either side fails, and so does a different order.
    std::string registered;
    for (const std::string& name : PlatformInvokeEntryPointNames(kNativePluginLibrary))
        registered += (registered.empty() ? "" : ",") + std::string(kNativePluginLibrary) + ":" + name;
    EXPECT_EQ(registered, ManagedText("DeclaredEntryPoints"));
    EXPECT_EQ(std::string(kNativeDialogsManagerObject) + ":" + kNativeDialogsButtonMessage, ManagedText("ManagerTexts"));
}

TEST_F(PluginBindings, OffThePhonePlayerEveryCallDoesNothingAndAnswersFalseOrZero)
{
    // A value of 5 in an available store makes a stray call visible: a read would answer 5 instead
    // of 0, and a changed value would show in the last check.
    cloud.SetState(CloudStoreKit::State{true, {{"stored", 5.0}}});
    for (int32_t platform : {2, 11})
    {
        SetPlayerPlatformCode(platform);
        EXPECT_MANAGED_PASS("PluginBindingTests", "EveryCallDoesNothingOffThePhonePlayer");
        EXPECT_TRUE(HostKit::VisibleAlerts().empty());
        EXPECT_TRUE(HostKit::OpenedURLs().empty());
        EXPECT_EQ(0, review.GetState().launches);
        ExpectAllLogsEmpty();
        EXPECT_EQ(5.0, cloud.GetState().values["stored"]);
    }
}

TEST_F(PluginBindings, AnAlertShowsItsButtonsInOrderAndThePressedTitleArrivesInTheNextFrame)
{
    EXPECT_MANAGED_PASS("PluginBindingTests", "SubscribeAndShowThreeButtons");
    ASSERT_EQ(1u, HostKit::VisibleAlerts().size());
    const HostKit::Alert& alert = HostKit::VisibleAlerts()[0];
    EXPECT_EQ("Reset", alert.title);
    EXPECT_EQ("Reset the progress?", alert.message);
    // The buttons are numbered in this order, from 0. The extra parentheses keep the commas inside
    // the braces from being read as more macro arguments.
    EXPECT_EQ((HostKit::KitVector<std::string>{"First", "Second", "Third"}), alert.buttons);

    // A button the alert does not have changes nothing.
    EXPECT_FALSE(HostKit::DismissAlert(3));
    // The buttons run from 0 to 2, so 3 is one past the last: the alert stays and nothing is
    // queued.
    EXPECT_EQ(1u, HostKit::VisibleAlerts().size());
    EXPECT_EQ(0, GetScriptMessageQueue().GetCount());

    // Button 1 is "Second". The alert goes at once, but its title waits in the queue until the
    // messages are dispatched.
    ASSERT_TRUE(HostKit::DismissAlert(1));
    EXPECT_TRUE(HostKit::VisibleAlerts().empty());
    EXPECT_MANAGED_PASS("PluginBindingTests", "NothingWasPressed");
    RunFrameMessages();
    EXPECT_MANAGED_PASS("PluginBindingTests", "TheSecondWasPressedOnce");
    // A second dispatch shows that the message left the queue with the first.
    RunFrameMessages();
    EXPECT_MANAGED_PASS("PluginBindingTests", "TheSecondWasPressedOnce");

    // Removed through a handler built anew, the subscriber hears nothing more.
    EXPECT_MANAGED_PASS("PluginBindingTests", "UnsubscribeWithANewHandler");
    EXPECT_MANAGED_PASS("PluginBindingTests", "ShowAnotherAlert");
    ASSERT_TRUE(HostKit::DismissAlert(0));
    RunFrameMessages();
    EXPECT_MANAGED_PASS("PluginBindingTests", "TheSecondWasPressedOnce");
}

TEST_F(PluginBindings, AMessageForAManagerThatDoesNotExistIsDroppedWithOneWarning)
{
    ConsoleCapture console;
    QueueScriptMessage("VeltaNoSuchManager", kNativeDialogsButtonMessage, "First");
    RunFrameMessages();
    EXPECT_EQ(1, console.Count("SendMessage: object VeltaNoSuchManager not found!\n")) << console.str();
    // The undeliverable message is removed, not kept for the next frame.
    EXPECT_EQ(0, GetScriptMessageQueue().GetCount());
}

TEST_F(PluginBindings, AnUnregisteredEntryPointFailsAtItsFirstCallNamingIt)
{
    EXPECT_MANAGED_PASS("PluginBindingTests", "AnUnregisteredEntryPointFailsNamingIt");
}

// Launches are counted by the prompt's first ask in each; the prompt needs six of them and two
// hours since the first launch and since the last prompt.
TEST_F(PluginBindings, TheReviewPromptWaitsForItsLaunchCountAndHours)
{
    // The launches are three hours apart, from the first at +0 h to the fifth at +12 h.
    for (int launch = 1; launch <= 5; launch++)
    {
        now = kFirstLaunch + (launch - 1) * 3 * kHour;   // well past the hours: only the count holds it back
        ResetNativePluginSession();
        EXPECT_MANAGED_PASS("PluginBindingTests", "AskForReview");
        // The second ask in a launch adds nothing: ten asks leave the count at 5.
        EXPECT_MANAGED_PASS("PluginBindingTests", "AskForReview");
        EXPECT_TRUE(HostKit::VisibleAlerts().empty()) << "launch " << launch;
    }
    EXPECT_EQ(5, review.GetState().launches);
    EXPECT_EQ(kFirstLaunch, review.GetState().firstLaunch);

    ResetNativePluginSession();
    now = kFirstLaunch + 15 * kHour;
    EXPECT_MANAGED_PASS("PluginBindingTests", "AskForReview");
    ASSERT_EQ(1u, HostKit::VisibleAlerts().size()) << "launch 6";
    EXPECT_EQ("Enjoying it?", HostKit::VisibleAlerts()[0].title);
    EXPECT_EQ("Rate the game", HostKit::VisibleAlerts()[0].message);
    ASSERT_EQ(2u, HostKit::VisibleAlerts()[0].buttons.size());
    ASSERT_TRUE(HostKit::DismissAlert(0));
    EXPECT_EQ((HostKit::KitVector<std::string>{"https://store.example/app"}), HostKit::OpenedURLs());

    // Not again before two more hours, in this launch or the next.
    now += 2 * kHour - 1;
    // 7199 s after the prompt, one second short, with the count already met. The reset then starts
    // launch 7, which is counted although it shows nothing.
    EXPECT_MANAGED_PASS("PluginBindingTests", "AskForReview");
    ResetNativePluginSession();
    EXPECT_MANAGED_PASS("PluginBindingTests", "AskForReview");
    EXPECT_TRUE(HostKit::VisibleAlerts().empty());
    // Now exactly 7200 s have passed and the prompt comes, so the bound is inclusive.
    now += 1;
    EXPECT_MANAGED_PASS("PluginBindingTests", "AskForReview");
    ASSERT_EQ(1u, HostKit::VisibleAlerts().size());
    ASSERT_TRUE(HostKit::DismissAlert(1));
    EXPECT_EQ(1u, HostKit::OpenedURLs().size()) << "declining opens nothing";
    // Five launches, then the sixth and the seventh; repeated asks inside a launch add none.
    EXPECT_EQ(7, review.GetState().launches);
}

TEST_F(PluginBindings, TheSixthLaunchWaitsForTwoHoursSinceTheFirst)
{
    for (int launch = 1; launch <= 6; launch++)
    {
        // The first ask is at +60 s, so that, and not kFirstLaunch, is the recorded first launch;
        // the sixth is at +360 s, with the count met and the hours not.
        now = kFirstLaunch + launch * 60.0;
        ResetNativePluginSession();
        EXPECT_MANAGED_PASS("PluginBindingTests", "AskForReview");
    }
    EXPECT_TRUE(HostKit::VisibleAlerts().empty());
    // Exactly two hours after the recorded first launch, and still launch 6, as there is no reset.
    now = kFirstLaunch + 60.0 + 2 * kHour;
    EXPECT_MANAGED_PASS("PluginBindingTests", "AskForReview");
    ASSERT_EQ(1u, HostKit::VisibleAlerts().size());
    ASSERT_TRUE(HostKit::DismissAlert(1));
}

TEST_F(PluginBindings, SignInReturnsAtOnceAndCountsOnlyOnceTheServicesHaveAnswered)
{
    EXPECT_MANAGED_PASS("PluginBindingTests", "ServicesAvailable");
    EXPECT_MANAGED_PASS("PluginBindingTests", "Authenticate");
    EXPECT_MANAGED_PASS("PluginBindingTests", "NotSignedIn");
    // The services have answered after this, but the answer is applied only when the completions
    // run, so the player is still signed out until then.
    services->WaitUntilAnswered();
    EXPECT_MANAGED_PASS("PluginBindingTests", "NotSignedIn");
    EXPECT_EQ(1, RunGameServicesCompletions());
    EXPECT_MANAGED_PASS("PluginBindingTests", "SignedIn");
    EXPECT_EQ((Lines{"Authenticate"}), services->TakeRequestLog());

    // A new launch has to sign in again.
    ResetNativePluginSession();
    EXPECT_MANAGED_PASS("PluginBindingTests", "NotSignedIn");
}

TEST_F(PluginBindings, ARefusedSignInLeavesThePlayerSignedOut)
{
    // The state is read, changed and set back as a whole, which keeps its other fields.
    GameServicesKit::State state = services->GetState();
    state.authenticationSucceeds = false;
    services->SetState(state);
    ConsoleCapture console;
    EXPECT_MANAGED_PASS("PluginBindingTests", "Authenticate");
    services->WaitUntilAnswered();
    EXPECT_EQ(1, RunGameServicesCompletions());
    EXPECT_MANAGED_PASS("PluginBindingTests", "NotSignedIn");
}

TEST_F(PluginBindings, ServicesThatTheDeviceLacksAreUnavailableAndAskedNothing)
{
    GameServicesKit::State state = services->GetState();
    state.supported = false;
    services->SetState(state);
    // Dropped after the change, so that the calls below cannot be served by a backend made while
    // the services were supported.
    DestroyGameCenterBackend();
    ConsoleCapture console;
    EXPECT_MANAGED_PASS("PluginBindingTests", "ServicesUnavailable");
    EXPECT_MANAGED_PASS("PluginBindingTests", "Authenticate");
    EXPECT_MANAGED_PASS("PluginBindingTests", "ReportAndShowScreens");
    ExpectAllLogsEmpty();
}

TEST_F(PluginBindings, ScoresAchievementsAndScreensReachTheServicesWithTheirValues)
{
    GameServicesKit::State state = services->GetState();
    // Signed in through the state, so no Authenticate line stands in the log.
    state.authenticated = true;
    services->SetState(state);
    EXPECT_MANAGED_PASS("PluginBindingTests", "ReportAndShowScreens");
    services->WaitUntilAnswered();
    // 5000000000 is beyond 32 bits (4294967295 at most), so a score narrowed anywhere on its way
    // would show here. The 2 is the all-time scope, as the screen's title below confirms.
    EXPECT_EQ((Lines{"ReportScore velta.time.w1l2 63", "ReportScore velta.points.w1l2 5000000000",
                     "ReportAchievement velta.allmodels 100.000000", "ShowLeaderboardScreen time 2", "ShowAchievementsScreen"}),
              services->TakeRequestLog());
    EXPECT_TRUE(services->IsScreenShown(GameServicesKit::kLeaderboardScreen));
    EXPECT_EQ(2, services->ShownTimeScope(GameServicesKit::kLeaderboardScreen));
    EXPECT_TRUE(services->IsScreenShown(GameServicesKit::kAchievementsScreen));
    RunGameServicesCompletions();
    const GameServicesKit::State after = services->GetState();
    ASSERT_EQ(1u, after.achievements.size());
    EXPECT_TRUE(after.achievements[0].completed);
    // The two screens are drawn over the game as the platform's own, each closed by its button.
    const HostKit::KitVector<HostKit::Alert> shown = HostKit::VisibleAlerts();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("Leaderboards (all time)", shown[0].title);
    EXPECT_EQ("Achievements", shown[1].title);
    EXPECT_EQ((HostKit::KitVector<std::string>{"Done"}), shown[1].buttons);
    // DismissAlert takes a button, not an alert, and here goes to the screen shown first; the
    // second call therefore closes the achievements.
    EXPECT_TRUE(HostKit::DismissAlert(0));
    EXPECT_FALSE(services->IsScreenShown(GameServicesKit::kLeaderboardScreen));
    EXPECT_TRUE(services->IsScreenShown(GameServicesKit::kAchievementsScreen));
    EXPECT_TRUE(HostKit::DismissAlert(0));
    EXPECT_FALSE(services->IsScreenShown(GameServicesKit::kAchievementsScreen));
}

TEST_F(PluginBindings, MusicRequestsAreLoggedInCallOrder)
{
    EXPECT_MANAGED_PASS("PluginBindingTests", "PickAndSkip");
    EXPECT_EQ((Lines{"ShowMediaPicker", "Play", "SkipToNextItem", "Pause", "SkipToNextItem", "Stop"}), music.TakeRequestLog());
    EXPECT_TRUE(music.GetState().pickerShown);
    // Two skips lead to item 2, and the Stop after them does not rewind.
    EXPECT_EQ(2, music.GetState().currentItem);
}

TEST_F(PluginBindings, CloudValuesRoundTripAndAStoredTenthComesBackInSinglePrecision)
{
    // 0.1 has no exact binary form: as a float it widens to about 0.1000000015, so a value passed
    // in single precision differs from the stored double.
    cloud.SetState(CloudStoreKit::State{true, {{"tenth", 0.1}}});
    EXPECT_MANAGED_PASS("PluginBindingTests", "CloudAvailable");
    EXPECT_MANAGED_PASS("PluginBindingTests", "CloudValuesRoundTrip");
    EXPECT_EQ(40.0, cloud.GetState().values["best"]);
    // These are tenth and best, so the round trip leaves no other key behind.
    EXPECT_EQ(2u, cloud.GetState().values.size());

    cloud.SetState(CloudStoreKit::State{false, {}});
    EXPECT_MANAGED_PASS("PluginBindingTests", "CloudUnavailable");
}
