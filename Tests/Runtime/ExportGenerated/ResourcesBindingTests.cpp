// VeltaEngine.Resources seen from scripts: Managed/ResourcesTests.cs over a resource table made here.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
struct Made
{
    std::vector<int32_t> objects;
};
Made g_Made;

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
    resources->AddResource("things/box", NewText("box text"));
    resources->AddResource("things/box", box);
    resources->AddResource("things/note", note);
    SetManagerInContext(kResourceManagerSlot, resources);
}

void RegisterNatives()
{
    mono_add_internal_call("BindingTests.ResourcesNative::FillResources", reinterpret_cast<const void*>(&ResourcesNative_FillResources));
}
BindingTestNatives g_Natives(&RegisterNatives);

class ResourcesBindings : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SetManagerInContext(kResourceManagerSlot, nullptr);
        for (int32_t id : g_Made.objects)
            if (Object* object = LookupObjectByInstanceID(id))
            {
                if (object->IsDerivedFrom<Velta::GameObject>())
                    DestroyObjectImmediate(object);
                else
                    DestroySingleObject(object);
            }
        g_Made.objects.clear();
    }
};
}

TEST_F(ResourcesBindings, LoadFindsByLowerCasedPathAndType) { EXPECT_MANAGED_PASS("ResourcesTests", "LoadFindsByLowerCasedPathAndType"); }
TEST_F(ResourcesBindings, FindObjectsOfTypeAllIncludesAssetsAndHiddenObjects) { EXPECT_MANAGED_PASS("ResourcesTests", "FindObjectsOfTypeAllIncludesAssetsAndHiddenObjects"); }
