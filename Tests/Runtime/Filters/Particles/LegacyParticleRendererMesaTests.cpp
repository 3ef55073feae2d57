// Legacy particles drawn by their renderer through the device's streaming buffer on real Mesa
// (the host's headless context), into a 16 x 16 render texture read back exactly.
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include "Kits/Host/HostKit.h"
#include "Kits/Host/PngWriter.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/VertexChannel.h"
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Runtime/Filters/Particles/LegacyParticleTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/MesaTargets.h"

namespace
{
// Clip space is 2 units across, so one pixel is 2 / 16 = 0.125 units; shapes placed on multiples
// of that have edges exactly on pixel borders.
const int kSize = 16;

// Top row first: '.' black, 'r' red, 'b' blue (a billboard and a stretched particle).
const char* const kReference[kSize] = {
    "................", "................", "..rrrr..........", "..rrrr..........", "..rrrr..........", "..rrrr..........",
    "................", "................", "................", "................", "..........bb....", "..........bb....",
    "..........bb....", "..........bb....", "..........bb....", "..........bb....",
};

class LegacyParticlesOnMesa : public LegacyParticleTest
{
protected:
    MesaContext mesa;
    GfxDeviceGLES* device = nullptr;

    void SetUp() override
    {
        LegacyParticleTest::SetUp();
        // A fatal failure inside Start only leaves Start, so the macro is what keeps the next
        // lines from running without a context.
        ASSERT_NO_FATAL_FAILURE(mesa.Start(0));
        device = mesa.device.get();
        SetRenderManagerWindowRect(0, 0, kSize, kSize);
    }
    void TearDown() override
    {
        // The camera values outlive the fixture, so the defaults go back before another test reads
        // them.
        SetParticleCameraValues(ParticleCameraValues());
        mesa.Stop();
        LegacyParticleTest::TearDown();
    }
};
}

TEST_F(LegacyParticlesOnMesa, ABillboardAndAStretchedParticleCoverTheirShapes)
{
    EllipsoidParticleEmitter& billboards = Make({"ParticleRenderer"}, "Billboards");
    // With emission off, the one particle set below is all that this emitter draws.
    billboards.SetEmit(false);
    // x runs from -0.75 to -0.25, which is columns 2 to 5, and y from 0.75 down to 0.25, which is
    // rows 2 to 5 of the reference.
    ScriptParticle red = Record(Vector3f(-0.5f, 0.5f, 0.0f), 10.0f, 0.5f);
    red.color = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    billboards.SetParticles(&red, 1);

    // Stretched along its velocity: 0.25 wide, head at y -0.25, tail 2 x 0.25 further down.
    EllipsoidParticleEmitter& stretched = Make({"ParticleRenderer"}, "Stretched");
    stretched.SetEmit(false);
    // Centre 0.375 and half width 0.125 give x 0.25 to 0.5, columns 10 and 11; y -0.25 is the top
    // border of row 10.
    ScriptParticle blue = Record(Vector3f(0.375f, -0.25f, 0.0f), 10.0f, 0.25f);
    blue.velocity = Vector3f(0.0f, -1.0f, 0.0f);
    blue.color = ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f);
    stretched.SetParticles(&blue, 1);
    ParticleRenderer& stretchedRenderer = Beside<ParticleRenderer>(stretched);
    stretchedRenderer.SetRenderMode(ParticleRenderer::kStretched);
    stretchedRenderer.SetLengthScale(3.0f);

    // Orthographic, a view wide enough for no size limit; clip space is view space.
    ParticleCameraValues camera;
    camera.orthographic = true;
    camera.farPlaneWidth = 100.0f;
    SetParticleCameraValues(camera);
    device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
    device->SetProjectionMatrix(Matrix4x4f::identity.GetPtr());
    device->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    GfxRasterState raster;
    // The corners' winding then cannot decide whether a quad covers its pixels.
    raster.cullMode = kCullOff;
    device->SetRasterState(device->CreateRasterState(raster));

    ProducedObjects objects;
    RenderTexture* target = SetUpSquareTarget(objects.Produce<RenderTexture>(), kSize);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_NO_FATAL_FAILURE(ActivateClearedTarget(*device, target, kSize, black));
    ChannelAssigns channels;
    channels.Bind(kVertexChannelVertex, kShaderChannelVertex);
    channels.Bind(kVertexChannelColor, kShaderChannelColor);
    device->SetTextureCombiners(nullptr, nullptr);
    // Both renderers draw into the same cleared target; the shapes do not overlap, so the order
    // leaves the result alone.
    Beside<ParticleRenderer>(billboards).Render(0, channels);
    stretchedRenderer.Render(0, channels);

    // A '.' matches neither letter and gives 0, 0, 0, 255, which is the clear colour.
    ExpectFrameMatchesReference(ReadTargetTopFirst(*device, kSize, "legacy-particles"), kSize, kReference,
                                [](char c) { return std::array<uint8_t, 4>{(uint8_t)(c == 'r' ? 255 : 0), 0, (uint8_t)(c == 'b' ? 255 : 0), 255}; });
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    // GL keeps an error flag until it is read, so one check here also covers the earlier calls.
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}
