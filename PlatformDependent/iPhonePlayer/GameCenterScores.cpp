// Scores: reports, loads by category (answered at once) and loads for a managed leaderboard
// through its holder (answered to the holder's owner, then called back in a later frame).
#include "PlatformDependent/iPhonePlayer/GameCenterBackendLocal.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include "PlatformDependent/iPhonePlayer/GameCenterCallbacks.h"
#include "Runtime/Platform/GameServicesTextures.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace GameCenterLocal;

namespace
{
// The 64-bit score is split into an unsigned low and a signed high half: 4294967298 becomes low 2
// and high 1, and -1 becomes low 4294967295 and high -1. The texts become managed strings, so the
// calling thread must be attached to the runtime.
GcScoreData FillGcScoreData(const GameServicesKit::Score& score)
{
    const uint64_t value = static_cast<uint64_t>(score.value);
    return GcScoreData{StringOrNull(score.category),
                       static_cast<uint32_t>(value),
                       static_cast<int32_t>(value >> 32),
                       static_cast<int32_t>(score.date),
                       StringOrNull(score.formattedValue),
                       StringOrNull(score.playerID),
                       score.rank};
}

// A category load without a receiver: the records go to the script at once.
void CategoryScoresLoaded(const GameServicesKit::ScoreResult& result, const GameServicesKit::Error& error)
{
    ScopedThreadAttach attach(g_State.callbackDomain);
    if (error.IsError())
        SystemLog("Failed to load scores %s\n", error.description.c_str());
    // After an error the script still gets its callback, with an empty array. Only a missing
    // record class, for which ScoreRecords returns null, leaves it without one.
    MonoArray* records = ScoreRecords(error.IsError() ? std::vector<GameServicesKit::Score>() : result.scores);
    if (records != nullptr)
        GetGameCenterCallbackTarget().CallWithObject("ScoreLoaderCallbackWrapper", reinterpret_cast<MonoObject*>(records));
}
}

// Serves both the category loads and the leaderboard loads. The caller must have attached its
// thread; the result is null when the record class is not available.
MonoArray* GameCenterLocal::ScoreRecords(const std::vector<GameServicesKit::Score>& scores)
{
    MonoClass* recordClass = CommonClass(&CommonScriptingClasses::gcScoreData);
    if (recordClass == nullptr)
        return nullptr;
    MonoArray* records = mono_array_new(mono_domain_get(), recordClass, scores.size());
    for (size_t i = 0; i < scores.size(); i++)
    {
        SystemLog("Nr %d: %s - %s - %s\n", static_cast<int>(i), scores[i].playerID.c_str(), scores[i].formattedValue.c_str(),
                  DateText(scores[i].date).c_str());
        GcScoreData record = FillGcScoreData(scores[i]);
        // The array holds the records themselves, not references to them. This copy goes through
        // the runtime so that the collector learns of the string references inside each record.
        mono_value_copy_array(records, static_cast<int>(i), &record, 1);
    }
    return records;
}

void GameCenterReportScore(int64_t score, const std::string& category)
{
    // The answer touches no managed object, it only queues the result, so no thread is attached
    // here.
    GetGameServices().ReportScore(
        category, score, [](const GameServicesKit::Error& error) { QueueGameCenterCallback("ScoreCallbackWrapper", Success(error)); });
}

void GameCenterLoadScores(const std::string& category)
{
    // The single best score of all time among all players.
    GameServicesKit::ScoreQuery query;
    query.category = category;
    query.playerScope = 0;
    query.timeScope = 2;
    // Ranks count from 1, so this range is the top entry alone.
    query.from = 1;
    query.count = 1;
    GetGameServices().LoadScores(query, &CategoryScoresLoaded);
}

// The answering half of GcLeaderboardHolder::LoadScores. It fills the managed owner first, queues
// the callback next and gives up the owner's handle last.
struct LeaderboardAnswer
{
    static void Deliver(const std::shared_ptr<GcLeaderboardHolder>& holder, const GameServicesKit::ScoreResult& result,
                        const GameServicesKit::Error& error)
    {
        ScopedThreadAttach attach(g_State.callbackDomain);
        holder->m_Loading = false;
        // The owner is null without a handle or after Release. A successful answer is then dropped
        // without a callback, while a failed one still queues 0.
        MonoObject* owner = holder->m_Owner != 0 && !holder->m_Released ? mono_gchandle_get_target(holder->m_Owner) : nullptr;
        if (error.IsError())
        {
            SystemLog("Failed to load scores %s\n", error.description.c_str());
            QueueGameCenterCallback("LeaderboardCallbackWrapper", 0);
        }
        else if (owner != nullptr)
        {
            // The owner is filled completely before the callback is queued, so the script finds
            // scores, range and title in place when it runs.
            CallMonoMethodByName(owner, "SetScores", reinterpret_cast<MonoObject*>(ScoreRecords(result.scores)), 0);
            SetLeaderboardResults(owner, result);
            QueueGameCenterCallback("LeaderboardCallbackWrapper", 1);
        }
        // The handle is freed on every outcome, or the owner could never be collected. Setting it
        // to 0 keeps the destructor and the next LoadScores from freeing it again.
        if (holder->m_Owner != 0)
            mono_gchandle_free(holder->m_Owner);
        holder->m_Owner = 0;
    }

    static void SetLeaderboardResults(MonoObject* owner, const GameServicesKit::ScoreResult& result)
    {
        MonoClass* recordClass = CommonClass(&CommonScriptingClasses::gcScoreData);
        // A missing local score is no failure: the owner's local score is left as it was, and the
        // range and title are still set.
        if (result.hasLocalScore && recordClass != nullptr)
        {
            GcScoreData record = FillGcScoreData(result.localScore);
            CallMonoMethodByName(owner, "SetLocalScore", mono_value_box(mono_domain_get(), recordClass, &record), 0);
        }
        else
            PrintConsole("No local player score found\n");
        // Boxing reads the value through an address, so it is copied to a local of exactly the
        // boxed type.
        uint32_t maxRange = result.maxRange;
        CallMonoMethodByName(owner, "SetMaxRange", mono_value_box(mono_domain_get(), mono_get_uint32_class(), &maxRange), 0);
        CallMonoMethodByName(owner, "SetTitle", reinterpret_cast<MonoObject*>(ScriptingStringNewFromCpp(result.title)), 0);
    }
};

// Covers a holder that goes away with its handle still set. While a request holds its answer
// function, the reference captured there keeps the holder alive.
GcLeaderboardHolder::~GcLeaderboardHolder()
{
    if (m_Owner != 0)
        mono_gchandle_free(m_Owner);
}

// With the list empty, the next query names no players.
void GcLeaderboardHolder::CreateLeaderboard() { m_PlayerIDs.clear(); }

void GcLeaderboardHolder::CreateLeaderboardForUsers(const std::vector<std::string>& playerIDs) { m_PlayerIDs = playerIDs; }

// Only notes the object. LoadScores turns it into a handle and clears the note, so each load that
// should have an owner needs its own SetOwner first.
void GcLeaderboardHolder::SetOwner(MonoObject* owner) { m_PendingOwner = owner; }

// Does not cancel a running load; the flag is read when the answer arrives and keeps the scores
// from the owner.
void GcLeaderboardHolder::Release() { m_Released = true; }

void GcLeaderboardHolder::LoadScores(const std::string& category, int32_t from, int32_t count, int32_t playerScope, int32_t timeScope)
{
    GameServicesKit::ScoreQuery query;
    query.category = category;
    query.playerIDs = m_PlayerIDs;
    query.from = from;
    query.count = count;
    query.playerScope = playerScope;
    query.timeScope = timeScope;
    // The field is about to be overwritten, and a handle still in it would leak.
    if (m_Owner != 0)
        mono_gchandle_free(m_Owner);
    // The owner stays alive while its load runs: the answer is delivered to it.
    m_Owner = m_PendingOwner != nullptr ? mono_gchandle_new(m_PendingOwner, false) : 0;
    m_PendingOwner = nullptr;
    // Set before the request, so that an answer given inside the LoadScores call can clear it and
    // the flag does not stay true.
    m_Loading = true;
    // The holder must already be owned by a shared_ptr for this. The captured copy keeps it alive
    // until the answer, even when the script has let go of it.
    std::shared_ptr<GcLeaderboardHolder> self = shared_from_this();
    GetGameServices().LoadScores(query, [self](const GameServicesKit::ScoreResult& result, const GameServicesKit::Error& error) {
        LeaderboardAnswer::Deliver(self, result, error);
    });
}
