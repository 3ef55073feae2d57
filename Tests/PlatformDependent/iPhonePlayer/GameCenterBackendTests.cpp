// The game-services backend over a simulator set up by each test: support, authentication, the
// deferred queue one entry a frame, score and progress reports through the achievement cache.
// The managed receivers are replaced by a target that records each call by name.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Kits/Services/GameServicesKit.h"
#include "Runtime/Platform/GameCenter.h"
#include "Runtime/Platform/GameCenterBackend.h"
#include "PlatformDependent/iPhonePlayer/GameCenterCallbacks.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"

using namespace GameServicesKit;

namespace
{
// Turns each call into one string, so a test can compare names, values and order in a single
// vector. An integer call becomes "Name 1", an indexed call "Name #1", and a call without a value
// just the name.
struct RecordingTarget : GameCenterCallbackTarget
{
    std::vector<std::string> calls;
    // A name whose call queues a further entry, as a managed callback may.
    const char* requeueOn = nullptr;

    void CallWithInt(const char* methodName, const int32_t* value) override
    {
        // A null pointer means that the call has no argument, which is different from an argument
        // of 0: that one is recorded as "Name 0".
        calls.push_back(std::string(methodName) + (value != nullptr ? " " + std::to_string(*value) : ""));
        if (requeueOn != nullptr && std::string(methodName) == requeueOn)
            QueueGameCenterCallback("Requeued", 7);
    }
    void CallWithObject(const char* methodName, MonoObject*) override { calls.push_back(methodName); }
    void CallWithArgumentAndIndex(const char* methodName, void*, int32_t index) override
    {
        calls.push_back(std::string(methodName) + " #" + std::to_string(index));
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        // The swap leaves the list empty, so the next Take() returns just the calls made since
        // this one.
        taken.swap(calls);
        return taken;
    }
};

class GameCenterBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGameCenterCallbackTarget(&m_Target);
        SetGameServices(&m_Services);
    }
    void TearDown() override
    {
        // The backend and the callback queue are reached through global functions and would carry
        // work into the next test. Open requests are answered first, since their completions may
        // queue entries; then the queue is drained, and the backend goes before the services and
        // the target are detached.
        m_Services.WaitUntilAnswered();
        RunGameServicesCompletions();
        while (GetQueuedGameCenterCallbackCount() > 0)
            RunOneGameCenterCallback();
        DestroyGameCenterBackend();
        SetGameServices(nullptr);
        SetGameCenterCallbackTarget(nullptr);
    }

    void Set(const State& state) { m_Services.SetState(state); }
    // The kit answers; its answers run as in the slice before a frame.
    void Answer()
    {
        // A completion may send another request, as when a loaded achievement list is followed by
        // the report that waited for it. The loop ends when a round has run no completion. The
        // answers are then in the callback queue, and Frames() delivers them.
        do
            m_Services.WaitUntilAnswered();
        while (RunGameServicesCompletions() > 0);
    }
    // Runs frames until the queue is empty, one entry a frame.
    std::vector<std::string> Frames()
    {
        // An entry that queues another one keeps the loop going, so the returned calls include
        // those queued on the way.
        while (GetQueuedGameCenterCallbackCount() > 0)
            GetGameCenterInterface().RunOneGameCenterCallback();
        return m_Target.Take();
    }

    static State SignedIn(const char* os = "5.1")
    {
        State s;
        // The system version decides whether the backend is supported and which requests it sends,
        // so the tests choose it per case.
        s.osVersion = os;
        s.authenticated = true;
        s.localPlayer = Player{"Me", "G:1", true, ""};
        return s;
    }

    // Must stay above the simulator, which is built from the folder's path; members are
    // initialised in the order of their declaration.
    HostTest::TempFolder m_Folder;
    Simulator m_Services{m_Folder.path + "/state"};
    RecordingTarget m_Target;
};
}

TEST_F(GameCenterBackendTest, DeferredEntriesRunOneAFrameInQueueOrder)
{
    QueueGameCenterCallback("First", 1);
    QueueGameCenterCallbackNoArgument("NoArgument");
    QueueGameCenterCallback("Third", 0);
    // Matches the first entry alone, so "Requeued" does not queue itself again and Frames() comes
    // to an end.
    m_Target.requeueOn = "First";
    GetGameCenterInterface().RunOneGameCenterCallback();
    EXPECT_EQ((std::vector<std::string>{"First 1"}), m_Target.Take());
    // Two of the three entries are left, plus the one that was queued during the call.
    EXPECT_EQ(3, GetQueuedGameCenterCallbackCount()) << "the entry the call queued waits behind the others";
    GetGameCenterInterface().RunOneGameCenterCallback();
    EXPECT_EQ((std::vector<std::string>{"NoArgument"}), m_Target.Take()) << "-1000 calls without argument";
    EXPECT_EQ((std::vector<std::string>{"Third 0", "Requeued 7"}), Frames());
    // Running a frame with an empty queue is allowed and calls nothing.
    GetGameCenterInterface().RunOneGameCenterCallback();
    EXPECT_TRUE(m_Target.Take().empty());
}

TEST_F(GameCenterBackendTest, UnsupportedDevicesWarnOnceAndAnswerAtOnce)
{
    struct Case
    {
        bool supported;
        const char* os;
    } cases[] = {{false, "5.1"}, {true, "4.0"}, {true, "3.2"}};
    for (const Case& c : cases)
    {
        State s = SignedIn(c.os);
        s.supported = c.supported;
        // The state is set before the backend is first fetched, because the support warning is
        // printed while it is being created.
        Set(s);
        ConsoleCapture console;
        GameCenterBackend& backend = GetGameCenterBackend();
        // The second fetch returns the existing backend, so the warning count must stay at 1.
        GetGameCenterBackend();
        EXPECT_EQ(1, console.Count("Warning, GameCenter is not supported on this device\n")) << c.os;
        // The simulated player is signed in, so these checks show that an unsupported backend does
        // not pass the services' values on.
        EXPECT_FALSE(backend.IsAuthenticated());
        EXPECT_FALSE(backend.IsUnderage());
        EXPECT_EQ("", backend.GetUserName());
        EXPECT_EQ("", backend.GetUserID());
        backend.Authenticate();
        EXPECT_EQ((std::vector<std::string>{"AuthenticateCallbackWrapper 0"}), m_Target.Take()) << "immediate";
        EXPECT_TRUE(m_Services.TakeRequestLog().empty()) << "no request reaches the services";
        // Without this the next case would meet the old backend and print no warning.
        DestroyGameCenterBackend();
    }
}

TEST_F(GameCenterBackendTest, AuthenticationAnswersAtOnceOrAfterTheServices)
{
    Set(SignedIn("4.1"));
    {
        ConsoleCapture console;
        GameCenterBackend& backend = GetGameCenterBackend();
        EXPECT_EQ("", console.str()) << "4.1 is supported";
        EXPECT_TRUE(backend.IsAuthenticated());
        EXPECT_TRUE(backend.IsUnderage());
        EXPECT_EQ("Me", backend.GetUserName());
        EXPECT_EQ("G:1", backend.GetUserID());
        backend.Authenticate();
        // Take() is used without running a frame: a player who is already signed in is answered
        // inside Authenticate(), not through the queue.
        EXPECT_EQ((std::vector<std::string>{"AuthenticateCallbackWrapper 1"}), m_Target.Take()) << "already signed in";
    }
    struct Case
    {
        const char* os;
        bool succeeds;
        const char* line;
        const char* answer;
        std::vector<std::string> requests;
    } cases[] = {
        {"4.3", true, "User authenticated\n", "AuthenticateCallbackWrapper 1", {"Authenticate"}},
        {"5.0",
         true,
         "User authenticated (>iOS5)\nFailed to download image: The player has no photo.\n"
         "The user probably does not have a profile photo set up\n",
         "AuthenticateCallbackWrapper 1",
         {"Authenticate", "LoadPhoto G:1"}},
        {"5.1",
         false,
         "Failed to authenticate local user The player could not be signed in.\n",
         "AuthenticateCallbackWrapper 0",
         {"Authenticate"}},
    };
    for (const Case& c : cases)
    {
        DestroyGameCenterBackend();
        // Starts from the signed-in player and clears the flag, so that Authenticate() has to ask
        // the services.
        State s = SignedIn(c.os);
        s.authenticated = false;
        s.authenticationSucceeds = c.succeeds;
        Set(s);
        // Empties the log, so that the requests compared below belong to this case.
        m_Services.TakeRequestLog();
        ConsoleCapture console;
        GetGameCenterBackend().Authenticate();
        EXPECT_TRUE(m_Target.Take().empty()) << c.os;
        // With 5.0 this takes more than one round, because the photo is requested after the
        // sign-in has succeeded. The missing photo is logged but does not change the answer 1.
        Answer();
        EXPECT_TRUE(m_Target.Take().empty()) << "deferred to the frame";
        EXPECT_EQ(c.line, console.str()) << c.os;
        EXPECT_EQ((std::vector<std::string>{c.answer}), Frames()) << c.os;
        EXPECT_EQ(c.requests, m_Services.TakeRequestLog()) << c.os;
        EXPECT_EQ(c.succeeds, GetGameCenterBackend().IsAuthenticated());
    }
}

TEST_F(GameCenterBackendTest, ScoreReportsAndResetsAnswerInTheNextFrames)
{
    Set(SignedIn());
    GameCenterReportScore(42, "laps");
    GameCenterResetAllAchievements();
    State failing = SignedIn();
    // The first two requests are answered before the failing state is set, so that just the report
    // of 43 meets it.
    Answer();
    // The field is a bit mask with one bit per kind of request, so other kinds still succeed.
    failing.failingRequests = 1u << kReportScore;
    Set(failing);
    GameCenterReportScore(43, "laps");
    Answer();
    // No frame has run so far, so the three answers have gathered in the queue and come out in the
    // order in which they were answered.
    EXPECT_EQ((std::vector<std::string>{"ScoreCallbackWrapper 1", "TriggerResetAchievementCallback 1", "ScoreCallbackWrapper 0"}),
              Frames());
    EXPECT_EQ((std::vector<std::string>{"ReportScore laps 42", "ResetAchievements", "ReportScore laps 43"}), m_Services.TakeRequestLog());
}

TEST_F(GameCenterBackendTest, ProgressGoesThroughTheAchievementCache)
{
    State s = SignedIn();
    s.achievements = {Achievement{"sixty", 60.0, false, false, 0.0}, Achievement{"done", 100.0, true, false, 0.0}};
    Set(s);
    ConsoleCapture console;
    // The first report finds no cache, so it waits for the achievement list. The list has "sixty"
    // at 60, and 50 is not above that, so nothing is sent and the answer is 0.
    GameCenterReportProgress("sixty", 50.0);
    Answer();
    EXPECT_EQ("Adding to cache sixty - 60.000000\nAdding to cache done - 100.000000\nLooking for sixty, cache count is 2\n"
              "Already reported sixty\n",
              console.str());
    EXPECT_EQ((std::vector<std::string>{"LoadAchievements"}), m_Services.TakeRequestLog()) << "the first report fills the cache first";
    console.clear();
    struct Case
    {
        const char* identifier;
        double progress;
        const char* lastLine;
        std::vector<std::string> requests;
    } cases[] = {
        {"done", 100.0, "Already reported done\n", {}},
        {"sixty", 60.0, "Already reported sixty\n", {}},
        {"sixty", 70.0, "Reporting achievement sixty, with 70.000000\n", {"ReportAchievement sixty 70.000000"}},
        {"sixty", 65.0, "Already reported sixty\n", {}},
        {"new", 10.0, "Reporting achievement new, with 10.000000\n", {"ReportAchievement new 10.000000"}},
    };
    for (const Case& c : cases)
    {
        GameCenterReportProgress(c.identifier, c.progress);
        Answer();
        const std::string text = console.str();
        // Takes the last line of the gathered text. The search starts before the final line break:
        // for "a\nbc\n" it starts at index 3, finds the break at 1 and yields "bc\n".
        EXPECT_EQ(c.lastLine, text.substr(text.rfind('\n', text.size() - 2) + 1)) << c.identifier << " " << c.progress;
        EXPECT_EQ(c.requests, m_Services.TakeRequestLog()) << c.identifier << " " << c.progress;
    }
    // The loop ran no frames, so six answers are waiting: the one for 50 from the start, then one
    // for each case.
    EXPECT_EQ((std::vector<std::string>{"ProgressCallbackWrapper 0", "ProgressCallbackWrapper 0", "ProgressCallbackWrapper 0",
                                        "ProgressCallbackWrapper 1", "ProgressCallbackWrapper 0", "ProgressCallbackWrapper 1"}),
              Frames());

    // A reset leaves the cache as it was: 70 stays reported.
    GameCenterResetAllAchievements();
    // The reset is answered before the next report, so that report sees whatever the reset did to
    // the cache.
    Answer();
    GameCenterReportProgress("sixty", 70.0);
    Answer();
    EXPECT_EQ((std::vector<std::string>{"TriggerResetAchievementCallback 1", "ProgressCallbackWrapper 0"}), Frames());
}

TEST_F(GameCenterBackendTest, AFailedCacheFillStillAnswersTheReport)
{
    State s = SignedIn();
    // Makes the loading of the list fail, while a report itself would still succeed.
    s.failingRequests = 1u << kLoadAchievements;
    Set(s);
    ConsoleCapture console;
    GameCenterReportProgress("any", 10.0);
    Answer();
    EXPECT_EQ("Failed to populate achievement cache\n", console.str());
    EXPECT_EQ((std::vector<std::string>{"ProgressCallbackWrapper 0"}), Frames());
    // The report is dropped and not sent without a cache, yet the caller still gets its answer, 0.
    EXPECT_EQ((std::vector<std::string>{"LoadAchievements"}), m_Services.TakeRequestLog());
}

TEST_F(GameCenterBackendTest, ANewAchievementAsksForTheBannerFromFiveOn)
{
    struct Case
    {
        const char* os;
        const char* request;
    } cases[] = {{"5.0", "ReportAchievement new 10.000000 banner"}, {"4.3", "ReportAchievement new 10.000000"}};
    for (const Case& c : cases)
    {
        // A new backend starts with an empty cache, which is why LoadAchievements comes first in
        // both cases.
        DestroyGameCenterBackend();
        Set(SignedIn(c.os));
        // The banner is switched on for both systems, so its absence from the 4.3 request comes
        // from the version.
        GameCenterSetShowDefaultAchievementBanner(true);
        GameCenterReportProgress("new", 10.0);
        Answer();
        EXPECT_EQ((std::vector<std::string>{"LoadAchievements", c.request}), m_Services.TakeRequestLog()) << c.os;
        EXPECT_EQ((std::vector<std::string>{"ProgressCallbackWrapper 1"}), Frames());
    }
}
