// The game-services simulator: its state file against hand-written text, answers from its worker
// delivered only on the thread that runs the completions, in answer order, and the switches
// tests use (failures per request kind, authentication, latency, screens).
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "Kits/Services/GameServicesKit.h"
#include "Tests/Kits/Host/HostTestSupport.h"

using namespace GameServicesKit;

namespace
{
// Every record once; "\\t" in a text is an escaped tab, the photo is the bytes 89 50 4e 47.
const char* const kStateText = "velta-game-services 1\n"
                               "supported\t1\n"
                               "os\t4.3\n"
                               "authentication\t0\n"
                               "authenticated\t1\n"
                               "latency\t0.25\n"
                               "failing\t6\n"
                               "now\t86400\n"
                               "local\tMe\\tToo\tG:1\t1\t89504e47\n"
                               "friend\tG:2\n"
                               "player\tFriend\tG:2\t0\t\n"
                               "board\tbest\tBest Times\n"
                               "score\tG:2\t1:05\t65\t3600.5\t1\n"
                               "score\tG:1\t-3\t-3\t0\t2\n"
                               "achievement\tfirst\t60\t0\t1\t86400\n"
                               "description\tfirst\tFirst\tDone\tNot yet\t0\t10\t00ff\n";

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// text.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the text is on disk before a
// simulator opens the file.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The state that the simulator tests start from. The local player G:1 is kept apart from the list
// of players, G:2 is the one friend and G:3 is a stranger without a photo, so scope, lookup and
// photo queries each have something to leave out.
State Answering()
{
    State state;
    state.authenticated = true;
    state.localPlayer = Player{"Me", "G:1", false, ""};
    state.players = {Player{"Ann", "G:2", false, "png2"}, Player{"Bob", "G:3", false, ""}};
    state.friendIDs = {"G:2"};
    // Times are in seconds and a day is 86400. A fixed time keeps the score windows independent of
    // the real clock.
    state.now = 10 * 86400.0;
    Leaderboard board{"laps", "Laps", {}};
    // Values best first; dates: today, three days ago, a month ago.
    board.scores = {Score{"laps", "G:3", "30", 30, state.now - 100, 1}, Score{"laps", "G:2", "20", 20, state.now - 3 * 86400.0, 2},
                    Score{"laps", "G:1", "10", 10, state.now - 30 * 86400.0, 3}};
    state.leaderboards = {board};
    return state;
}
}

TEST(GameServicesState, AHandWrittenFileGivesEveryRecord)
{
    State s;
    std::string error;
    ASSERT_TRUE(ReadStateText(kStateText, s, error)) << error;
    EXPECT_TRUE(s.supported);
    EXPECT_EQ("4.3", s.osVersion);
    EXPECT_FALSE(s.authenticationSucceeds);
    EXPECT_TRUE(s.authenticated);
    // 0.25, like 3600.5 further down, has an exact binary form, so an exact comparison is sound
    // here.
    EXPECT_EQ(0.25, s.latencySeconds);
    // The number is a set of bits, one for each request kind; 6 has bits 1 and 2 set.
    EXPECT_EQ(6u, s.failingRequests);
    EXPECT_EQ(86400.0, s.now);
    EXPECT_EQ("Me\tToo", s.localPlayer.alias);
    EXPECT_EQ("G:1", s.localPlayer.playerID);
    EXPECT_TRUE(s.localPlayer.underage);
    // Two hexadecimal digits make one byte, so the eight digits of the file give four bytes.
    EXPECT_EQ(std::string("\x89PNG"), s.localPlayer.photoPNG);
    ASSERT_EQ(1u, s.friendIDs.size());
    ASSERT_EQ(1u, s.players.size());
    // The player's line ends with a tab and nothing after it: the field is there but empty, which
    // is valid.
    EXPECT_EQ("", s.players[0].photoPNG);
    ASSERT_EQ(1u, s.leaderboards.size());
    EXPECT_EQ("Best Times", s.leaderboards[0].title);
    ASSERT_EQ(2u, s.leaderboards[0].scores.size());
    const Score& first = s.leaderboards[0].scores[0];
    // A score line does not name its board. The category comes from the board line above it, which
    // is why the order of the lines matters.
    EXPECT_EQ("best", first.category);
    EXPECT_EQ("1:05", first.formattedValue);
    EXPECT_EQ(65, first.value);
    EXPECT_EQ(3600.5, first.date);
    EXPECT_EQ(-3, s.leaderboards[0].scores[1].value);
    ASSERT_EQ(1u, s.achievements.size());
    EXPECT_EQ(60.0, s.achievements[0].percentComplete);
    EXPECT_TRUE(s.achievements[0].hidden);
    ASSERT_EQ(1u, s.descriptions.size());
    EXPECT_EQ("Not yet", s.descriptions[0].unachievedDescription);
    EXPECT_EQ(10, s.descriptions[0].maximumPoints);
    // The explicit length is needed because the first byte is zero and would end a plain C string
    // at once.
    EXPECT_EQ(std::string("\x00\xff", 2), s.descriptions[0].imagePNG);

    // Written out again, the text is the same line for line.
    EXPECT_EQ(kStateText, WriteStateText(s));
}

TEST(GameServicesState, DamagedTextIsRefusedAndLeavesTheStateAlone)
{
    // Each text breaks one rule. The less obvious ones are numbers just out of range: the score of
    // twenty nines does not fit in 64 bits, 2147483648 is one more than a signed 32-bit integer
    // holds, and 4096 is bit 12 of the failing set. A line with one field too many is refused as
    // well as an unknown record.
    const char* const bad[] = {
        "",
        "velta-game-services 2\n",
        "velta-game-services 1\nsupported\t1",             // no final line break
        "velta-game-services 1\nsupported\t2\n",           // a flag other than 0 or 1
        "velta-game-services 1\nscore\tG\t1\t1\t0\t1\n",   // a score before any board
        "velta-game-services 1\nboard\tb\tB\nscore\tG\t1\t99999999999999999999\t0\t1\n",
        "velta-game-services 1\ndescription\ta\tb\tc\td\t0\t2147483648\t\n",
        "velta-game-services 1\nlocal\ta\tb\t0\t0g\n",    // not hexadecimal
        "velta-game-services 1\nlocal\ta\\x\tb\t0\t\n",   // an unknown escape
        "velta-game-services 1\nlatency\tnan\n",
        "velta-game-services 1\nfailing\t4096\n",
        "velta-game-services 1\nos\t5.0\textra\n",
        "velta-game-services 1\nunknown\t1\n",
    };
    for (const char* text : bad)
    {
        State s;
        // The marker shows whether the reader wrote to the caller's state before giving up. In the
        // case with an extra field the damaged line is the os line itself, so a reader that stored
        // values as it went could replace the marker.
        s.osVersion = "untouched";
        std::string error;
        EXPECT_FALSE(ReadStateText(text, s, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ("untouched", s.osVersion) << text;
    }
}

TEST(GameServicesState, VersionsCompareNumerically)
{
    // Parts compare as numbers, so 4.10 is above 4.9 and 10.0 above 5.0, where a text comparison
    // would say the opposite. A missing part counts as 0, which makes 5 equal to 5.0, and an empty
    // version is below 4.1.
    struct Case
    {
        const char* version;
        const char* minimum;
        bool atLeast;
    } cases[] = {{"4.1", "4.1", true},    {"4.0", "4.1", false},  {"4.10", "4.9", true}, {"5", "5.0", true},
                 {"4.3.5", "5.0", false}, {"5.0.1", "5.0", true}, {"10.0", "5.0", true}, {"", "4.1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.atLeast, IsVersionAtLeast(c.version, c.minimum)) << c.version << " against " << c.minimum;
}

TEST(GameServicesSimulator, AnswersRunOnlyWhereCompletionsRunInAnswerOrder)
{
    // Declared before the simulator, so it is destroyed after it and the state file's folder
    // outlives its user.
    HostTest::TempFolder folder;
    Simulator services(folder.path + "/state");
    services.SetState(Answering());
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::string> heard;
    services.LoadFriendIDs([&](const std::vector<std::string>* ids, const Error& e) {
        // The completion has to run on the thread that calls RunCompletions, not on the worker;
        // that is also why the list of results needs no lock. The 99 below would show a null list
        // of IDs in the comparison.
        EXPECT_EQ(main, std::this_thread::get_id());
        heard.push_back("friends " + std::to_string(ids != nullptr ? ids->size() : 99) + " " + std::to_string(e.code));
    });
    // An unknown ID is left out of the answer without an error, and the rest keep the order asked
    // for. G:1 is found although it is the local player and not in the list of players. The
    // request log still counts all 3 IDs asked for.
    services.LoadPlayers({"G:3", "nobody", "G:1"}, [&](const std::vector<Player>* players, const Error&) {
        EXPECT_EQ(main, std::this_thread::get_id());
        std::string names = "players";
        for (const Player& p : *players)
            names += " " + p.alias;
        heard.push_back(names);
    });
    services.LoadPhoto("G:3",
                       [&](const std::string& png, const Error& e) { heard.push_back("photo '" + png + "' " + std::to_string(e.code)); });
    // The worker has finished all three answers at this point, but they stay queued until
    // RunCompletions, which returns how many it ran.
    services.WaitUntilAnswered();
    EXPECT_TRUE(heard.empty()) << "nothing runs before the completions are run";
    EXPECT_EQ(3, services.RunCompletions());
    EXPECT_EQ((std::vector<std::string>{"friends 1 0", "players Bob Me", "photo '' 3"}), heard);
    EXPECT_EQ((std::vector<std::string>{"LoadFriendIDs", "LoadPlayers 3", "LoadPhoto G:3"}), services.TakeRequestLog());
}

TEST(GameServicesSimulator, ScoreQueriesTakeScopeTimeAndRanks)
{
    HostTest::TempFolder folder;
    Simulator services(folder.path + "/state");
    services.SetState(Answering());
    struct Case
    {
        // After the category and the player IDs come the scope, the time window and the first and
        // last rank, as the log line checked below spells out.
        ScoreQuery query;
        const char* expected;   // player IDs of the scores, then the maximum range and the local score
    } cases[] = {
        {ScoreQuery{"laps", {}, 0, 2, 1, 10}, "G:3 G:2 G:1 | 3 local 10"},
        {ScoreQuery{"laps", {}, 0, 2, 1, 1}, "G:3 | 3 local 10"},
        {ScoreQuery{"laps", {}, 0, 2, 2, 5}, "G:2 G:1 | 3 local 10"},
        {ScoreQuery{"laps", {}, 0, 0, 1, 10}, "G:3 | 1 no local"},
        {ScoreQuery{"laps", {}, 0, 1, 1, 10}, "G:3 G:2 | 2 no local"},
        {ScoreQuery{"laps", {}, 1, 2, 1, 10}, "G:2 G:1 | 2 local 10"},
        {ScoreQuery{"laps", {"G:1", "G:3"}, 0, 2, 1, 10}, "G:3 G:1 | 2 local 10"},
    };
    for (const Case& c : cases)
    {
        // The completion captures this by reference, so it has to run before the loop pass ends.
        std::string got;
        services.LoadScores(c.query, [&](const ScoreResult& r, const Error& e) {
            EXPECT_FALSE(e.IsError());
            for (const Score& s : r.scores)
                got += s.playerID + " ";
            got += "| " + std::to_string(r.maxRange) + (r.hasLocalScore ? " local " + std::to_string(r.localScore.value) : " no local");
            EXPECT_EQ("Laps", r.title);
        });
        services.WaitUntilAnswered();
        services.RunCompletions();
        EXPECT_EQ(c.expected, got);
    }
    EXPECT_EQ("LoadScores laps ranks 1-10 scope 0 time 2", services.TakeRequestLog()[0]);

    // Starts false so that a completion that never runs fails the test too.
    bool failed = false;
    ScoreQuery missing;
    missing.category = "no such board";
    services.LoadScores(missing, [&](const ScoreResult& r, const Error& e) { failed = e.IsError() && r.scores.empty(); });
    services.WaitUntilAnswered();
    services.RunCompletions();
    EXPECT_TRUE(failed);
}

TEST(GameServicesSimulator, ReportsAreKeptInTheFileAndFailuresPerKindAnswerWithAnError)
{
    HostTest::TempFolder folder;
    const std::string file = folder.path + "/state";
    {
        // The block ends this simulator before the second one opens the same file, so what is
        // checked below was read from disk.
        Simulator services(file);
        services.SetState(Answering());
        std::vector<int> codes;
        auto note = [&](const Error& e) { codes.push_back(e.code); };
        // 25 replaces the local player's 10 and falls between 30 and 20, which moves the player
        // from rank 3 to rank 2.
        services.ReportScore("laps", 25, note);
        services.ReportScore("laps", 5, note);   // below the best: kept as it was
        // Sent as not completed and with a date of 0. The stored record has to be completed
        // because of the 100 percent, and dated with the state's own time.
        services.ReportAchievement(Achievement{"first", 100.0, false, false, 0.0}, note);
        // The reports must be in the state before it is copied. Otherwise SetState would write
        // back a copy that lacks them.
        services.WaitUntilAnswered();
        State failing = services.GetState();
        failing.failingRequests = 1u << kReportScore;
        services.SetState(failing);
        services.WaitUntilAnswered();
        // 99 would be the best score on the board, so a failed request that was stored all the
        // same would show in the checks below.
        services.ReportScore("laps", 99, note);
        services.WaitUntilAnswered();
        services.RunCompletions();
        // The completions of all four reports run in one go here, and the codes keep the order of
        // the requests.
        EXPECT_EQ((std::vector<int>{0, 0, 0, kRequestFailed}), codes);
    }
    Simulator again(file);
    const State s = again.GetState();
    ASSERT_EQ(1u, s.leaderboards.size());
    const std::vector<Score>& scores = s.leaderboards[0].scores;
    ASSERT_EQ(3u, scores.size());
    EXPECT_EQ("G:3", scores[0].playerID);
    EXPECT_EQ("G:1", scores[1].playerID);
    EXPECT_EQ(25, scores[1].value);
    EXPECT_EQ(2, scores[1].rank);
    ASSERT_EQ(1u, s.achievements.size());
    EXPECT_TRUE(s.achievements[0].completed);
    EXPECT_EQ(10 * 86400.0, s.achievements[0].lastReportedDate);
    // The failure switch is part of the saved state, so it is still set for a new simulator.
    EXPECT_EQ(1u << kReportScore, s.failingRequests);
}

TEST(GameServicesSimulator, AuthenticationFollowsItsSwitchAndADamagedFileStartsEmpty)
{
    HostTest::TempFolder folder;
    const std::string file = folder.path + "/state";
    // The header is valid but a flag must be 0 or 1, so the whole file is refused and the
    // simulator starts from its defaults.
    WriteFile(file, "velta-game-services 1\nsupported\tmaybe\n");
    Simulator services(file);
    EXPECT_EQ("5.1", services.GetState().osVersion) << "the default state";
    State s = services.GetState();
    s.authenticationSucceeds = false;
    services.SetState(s);
    // -1 is neither success nor the expected error, so it shows when the completion has not run.
    int code = -1;
    services.Authenticate([&](const Error& e) { code = e.code; });
    services.WaitUntilAnswered();
    services.RunCompletions();
    EXPECT_EQ(kRequestFailed, code);
    EXPECT_FALSE(services.GetState().authenticated);

    s.authenticationSucceeds = true;
    s.latencySeconds = 0.05;
    services.SetState(s);
    services.Authenticate([&](const Error& e) { code = e.code; });
    // This relies on being reached within the 50 milliseconds of latency set above. The wait that
    // follows covers the rest of it.
    EXPECT_EQ(0, services.RunCompletions()) << "not answered before the latency";
    services.WaitUntilAnswered();
    services.RunCompletions();
    EXPECT_EQ(0, code);
    EXPECT_TRUE(services.GetState().authenticated);
    // The result of authenticating is written to the file, not just kept in memory. The switch is
    // on a line of its own that starts with another word, so it cannot match here.
    EXPECT_NE(std::string::npos, ReadFile(file).find("authenticated\t1\n"));
}

TEST(GameServicesSimulator, ScreensStayUntilClosedOnCommand)
{
    HostTest::TempFolder folder;
    Simulator services(folder.path + "/state");
    int dismissed = 0;
    services.ShowScreen(kLeaderboardScreen, [&] { dismissed++; });
    EXPECT_TRUE(services.IsScreenShown(kLeaderboardScreen));
    EXPECT_FALSE(services.IsScreenShown(kAchievementsScreen));
    // Closing a screen that is not shown does nothing, and so does closing the same screen twice:
    // the callback runs once for each time the screen was shown. It runs within CloseScreen,
    // without a call to RunCompletions, and closing leaves no entry in the request log.
    services.CloseScreen(kAchievementsScreen);
    EXPECT_EQ(0, dismissed);
    services.CloseScreen(kLeaderboardScreen);
    services.CloseScreen(kLeaderboardScreen);
    EXPECT_EQ(1, dismissed);
    EXPECT_FALSE(services.IsScreenShown(kLeaderboardScreen));
    EXPECT_EQ((std::vector<std::string>{"ShowLeaderboardScreen"}), services.TakeRequestLog());
}

// The words of the services' screens as the host draws them: the local player's best on each
// board in the time scope with its rank among the scores in scope (the boards' shared dotted
// prefix left out), reported achievements by their titles, the device's language, and at most
// eight entries with the rest counted.
TEST(GameServicesScreens, TheScreensListTheLocalPlayersScoresAndAchievementsInTheDevicesLanguage)
{
    State state;
    state.now = 100 * 86400.0;
    state.authenticated = true;
    state.localPlayer = Player{"Me", "G:1"};
    // The old score falls outside today's window and the recent one, a minute ago, inside it. The
    // third board has no score of the local player, so it is not listed in either window.
    const double old = state.now - 10 * 86400.0, recent = state.now - 60;
    state.leaderboards = {
        {"velta.game.World1-1.time", "velta.game.World1-1.time", {{"", "G:2", "60", 60, recent, 1}, {"", "G:1", "41", 41, old, 2}}},
        {"velta.game.World1-1.points", "", {{"", "G:1", "950", 950, recent, 1}}},
        {"velta.game.World2-1.time", "", {{"", "G:2", "12", 12, recent, 1}}},
    };
    // One achievement for each outcome: a completed one shown with the title of its description,
    // one at 60 percent without a description, so its ID is shown, and one at 0 percent, which is
    // left out.
    state.achievements = {{"velta.game.World1-1.complete", 100, true}, {"velta.game.alltricks", 60}, {"velta.game.allsuits", 0}};
    state.descriptions = {{"velta.game.World1-1.complete", "First course"}};

    // The arguments after the screen are the time window, 2 for all time, and the language. The
    // two listed names also share "World1-1.", yet that part stays, since it tells the courses
    // apart.
    ScreenText allTime = DescribeScreen(state, kLeaderboardScreen, 2, "en");
    EXPECT_EQ("Leaderboards (all time)", allTime.title);
    EXPECT_EQ((std::vector<std::string>{"Signed in as Me", "World1-1.time: 41, rank 2 of 2", "World1-1.points: 950, rank 1 of 1"}),
              allTime.lines);
    EXPECT_EQ("Done", allTime.closeButton);
    // Today the time board's own score is too old: the board is left out and the other's rank
    // counts only today's scores.
    EXPECT_EQ((std::vector<std::string>{"Signed in as Me", "velta.game.World1-1.points: 950, rank 1 of 1"}),
              DescribeScreen(state, kLeaderboardScreen, 0, "en").lines);

    // The region in "de-DE" is ignored in favour of the language. The achievements screen has no
    // time window, so -1 is passed.
    ScreenText achievements = DescribeScreen(state, kAchievementsScreen, -1, "de-DE");
    EXPECT_EQ("Erfolge", achievements.title);
    EXPECT_EQ((std::vector<std::string>{"Angemeldet als Me", "First course: erreicht", "velta.game.alltricks: 60 %"}), achievements.lines);
    EXPECT_EQ("Fertig", achievements.closeButton);

    // A default state is not signed in and has no records, so each screen shows one line saying
    // so. French has no words of its own here and falls back to English.
    State empty;
    EXPECT_EQ((std::vector<std::string>{"Not signed in", "No scores yet: finish a level to post its time and points."}),
              DescribeScreen(empty, kLeaderboardScreen, 2, "fr").lines);
    EXPECT_EQ((std::vector<std::string>{"Nicht angemeldet", "Noch keine Erfolge."}), DescribeScreen(empty, kAchievementsScreen, -1, "de").lines);

    State many;
    // The player ID is enough for scores to be listed, even though this state is not
    // authenticated.
    many.localPlayer.playerID = "G:1";
    for (int n = 1; n <= 10; n++)
        many.leaderboards.push_back({"b." + std::to_string(n), "", {{"", "G:1", std::to_string(n), n, 0, 1}}});
    const ScreenText listed = DescribeScreen(many, kLeaderboardScreen, 2, "en");
    // One line for the sign-in, eight boards and the count of the rest: 1 + 8 + 1 = 10, with 10 -
    // 8 = 2 boards left over.
    ASSERT_EQ(10u, listed.lines.size());
    EXPECT_EQ("b.1: 1, rank 1 of 1", listed.lines[1]);
    EXPECT_EQ("+2 more", listed.lines[9]);
}
