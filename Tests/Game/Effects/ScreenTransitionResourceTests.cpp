// The screen transitions' textures inside the script runtime, read on the engine side: the
// capture texture is screen-sized RGB24 without mipmaps and made once, the render target is
// screen-sized with a 24-bit depth buffer and kept for the next transition. The fixtures are
// Managed/ScreenTransitionFixtures.cs.
#include <gtest/gtest.h>
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
class ScreenTransitionResources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        InitScreenManager();
        GetScreenManager().SetScreenSize(96, 64);
    }
    void TearDown() override
    {
        EXPECT_EQ("", RunManagedMethod("ScreenTransitionFixtures", "Clear"));
        CleanupScreenManager();
    }
    template<class T> T* Result(const char* method)
    {
        EXPECT_EQ("", RunManagedMethod("ScreenTransitionFixtures", method)) << method;
        return ScriptingArgument<T>(LastManagedResult());
    }
};
}   // namespace

TEST_F(ScreenTransitionResources, TheCaptureTextureIsScreenSizedRGB24WithoutMipmapsAndMadeOnce)
{
    Texture2D* capture = Result<Texture2D>("CaptureStep");
    ASSERT_NE(nullptr, capture);
    EXPECT_EQ(kTexFormatRGB24, capture->GetTextureFormat());
    EXPECT_EQ(1, capture->GetMipMapCount());
    EXPECT_EQ(96, capture->GetDataWidth());
    EXPECT_EQ(64, capture->GetDataHeight());
    // A changed screen size does not make it again.
    GetScreenManager().SetScreenSize(64, 32);
    EXPECT_EQ(capture, Result<Texture2D>("CaptureStep"));
    EXPECT_EQ(96, capture->GetDataWidth());
}

TEST_F(ScreenTransitionResources, TheRenderTargetHasA24BitDepthBufferAndServesTheNextTransition)
{
    RenderTexture* target = Result<RenderTexture>("RenderTextureStart");
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(RenderTexture::kDepth24, target->GetDepthFormat());
    EXPECT_EQ(96, target->GetDataWidth());
    EXPECT_EQ(64, target->GetDataHeight());
    EXPECT_EQ("", RunManagedMethod("ScreenTransitionFixtures", "RenderTextureEnd"));
    EXPECT_EQ(target, Result<RenderTexture>("RenderTextureStart"));
    EXPECT_EQ("", RunManagedMethod("ScreenTransitionFixtures", "RenderTextureEnd"));
}
