#pragma once
// Implemented by PlatformDependent/iPhonePlayer/GameCenterBackend.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Mono/MonoTypes.h"

namespace GameServicesKit
{
class Simulator;
}

// The game-services backend: the engine's side of the managed GameCenterPlatform, over the
// game-services kit. Requests are made on the main thread; the kit's answers come back on the
// main thread in RunGameServicesCompletions (the run-loop slice before each frame), which makes
// the "immediate" managed calls there and queues the deferred ones (GameCenterCallbacks.h), so an
// immediate call always runs ahead of the deferred entry of the same answer.
class GameCenterBackend
{
public:
    // Support is decided here: the kit reports the services and the system is at least "4.1";
    // otherwise "Warning, GameCenter is not supported on this device\n" is printed.
    GameCenterBackend();
    ~GameCenterBackend();
    GameCenterBackend(const GameCenterBackend&) = delete;
    GameCenterBackend& operator=(const GameCenterBackend&) = delete;

    bool IsSupported() const { return m_Supported; }
    // Unsupported: immediate ("AuthenticateCallbackWrapper", 0); already signed in: immediate
    // with 1; else the kit is asked and the answer queues the callback.
    void Authenticate();
    bool IsAuthenticated();
    bool IsUnderage();
    // Empty when unsupported or when the services give none.
    std::string GetUserName();
    std::string GetUserID();
    // The local player's photo as a managed texture: the one stored by the last sign-in when
    // signed in, else a new placeholder, which is stored.
    MonoObject* GetUserImage();
    // Held through a handle of the collector, which moves objects.
    void SetUserImage(MonoObject* texture);
    // Not signed in: "Must authenticate first\n" and immediate ("FriendsCallbackWrapper", 0).
    // Else the friends' profiles: immediate "ClearFriends" and one "SetFriends" each, their
    // photos from system 5.0 on ("SetFriendImage"), then ("TriggerFriendsCallbackWrapper", 1)
    // queued after the last photo (at once below 5.0, each record holding a placeholder); 0
    // when the friend list could not be had.
    void LoadFriends();

private:
    bool m_Supported;
    uint32_t m_UserImage;   // a collector handle, 0 for none
};

// The instance, created on first use and kept to the end of the process; DestroyGameCenterBackend
// ends it (tests, while the script runtime still runs).
GameCenterBackend& GetGameCenterBackend();
void DestroyGameCenterBackend();

// The profiles of the given players, as LoadFriends with "ClearUsers", "SetUser",
// "SetUserImage" and "TriggerUsersCallbackWrapper" without argument.
void GameCenterLoadUsers(const std::vector<std::string>& playerIDs);
// Score report: the answer queues ("ScoreCallbackWrapper", 1 or 0).
void GameCenterReportScore(int64_t score, const std::string& category);
// Progress report through the achievement cache (filled from the services on first use).
void GameCenterReportProgress(const std::string& identifier, double progress);
// The answer replaces the achievement cache and calls "AchievementCallbackWrapper" at once with
// an array of GcAchievementData (empty after a failure).
void GameCenterLoadAchievements();
// Immediate "ClearAchievementDescriptions" with the count and one "SetAchievementDescription"
// each; "TriggerAchievementDescriptionCallback" is queued after the last image answer, failed
// ones included (at once for none). A failed load queues the clear with 0 and the trigger.
void GameCenterLoadAchievementDescriptions();
// Asks for rank 1 to 1 of all players, all time; the answer calls "ScoreLoaderCallbackWrapper" at
// once with an array of GcScoreData (empty after a failure).
void GameCenterLoadScores(const std::string& category);
// The answer queues ("TriggerResetAchievementCallback", 1 or 0); the cache keeps its values.
void GameCenterResetAllAchievements();
void GameCenterSetShowDefaultAchievementBanner(bool show);
// The services' own screens, shown over the player until the player closes them.
void GameCenterShowLeaderboardUI();
void GameCenterShowAchievementsUI();
bool GameCenterShowsDefaultAchievementBanner();

// The native side of one managed GcLeaderboard: its score query and its owner, the managed
// leaderboard that receives the results ("SetScores", "SetLocalScore" or the line "No local
// player score found\n", "SetMaxRange", "SetTitle", then ("LeaderboardCallbackWrapper", 1)
// queued; 0 after a failure). The owner is held through a strong collector handle only while
// a load runs. Shared with the pending load, so that a holder released meanwhile is freed when
// the load ends.
class GcLeaderboardHolder : public std::enable_shared_from_this<GcLeaderboardHolder>
{
public:
    ~GcLeaderboardHolder();
    void CreateLeaderboard();
    void CreateLeaderboardForUsers(const std::vector<std::string>& playerIDs);
    void SetOwner(MonoObject* owner);
    void LoadScores(const std::string& category, int32_t from, int32_t count, int32_t playerScope, int32_t timeScope);
    bool IsLoading() const { return m_Loading; }
    // Gives up the query; an answer still to come reaches no receiver.
    void Release();

private:
    std::vector<std::string> m_PlayerIDs;
    MonoObject* m_PendingOwner = nullptr;   // between SetOwner and LoadScores only
    uint32_t m_Owner = 0;                   // collector handle while loading
    bool m_Loading = false;
    bool m_Released = false;
    friend struct LeaderboardAnswer;
};

// Main thread: runs the kit's finished answers in order; returns how many ran.
int RunGameServicesCompletions();

// The kit the backend talks to: by default one over "<home>/Library/GameServices" made on first
// use. Tests install their own (null restores the default); the caller keeps ownership.
GameServicesKit::Simulator& GetGameServices();
void SetGameServices(GameServicesKit::Simulator* simulator);
