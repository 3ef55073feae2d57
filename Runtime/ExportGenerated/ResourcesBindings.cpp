// Internal calls of VeltaEngine.Resources: assets by path from the build's resources, every
// live object of a type, and the collection of unused assets as an operation.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/AsyncOperationExport.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// static Object Resources.Load(string path, Type type) -> the first entry of the lower-cased path
// that is of the type, or a game object with a component of the type; its dependencies loaded
MonoObject* Resources_Load(MonoString* path, MonoReflectionType* type)
{
    if (type == nullptr)
    {
        ScheduleNullException("(null)");
        return nullptr;
    }
    MonoClass* klass = GetClassFromTypeObject(type);
    ResourceManager* resources = GetResourceManager();
    if (klass == nullptr || resources == nullptr)
        return nullptr;
    const ResourceManager::Range range = resources->GetPathRange(ScriptingStringArgument(path));
    for (auto it = range.first; it != range.second; ++it)
    {
        Object* asset = it->second;
        MonoObject* managed = asset != nullptr ? ObjectToScriptingObject(asset) : nullptr;
        if (managed == nullptr)
            continue;
        MonoObject* result = nullptr;
        MonoClass* assetClass = mono_object_get_class(managed);
        if (assetClass == klass || mono_class_is_subclass_of(assetClass, klass, true))
            result = managed;
        else if (asset->IsDerivedFrom<Velta::GameObject>())
            result = GetComponentFromScripting(*static_cast<Velta::GameObject*>(asset), type);
        if (result != nullptr)
        {
            resources->PreloadDependencies(asset->GetInstanceID());
            return result;
        }
    }
    return nullptr;
}

// static Object[] Resources.FindObjectsOfTypeAll(Type type) -> FindObjectsOfTypeFromScripting,
// assets and hidden objects included
MonoArray* Resources_FindObjectsOfTypeAll(MonoReflectionType* type) { return FindObjectsOfTypeFromScripting(type, kFindAllObjects); }

// static AsyncOperation Resources.UnloadUnusedAssets() -> CreateUnloadUnusedAssetsOperation: the
// collection runs as the operation's main-thread part in a later preload step; the managed object
// takes over the caller's reference
MonoObject* Resources_UnloadUnusedAssets() { return CreateScriptingAsyncOperation(CreateUnloadUnusedAssetsOperation()); }

}

void RegisterResourcesBindings(InternalCallList& calls)
{
    calls.Add<&Resources_Load>("VeltaEngine.Resources::Load");
    calls.Add<&Resources_FindObjectsOfTypeAll>("VeltaEngine.Resources::FindObjectsOfTypeAll");
    calls.Add<&Resources_UnloadUnusedAssets>("VeltaEngine.Resources::UnloadUnusedAssets");
}
