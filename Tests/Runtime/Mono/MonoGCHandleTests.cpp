// Pinned and weak GC handles and the wrapper's cached pointer, over the real runtime.
#include <gtest/gtest.h>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

namespace
{
MonoClassField* CachedPtrField(MonoClass* objectClass) { return mono_class_get_field_from_name(objectClass, "m_NativeObject"); }
}

TEST(MonoGCHandles, PinnedWeakAndTheWrapperCachedPointer)
{
    ASSERT_TRUE(IsMonoRuntimeInitialized());
    ASSERT_NE(nullptr, GetScriptingGCHandleBackend());
    MonoClass* objectClass = TestTables().GetEngineClass("Object");
    ASSERT_NE(nullptr, objectClass);

    MonoObject* wrapper = mono_object_new(mono_domain_get(), objectClass);
    uint32_t pinned = ScriptingGCHandleNewPinned(wrapper);
    ASSERT_NE(0u, pinned);
    EXPECT_EQ(wrapper, ScriptingGCHandleGetTarget(pinned));

    void* fake = reinterpret_cast<void*>(0x1234);
    mono_field_set_value(wrapper, CachedPtrField(objectClass), &fake);
    ScriptingClearCachedNativePointer(wrapper);
    void* cached = fake;
    mono_field_get_value(wrapper, CachedPtrField(objectClass), &cached);
    EXPECT_EQ(nullptr, cached);

    // Native stacks are scanned conservatively, so collection of the target cannot be forced
    // here; the weak handle reads the same target while it lives.
    uint32_t weak = ScriptingGCHandleNewWeak(wrapper);
    ASSERT_NE(0u, weak);
    EXPECT_NE(pinned, weak);
    EXPECT_EQ(wrapper, ScriptingGCHandleGetTarget(weak));
    ScriptingGCHandleFree(pinned);
    ScriptingGCHandleFree(weak);
    EXPECT_EQ(nullptr, ScriptingGCHandleGetTarget(0));
}
