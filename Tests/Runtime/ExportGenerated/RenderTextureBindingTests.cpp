// VeltaEngine.RenderTexture seen from scripts: the fixtures of Managed/RenderTextureTests.cs,
// run over a device on the recording GL that can render into textures.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <memory>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/FakeGLES.h"

namespace
{
// Checks render textures created by scripts against the native objects behind them. SetUp
// describes a device that can render to textures and installs it; each test then runs a managed
// method and inspects the returned texture or the state of the device. Capabilities, device and
// colour space are global, so they are put back for the tests that follow.
class RenderTextureBindings : public ::testing::Test
{
protected:
    FakeGLES gl;
    std::unique_ptr<GfxDeviceGLES> device;

    void SetUp() override
    {
        // Starts from clean capabilities and fills them in before the device is created.
        ResetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 1024;
        caps.npotSupport = 2;
        caps.supportsRenderTextureFormat[RenderTexture::kFormatARGB32] = true;
        // The format that the second temporary is expected to have in the pool test.
        caps.supportsRenderTextureFormat[4] = true;
        device = std::make_unique<GfxDeviceGLES>();
        // The engine gets a plain pointer; the fixture keeps ownership.
        SetGfxDevice(device.get());
    }
    void TearDown() override
    {
        // The pool is emptied while the device is still installed, because releasing textures may
        // need it. The device is then detached before it is freed, so the engine never holds a
        // dangling pointer.
        GetRenderBufferManager().Cleanup();
        SetGfxDevice(nullptr);
        device.reset();
        ResetGraphicsCaps();
    }
};

TEST_F(RenderTextureBindings, TheConstructorStoresSizeDepthAndTheDefaultFormat)
{
    ASSERT_EQ("", RunManagedMethod("RenderTextureTests", "ConstructWithoutFormat"));
    RenderTexture* texture = ManagedReferenceTo<RenderTexture>(LastManagedResult());
    ASSERT_NE(texture, nullptr);
    // Compared with the device's own answer, as the default is resolved to a concrete format by
    // the device.
    EXPECT_EQ(texture->GetColorFormat(), device->ResolveDefaultRenderTextureFormat(RenderTexture::kFormatDefault));
    EXPECT_EQ(texture->GetDepthFormat(), RenderTexture::kDepth16);
    // The gamma colour space: sRGB stays off whatever the constructor asks.
    EXPECT_FALSE(texture->GetSRGBReadWrite());
    // Constructing only records the settings; nothing has been created on the device yet.
    EXPECT_FALSE(texture->IsCreated());
    // The fixture does not track textures, so the test destroys what the script constructed.
    DestroySingleObject(texture);
}

TEST_F(RenderTextureBindings, TheConstructorAsksForSRGBOnlyInTheLinearColourSpace)
{
    const int before = GetActiveColorSpace();
    struct Case
    {
        int colourSpace;
        bool sRGB;
    };
    // The same managed constructor runs twice and only the active colour space differs, so a
    // difference in the flag can come from nothing else.
    for (const Case& c : {Case{kGammaColorSpace, false}, Case{kLinearColorSpace, true}})
    {
        SetActiveColorSpace(c.colourSpace);
        ASSERT_EQ("", RunManagedMethod("RenderTextureTests", "ConstructRGB565"));
        RenderTexture* texture = ManagedReferenceTo<RenderTexture>(LastManagedResult());
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetSRGBReadWrite(), c.sRGB) << c.colourSpace;
        DestroySingleObject(texture);
    }
    SetActiveColorSpace(before);
}

TEST_F(RenderTextureBindings, TemporariesComeFromTheEnginesPool)
{
    ASSERT_EQ("", RunManagedMethod("RenderTextureTests", "TemporariesOfTwoSizes"));
    MonoArray* textures = reinterpret_cast<MonoArray*>(LastManagedResult());
    // Checked with ASSERT because the two reads below index the array.
    ASSERT_EQ(GetScriptingArraySize(textures), 2u);
    RenderTexture* first = ManagedReferenceTo<RenderTexture>(mono_array_get(textures, MonoObject*, 0));
    RenderTexture* second = ManagedReferenceTo<RenderTexture>(mono_array_get(textures, MonoObject*, 1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two arguments ask for no depth and the default format.
    EXPECT_EQ(first->GetDepthFormat(), RenderTexture::kDepthNone);
    EXPECT_EQ(first->GetColorFormat(), RenderTexture::kFormatARGB32);
    EXPECT_EQ(first->GetHideFlags(), 4);
    EXPECT_EQ(second->GetDepthFormat(), RenderTexture::kDepth24);
    EXPECT_EQ(second->GetColorFormat(), 4);
    // Compares only the first 11 characters, ten letters and the space, and leaves the rest of the
    // name open. The textures are not destroyed here; TearDown empties the pool.
    EXPECT_EQ(std::string(first->GetName()).compare(0, 11, "TempBuffer "), 0);
}

TEST_F(RenderTextureBindings, ActiveSwitchesBetweenTheTextureAndTheScreen)
{
    ExpectReport expected("Resizing of render texture that is loaded not supported!");
    EXPECT_MANAGED_PASS("RenderTextureTests", "ActiveTargets");
    // The fixture has to end on the screen, which the device shows as null for both the texture
    // and the colour surface.
    EXPECT_EQ(device->GetActiveRenderTexture(), nullptr);
    EXPECT_EQ(device->GetActiveRenderColorSurface(), nullptr);
}

TEST_F(RenderTextureBindings, DestroyedTexturesRaiseExceptIsPowerOfTwo) { EXPECT_MANAGED_PASS("RenderTextureTests", "DestroyedTextures"); }
}   // namespace
