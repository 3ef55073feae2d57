// The collection of unused assets: roots, managed references, prefabs, heap returned.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/Misc/UnusedAssetTestSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
// Runs CollectUnusedAssets over small hand-built object graphs and checks which objects survive,
// what is printed and whether freed heap memory goes back to the system. The fixture installs a
// fake service object that counts layout clears and passes managed collections on to a fake
// managed heap, so a test can choose the debug mode beforehand and read the counters afterwards.
// Objects are recorded by instance ID because a collection may destroy them in the middle of a
// test. A pointer to a dropped object must not be read after the collection; its ID is looked up
// instead.
class FakeCollectionServices : public UnusedAssetCollectionInterface
{
public:
    explicit FakeCollectionServices(FakeManagedHeap& heap) : m_Heap(heap) {}
    int GetDebugUnloadMode() override { return debugMode; }
    void ClearCachedLayouts() override { layoutClears++; }
    void CollectManagedHeap() override { m_Heap.Collect(); }

    int debugMode = 0;
    int layoutClears = 0;

private:
    FakeManagedHeap& m_Heap;
};

class UnusedAssetCollectionTest : public ::testing::Test
{
protected:
    UnusedAssetCollectionTest() : m_Services(m_Heap) {}

    void SetUp() override
    {
        EnsureUnusedAssetTestClasses();
        SetUnusedAssetCollectionInterface(&m_Services);
    }
    // The service pointer and the manager slot are cleared first, so neither still refers to test
    // objects while these are destroyed. Game objects go in the first pass together with their
    // hierarchy, the remaining objects in the second. Both passes look each ID up again and skip
    // those that no longer resolve, since the collection or the first pass may have destroyed
    // them.
    void TearDown() override
    {
        SetUnusedAssetCollectionInterface(nullptr);
        SetManagerInContext(kResourceManagerSlot, nullptr);
        for (int32_t id : m_Created)
            if (Velta::GameObject* go = ObjectCast<Velta::GameObject>(LookupObjectByInstanceID(id)))
                DestroyGameObjectHierarchy(*go);
        for (int32_t id : m_Created)
            if (Object* object = LookupObjectByInstanceID(id))
                DestroySingleObject(object);
    }

    // Stores the ID in creation order and hands the object back with its own type, so it can wrap
    // a creation call. A test may index m_Created, so adding a tracked object earlier in that test
    // shifts the positions.
    template<class T> T* Track(T* object)
    {
        m_Created.push_back(object->GetInstanceID());
        return object;
    }
    // The references must exist already, so a chain is built from its far end: first the asset
    // referred to, then its holder.
    GCTestAsset* NewAsset(const char* name, std::vector<Object*> references = {})
    {
        GCTestAsset* asset = Track(static_cast<GCTestAsset*>(ProduceObject(211, 0, kMemBaseObject, kCreateObjectDefault)));
        asset->SetName(name);
        for (Object* r : references)
            asset->m_References.push_back(PPtr<Object>(r));
        return asset;
    }
    // Makes a non-persistent game object whose second component holds the references; the
    // Transform takes index 0 and the referencer index 1. Only the game object is tracked, as the
    // component is torn down with the hierarchy.
    Velta::GameObject* NewSceneObject(const char* name, std::vector<Object*> references)
    {
        Velta::GameObject* go = Track(CreateGameObject(name, "Transform", nullptr));
        std::string error;
        GCTestReferencer* referencer = static_cast<GCTestReferencer*>(AddComponent(*go, 210, nullptr, &error));
        EXPECT_NE(referencer, nullptr) << error;
        for (Object* r : references)
            referencer->m_References.push_back(PPtr<Object>(r));
        return go;
    }
    static bool IsLive(int32_t id) { return LookupObjectByInstanceID(id) != nullptr; }

    // Must stay declared above m_Services: members are constructed in declaration order, and the
    // services keep a reference to this heap.
    FakeManagedHeap m_Heap;
    FakeCollectionServices m_Services;
    std::vector<int32_t> m_Created;
};

TEST_F(UnusedAssetCollectionTest, KeepsWhatRootsReachAndUnloadsTheRest)
{
    GCTestAsset* chained = NewAsset("Chained");
    GCTestAsset* held = NewAsset("Held", {chained});
    Object* texture = Track(ProduceObject(28, 0, kMemBaseObject, kCreateObjectDefault));
    // A preload table held by the scene survives; what only it lists does not.
    GCTestAsset* listedOnly = NewAsset("ListedOnly");
    PreloadData* preload = Track(static_cast<PreloadData*>(ProduceObject(150, 0, kMemBaseObject, kCreateObjectDefault)));
    preload->m_Assets.push_back(PPtr<Object>(listedOnly));
    // Chained is two steps from this scene object, through Held, so its survival shows that
    // references are followed further than one level.
    Velta::GameObject* scene = NewSceneObject("Scene", {held, texture, preload});
    const int32_t sceneReferencer = scene->GetComponentAtIndex(1)->GetInstanceID();

    // Only a preload table holds this one; the bundle is a root but is never scanned.
    GCTestAsset* preloadOnly = NewAsset("PreloadOnly");
    AssetBundle* bundle = Track(static_cast<AssetBundle*>(ProduceObject(142, 0, kMemBaseObject, kCreateObjectDefault)));
    bundle->m_PreloadTable.push_back(PPtr<Object>(preloadOnly));
    // The resource table is a manager (a root) whose entries keep nothing alive.
    GCTestAsset* resourceOnly = NewAsset("ResourceOnly");
    ResourceManager* resources = Track(static_cast<ResourceManager*>(ProduceObject(147, 0, kMemBaseObject, kCreateObjectDefault)));
    resources->AddResource("resourceonly", resourceOnly);
    SetManagerInContext(kResourceManagerSlot, resources);

    GCTestAsset* unreferenced = NewAsset("Unreferenced");
    GCTestAsset* dontSave = NewAsset("DontSave");
    // Nothing refers to this asset; the flag value alone keeps it loaded.
    dontSave->SetHideFlags(4);

    // The IDs are copied before the collection, because the pointers in the dropped group dangle
    // afterwards.
    const std::vector<int32_t> kept = {chained->GetInstanceID(), held->GetInstanceID(), texture->GetInstanceID(), scene->GetInstanceID(),
                                       sceneReferencer, bundle->GetInstanceID(), resources->GetInstanceID(), dontSave->GetInstanceID(),
                                       preload->GetInstanceID()};
    // These four entries are the 4 in the summary line expected below.
    const std::vector<int32_t> dropped = {preloadOnly->GetInstanceID(), resourceOnly->GetInstanceID(), unreferenced->GetInstanceID(),
                                          listedOnly->GetInstanceID()};

    ConsoleCapture console;
    CollectUnusedAssets();

    for (int32_t id : kept)
        EXPECT_TRUE(IsLive(id)) << id;
    for (int32_t id : dropped)
        EXPECT_FALSE(IsLive(id)) << id;
    // Counted after the collection, so the expected text holds however many objects other tests
    // have left loaded.
    const int liveNow = Object::FindAllDerivedObjects(0, nullptr, false);
    // With the debug mode at 0 the summary line is all that is printed.
    const std::string expected = Format("\nUnloading 4 unused Assets to reduce memory usage. Loaded Objects now: %d. Operation took ", liveNow);
    // Searching backwards from position 0 can match only at the very start, so any output ahead of
    // the summary fails the check.
    EXPECT_EQ(console.str().rfind(expected, 0), 0u) << console.str();
    // The first newline after the matched prefix has to be the last character, which rules out a
    // second line.
    EXPECT_EQ(console.str().find('\n', expected.size()), console.str().size() - 1) << console.str();
    EXPECT_EQ(m_Services.layoutClears, 1);
    EXPECT_EQ(m_Heap.collections, 1);
}

TEST_F(UnusedAssetCollectionTest, ManagedVariablesKeepAssetsAndCountAsManagedOnly)
{
    GCTestAsset* chained = NewAsset("ChainedFromScript");
    GCTestAsset* scriptHeld = NewAsset("ScriptHeld", {chained});
    GCTestAsset* scriptDropped = NewAsset("ScriptDropped");
    for (GCTestAsset* asset : {chained, scriptHeld, scriptDropped})
        asset->SetPersistent(true);
    // The two wrappers differ only in this argument: the asset with the true one has to survive
    // the managed collection, the one with false has to go. The chained asset gets no wrapper and
    // stays only through the native reference from ScriptHeld.
    scriptHeld->SetCachedScriptingObject(m_Heap.NewWrapper(true));
    scriptDropped->SetCachedScriptingObject(m_Heap.NewWrapper(false));
    m_Services.debugMode = 1;

    ConsoleCapture console;
    CollectUnusedAssets();

    EXPECT_TRUE(IsLive(scriptHeld->GetInstanceID()));
    EXPECT_TRUE(IsLive(chained->GetInstanceID()));
    // Index 2 is ScriptDropped, the third asset tracked; its pointer is no longer valid here.
    EXPECT_FALSE(IsLive(m_Created[2]));
    // The surviving wrapper is held strongly again.
    EXPECT_NE(scriptHeld->GetCachedScriptingObject(), nullptr);
    // The mark tells how an asset was reached. ScriptHeld has it and its chained asset does not,
    // which gives the report's counts of 1 managed, 1 C++ and 0 both.
    EXPECT_NE(GetGarbageCollectorMarks(*scriptHeld) & kGCScriptsOnly, 0);
    EXPECT_EQ(GetGarbageCollectorMarks(*chained) & kGCScriptsOnly, 0);
    const std::string text = console.str();
    EXPECT_NE(text.find("\n\nDumping class types:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tClass: GCTestAsset Count: 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Assets: 2 (In memory because a script or component references it)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tReferenced by Managed: 1 C++: 1 Both: 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Objects with HideFlags.DontSave: 0\n"), std::string::npos) << text;
}

TEST_F(UnusedAssetCollectionTest, UnreferencedPrefabGoesWithItsComponentsAReferencedOneStays)
{
    Velta::GameObject* orphan = Track(CreateGameObject("Orphan", "Transform", nullptr));
    Velta::GameObject* used = Track(CreateGameObject("Used", "Transform", nullptr));
    for (Velta::GameObject* go : {orphan, used})
    {
        // The game object and its Transform are both made persistent, which sets these prefabs
        // apart from the scene object created below.
        go->SetPersistent(true);
        go->GetComponentAtIndex(0)->SetPersistent(true);
    }
    const int32_t orphanTransform = orphan->GetComponentAtIndex(0)->GetInstanceID();
    const int32_t usedTransform = used->GetComponentAtIndex(0)->GetInstanceID();
    const int32_t orphanID = orphan->GetInstanceID(), usedID = used->GetInstanceID();
    // The scene refers to the game object alone, so the Transform of Used can survive only by way
    // of its game object.
    NewSceneObject("Scene", {used});
    // This mode lists the roots and dependencies by name; a component appears under its game
    // object's name, as in "Dependency Transform Used".
    m_Services.debugMode = 2;

    ConsoleCapture console;
    CollectUnusedAssets();

    EXPECT_FALSE(IsLive(orphanID));
    EXPECT_FALSE(IsLive(orphanTransform));
    EXPECT_TRUE(IsLive(usedID));
    EXPECT_TRUE(IsLive(usedTransform));
    const std::string text = console.str();
    EXPECT_NE(text.find("Root GameObject Scene\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Dependency GameObject Used\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Dependency Transform Used\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Marking game object for unloading BUG"), std::string::npos) << text;
}

// Freed memory in the middle of the C heap stays resident until it is given back: a collection
// gives it back, so that a level's memory goes with the level. Heap blocks of 4000 bytes, one
// in 16 kept so the freed runs lie between live ones, as a level's do.
TEST_F(UnusedAssetCollectionTest, GivesTheFreedHeapBackToTheSystem)
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer replaces malloc with its own allocator, so resident memory would say
    // nothing about glibc's heap.
    GTEST_SKIP() << "the C heap here is not glibc's";
#else
    // The second field of statm is the resident size in pages, so 25600 pages of 4096 bytes give
    // 100 MB. A failed read counts as 0.
    auto residentMB = [] {
        long size = 0, resident = 0;
        FILE* f = fopen("/proc/self/statm", "r");
        if (f == nullptr || fscanf(f, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        if (f != nullptr)
            fclose(f);
        return (double)resident * (double)sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
    };
    const int kBlocks = 16384;
    std::vector<void*> blocks(kBlocks);
    for (void*& block : blocks)
    {
        block = malloc(4000);
        ASSERT_NE(nullptr, block);
        // Writing to the block makes its pages resident; memory that was never touched would not
        // show in the measurement.
        memset(block, 1, 4000);
    }
    // Blocks 15, 31 and so on up to 16383 stay, 1024 in all. The last block is among them. Each
    // freed run of 15 blocks is at least 60000 bytes long and so covers 13 or more whole pages of
    // 4096 bytes, about 52 MB over all runs, which leaves room above the 40 MB limit.
    for (int i = 0; i < kBlocks; ++i)
        if (i % 16 != 15)
        {
            free(blocks[i]);
            blocks[i] = nullptr;
        }
    // Taken after the frees, so the difference measures what the collection gives back and not
    // what free itself returned.
    const double before = residentMB();
    ConsoleCapture console;
    CollectUnusedAssets();
    const double after = residentMB();
    // Slots freed earlier hold null, which free ignores.
    for (void* block : blocks)
        free(block);
    // About 58 MB were freed; most of it lies in whole pages.
    EXPECT_GT(before - after, 40.0) << before << " MB before, " << after << " MB after";
#endif
}
}
