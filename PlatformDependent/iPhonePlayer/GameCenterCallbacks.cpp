// The deferred queue is a static of this file, built before main, so that a thread can queue at
// any time; its mutex is recursive because a managed callback run under it may queue again.
#include "PlatformDependent/iPhonePlayer/GameCenterCallbacks.h"
#include <deque>
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// One deferred call. The name is held as a pointer and not copied, so its text must outlive the
// queue; a value of kGameCenterNoArgument marks a call without argument.
struct Entry
{
    const char* methodName;
    int32_t value;
};

struct CallbackQueue
{
    Mutex mutex;
    std::deque<Entry> entries;
};
CallbackQueue g_Queue;

GameCenterCallbackTarget g_DefaultTarget;
// Never null: SetGameCenterCallbackTarget puts the default back for null, so the getter can
// dereference it unchecked.
GameCenterCallbackTarget* g_Target = &g_DefaultTarget;

// Null while no scripting classes are active; CallStatic then drops the call silently.
MonoClass* PlatformClass()
{
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    return common != nullptr ? common->gameCenterPlatform : nullptr;
}

void CallStatic(const char* methodName, void** arguments)
{
    if (MonoClass* klass = PlatformClass())
        CallStaticMonoMethodByName(klass, methodName, arguments);
}
}

void GameCenterCallbackTarget::CallWithInt(const char* methodName, const int32_t* value)
{
    // The runtime takes an int argument by address, and the argument array needs a non-const
    // pointer, hence the local copy. For a null value the copy goes unused and no array is passed.
    int32_t copy = value != nullptr ? *value : 0;
    void* arguments[] = {&copy};
    CallStatic(methodName, value != nullptr ? arguments : nullptr);
}

void GameCenterCallbackTarget::CallWithObject(const char* methodName, MonoObject* object)
{
    void* arguments[] = {object};
    CallStatic(methodName, arguments);
}

void GameCenterCallbackTarget::CallWithArgumentAndIndex(const char* methodName, void* argument, int32_t index)
{
    // The index is a value and goes by its address; the argument is already a reference or an
    // address and goes as it is.
    void* arguments[] = {argument, &index};
    CallStatic(methodName, arguments);
}

GameCenterCallbackTarget& GetGameCenterCallbackTarget() { return *g_Target; }
void SetGameCenterCallbackTarget(GameCenterCallbackTarget* target) { g_Target = target != nullptr ? target : &g_DefaultTarget; }

void QueueGameCenterCallback(const char* methodName, int32_t value)
{
    Mutex::AutoLock lock(g_Queue.mutex);
    g_Queue.entries.push_back(Entry{methodName, value});
}

void QueueGameCenterCallbackNoArgument(const char* methodName) { QueueGameCenterCallback(methodName, kGameCenterNoArgument); }

void RunOneGameCenterCallback()
{
    // Held until the entry is removed, so another thread that queues meanwhile waits for the
    // managed call to return.
    Mutex::AutoLock lock(g_Queue.mutex);
    if (g_Queue.entries.empty())
        return;
    const Entry entry = g_Queue.entries.front();
    // An entry with a null name is removed without a call, but still uses up this run.
    if (entry.methodName != nullptr)
        GetGameCenterCallbackTarget().CallWithInt(entry.methodName, entry.value != kGameCenterNoArgument ? &entry.value : nullptr);
    // Entries the call queued went to the back; the front is still this one.
    g_Queue.entries.pop_front();
}

int GetQueuedGameCenterCallbackCount()
{
    Mutex::AutoLock lock(g_Queue.mutex);
    return static_cast<int>(g_Queue.entries.size());
}

