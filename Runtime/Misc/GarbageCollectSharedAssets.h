#pragma once
// The collection of unused assets (Resources.UnloadUnusedAssets) and what it asks of others.
#include <cstdint>
#include <vector>
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"

class Object;

// What the collection of unused assets needs from the script runtime and from the player
// settings. The default asks the running runtime for a full collection and calls the GUI's
// layout-cache reset when the engine assembly has it; the debug mode is the player settings'.
// The script component installs its answers for the disable calls and the re-created script
// instances (the default has none of either); tests install fakes.
class UnusedAssetCollectionInterface
{
public:
    virtual ~UnusedAssetCollectionInterface() {}
    // The player setting debugUnloadMode (0 without player settings): 0 quiet, 1 the overview,
    // 2 every root, dependency, managed reference and unloaded object as well.
    virtual int GetDebugUnloadMode();
    // "GUILayoutUtility.ClearCachedLayouts", when the engine assembly has it.
    virtual void ClearCachedLayouts();
    // A full collection of the managed heap (largest generation).
    virtual void CollectManagedHeap();
    // Runs the behaviour's disable methods before it is unloaded; false keeps it.
    virtual bool CallDisableMethods(Object& behaviour) { return true; }
    // A new managed instance for a script behaviour whose instance the runtime collected.
    virtual void CreateScriptInstance(Object& behaviour) {}
};

UnusedAssetCollectionInterface& GetUnusedAssetCollectionInterface();
// Null restores the default. The caller keeps ownership.
void SetUnusedAssetCollectionInterface(UnusedAssetCollectionInterface* implementation);

// The temporary marks of one collection run, kept in the objects' temporary flag bits.
enum GarbageCollectorMark
{
    kGCQueued = 1 << 0,       // reached and put on the work stack (or needs no scan)
    kGCUsed = 1 << 1,         // in use; its references have been followed
    kGCScriptLost = 1 << 2,   // a script behaviour whose managed instance was collected this run
    kGCScriptsOnly = 1 << 3,  // (debug runs) kept only because managed code references it
    kGCAllMarks = 0xF
};
int GetGarbageCollectorMarks(const Object& object);

// The mark phase: a work stack of objects whose references are still to be followed. As the
// remap functor it sees every instance ID the scanned object references and marks the live,
// unqueued ones.
class GarbageCollector : public GenerateIDFunctor
{
public:
    GarbageCollector(int debugUnloadMode = 0) : m_Current(nullptr), m_DebugUnloadMode(debugUnloadMode) {}
    ~GarbageCollector() override {}

    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) override;
    // Bulk data (meshes, textures, preload tables) is marked used without a scan.
    void Mark(Object& object);
    // Marks the roots, then follows references until the work stack is empty. With the shortcut
    // a scene game object and its transforms are marked without running their transfers.
    void MarkFromRoots(const std::vector<Object*>& roots, bool gameObjectShortcut);

private:
    std::vector<Object*> m_Stack;
    Object* m_Current;
    int m_DebugUnloadMode;
};

// Deletes every live object that is neither a root nor reachable from one (through engine
// references or the script runtime), then closes the files no longer needed. Main thread.
void CollectUnusedAssets();

// The script call's form: queued with the preload manager, it runs the collection as its
// main-thread part and is then done.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    virtual void RunOnLoadingThread() override {}
    virtual void FinishOnMainThread() override;
    virtual bool NeedsMainThreadFinish() override { return true; }
    virtual bool MustFinishImmediately() override { return false; }
};

// A new operation (priority 0, progress 0) queued with the preload manager; the caller holds
// one reference.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation();
