#pragma once
// Pinned and weak handles to managed objects, behind a backend the script runtime installs.
#include <cstdint>

// The script runtime's managed objects, opaque to native code (the runtime's own declaration).
typedef struct _MonoObject MonoObject;

// Garbage-collector handles keep script wrappers alive from native memory: the collector moves
// objects, so native code never holds a managed address without a handle. The scripting bridge
// installs the runtime's backend at start-up; until then no handle can be made and every call
// below does nothing (tests install a fake).
class ScriptingGCHandleBackend
{
public:
    virtual ~ScriptingGCHandleBackend() {}
    // A strong handle that also pins the target. 0 on failure.
    virtual uint32_t NewPinnedHandle(MonoObject* target) = 0;
    // A weak handle that keeps tracking the target through resurrection. 0 on failure.
    virtual uint32_t NewWeakHandle(MonoObject* target) = 0;
    // The target, or null once a weak handle's target was collected.
    virtual MonoObject* GetHandleTarget(uint32_t handle) = 0;
    virtual void FreeHandle(uint32_t handle) = 0;
    // Clears the native-object pointer a wrapper caches, so that it no longer reaches the engine
    // object without looking its instance ID up.
    virtual void ClearCachedNativePointer(MonoObject* wrapper) = 0;
};

void SetScriptingGCHandleBackend(ScriptingGCHandleBackend* backend);
ScriptingGCHandleBackend* GetScriptingGCHandleBackend();

uint32_t ScriptingGCHandleNewPinned(MonoObject* target);
uint32_t ScriptingGCHandleNewWeak(MonoObject* target);
MonoObject* ScriptingGCHandleGetTarget(uint32_t handle);
void ScriptingGCHandleFree(uint32_t handle);
void ScriptingClearCachedNativePointer(MonoObject* wrapper);
