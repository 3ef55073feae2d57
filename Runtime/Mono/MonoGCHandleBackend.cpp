// The script runtime's implementation of the GC handle backend.
#include "Runtime/Mono/MonoGCHandleBackend.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingGCHandle.h"

namespace
{
class MonoGCHandleBackend : public ScriptingGCHandleBackend
{
public:
    uint32_t NewPinnedHandle(MonoObject* target) override { return target ? mono_gchandle_new(target, 1) : 0; }
    uint32_t NewWeakHandle(MonoObject* target) override { return target ? mono_gchandle_new_weakref(target, 1) : 0; }
    MonoObject* GetHandleTarget(uint32_t handle) override { return handle ? mono_gchandle_get_target(handle) : nullptr; }
    void FreeHandle(uint32_t handle) override
    {
        if (handle)
            mono_gchandle_free(handle);
    }
    void ClearCachedNativePointer(MonoObject* wrapper) override
    {
        if (wrapper == nullptr)
            return;
        // The wrapper's class derives from the engine's Object, which declares the field; it is
        // looked up by name on the declaring class so field order never matters here.
        MonoClass* klass = mono_object_get_class(wrapper);
        MonoClassField* field = nullptr;
        for (MonoClass* c = klass; c != nullptr && field == nullptr; c = mono_class_get_parent(c))
            field = mono_class_get_field_from_name(c, "m_NativeObject");
        if (field == nullptr)
            return;
        void* none = nullptr;
        mono_field_set_value(wrapper, field, &none);
    }
};

MonoGCHandleBackend g_Backend;
}

void InstallMonoGCHandleBackend() { SetScriptingGCHandleBackend(&g_Backend); }

void RemoveMonoGCHandleBackend()
{
    if (GetScriptingGCHandleBackend() == &g_Backend)
        SetScriptingGCHandleBackend(nullptr);
}
