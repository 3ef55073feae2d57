// The game-services simulator: requests go to a worker thread in order; the worker waits the
// latency, answers from the state under the state mutex and queues the caller's completion with
// the answer bound into it. The main thread runs queued completions in RunCompletions, so a
// caller never sees its completion on the worker and completions keep the order of the answers.
// Lock order: the state mutex (the store's), then the queue mutex; a completion runs with neither held.
#include "Kits/Services/GameServicesKit.h"
#include "Kits/Services/StateFileText.h"
#include <pthread.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

namespace GameServicesKit
{
// Answers game-service requests the way a remote service would, late and on another thread. Each
// request method wraps its work in an answer function and gives it to Post, which logs it and
// queues a job; WorkerLoop runs the job, and the answer returns a closure holding copies of the
// results. That closure waits in completions until RunCompletions calls it. A caller that wants
// results at a known point calls WaitUntilAnswered and then RunCompletions. Screens skip the
// worker: ShowScreen and CloseScreen act at once on the calling thread.
struct Simulator::Impl : StateFileText::StateStore<State>
{
    // The log and the three screen arrays below are guarded by the store's mutex, not by
    // queueMutex.
    std::vector<std::string> requestLog;
    std::function<void()> dismissals[kScreenCount];
    bool shown[kScreenCount] = {};
    int32_t shownTimeScope[kScreenCount] = {-1, -1};

    // Guards jobs, completions, busy and quit.
    std::mutex queueMutex;
    std::condition_variable wake;
    std::condition_variable answered;
    std::deque<std::function<void()>> jobs;
    std::deque<std::function<void()>> completions;
    // Jobs queued or still running. The worker takes a job out of the deque before running it, so
    // an empty deque alone would not mean that all is answered.
    int busy = 0;
    bool quit = false;
    std::thread worker;

    void WorkerLoop()
    {
        pthread_setname_np(pthread_self(), "GameServices");
        std::unique_lock<std::mutex> lock(queueMutex);
        while (true)
        {
            // Quitting ends the loop only once jobs is empty, so requests already queued are still
            // answered.
            wake.wait(lock, [this] { return quit || !jobs.empty(); });
            if (jobs.empty())
                return;
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            // The job locks queueMutex itself to queue its completion, so running it with the lock
            // held would deadlock.
            lock.unlock();
            job();
            lock.lock();
            busy--;
            answered.notify_all();
        }
    }

    explicit Impl(const std::string& stateFile) : StateStore(stateFile, "game-services", ReadStateText, WriteStateText) {}
};

namespace
{
// Failure("score") reads "The score request failed."
Error Failure(const char* what) { return Error{kRequestFailed, std::string("The ") + what + " request failed."}; }

// The result points into the state, so it holds only while the state mutex is held; callers copy
// what they need.
const Player* FindPlayer(const State& state, const std::string& id)
{
    if (state.localPlayer.playerID == id)
        return &state.localPlayer;
    for (const Player& player : state.players)
        if (player.playerID == id)
            return &player;
    return nullptr;
}

// A nonzero now in the state fixes the clock, which lets tests choose the age of scores.
double Now(const State& state) { return state.now != 0.0 ? state.now : static_cast<double>(std::time(nullptr)); }

bool InScope(const State& state, const ScoreQuery& query, const Score& score)
{
    // A list of players overrides both the player scope and the time scope.
    if (!query.playerIDs.empty())
        return std::find(query.playerIDs.begin(), query.playerIDs.end(), score.playerID) != query.playerIDs.end();
    // Scope 1 admits the local player and the friends.
    if (query.playerScope == 1 && score.playerID != state.localPlayer.playerID &&
        std::find(state.friendIDs.begin(), state.friendIDs.end(), score.playerID) == state.friendIDs.end())
        return false;
    // Ages are in seconds. A score two days old is 172800: too old for time scope 0 (86400),
    // recent enough for 1 (604800). Other time scopes take every age.
    const double age = Now(state) - score.date;
    if (query.timeScope == 0)
        return age < 86400.0;
    if (query.timeScope == 1)
        return age < 7 * 86400.0;
    return true;
}

// The board's scores ordered by value, best first, ranked 1 and up.
void Rerank(Leaderboard& board)
{
    // Equal values keep their stored order but still get different ranks: 50, 40, 40 become 1, 2,
    // 3.
    std::stable_sort(board.scores.begin(), board.scores.end(), [](const Score& a, const Score& b) { return a.value > b.value; });
    for (size_t i = 0; i < board.scores.size(); i++)
        board.scores[i].rank = static_cast<int32_t>(i + 1);
}
}

Simulator::Simulator(const std::string& stateFile) : m(new Impl(stateFile))
{
    // Started in the body, when m is already set, because the loop is reached through m.
    m->worker = std::thread([this] { m->WorkerLoop(); });
}

// The join waits for the queued jobs, each with its latency. Completions not yet run are discarded
// without being called.
Simulator::~Simulator()
{
    {
        std::lock_guard<std::mutex> lock(m->queueMutex);
        m->quit = true;
    }
    m->wake.notify_all();
    m->worker.join();
}

State Simulator::GetState() { return m->Get(); }

void Simulator::SetState(const State& state) { m->Set(state); }

bool Simulator::Save() { return m->Save(); }

// Logs the request on the calling thread, then queues a job that calls answer with the state and
// whether this kind is set to fail. The answer runs under the state mutex, so it must not lock it
// again or call the caller's callback; it returns a closure that does so later.
void Simulator::Post(RequestKind kind, std::string logLine, std::function<std::function<void()>(State&, bool fails)> answer)
{
    {
        std::lock_guard<std::mutex> lock(m->mutex);
        m->requestLog.push_back(std::move(logLine));
    }
    std::lock_guard<std::mutex> lock(m->queueMutex);
    m->busy++;
    m->jobs.push_back([this, kind, answer = std::move(answer)] {
        double latency;
        {
            // Only the latency is read under the lock; sleeping with it held would block every
            // other use of the state.
            std::lock_guard<std::mutex> state(m->mutex);
            latency = m->state.latencySeconds;
        }
        if (latency > 0.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(latency));
        std::function<void()> completion;
        {
            std::lock_guard<std::mutex> state(m->mutex);
            // One bit per request kind: a kind of value 2 fails when bit 4 (1 << 2) is set.
            completion = answer(m->state, (m->state.failingRequests & (1u << kind)) != 0);
        }
        // The completion is queued before WorkerLoop lowers busy, so it is already there when
        // WaitUntilAnswered returns.
        std::lock_guard<std::mutex> queue(m->queueMutex);
        m->completions.push_back(std::move(completion));
    });
    m->wake.notify_one();
}

void Simulator::Authenticate(std::function<void(const Error&)> done)
{
    Post(kAuthenticate, "Authenticate", [this, done](State& s, bool fails) -> std::function<void()> {
        // A failed attempt leaves the authenticated flag as it was; it does not sign the player
        // out.
        const bool ok = !fails && s.supported && s.authenticationSucceeds;
        if (ok)
        {
            s.authenticated = true;
            m->SaveLocked();
        }
        const Error error = ok ? Error() : Error{kRequestFailed, "The player could not be signed in."};
        return [done, error] { done(error); };
    });
}

void Simulator::LoadFriendIDs(std::function<void(const std::vector<std::string>*, const Error&)> done)
{
    Post(kLoadFriendIDs, "LoadFriendIDs", [done](State& s, bool fails) -> std::function<void()> {
        if (fails || !s.authenticated)
            return [done] { done(nullptr, Failure("friend list")); };
        // Copied because the completion runs later, without the mutex, when the state may have
        // changed. The pointer passed to done leads into the closure's copy, so it is good only
        // during the call.
        std::vector<std::string> ids = s.friendIDs;
        return [done, ids] { done(&ids, Error()); };
    });
}

void Simulator::LoadPlayers(const std::vector<std::string>& ids, std::function<void(const std::vector<Player>*, const Error&)> done)
{
    Post(kLoadPlayers, "LoadPlayers " + std::to_string(ids.size()), [ids, done](State& s, bool fails) -> std::function<void()> {
        if (fails)
            return [done] { done(nullptr, Failure("player")); };
        std::vector<Player> players;
        // Unknown ids are skipped without an error, so the result may be shorter than the request.
        // The order asked for is kept.
        for (const std::string& id : ids)
            if (const Player* player = FindPlayer(s, id))
                players.push_back(*player);
        return [done, players] { done(&players, Error()); };
    });
}

void Simulator::LoadPhoto(const std::string& playerID, std::function<void(const std::string&, const Error&)> done)
{
    Post(kLoadPhoto, "LoadPhoto " + playerID, [playerID, done](State& s, bool fails) -> std::function<void()> {
        const Player* player = FindPlayer(s, playerID);
        if (fails || player == nullptr)
            return [done] { done(std::string(), Failure("photo")); };
        // A known player without a picture gets its own error code, apart from a failed request or
        // an unknown player.
        if (player->photoPNG.empty())
            return [done] { done(std::string(), Error{kNoPhoto, "The player has no photo."}); };
        std::string png = player->photoPNG;
        return [done, png] { done(png, Error()); };
    });
}

void Simulator::ReportScore(const std::string& category, int64_t value, std::function<void(const Error&)> done)
{
    Post(kReportScore, "ReportScore " + category + " " + std::to_string(value),
         [this, category, value, done](State& s, bool fails) -> std::function<void()> {
             if (fails || !s.authenticated)
                 return [done] { done(Failure("score")); };
             auto board =
                 std::find_if(s.leaderboards.begin(), s.leaderboards.end(), [&](const Leaderboard& b) { return b.category == category; });
             if (board == s.leaderboards.end())
             {
                 // The first score for an unknown category creates its board, with the category as
                 // title. push_back may move the elements, so the iterator is taken anew.
                 s.leaderboards.push_back(Leaderboard{category, category, {}});
                 board = s.leaderboards.end() - 1;
             }
             auto own = std::find_if(board->scores.begin(), board->scores.end(),
                                     [&](const Score& sc) { return sc.playerID == s.localPlayer.playerID; });
             // The services keep a player's best score.
             if (own == board->scores.end() || own->value < value)
             {
                 // The rank of 0 is filled in by Rerank.
                 Score score{category, s.localPlayer.playerID, std::to_string(value), value, Now(s), 0};
                 if (own == board->scores.end())
                     board->scores.push_back(score);
                 else
                     *own = score;
                 // Done last, because sorting moves the scores and own would then point at some
                 // other one.
                 Rerank(*board);
             }
             m->SaveLocked();
             return [done] { done(Error()); };
         });
}

void Simulator::LoadScores(const ScoreQuery& query, std::function<void(const ScoreResult&, const Error&)> done)
{
    // From 1 with a count of 25 is logged as "ranks 1-25". The sum is widened to 64 bits so a
    // large start can't overflow.
    std::string line = "LoadScores " + query.category + " ranks " + std::to_string(query.from) + "-" +
                       std::to_string(static_cast<int64_t>(query.from) + query.count - 1) + " scope " + std::to_string(query.playerScope) +
                       " time " + std::to_string(query.timeScope);
    for (const std::string& id : query.playerIDs)
        line += " " + id;
    Post(kLoadScores, line, [query, done](State& s, bool fails) -> std::function<void()> {
        ScoreResult result;
        auto board =
            std::find_if(s.leaderboards.begin(), s.leaderboards.end(), [&](const Leaderboard& b) { return b.category == query.category; });
        if (fails || board == s.leaderboards.end())
            return [done, result] { done(result, Failure("score load")); };
        result.title = board->title;
        std::vector<Score> matching;
        for (const Score& score : board->scores)
            if (InScope(s, query, score))
                matching.push_back(score);
        // Counts every score in scope, not just those in the requested range.
        result.maxRange = static_cast<uint32_t>(matching.size());
        for (size_t i = 0; i < matching.size(); i++)
        {
            // The range selects by position among the matching scores, while each score keeps its
            // rank on the whole board. If friends hold ranks 2 and 5, they are positions 1 and 2,
            // and asking for one score from 1 returns the one ranked 2.
            const int64_t position = static_cast<int64_t>(i) + 1;
            if (position >= query.from && position < static_cast<int64_t>(query.from) + query.count)
                result.scores.push_back(matching[i]);
            // The local player's score is returned even when it falls outside the range, provided
            // it is in scope.
            if (matching[i].playerID == s.localPlayer.playerID)
            {
                result.hasLocalScore = true;
                result.localScore = matching[i];
            }
        }
        return [done, result] { done(result, Error()); };
    });
}

void Simulator::LoadAchievements(std::function<void(const std::vector<Achievement>&, const Error&)> done)
{
    Post(kLoadAchievements, "LoadAchievements", [done](State& s, bool fails) -> std::function<void()> {
        if (fails || !s.authenticated)
            return [done] { done({}, Failure("achievement")); };
        std::vector<Achievement> achievements = s.achievements;
        return [done, achievements] { done(achievements, Error()); };
    });
}

void Simulator::ReportAchievement(const Achievement& achievement, std::function<void(const Error&)> done)
{
    Post(kReportAchievement,
         "ReportAchievement " + achievement.identifier + " " + std::to_string(achievement.percentComplete) +
             (achievement.showsCompletionBanner ? " banner" : ""),
         [this, achievement, done](State& s, bool fails) -> std::function<void()> {
             if (fails || !s.authenticated)
                 return [done] { done(Failure("achievement report")); };
             // The caller's banner wish appears only in the log. Completion and date are worked
             // out here, whatever the caller passed: 99.9 percent is not completed, 100 is.
             Achievement stored = achievement;
             stored.showsCompletionBanner = false;
             stored.completed = stored.percentComplete >= 100.0;
             stored.lastReportedDate = Now(s);
             // The latest report replaces the stored one whole, so unlike a score, progress can go
             // down.
             auto it = std::find_if(s.achievements.begin(), s.achievements.end(),
                                    [&](const Achievement& a) { return a.identifier == stored.identifier; });
             if (it == s.achievements.end())
                 s.achievements.push_back(stored);
             else
                 *it = stored;
             m->SaveLocked();
             return [done] { done(Error()); };
         });
}

void Simulator::LoadDescriptions(std::function<void(const std::vector<AchievementDescription>&, const Error&)> done)
{
    Post(kLoadDescriptions, "LoadDescriptions", [done](State& s, bool fails) -> std::function<void()> {
        if (fails)
            return [done] { done({}, Failure("achievement description")); };
        std::vector<AchievementDescription> descriptions = s.descriptions;
        return [done, descriptions] { done(descriptions, Error()); };
    });
}

void Simulator::LoadDescriptionImage(const std::string& identifier, std::function<void(const std::string&, const Error&)> done)
{
    Post(kLoadDescriptionImage, "LoadDescriptionImage " + identifier, [identifier, done](State& s, bool fails) -> std::function<void()> {
        auto it = std::find_if(s.descriptions.begin(), s.descriptions.end(),
                               [&](const AchievementDescription& d) { return d.identifier == identifier; });
        // The end test comes before the access to imagePNG. A missing image gives the same error
        // as an unknown identifier.
        if (fails || it == s.descriptions.end() || it->imagePNG.empty())
            return [done] { done(std::string(), Failure("image")); };
        std::string png = it->imagePNG;
        return [done, png] { done(png, Error()); };
    });
}

void Simulator::ResetAchievements(std::function<void(const Error&)> done)
{
    Post(kResetAchievements, "ResetAchievements", [this, done](State& s, bool fails) -> std::function<void()> {
        if (fails || !s.authenticated)
            return [done] { done(Failure("reset")); };
        s.achievements.clear();
        m->SaveLocked();
        return [done] { done(Error()); };
    });
}

// Takes effect before returning, with no latency. Showing a screen that is already up replaces its
// callback, and the earlier one is not called.
void Simulator::ShowScreen(Screen screen, std::function<void()> dismissed, int32_t timeScope)
{
    std::lock_guard<std::mutex> lock(m->mutex);
    std::string line = screen == kLeaderboardScreen ? "ShowLeaderboardScreen" : "ShowAchievementsScreen";
    if (timeScope >= 0)
        line += " time " + std::to_string(timeScope);
    m->requestLog.push_back(std::move(line));
    m->shown[screen] = true;
    m->shownTimeScope[screen] = timeScope;
    m->dismissals[screen] = std::move(dismissed);
}

bool Simulator::IsScreenShown(Screen screen)
{
    std::lock_guard<std::mutex> lock(m->mutex);
    return m->shown[screen];
}

int32_t Simulator::ShownTimeScope(Screen screen)
{
    std::lock_guard<std::mutex> lock(m->mutex);
    // The array keeps its last value after closing, so shown decides whether it counts.
    return m->shown[screen] ? m->shownTimeScope[screen] : -1;
}

void Simulator::CloseScreen(Screen screen)
{
    std::function<void()> dismissed;
    {
        std::lock_guard<std::mutex> lock(m->mutex);
        if (!m->shown[screen])
            return;
        // Cleared before the callback runs, so a second CloseScreen finds nothing to do.
        m->shown[screen] = false;
        dismissed = std::move(m->dismissals[screen]);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        m->dismissals[screen] = nullptr;
    }
    // Called with the mutex released, so the callback may use the simulator, even to show the
    // screen again.
    if (dismissed)
        dismissed();
}

std::vector<std::string> Simulator::TakeRequestLog()
{
    std::lock_guard<std::mutex> lock(m->mutex);
    std::vector<std::string> log;
    log.swap(m->requestLog);
    return log;
}

int Simulator::RunCompletions()
{
    int ran = 0;
    // The lock is taken anew for each completion, so the worker can add more meanwhile. Those run
    // in the same call if they arrive before the queue is found empty.
    while (true)
    {
        std::function<void()> completion;
        {
            std::lock_guard<std::mutex> lock(m->queueMutex);
            if (m->completions.empty())
                return ran;
            completion = std::move(m->completions.front());
            m->completions.pop_front();
        }
        completion();
        ran++;
    }
}

void Simulator::WaitUntilAnswered()
{
    std::unique_lock<std::mutex> lock(m->queueMutex);
    // Waits for answers only; no completion runs here. A completion that sends a new request
    // raises busy again, so a chain of requests needs another wait and another RunCompletions.
    m->answered.wait(lock, [this] { return m->busy == 0; });
}

// Compares part by part as numbers, not as text: "4.10" is at least "4.9" because 10 > 9.
bool IsVersionAtLeast(const std::string& version, const std::string& minimum)
{
    size_t a = 0, b = 0;
    // Goes on until both strings are used up; the shorter one reads as 0. So "5" is at least
    // "5.0", but "4.1" is not at least "4.1.3".
    while (a < version.size() || b < minimum.size())
    {
        long x = 0, y = 0;
        // The bound stops x at 999999999 at most, which fits even a 32-bit long.
        while (a < version.size() && version[a] >= '0' && version[a] <= '9' && x < 100000000)
            x = x * 10 + (version[a++] - '0');
        while (b < minimum.size() && minimum[b] >= '0' && minimum[b] <= '9' && y < 100000000)
            y = y * 10 + (minimum[b++] - '0');
        if (x != y)
            return x > y;
        // Past the separator (or any other character) to the next part.
        if (a < version.size())
            a++;
        if (b < minimum.size())
            b++;
    }
    return true;
}
}
