// Achievements: the cache that progress reports go through (filled from the services on first
// use, replaced by every achievement load), achievement and description loads, resets.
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
// Carries achievement requests from scripts to the game services and turns the answers into script
// callbacks. A progress report goes through g_State.achievementCache, which is compared and
// updated before the services are asked; without a cache, the report waits for a load that fills
// it and then continues. Loaded achievements and description records are handed to the callback
// target at once, while plain results and the signal that descriptions are complete are queued.
// The answers arrive after the request has returned, so their handlers keep copies of what they
// need.
void ReportThroughCache(const std::string& identifier, double progress);

// Achievement load, answered: the cache is replaced by what came, and the script gets the
// records at once (an empty array after a failure).
void AchievementsLoaded(const std::vector<GameServicesKit::Achievement>& achievements, const GameServicesKit::Error& error)
{
    ScopedThreadAttach attach(g_State.callbackDomain);
    // Looked up before the error test because the empty array sent after a failure needs the class
    // too.
    MonoClass* recordClass = CommonClass(&CommonScriptingClasses::gcAchievementData);
    if (recordClass == nullptr)
        return;
    if (error.IsError())
    {
        SystemLog("Failed to load achievements %s\n", error.description.c_str());
        GetGameCenterCallbackTarget().CallWithObject("AchievementCallbackWrapper",
                                                     reinterpret_cast<MonoObject*>(mono_array_new(mono_domain_get(), recordClass, 0)));
        return;
    }
    MonoArray* records = mono_array_new(mono_domain_get(), recordClass, achievements.size());
    PrintConsole("Achievements loaded %d\n", static_cast<int>(achievements.size()));
    // A fresh map rather than an update, so achievements absent from this answer do not linger.
    // The error path above returns earlier and keeps the old cache.
    g_State.achievementCache.reset(new std::map<std::string, GameServicesKit::Achievement>());
    for (size_t i = 0; i < achievements.size(); i++)
    {
        const GameServicesKit::Achievement& a = achievements[i];
        SystemLog("Nr %d: %s - %d - %s\n", static_cast<int>(i), a.identifier.c_str(), a.completed ? 1 : 0,
                  DateText(a.lastReportedDate).c_str());
        (*g_State.achievementCache)[a.identifier] = a;
        // The flags become 0 or 1 to fit the record's 32-bit fields, and the date loses its
        // fraction of a second.
        GcAchievementData record = {ScriptingStringNewFromCpp(a.identifier), a.percentComplete, a.completed ? 1 : 0, a.hidden ? 1 : 0,
                                    static_cast<int32_t>(a.lastReportedDate)};
        // Through the runtime's copy, which tells the collector about the string.
        mono_value_copy_array(records, static_cast<int>(i), &record, 1);
    }
    GetGameCenterCallbackTarget().CallWithObject("AchievementCallbackWrapper", reinterpret_cast<MonoObject*>(records));
}

// Step 1 of a progress report without a cache: fill it from the services, then report again.
void FillCacheThenReport(const std::string& identifier, double progress)
{
    // The lambda copies the identifier, because the caller's string may be gone when the answer
    // runs.
    GetGameServices().LoadAchievements(
        [identifier, progress](const std::vector<GameServicesKit::Achievement>& achievements, const GameServicesKit::Error& error) {
            if (error.IsError())
            {
                PrintConsole("Failed to populate achievement cache\n");
                // The script still hears that its report did not go through.
                QueueGameCenterCallback("ProgressCallbackWrapper", 0);
                return;
            }
            // The cache must exist before ReportThroughCache runs, which dereferences it without a
            // test. An answer without achievements still leaves an empty map here.
            g_State.achievementCache.reset(new std::map<std::string, GameServicesKit::Achievement>());
            for (const GameServicesKit::Achievement& achievement : achievements)
            {
                PrintConsole("Adding to cache %s - %f\n", achievement.identifier.c_str(), achievement.percentComplete);
                (*g_State.achievementCache)[achievement.identifier] = achievement;
            }
            ReportThroughCache(identifier, progress);
        });
}

// Needs a cache that is not null; both callers see to that. It finds or creates the entry, stores
// the new progress in it and sends that entry to the services.
void ReportThroughCache(const std::string& identifier, double progress)
{
    std::map<std::string, GameServicesKit::Achievement>& cache = *g_State.achievementCache;
    PrintConsole("Looking for %s, cache count is %d\n", identifier.c_str(), static_cast<int>(cache.size()));
    auto found = cache.find(identifier);
    if (found != cache.end())
    {
        // Progress may only rise. With 50 cached, a report of 50 or 40 stops here and 60 goes on;
        // with 100 cached, even 120 stops. The services are not asked, and the script's callback
        // gets 0.
        if (found->second.percentComplete >= 100.0 || progress <= found->second.percentComplete)
        {
            PrintConsole("Already reported %s\n", identifier.c_str());
            QueueGameCenterCallback("ProgressCallbackWrapper", 0);
            return;
        }
        found->second.percentComplete = progress;
    }
    else
    {
        GameServicesKit::Achievement achievement;
        achievement.identifier = identifier;
        achievement.percentComplete = progress;
        // Below this system version the banner field keeps its default.
        if (SystemIsAtLeast(kPhotoVersion))
            achievement.showsCompletionBanner = g_State.showDefaultBanner;
        // The lookup found no such key, so this inserts, and found then points to a valid entry
        // whichever branch ran.
        found = cache.emplace(identifier, achievement).first;
    }
    PrintConsole("Reporting achievement %s, with %f\n", identifier.c_str(), found->second.percentComplete);
    // The whole cached entry is sent, so one that came from the services keeps its other fields
    // and differs in its percentage.
    GetGameServices().ReportAchievement(
        found->second, [](const GameServicesKit::Error& error) { QueueGameCenterCallback("ProgressCallbackWrapper", Success(error)); });
}
// Hands over the descriptions in two stages: first the records without images, at once, then each
// image as its own answer arrives. The trigger callback is queued after the last image answer, so
// the script hears of completion once.
void DescriptionsLoaded(const std::vector<GameServicesKit::AchievementDescription>& descriptions, const GameServicesKit::Error& error)
{
    ScopedThreadAttach attach(g_State.callbackDomain);
    if (error.IsError())
    {
        SystemLog("Failed to load achievement descriptions %s\n", error.description.c_str());
        // Nothing has been passed on yet, so both calls can wait in the queue; the trigger still
        // tells the script that the load is over.
        QueueGameCenterCallback("ClearAchievementDescriptions", 0);
        QueueGameCenterCallbackNoArgument("TriggerAchievementDescriptionCallback");
        return;
    }
    const int count = static_cast<int>(descriptions.size());
    GameCenterCallbackTarget& target = GetGameCenterCallbackTarget();
    // Called at once because the records below are set by immediate calls too; a queued call would
    // run after them.
    target.CallWithInt("ClearAchievementDescriptions", &count);
    // Without descriptions the loop requests no images, so no image answer would queue the
    // trigger.
    if (count == 0)
    {
        PrintConsole("Achievement description loading was successful but none were returned\n");
        QueueGameCenterCallbackNoArgument("TriggerAchievementDescriptionCallback");
    }
    // Each load counts its own images.
    std::shared_ptr<int> imagesDone(new int(0));
    for (int i = 0; i < count; i++)
    {
        const GameServicesKit::AchievementDescription& d = descriptions[i];
        // The image stays null in the record; the image answer supplies it later under the same
        // index.
        GcAchievementDescriptionData record = {StringOrNull(d.identifier),
                                               StringOrNull(d.title),
                                               nullptr,
                                               StringOrNull(d.achievedDescription),
                                               StringOrNull(d.unachievedDescription),
                                               d.hidden ? 1 : 0,
                                               d.maximumPoints};
        target.CallWithArgumentAndIndex("SetAchievementDescription", &record, i);
        // The index, the count and the shared counter are captured by value, since this function
        // has returned by the time the images arrive. The shared pointer keeps the counter alive
        // until the last handler is gone.
        GetGameServices().LoadDescriptionImage(d.identifier, [i, count, imagesDone](const std::string& png,
                                                                                    const GameServicesKit::Error& imageError) {
            // The attachment made at the top ended with that call, so this handler makes its own.
            ScopedThreadAttach attachForImage(g_State.callbackDomain);
            // Counted before the error test, so a failed image counts as well. With 3 descriptions
            // and one failure the counter still reaches 3; otherwise the trigger would never be
            // queued.
            ++*imagesDone;
            if (imageError.IsError())
                PrintConsole("Failed to load achievement image nr %d\n", i);
            else
                GetGameCenterCallbackTarget().CallWithArgumentAndIndex("SetAchievementDescriptionImage", CreateTextureFromUIImage(png), i);
            if (*imagesDone == count)
                QueueGameCenterCallbackNoArgument("TriggerAchievementDescriptionCallback");
        });
    }
}
}

void GameCenterReportProgress(const std::string& identifier, double progress)
{
    // The test is for null, not for empty: after a load that returned no achievements, the next
    // report goes straight through the empty cache.
    if (g_State.achievementCache == nullptr)
        FillCacheThenReport(identifier, progress);
    else
        ReportThroughCache(identifier, progress);
}

void GameCenterLoadAchievementDescriptions() { GetGameServices().LoadDescriptions(&DescriptionsLoaded); }

void GameCenterLoadAchievements() { GetGameServices().LoadAchievements(&AchievementsLoaded); }

void GameCenterResetAllAchievements()
{
    GetGameServices().ResetAchievements(
        [](const GameServicesKit::Error& error) { QueueGameCenterCallback("TriggerResetAchievementCallback", Success(error)); });
}
