// VeltaEngine.GUITexture, GUIText and Graphics.DrawTexture seen from scripts: the fixtures of
// Managed/GUIElementTests.cs, and what only the engine side sees of them.
#include <gtest/gtest.h>
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"

// The managed test leaves the element as its result; the native GUITexture behind it is then read
// directly, so the values are checked in the engine object rather than through script getters.
TEST(GUIElementBindings, TextureColourTextureAndInsetReachTheElement)
{
    ASSERT_EQ("", RunManagedMethod("GUIElementTests", "TextureColourTextureAndInsetReachTheElement"));
    GUITexture* element = ManagedReferenceTo<GUITexture>(LastManagedResult());
    ASSERT_NE(nullptr, element);
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), element->GetColor());
    EXPECT_EQ(Rectf(-32, -16, 64, 32), element->GetPixelInset());
    ASSERT_NE(nullptr, element->GetTexture());
    EXPECT_EQ(4, element->GetTexture()->GetDataWidth());
    // The texture pointer is fetched first because the element goes with its game object. The
    // texture is a separate object and needs its own destruction.
    Texture* texture = element->GetTexture();
    DestroyObjectImmediate(&element->GetGameObject());
    DestroySingleObject(texture);
}

TEST(GUIElementBindings, ADestroyedElementRaises) { EXPECT_MANAGED_PASS("GUIElementTests", "ADestroyedElementRaises"); }

TEST(GUIElementBindings, DrawTextureWithoutATextureIsReported)
{
    // Declared ahead of the managed call so that it is in scope when the report is raised.
    ExpectReport expected("DrawGUITexture: texture is null", 1);
    EXPECT_MANAGED_PASS("GUIElementTests", "DrawTextureWithoutATextureIsReported");
}
