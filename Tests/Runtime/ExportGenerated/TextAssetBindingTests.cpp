// VeltaEngine.TextAsset and VeltaEngine.LayerMask seen from scripts: Managed/TextAssetTests.cs.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Objects made by the native call are collected here because the managed caller only receives a
// scripting reference to them. The fixture's TearDown destroys what one test made and empties the
// list, so the next test starts with none.
struct Made
{
    std::vector<Object*> objects;
};
Made g_Made;

// static TextAsset TextAssetNative.MakeTextWithZero()
MonoObject* TextAssetNative_MakeTextWithZero()
{
    TextAsset* asset = static_cast<TextAsset*>(ProduceObject(TextAsset::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // The explicit length of 5 keeps the zero byte and what follows it. Built from the bare
    // literal, the string would stop at the zero and hold only "ab".
    asset->SetScriptText(std::string("ab\0cd", 5));
    g_Made.objects.push_back(asset);
    return ObjectToScriptingObject(asset);
}

void RegisterNatives()
{
    mono_add_internal_call("BindingTests.TextAssetNative::MakeTextWithZero", reinterpret_cast<const void*>(&TextAssetNative_MakeTextWithZero));
}
// Constructed during static initialisation, so RegisterNatives is handed over before any test body
// runs. The internal call has to be registered by the time managed code first calls it.
BindingTestNatives g_Natives(&RegisterNatives);

class TextAssetBindings : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (Object* object : g_Made.objects)
            DestroySingleObject(object);
        g_Made.objects.clear();
    }
};
}

TEST_F(TextAssetBindings, TextEndsAtTheFirstZeroBytesHoldEverything) { EXPECT_MANAGED_PASS("TextAssetTests", "TextEndsAtTheFirstZeroBytesHoldEverything"); }
TEST_F(TextAssetBindings, NameToLayerGivesTheIndexOrMinusOne) { EXPECT_MANAGED_PASS("TextAssetTests", "NameToLayerGivesTheIndexOrMinusOne"); }
TEST(PointerReference, AZeroPointerEqualsNull) { EXPECT_MANAGED_PASS("PointerReferenceTests", "AZeroPointerEqualsNull"); }
