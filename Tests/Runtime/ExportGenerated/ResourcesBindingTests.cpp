// VeltaEngine.Resources seen from scripts: Managed/ResourcesTests.cs over a resource table made here.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Export/AsyncOperationExport.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleCreateRequest.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/FinalizerReleaseQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Runs resource fixtures over objects built natively, and follows one unload of unused assets from
// request to resumed coroutine. The natives called by the scripts create a resource table, text
// assets and bundles, and record each instance ID in one shared list. TearDown empties the manager
// slot and destroys whatever in that list is still alive. The unload test plays the part of the
// frame loop itself, updating the preload manager until the script reports back.
struct Made
{
    std::vector<int32_t> objects;
};
Made g_Made;

// Creates a text asset and records its ID for TearDown. The caller gets a plain pointer and must
// not free it.
TextAsset* NewText(const char* text)
{
    TextAsset* asset = static_cast<TextAsset*>(ProduceObject(TextAsset::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    asset->SetScriptText(text);
    g_Made.objects.push_back(asset->GetInstanceID());
    return asset;
}

// static void ResourcesNative.FillResources()
void ResourcesNative_FillResources()
{
    ResourceManager* resources = static_cast<ResourceManager*>(ProduceObject(147, 0, kMemBaseObject, kCreateObjectDefault));
    g_Made.objects.push_back(resources->GetInstanceID());
    Velta::GameObject* box = CreateGameObject("Box", "Transform", nullptr);
    g_Made.objects.push_back(box->GetInstanceID());
    TextAsset* note = NewText("hidden note");
    note->SetHideFlags(4);
    // The text and the game object share one path, so a load has to use the requested type to tell
    // them apart.
    resources->AddResource("things/box", NewText("box text"));
    resources->AddResource("things/box", box);
    resources->AddResource("things/note", note);
    // Installed only once the table is filled, so no lookup sees it half done.
    SetManagerInContext(kResourceManagerSlot, resources);
}

// Its loading step does nothing, so the request stays without a bundle until MakeBundle supplies
// one.
struct MadeRequest : AssetBundleCreateRequest
{
    void RunOnLoadingThread() override {}
};

// static AssetBundleCreateRequest ResourcesNative.NewBundleRequest(): a managed request over a
// native one that has made no bundle yet
MonoObject* ResourcesNative_NewBundleRequest()
{
    // No constructor runs, so the native request is written by hand into the first field behind
    // the Mono object header. That header is two pointers long, which puts the field at offset 16
    // in a 64-bit process.
    MonoObject* managed = mono_object_new(mono_domain_get(), GetActiveCommonScriptingClasses()->assetBundleCreateRequest);
    *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(managed) + sizeof(void*) * 2) = new MadeRequest();
    return managed;
}

// static void ResourcesNative.MakeBundle(AssetBundleCreateRequest request)
void ResourcesNative_MakeBundle(MonoObject* managed)
{
    AssetBundle* bundle = static_cast<AssetBundle*>(ProduceObject(AssetBundle::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    g_Made.objects.push_back(bundle->GetInstanceID());
    // The cast is unchecked, so the managed object must come from NewBundleRequest or wrap another
    // request of that type.
    static_cast<AssetBundleCreateRequest*>(ScriptingAsyncOperation(managed))->SetAssetBundle(bundle);
}

// The names have to agree with the managed declarations, including the BindingTests namespace.
void RegisterNatives()
{
    mono_add_internal_call("BindingTests.ResourcesNative::NewBundleRequest", reinterpret_cast<const void*>(&ResourcesNative_NewBundleRequest));
    mono_add_internal_call("BindingTests.ResourcesNative::MakeBundle", reinterpret_cast<const void*>(&ResourcesNative_MakeBundle));
    mono_add_internal_call("BindingTests.ResourcesNative::FillResources", reinterpret_cast<const void*>(&ResourcesNative_FillResources));
}
BindingTestNatives g_Natives(&RegisterNatives);

class ResourcesBindings : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The resource manager is itself in the list below, so the slot is emptied before the
        // manager is destroyed.
        SetManagerInContext(kResourceManagerSlot, nullptr);
        for (int32_t id : g_Made.objects)
            if (Object* object = LookupObjectByInstanceID(id))
            {
                // A game object owns components and goes through the full destruction; the other
                // objects are destroyed singly.
                if (object->IsDerivedFrom<Velta::GameObject>())
                    DestroyObjectImmediate(object);
                else
                    DestroySingleObject(object);
            }
        // The list is global and outlives the test, so without this the next TearDown would look
        // up old IDs.
        g_Made.objects.clear();
    }
};
}

TEST_F(ResourcesBindings, LoadFindsByLowerCasedPathAndType) { EXPECT_MANAGED_PASS("ResourcesTests", "LoadFindsByLowerCasedPathAndType"); }
TEST_F(ResourcesBindings, ABundleRequestGivesTheBundleOnceMade)
{
    EXPECT_MANAGED_PASS("ResourcesTests", "ABundleRequestGivesTheBundleOnceMade");
    // Drained within this test, so pending finalizer releases do not carry over to the next one.
    DrainFinalizerReleases();
}
TEST_F(ResourcesBindings, FindObjectsOfTypeAllIncludesAssetsAndHiddenObjects) { EXPECT_MANAGED_PASS("ResourcesTests", "FindObjectsOfTypeAllIncludesAssetsAndHiddenObjects"); }

// The collection runs in a preload step of this test, never later: a step left queued would
// delete whatever a later test has not rooted.
TEST_F(ResourcesBindings, UnloadUnusedAssetsGivesAnOperationACoroutineYields)
{
    Velta::GameObject* holder = CreateGameObject("Unloader", "Transform", nullptr);
    g_Made.objects.push_back(holder->GetInstanceID());
    // Not recorded in g_Made, so this test has to destroy the script itself at the end.
    MonoScript* script = CreateMonoScriptForClass(FixtureClass("AssetUnloader"));
    std::string error;
    MonoBehaviour* unloader = static_cast<MonoBehaviour*>(AddComponent(*holder, MonoBehaviour::GetClassIDStatic(), script, &error));
    ASSERT_NE(nullptr, unloader) << error;
    // Only the ID is kept, because the object is expected to be gone when it is looked up again.
    const int32_t unused = NewText("nobody holds me")->GetInstanceID();
    TextAsset* kept = NewText("kept by its flag");
    // Nothing refers to this asset either, so the flag is the one difference from the unused asset
    // above.
    kept->SetHideFlags(4);
    const int32_t keptID = kept->GetInstanceID();

    void* arguments[] = {unloader->GetInstance()};
    ASSERT_EQ("", RunManagedMethod("AssetUnloader", "Begin", arguments));
    // Taking the notes also clears them: the loop below starts from empty notes and ends with
    // "resumed" alone, without "started " in front.
    ASSERT_EQ("", RunManagedMethod("AssetUnloader", "TakeNotes"));
    EXPECT_EQ("started ", ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult())));
    EXPECT_NE(nullptr, LookupObjectByInstanceID(unused)) << "nothing is collected before the preload step";

    std::string notes;
    // Each round stands for a frame. The loop ends at the first note and gives up after 200
    // rounds, so an operation that never completes fails the check below instead of hanging the
    // test.
    for (int frame = 0; frame < 200 && notes.empty(); frame++)
    {
        // A short pause gives work on other threads time to advance between updates.
        Thread::Sleep(0.001);
        GetPreloadManager().UpdatePreloading();
        ASSERT_EQ("", RunManagedMethod("AssetUnloader", "TakeNotes"));
        notes = ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult()));
    }
    EXPECT_EQ("resumed", notes);
    // An empty queue shows that no collection is left to run during a later test.
    EXPECT_EQ(0u, GetPreloadManager().GetQueuedCount());
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(unused));
    EXPECT_NE(nullptr, LookupObjectByInstanceID(keptID));
    EXPECT_NE(nullptr, LookupObjectByInstanceID(holder->GetInstanceID())) << "the scene is a root";
    EXPECT_NE(nullptr, LookupObjectByInstanceID(script->GetInstanceID())) << "its behaviour holds the script";
    // The holder goes first, since its behaviour uses the script. TearDown later finds no object
    // for the holder's ID and skips it.
    DestroyObjectImmediate(holder);
    DestroyObjectImmediate(script);
    DestroyPreloadManager();
    DrainFinalizerReleases();
}
