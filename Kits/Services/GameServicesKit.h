#pragma once
// The game-services kit: a local simulator of the platform's game services (local player,
// friends and other players, leaderboards, achievements), kept in one file and driven and
// inspected by tests.
//
// Requests are answered on a worker thread of the simulator's own ("GameServices"), as the
// platform does, after the configured latency. The answer is not delivered there: each completion
// is queued and runs on the main thread in completion order when RunCompletions is called, so
// no caller's code ever runs on the worker. The state is guarded by one mutex; the worker reads
// it when it answers, so a test may change it between requests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GameServicesKit
{
struct Player
{
    std::string alias;
    std::string playerID;
    bool underage = false;
    std::string photoPNG;   // the photo as PNG bytes; empty: the player has none
};

struct Score
{
    std::string category;
    std::string playerID;
    std::string formattedValue;
    int64_t value = 0;
    double date = 0.0;   // seconds since 1970-01-01 UTC
    int32_t rank = 0;
};

struct Leaderboard
{
    std::string category;
    std::string title;
    std::vector<Score> scores;   // in rank order
};

struct Achievement
{
    std::string identifier;
    double percentComplete = 0.0;
    bool completed = false;
    bool hidden = false;
    double lastReportedDate = 0.0;
    // Asked of a report only: the services show their own banner when it completes.
    bool showsCompletionBanner = false;
};

struct AchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
    std::string imagePNG;   // empty: loading the image fails
};

// The kinds of request, each of which can be made to fail.
enum RequestKind
{
    kAuthenticate,
    kLoadFriendIDs,
    kLoadPlayers,
    kLoadPhoto,
    kReportScore,
    kLoadScores,
    kLoadAchievements,
    kReportAchievement,
    kLoadDescriptions,
    kLoadDescriptionImage,
    kResetAchievements,
    kRequestKindCount
};

// The platform's error codes used here: a failed request, and a player without a photo.
enum ErrorCode
{
    kNoError = 0,
    kRequestFailed = 1,
    kNoPhoto = 3
};

struct Error
{
    int code = kNoError;
    std::string description;
    bool IsError() const { return code != kNoError; }
};

struct State
{
    bool supported = true;           // whether the device has the services at all
    std::string osVersion = "5.1";   // the emulated system version
    bool authenticationSucceeds = true;
    bool authenticated = false;
    Player localPlayer;
    std::vector<std::string> friendIDs;
    std::vector<Player> players;   // every other player, friends included
    std::vector<Leaderboard> leaderboards;
    std::vector<Achievement> achievements;   // the local player's
    std::vector<AchievementDescription> descriptions;
    double latencySeconds = 0.0;
    uint32_t failingRequests = 0;   // bit (1 << kind) set: requests of that kind fail
    double now = 0.0;               // the services' clock for time scopes; 0: the real clock
};

// A score query: with player IDs only their scores, else all players (scope 0) or the local
// player's friends and the local player (scope 1); time scope 0 today, 1 this week, 2 all time;
// ranks from..from+count-1 of the matching scores.
struct ScoreQuery
{
    std::string category;
    std::vector<std::string> playerIDs;
    int32_t playerScope = 0;
    int32_t timeScope = 2;
    int32_t from = 1;
    int32_t count = 10;
};

struct ScoreResult
{
    std::vector<Score> scores;
    bool hasLocalScore = false;
    Score localScore;
    uint32_t maxRange = 0;   // how many scores match the query
    std::string title;
};

enum Screen
{
    kLeaderboardScreen,
    kAchievementsScreen,
    kScreenCount
};

class Simulator
{
public:
    // The state file; the state is read from it now (a missing file gives the default state, a
    // damaged one is reported on standard error and gives the default state too).
    explicit Simulator(const std::string& stateFile);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // A copy of the state, and replacing it (saved to the file at once). Any thread.
    State GetState();
    void SetState(const State& state);
    // Writes the state file atomically (a temporary file renamed into place); false on failure.
    bool Save();

    // Requests; every completion runs later on the main thread, from RunCompletions.
    void Authenticate(std::function<void(const Error&)> done);
    void LoadFriendIDs(std::function<void(const std::vector<std::string>* ids, const Error&)> done);
    void LoadPlayers(const std::vector<std::string>& ids, std::function<void(const std::vector<Player>*, const Error&)> done);
    void LoadPhoto(const std::string& playerID, std::function<void(const std::string& png, const Error&)> done);
    void ReportScore(const std::string& category, int64_t value, std::function<void(const Error&)> done);
    void LoadScores(const ScoreQuery& query, std::function<void(const ScoreResult&, const Error&)> done);
    void LoadAchievements(std::function<void(const std::vector<Achievement>&, const Error&)> done);
    void ReportAchievement(const Achievement& achievement, std::function<void(const Error&)> done);
    void LoadDescriptions(std::function<void(const std::vector<AchievementDescription>&, const Error&)> done);
    void LoadDescriptionImage(const std::string& identifier, std::function<void(const std::string& png, const Error&)> done);
    void ResetAchievements(std::function<void(const Error&)> done);

    // The two screens: shown until closed on command; closing runs the screen's dismissal. A
    // screen may be opened on a time scope (0 today, 1 this week, 2 all time; -1 none), which the
    // log line ends with (" time 2").
    void ShowScreen(Screen screen, std::function<void()> dismissed, int32_t timeScope = -1);
    bool IsScreenShown(Screen screen);
    // The time scope the shown screen was opened with; -1 when none or not shown.
    int32_t ShownTimeScope(Screen screen);
    void CloseScreen(Screen screen);

    // One line per request as the services received it ("LoadScores board ranks 1-10 scope 0
    // time 2"; an achievement report asking for the banner ends in " banner"), taken and cleared.
    std::vector<std::string> TakeRequestLog();

    // Main thread: runs the completions the worker has finished, in completion order (including
    // those finished while they run); returns how many ran.
    int RunCompletions();
    // Waits until the worker has answered every request made so far (their completions queued).
    void WaitUntilAnswered();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
    void Post(RequestKind kind, std::string logLine, std::function<std::function<void()>(State&, bool fails)> answer);
};

// The words of one of the services' own screens as the platform draws it: a title, its lines and
// the title of the button that closes it. The leaderboard screen lists the local player's best
// score on each board that has one within the time scope (2 all time), its rank among the scores in
// scope; the achievements screen lists what the player has reported. The words are the
// platform's, in the device's language: "de" German, any other English.
struct ScreenText
{
    std::string title;
    std::vector<std::string> lines;
    std::string closeButton;
};
ScreenText DescribeScreen(const State& state, Screen screen, int32_t timeScope, const std::string& language);

// Numeric comparison of dotted version texts ("4.10" after "4.9"): true unless version orders
// before minimum.
bool IsVersionAtLeast(const std::string& version, const std::string& minimum);

// The state file's text form, and reading it back; false (the state untouched) for a damaged text.
std::string WriteStateText(const State& state);
bool ReadStateText(const std::string& text, State& state, std::string& error);
}
