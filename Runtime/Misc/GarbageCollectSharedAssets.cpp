// The collection of unused assets: marking from the roots, unloading what is unreached,
// and the operation scripts wait on.
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <map>
#include <string>
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The class IDs are matched exactly through GetClassID, except the script behaviour's: it goes
// through IsDerivedFrom, so classes below it count as well. kDontSaveHideFlag is a single bit
// tested with &, so an object may carry other hide flags beside it.
enum
{
    kGameObjectClassID = 1,
    kTransformClassID = 4,
    kMonoBehaviourClassID = 114,
    kAssetBundleClassID = 142,
    kDontSaveHideFlag = 4,
    // Remap walk of the collection: the unload-dependency pass.
    kGarbageCollectTransferFlags = 0x2002000
};

UnusedAssetCollectionInterface g_DefaultInterface;
// Never null: the setter puts the default back when it is given null, so the getter can
// dereference it unchecked.
UnusedAssetCollectionInterface* g_Interface = &g_DefaultInterface;

// With a combined mask this is true as soon as one of the bits is set, not only when all are.
inline bool HasMark(const Object& object, int mark) { return (object.GetTemporaryFlags() & mark) != 0; }
inline void AddMarks(Object& object, int marks) { object.SetTemporaryFlags(object.GetTemporaryFlags() | marks); }
// Only the four mark bits are dropped; other users' temporary flags survive. Flags of 0x13, for
// example, become 0x10.
inline void ClearMarks(Object& object) { object.SetTemporaryFlags(object.GetTemporaryFlags() & ~kGCAllMarks); }
inline bool IsScriptBehaviour(const Object& object) { return object.IsDerivedFrom(kMonoBehaviourClassID); }
inline bool HasScriptWrapper(const Object& object) { return object.GetScriptingGCHandle() != 0 || object.GetCachedScriptingObject() != nullptr; }
inline bool IsUsed(const Object& object) { return HasMark(object, kGCUsed); }

// The list is a snapshot of raw pointers. Any deletion can leave some of them dangling, so it has
// to be taken again before it is used after one.
void LiveObjects(std::vector<Object*>& objects)
{
    objects.clear();
    Object::FindObjectsOfType(Object::GetClassIDStatic(), &objects, true);
}

int CountLiveObjects() { return Object::FindAllDerivedObjects(Object::GetClassIDStatic(), nullptr, false); }

void PrintUnloading(Object& object) { PrintConsole("Unloading %s (%s)\n", object.GetName(), object.GetClassName()); }

bool IsBuiltinResourcesFile(const std::string& path)
{
    // The player's persistent manager keeps paths in the form first inserted and compares them
    // without letter case.
    return StrICmp(path.c_str(), "library/velta editor resources") == 0 || StrICmp(path.c_str(), "library/velta default resources") == 0;
}

// Sorts each live object into exactly one group, the first that fits: builtin, DontSave,
// persistent asset, scene object. It reads the marks the run has left on the objects, so it has to
// come after marking and before the next run clears them.
void PrintOverview()
{
    int assets = 0, managedOnly = 0, nativeOnly = 0, both = 0, sceneObjects = 0, builtins = 0, dontSave = 0;
    std::map<int32_t, int> classCounts;
    PersistentManager* manager = GetPersistentManagerPtr();
    std::vector<Object*> objects;
    LiveObjects(objects);
    for (Object* object : objects)
    {
        if (manager != nullptr && IsBuiltinResourcesFile(manager->GetPathNameOfInstanceID(object->GetInstanceID())))
        {
            // Leaving here keeps builtin resources out of the class dump too, so the class counts
            // add up to the other three groups only.
            builtins++;
            continue;
        }
        classCounts[object->GetClassID()]++;
        if ((object->GetHideFlags() & kDontSaveHideFlag) != 0)
            dontSave++;
        else if (object->IsPersistent())
        {
            assets++;
            // Without a wrapper only the engine can hold the asset. With one, the scripts-only
            // mark tells whether the engine reached it too; that mark is set only in debug runs,
            // the same runs that print this overview.
            if (!HasScriptWrapper(*object))
                nativeOnly++;
            else if (HasMark(*object, kGCScriptsOnly))
                managedOnly++;
            else
                both++;
        }
        else
            sceneObjects++;
    }
    PrintConsole("\n\nDumping class types:\n");
    for (const auto& entry : classCounts)
        if (entry.second > 0)
            PrintConsole("\tClass: %s Count: %d\n", ClassIDToString(entry.first), entry.second);
    PrintConsole("\n\n --- Resources.UnloadUnusedAssets overview\n");
    PrintConsole("Assets: %d (In memory because a script or component references it)\n", assets);
    PrintConsole("\tReferenced by Managed: %d C++: %d Both: %d\n", managedOnly, nativeOnly, both);
    PrintConsole("Scene Objects: %d (Does it increase? User probably called DontDestroyOnLoad) \n", sceneObjects);
    PrintConsole("Builtin resources: %d (Referenced by scene objects, they are never unloaded by design. Maximum 2-3 mb)\n", builtins);
    PrintConsole("Objects with HideFlags.DontSave: %d\n", dontSave);
}
}

int UnusedAssetCollectionInterface::GetDebugUnloadMode()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->debugUnloadMode : 0;
}

void UnusedAssetCollectionInterface::ClearCachedLayouts()
{
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr || !IsMonoRuntimeInitialized())
        return;
    if (MonoMethod* method = manager->GetCommonClasses().clearCachedLayouts)
        CallStaticMonoMethod(method, nullptr);
}

void UnusedAssetCollectionInterface::CollectManagedHeap()
{
    if (IsMonoRuntimeInitialized())
        mono_gc_collect(mono_gc_max_generation());
}

UnusedAssetCollectionInterface& GetUnusedAssetCollectionInterface() { return *g_Interface; }

void SetUnusedAssetCollectionInterface(UnusedAssetCollectionInterface* implementation)
{
    g_Interface = implementation != nullptr ? implementation : &g_DefaultInterface;
}

int GetGarbageCollectorMarks(const Object& object) { return object.GetTemporaryFlags() & kGCAllMarks; }

// Does not check whether the object is already queued; callers test kGCQueued first, or it would
// be scanned twice. An ordinary object becomes used only once MarkFromRoots has popped and scanned
// it, while bulk data is finished here and never enters the stack.
void GarbageCollector::Mark(Object& object)
{
    if (object.IsBulkDataAsset())
    {
        AddMarks(object, kGCQueued | kGCUsed);
        return;
    }
    AddMarks(object, kGCQueued);
    m_Stack.push_back(&object);
}

// Called back by the remap transfer for the references of the object being scanned. The ID is
// returned unchanged, so the walk marks what it meets without altering any reference.
SInt32 GarbageCollector::GenerateInstanceID(SInt32 instanceID, UInt32)
{
    if (instanceID == 0)
        return instanceID;
    // Only what is in memory counts: nothing is loaded to be marked.
    Object* object = LookupObjectByInstanceID(instanceID);
    // The queued test ends cycles: if A refers to B and B back to A, scanning A pushes B, and
    // scanning B finds A already queued and pushes nothing.
    if (object != nullptr && !HasMark(*object, kGCQueued))
        Mark(*object);
    return instanceID;
}

// Also drains whatever Mark pushed beforehand, so a call with no roots continues an earlier
// marking.
void GarbageCollector::MarkFromRoots(const std::vector<Object*>& roots, bool gameObjectShortcut)
{
    for (Object* root : roots)
    {
        if (root == nullptr)
            continue;
        if (m_DebugUnloadMode > 1)
            PrintConsole("Root %s %s\n", root->GetClassName(), root->GetName());
        // Null for every root that is not a game object, and for all roots without the shortcut;
        // those are scanned like any other object.
        Velta::GameObject* gameObject = gameObjectShortcut ? ObjectCast<Velta::GameObject>(root) : nullptr;
        if (gameObject != nullptr && !gameObject->IsPersistent())
        {
            // The loop below stands in for the game object's transfer by visiting its components
            // directly.
            AddMarks(*gameObject, kGCQueued | kGCUsed);
            for (int i = 0; i < gameObject->GetComponentCount(); i++)
            {
                Velta::Component* component = gameObject->GetComponentAtIndex(i);
                if (component == nullptr || HasMark(*component, kGCQueued))
                    continue;
                // A transform's own references are not followed. Parents and children are not lost
                // by this, since CollectUnusedAssets makes every scene game object a root and each
                // marks its own transform.
                if (component->GetClassID() == kTransformClassID)
                    AddMarks(*component, kGCQueued | kGCUsed);
                else
                    Mark(*component);
            }
        }
        else if (!HasMark(*root, kGCQueued))
            Mark(*root);
    }

    PPtrRemapTransfer transfer(kGarbageCollectTransferFlags, false);
    transfer.SetGenerateIDFunctor(this);
    while (!m_Stack.empty())
    {
        Object* object = m_Stack.back();
        // Popped before the scan, because the transfer pushes newly found objects onto this same
        // stack.
        m_Stack.pop_back();
        if (object == nullptr)
            continue;
        if (m_DebugUnloadMode > 1)
            PrintConsole("Dependency %s %s\n", object->GetClassName(), object->GetName());
        m_Current = object;
        object->VirtualTransferRemap(transfer);
        AddMarks(*object, kGCQueued | kGCUsed);
    }
    m_Current = nullptr;
}

// Runs in a fixed order: mark from the engine's roots, let the managed collector decide about the
// remaining wrappers, mark again from what scripts still hold, then delete under both locks.
// Deleting before the second marking would destroy objects that only managed code references.
void CollectUnusedAssets()
{
    UnusedAssetCollectionInterface& scripting = GetUnusedAssetCollectionInterface();
    const int debugUnloadMode = scripting.GetDebugUnloadMode();
    const double start = GetMonotonicTime();
    scripting.ClearCachedLayouts();
    const int countBefore = CountLiveObjects();

    std::vector<Object*> objects, roots, withWrapper;
    std::vector<Velta::GameObject*> gameObjects;
    LiveObjects(objects);
    for (Object* object : objects)
    {
        // Marks stay on the objects after a run, so they have to be cleared before anything is
        // marked in this one.
        ClearMarks(*object);
        if (HasScriptWrapper(*object))
            withWrapper.push_back(object);
        const int32_t classID = object->GetClassID();
        const bool dontSave = (object->GetHideFlags() & kDontSaveHideFlag) != 0;
        if (classID == kGameObjectClassID)
        {
            gameObjects.push_back(static_cast<Velta::GameObject*>(object));
            // Scene game objects are all roots. A persistent one, such as a prefab, has to be
            // reached from elsewhere unless it carries DontSave.
            if (!object->IsPersistent() || dontSave)
                roots.push_back(object);
        }
        else if (classID == kAssetBundleClassID || dontSave)
            roots.push_back(object);
    }
    // Empty slots are skipped. A manager that is already in the list does no harm, as marking
    // passes over queued roots.
    for (int slot = 0; slot < kManagerCount; slot++)
        if (GameManager* manager = GetManagerFromContext(slot))
            roots.push_back(manager);

    GarbageCollector collector(debugUnloadMode);
    collector.MarkFromRoots(roots, true);

    // Managed code may still reach objects the engine no longer does: let the runtime decide
    // which wrappers survive.
    for (Object* object : withWrapper)
        if (!(IsScriptBehaviour(*object) && IsUsed(*object)))
            object->MakeScriptWrapperWeak();
    // Has to run between weakening and strengthening: a wrapper still weak here survives only if
    // managed code references it. Used script behaviours kept their strong wrappers and cannot
    // lose their instance.
    scripting.CollectManagedHeap();
    for (Object* object : withWrapper)
    {
        // The same condition as in the weakening loop, so exactly the wrappers made weak there are
        // handled here.
        if (IsScriptBehaviour(*object) && IsUsed(*object))
            continue;
        if (object->MakeScriptWrapperStrong())
        {
            if (debugUnloadMode > 1)
                PrintConsole("Mono references %s (%s)", object->GetName(), object->GetClassName());
            // Tested before Mark below, which would set bulk data to used at once and hide that
            // the engine had not reached it.
            if (debugUnloadMode > 0 && !IsUsed(*object))
                AddMarks(*object, kGCScriptsOnly);
            if (!HasMark(*object, kGCQueued))
                collector.Mark(*object);
        }
        // The instance is gone, but the behaviour may still be needed. The marking below and its
        // game object decide whether it is reloaded or unloaded.
        if (IsScriptBehaviour(*object) && !HasScriptWrapper(*object))
            AddMarks(*object, kGCScriptLost);
    }
    // No new roots: this follows the references of the objects the loop above pushed.
    collector.MarkFromRoots(std::vector<Object*>(), false);

    // The loading mutex first, then the map's: the order every loading path takes them in, so
    // that the re-reads and the file closing below cannot deadlock with the loading thread.
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent != nullptr)
        persistent->Lock();
    LockObjectMap();

    // Comes before the list is taken again, because these deletions invalidate pointers in the old
    // one. A game object still unused in the new list is reported as an error instead of being
    // unloaded.
    for (Velta::GameObject* gameObject : gameObjects)
        if (!IsUsed(*gameObject))
            DeleteComponentsOfGameObject(*gameObject);

    // Instance IDs are kept instead of pointers, since deleting one object or running its disable
    // methods may destroy others in the lists. Each ID is looked up again before use.
    std::vector<int32_t> behavioursToUnload, behavioursToReload, objectsToUnload;
    LiveObjects(objects);
    for (Object* object : objects)
    {
        if (IsScriptBehaviour(*object))
        {
            Velta::GameObject* gameObject = static_cast<Velta::Component*>(object)->GetGameObjectPtr();
            if (gameObject == nullptr && !IsUsed(*object))
                behavioursToUnload.push_back(object->GetInstanceID());
            else if (HasMark(*object, kGCScriptLost))
            {
                // The new instance has to exist before the re-read further down restores the
                // behaviour's data from its file.
                if (gameObject != nullptr)
                    scripting.CreateScriptInstance(*object);
                behavioursToReload.push_back(object->GetInstanceID());
            }
        }
        else if (!IsUsed(*object))
        {
            if (object->GetClassID() == kGameObjectClassID)
                ErrorString("Marking game object for unloading BUG");
            else
                objectsToUnload.push_back(object->GetInstanceID());
        }
    }

    for (int32_t instanceID : behavioursToUnload)
    {
        Object* behaviour = LookupObjectByInstanceID(instanceID);
        if (behaviour == nullptr)
            continue;
        if (debugUnloadMode > 1)
            PrintUnloading(*behaviour);
        if (scripting.CallDisableMethods(*behaviour))
            DeleteObject(behaviour);
    }
    for (int32_t instanceID : behavioursToReload)
    {
        Object* behaviour = LookupObjectByInstanceID(instanceID);
        if (behaviour == nullptr)
            behaviour = LoadPersistentObject(instanceID);
        if (behaviour == nullptr)
            continue;
        Velta::Component* component = ObjectCast<Velta::Component>(behaviour);
        // A behaviour on a game object is kept and read again. One without a game object got here
        // because it is used but lost its instance, and it is deleted.
        if (component != nullptr && component->GetGameObjectPtr() != nullptr)
        {
            if (persistent != nullptr)
                persistent->RereadObjectFromFile(behaviour);
        }
        else
            DeleteObject(behaviour);
    }
    for (int32_t instanceID : objectsToUnload)
    {
        Object* object = LookupObjectByInstanceID(instanceID);
        // Disable methods and re-reads have run since the list was made, so use and DontSave are
        // checked once more.
        if (object == nullptr || IsUsed(*object) || (object->GetHideFlags() & kDontSaveHideFlag) != 0)
            continue;
        if (debugUnloadMode > 1)
            PrintUnloading(*object);
        DeleteObject(object);
    }

    if (debugUnloadMode > 0)
        PrintOverview();
    const int countAfter = CountLiveObjects();
    // Still under both locks and after the re-reads, which may need the files this closes.
    if (persistent != nullptr)
        persistent->UnloadUnusedStreams();
    UnlockObjectMap();
    if (persistent != nullptr)
        persistent->Unlock();
#if defined(__GLIBC__)
    // What the unloaded assets held is free now, but the C heap keeps freed pages for reuse:
    // after a level is left they would stay resident, more of them the more the level's
    // allocations were spread over the heap. They go back to the system here.
    malloc_trim(0);
#endif

    const double elapsedMs = (GetMonotonicTime() - start) * 1000.0;
    // The first number is the net change in live objects, not a count of deletions: 1200 before
    // and 1150 after prints 50, even if something was loaded in between.
    PrintConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d. Operation took %f ms.\n", countBefore - countAfter,
                 countAfter, elapsedMs);
}

void UnloadUnusedAssetsOperation::FinishOnMainThread()
{
    CollectUnusedAssets();
    // Progress is stored before the done flag, so whoever sees the operation done also reads a
    // progress of 1.
    m_Progress.store(1.0f);
    m_IsDone.store(true);
}

// Nothing is collected here. The collection runs later, when the preload manager calls
// FinishOnMainThread.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation()
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation();
    if (operation == nullptr)
        return nullptr;
    GetPreloadManager().AddOperation(operation);
    return operation;
}
