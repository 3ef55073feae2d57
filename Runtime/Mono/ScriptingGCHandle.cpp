// GC handles through the installed backend; with none, every handle is 0.
#include "Runtime/Mono/ScriptingGCHandle.h"

namespace
{
// One file-level pointer to the installed backend serves every call here, and replacing it deletes
// nothing. Handles are plain numbers in which 0 means none, so a null object or a 0 handle is
// answered here with 0, null or no action and the backend never receives one.
ScriptingGCHandleBackend* g_Backend = nullptr;
}

void SetScriptingGCHandleBackend(ScriptingGCHandleBackend* backend) { g_Backend = backend; }
ScriptingGCHandleBackend* GetScriptingGCHandleBackend() { return g_Backend; }

uint32_t ScriptingGCHandleNewPinned(MonoObject* target)
{
    return g_Backend && target ? g_Backend->NewPinnedHandle(target) : 0;
}

uint32_t ScriptingGCHandleNewWeak(MonoObject* target)
{
    return g_Backend && target ? g_Backend->NewWeakHandle(target) : 0;
}

MonoObject* ScriptingGCHandleGetTarget(uint32_t handle)
{
    return g_Backend && handle ? g_Backend->GetHandleTarget(handle) : nullptr;
}

void ScriptingGCHandleFree(uint32_t handle)
{
    if (g_Backend && handle)
        g_Backend->FreeHandle(handle);
}

void ScriptingClearCachedNativePointer(MonoObject* wrapper)
{
    if (g_Backend && wrapper)
        g_Backend->ClearCachedNativePointer(wrapper);
}
