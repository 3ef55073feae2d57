// Internal calls of VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform: each converts its
// arguments and forwards to one operation of the game-services backend, which answers later
// through the managed receivers called by name.
#include "Runtime/Platform/GameCenterBackend.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// static void Internal_Authenticate() -> GameCenterBackend::Authenticate
void GameCenterPlatform_Internal_Authenticate() { GetGameCenterBackend().Authenticate(); }

// static bool Internal_Authenticated() -> GameCenterBackend::IsAuthenticated
ScriptingBool GameCenterPlatform_Internal_Authenticated() { return ToScriptingBool(GetGameCenterBackend().IsAuthenticated()); }

// static bool Internal_Underage() -> GameCenterBackend::IsUnderage
ScriptingBool GameCenterPlatform_Internal_Underage() { return ToScriptingBool(GetGameCenterBackend().IsUnderage()); }

// static string Internal_UserName() -> GameCenterBackend::GetUserName
MonoString* GameCenterPlatform_Internal_UserName() { return ScriptingStringResult(GetGameCenterBackend().GetUserName()); }

// static string Internal_UserID() -> GameCenterBackend::GetUserID
MonoString* GameCenterPlatform_Internal_UserID() { return ScriptingStringResult(GetGameCenterBackend().GetUserID()); }

// static Texture2D Internal_UserImage() -> GameCenterBackend::GetUserImage
MonoObject* GameCenterPlatform_Internal_UserImage() { return GetGameCenterBackend().GetUserImage(); }

// static void Internal_LoadFriends() -> GameCenterBackend::LoadFriends
void GameCenterPlatform_Internal_LoadFriends() { GetGameCenterBackend().LoadFriends(); }

// static void Internal_LoadUsers(string[] userIds) -> GameCenterLoadUsers, the IDs in array order
void GameCenterPlatform_Internal_LoadUsers(MonoArray* userIDs)
{
    // The returned backend is dropped, because the work is done by the free function
    // GameCenterLoadUsers; the line counts only for what reaching the backend does. It stands
    // ahead of the argument conversion, and the other void calls below that use free functions
    // keep the same order.
    GetGameCenterBackend();
    std::vector<std::string> ids;
    // The length is read once, before the loop. A zero length skips the loop, and the request
    // still goes out with an empty list.
    const uintptr_t count = GetScriptingArraySizeSafe(userIDs);
    // No element is skipped or merged, so ids[i] belongs to userIDs[i] and repeats are kept: an
    // array of "a", "b", "a" gives three entries in that order. mono_array_get needs an index
    // inside the array, which the bound on count ensures.
    for (uintptr_t i = 0; i < count; i++)
        ids.push_back(ScriptingStringArgument(mono_array_get(userIDs, MonoString*, i)));
    // ids is destroyed when this function returns. As the answer comes later, whatever the request
    // still needs by then must be its own copy.
    GameCenterLoadUsers(ids);
}

// static void Internal_ReportProgress(string id, double progress) -> GameCenterReportProgress
void GameCenterPlatform_Internal_ReportProgress(MonoString* identifier, double progress)
{
    // Called for its effect alone, as in LoadUsers, and before the identifier is converted.
    GetGameCenterBackend();
    // progress is passed on as the script gave it, with no rounding or clamping here: 150.0 is
    // handed over as 150.0. The converted identifier is a temporary that lives until the call
    // returns.
    GameCenterReportProgress(ScriptingStringArgument(identifier), progress);
}

// static void Internal_ReportScore(long score, string category) -> GameCenterReportScore
void GameCenterPlatform_Internal_ReportScore(int64_t score, MonoString* category)
{
    // The backend is reached first here too; the score itself goes through the free function.
    GetGameCenterBackend();
    // int64_t matches the managed long, so large scores keep all their bits; narrowing the
    // parameter would also break the match with the managed signature.
    GameCenterReportScore(score, ScriptingStringArgument(category));
}

// static void Internal_LoadAchievements() -> GameCenterLoadAchievements
void GameCenterPlatform_Internal_LoadAchievements()
{
    // There is no argument to convert and nothing to return; the achievements come back later
    // through a managed receiver.
    GetGameCenterBackend();
    GameCenterLoadAchievements();
}

// static void Internal_LoadAchievementDescriptions() -> GameCenterLoadAchievementDescriptions
void GameCenterPlatform_Internal_LoadAchievementDescriptions()
{
    // A separate request from LoadAchievements, with its own free function, so neither call starts
    // the other from here.
    GetGameCenterBackend();
    GameCenterLoadAchievementDescriptions();
}

// static void Internal_LoadScores(string category) -> GameCenterLoadScores
void GameCenterPlatform_Internal_LoadScores(MonoString* category)
{
    // Reached before the category string is converted, the same order as in ReportScore.
    GetGameCenterBackend();
    // Only the category is chosen by the script here. A rank range, player scope or time scope can
    // be given only through the GcLeaderboard calls.
    GameCenterLoadScores(ScriptingStringArgument(category));
}

// static void Internal_ShowAchievementsUI() -> GameCenterShowAchievementsUI
void GameCenterPlatform_Internal_ShowAchievementsUI()
{
    // The script gets no result from this call, so it cannot tell from the return whether a view
    // was opened.
    GetGameCenterBackend();
    GameCenterShowAchievementsUI();
}

// static void Internal_ShowLeaderboardUI() -> GameCenterShowLeaderboardUI
void GameCenterPlatform_Internal_ShowLeaderboardUI()
{
    // Takes no category, so the script cannot pick a leaderboard through this call.
    GetGameCenterBackend();
    GameCenterShowLeaderboardUI();
}

// static void Internal_ResetAllAchievements() -> GameCenterResetAllAchievements
void GameCenterPlatform_Internal_ResetAllAchievements()
{
    // Nothing is asked or confirmed at this level; the reset request goes out as soon as the
    // script calls.
    GetGameCenterBackend();
    GameCenterResetAllAchievements();
}

// static void Internal_ShowDefaultAchievementBanner(bool show) -> GameCenterSetShowDefaultAchievementBanner
void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(ScriptingBool show)
{
    GetGameCenterBackend();
    // ScriptingBool is a number, so the comparison turns every nonzero value into true: 0 gives
    // false, 1 and 2 both give true.
    GameCenterSetShowDefaultAchievementBanner(show != 0);
}
}

// The functions above are local to this file, so this table is how managed code reaches them. Each
// string is the managed namespace, class and method name and must match the managed declaration
// exactly. A misspelt name still compiles and shows up only when a script makes the call.
void RegisterGameCenterPlatformBindings(InternalCallList& calls)
{
    calls.Add<&GameCenterPlatform_Internal_Authenticate>(
        "VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate");
    // This name differs from the one before by its last letter alone. Swapping the two would tie a
    // managed method that expects a bool to a function that returns nothing.
    calls.Add<&GameCenterPlatform_Internal_Authenticated>(
        "VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated");
    calls.Add<&GameCenterPlatform_Internal_Underage>("VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage");
    calls.Add<&GameCenterPlatform_Internal_UserName>("VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName");
    calls.Add<&GameCenterPlatform_Internal_UserID>("VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID");
    calls.Add<&GameCenterPlatform_Internal_UserImage>("VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage");
    calls.Add<&GameCenterPlatform_Internal_LoadFriends>("VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends");
    calls.Add<&GameCenterPlatform_Internal_LoadUsers>("VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers");
    calls.Add<&GameCenterPlatform_Internal_ReportProgress>(
        "VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress");
    calls.Add<&GameCenterPlatform_Internal_ReportScore>("VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore");
    calls.Add<&GameCenterPlatform_Internal_LoadAchievements>(
        "VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements");
    calls.Add<&GameCenterPlatform_Internal_LoadAchievementDescriptions>(
        "VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions");
    calls.Add<&GameCenterPlatform_Internal_LoadScores>("VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores");
    calls.Add<&GameCenterPlatform_Internal_ShowAchievementsUI>(
        "VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI");
    calls.Add<&GameCenterPlatform_Internal_ShowLeaderboardUI>(
        "VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI");
    calls.Add<&GameCenterPlatform_Internal_ResetAllAchievements>(
        "VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements");
    calls.Add<&GameCenterPlatform_Internal_ShowDefaultAchievementBanner>(
        "VeltaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner");
}
