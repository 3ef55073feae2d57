// Native entry points of the fixtures: scene set-up and the frame's passes, which the managed
// API of this stage cannot reach yet.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

int& CountDestroyedBindingScopes()
{
    static int count = 0;
    return count;
}

namespace
{
// static Object Native.NewGameObject(string name): an active game object with a Transform
MonoObject* Native_NewGameObject(MonoString* name)
{
    return ObjectToScriptingObject(CreateGameObject(ScriptingStringToCpp(name).c_str(), "Transform", nullptr));
}

// static Object Native.NewChild(Object parent, string name): the same, below the parent's transform
MonoObject* Native_NewChild(MonoObject* parent, MonoString* name)
{
    Velta::GameObject* child = CreateGameObject(ScriptingStringToCpp(name).c_str(), "Transform", nullptr);
    Velta::GameObject* owner = ManagedReferenceTo<Velta::GameObject>(parent);
    if (owner != nullptr)
        child->QueryComponent<Transform>()->SetParent(owner->QueryComponent<Transform>());
    return ObjectToScriptingObject(child);
}

// static Object Native.GetTransform(Object gameObject)
MonoObject* Native_GetTransform(MonoObject* gameObject)
{
    Velta::GameObject* owner = ManagedReferenceTo<Velta::GameObject>(gameObject);
    return owner != nullptr ? ObjectToScriptingObject(owner->QueryComponent<Transform>()) : nullptr;
}

// static void Native.EndFrame(): the frame's delayed-call passes (delayed destruction among them)
void Native_EndFrame()
{
    GetDelayedCallManager().Update(1);
}

// static bool Native.IsLinked(Object wrapper): the wrapper's cached address is set
bool Native_IsLinked(MonoObject* wrapper)
{
    return wrapper != nullptr && GetScriptingObjectFields(wrapper).nativeObject != nullptr;
}

// static string Native.SkinnedBones(Object renderer): the bones' instance IDs joined by ","
MonoString* Native_SkinnedBones(MonoObject* renderer)
{
    std::string ids;
    if (SkinnedMeshRenderer* skinned = ManagedReferenceTo<SkinnedMeshRenderer>(renderer))
        for (const PPtr<Transform>& bone : skinned->GetBones())
            ids += (ids.empty() ? "" : ",") + std::to_string(bone.GetInstanceID());
    return ScriptingStringNew(ids.c_str());
}

// static Object Native.SkinnedMesh(Object renderer): the mesh m_Mesh refers to
MonoObject* Native_SkinnedMesh(MonoObject* renderer)
{
    SkinnedMeshRenderer* skinned = ManagedReferenceTo<SkinnedMeshRenderer>(renderer);
    return skinned != nullptr ? ObjectToScriptingObject(skinned->GetMesh()) : nullptr;
}

// Counts the scoped objects of binding bodies that were destroyed.
struct ScopeSentinel
{
    ~ScopeSentinel() { CountDestroyedBindingScopes()++; }
};

// static int TagTests.TagOf(string name) -> TagFromScriptingString, scheduled the binding way:
// a scoped object and the object-map lock are alive while the exception is scheduled.
int32_t TagTests_TagOf(MonoString* name)
{
    ScopeSentinel sentinel;
    std::string text = ScriptingStringToCpp(name);
    ObjectMapAutoLock lock;
    return TagFromScriptingString(name);
}

void RegisterSharedNatives()
{
    mono_add_internal_call("BindingTests.TagTests::TagOf", InternalCallTrampoline<&TagTests_TagOf>::Address());
    mono_add_internal_call("BindingTests.Native::NewGameObject", reinterpret_cast<const void*>(&Native_NewGameObject));
    mono_add_internal_call("BindingTests.Native::NewChild", reinterpret_cast<const void*>(&Native_NewChild));
    mono_add_internal_call("BindingTests.Native::GetTransform", reinterpret_cast<const void*>(&Native_GetTransform));
    mono_add_internal_call("BindingTests.Native::EndFrame", reinterpret_cast<const void*>(&Native_EndFrame));
    mono_add_internal_call("BindingTests.Native::IsLinked", reinterpret_cast<const void*>(&Native_IsLinked));
    mono_add_internal_call("BindingTests.Native::SkinnedBones", reinterpret_cast<const void*>(&Native_SkinnedBones));
    mono_add_internal_call("BindingTests.Native::SkinnedMesh", reinterpret_cast<const void*>(&Native_SkinnedMesh));
}

BindingTestNatives g_SharedNatives(&RegisterSharedNatives);
}
