// VeltaEngine.TextMesh seen from scripts: the fixtures of Managed/TextMeshTests.cs, and what only
// the engine side sees of them.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Holds each font made for a script, both for TearDown to destroy and for a test to compare its
// instance ID with the one the mesh refers to.
std::vector<Object*> g_Fonts;

// static Font TextMeshNative.MakeFont()
MonoObject* TextMeshNative_MakeFont()
{
    Font* font = static_cast<Font*>(ProduceObject(Font::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    g_Fonts.push_back(font);
    return ObjectToScriptingObject(font);
}

void RegisterNatives()
{
    mono_add_internal_call("BindingTests.TextMeshNative::MakeFont", reinterpret_cast<const void*>(&TextMeshNative_MakeFont));
}
BindingTestNatives g_Natives(&RegisterNatives);

class TextMeshBindings : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Still null after a test that never called Run or got no mesh back. The mesh goes before
        // the fonts, so it never refers to a destroyed one.
        if (mesh != nullptr)
            DestroyObjectImmediate(&mesh->GetGameObject());
        for (Object* font : g_Fonts)
            DestroySingleObject(font);
        g_Fonts.clear();
    }
    // Runs a managed fixture method, where an empty string means it passed, and keeps the returned
    // mesh in the member so that TearDown finds it. A gtest ASSERT cannot be used in a function
    // that returns a value, so a failure is only recorded here and callers assert on the returned
    // pointer.
    TextMesh* Run(const char* method)
    {
        EXPECT_EQ("", RunManagedMethod("TextMeshTests", method));
        mesh = ManagedReferenceTo<TextMesh>(LastManagedResult());
        return mesh;
    }
    TextMesh* mesh = nullptr;
};
}   // namespace

TEST_F(TextMeshBindings, TextAndFontReachTheTextMesh)
{
    ASSERT_NE(nullptr, Run("TextAndFontReachTheTextMesh"));
    EXPECT_EQ("AV", mesh->GetText());
    // Has to stop the test on a mismatch, since the next line indexes the first font.
    ASSERT_EQ(1u, g_Fonts.size());
    EXPECT_EQ(g_Fonts[0]->GetInstanceID(), mesh->GetFontPPtr().GetInstanceID());
}

TEST_F(TextMeshBindings, ANullFontSelectsTheBuiltinFontAndANullTextIsEmpty)
{
    ASSERT_NE(nullptr, Run("ANullFontSelectsTheBuiltinFont"));
    // Instance ID 0 is the null reference: the mesh stores no font of its own when the script
    // assigns null.
    EXPECT_EQ(0, mesh->GetFontPPtr().GetInstanceID());
    EXPECT_EQ("", mesh->GetText());
}

TEST_F(TextMeshBindings, ADestroyedTextMeshRaises) { EXPECT_MANAGED_PASS("TextMeshTests", "ADestroyedTextMeshRaises"); }
