// Internal calls of VeltaEngine.SocialPlatforms.GameCenter.GcLeaderboard, a pointer-holding
// managed object whose native-pointer field holds its GcLeaderboardHolder (shared with the load
// that may still run, so the field holds a pointer to the sharing handle).
#include <memory>
#include "Runtime/Platform/GameCenterBackend.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/FinalizerReleaseQueue.h"
#include "Runtime/Threads/Thread.h"

namespace
{
typedef std::shared_ptr<GcLeaderboardHolder> HolderHandle;

// The first instance field, after the object header of two pointers.
HolderHandle** HolderField(MonoObject* self) { return reinterpret_cast<HolderHandle**>(reinterpret_cast<char*>(self) + sizeof(void*) * 2); }

void FreeHolder(void* handle)
{
    HolderHandle* holder = static_cast<HolderHandle*>(handle);
    (*holder)->Release();
    delete holder;
}

// A new holder in self's field; a holder there before is released (its load, if any, still ends).
GcLeaderboardHolder& NewHolder(MonoObject* self)
{
    if (HolderHandle* old = *HolderField(self))
        FreeHolder(old);
    HolderHandle* holder = new HolderHandle(std::make_shared<GcLeaderboardHolder>());
    *HolderField(self) = holder;
    return **holder;
}

// void Internal_LoadScores(string category, int from, int count, int playerScope, int timeScope)
// -> a new holder: CreateLeaderboard, SetOwner(self), LoadScores
void GcLeaderboard_Internal_LoadScores(MonoObject* self, MonoString* category, int32_t from, int32_t count, int32_t playerScope,
                                       int32_t timeScope)
{
    GetGameCenterBackend();
    GcLeaderboardHolder& holder = NewHolder(self);
    holder.CreateLeaderboard();
    holder.SetOwner(self);
    holder.LoadScores(ScriptingStringArgument(category), from, count, playerScope, timeScope);
}

// void Internal_LoadScoresWithUsers(string category, int timeScope, string[] userIDs) -> a new
// holder for those players: ranks 1 to 10, player scope 0
void GcLeaderboard_Internal_LoadScoresWithUsers(MonoObject* self, MonoString* category, int32_t timeScope, MonoArray* userIDs)
{
    GetGameCenterBackend();
    std::vector<std::string> ids;
    const uintptr_t length = GetScriptingArraySizeSafe(userIDs);
    for (uintptr_t i = 0; i < length; i++)
        ids.push_back(ScriptingStringArgument(mono_array_get(userIDs, MonoString*, i)));
    GcLeaderboardHolder& holder = NewHolder(self);
    holder.CreateLeaderboardForUsers(ids);
    holder.SetOwner(self);
    holder.LoadScores(ScriptingStringArgument(category), 1, 10, 0, timeScope);
}

// bool Loading() -> GcLeaderboardHolder::IsLoading, false without a holder
ScriptingBool GcLeaderboard_Loading(MonoObject* self)
{
    HolderHandle* holder = *HolderField(self);
    return ToScriptingBool(holder != nullptr && (*holder)->IsLoading());
}

// void Dispose() (also from the finalizer) -> the holder released and freed, the field cleared;
// from the finalizer's thread the freeing waits for the main thread
void GcLeaderboard_Dispose(MonoObject* self)
{
    HolderHandle* holder = *HolderField(self);
    *HolderField(self) = nullptr;
    if (holder == nullptr)
        return;
    if (Thread::CurrentThreadIsMainThread())
        FreeHolder(holder);
    else
        ReleaseFromFinalizer(&FreeHolder, holder);
}
}

void RegisterGcLeaderboardBindings(InternalCallList& calls)
{
    calls.Add<&GcLeaderboard_Internal_LoadScores>("VeltaEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores");
    calls.Add<&GcLeaderboard_Internal_LoadScoresWithUsers>(
        "VeltaEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers");
    calls.Add<&GcLeaderboard_Loading>("VeltaEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading");
    calls.Add<&GcLeaderboard_Dispose>("VeltaEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose");
}
