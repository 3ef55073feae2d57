// Billboards drawn by the renderer through the device's streaming buffer on real Mesa (the host's
// headless context), into a 16 x 16 render texture read back exactly.
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include "Kits/Host/HostKit.h"
#include "Kits/Host/PngWriter.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Filters/Mesh/VertexChannel.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/MesaTargets.h"

namespace
{
// Side of the target in pixels, and the number of rows and of characters per row in kReference.
const int kSize = 16;

// Top row first: '.' black, 'r' red, 'g' green.
const char* const kReference[kSize] = {
    "................",
    "................",
    "..rrrr..........",
    "..rrrr..........",
    "..rrrr..........",
    "..rrrr..........",
    "................",
    "................",
    "................",
    "................",
    "..........gggg..",
    "..........gggg..",
    "..........gggg..",
    "..........gggg..",
    "................",
    "................",
};

// Adds a live GL context to the particle system fixture. The context starts after the base set-up
// and stops before the base tear-down.
class ParticleBillboardsOnMesa : public ParticleSystemTest
{
protected:
    MesaContext mesa;
    GfxDeviceGLES* device = nullptr;

    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        EnsureEngineClassesInitialized();
        // A failed start returns from SetUp here, before the device is taken from the context.
        ASSERT_NO_FATAL_FAILURE(mesa.Start(0));
        device = mesa.device.get();
        SetRenderManagerWindowRect(0, 0, kSize, kSize);
    }
    void TearDown() override
    {
        // The camera values outlive the test, so the defaults are put back for the tests that
        // follow.
        SetParticleCameraValues(ParticleCameraValues());
        mesa.Stop();
        ParticleSystemTest::TearDown();
    }
};

ParticleSystemParticle Billboard(float x, float y, const ColorRGBA32& color)
{
    // Zeroing the record leaves velocity and rotation at 0, which keeps the square's edges
    // parallel to the pixel grid.
    ParticleSystemParticle r = {};
    r.position = Vector3f(x, y, 0.0f);
    r.size = 0.5f;
    r.color = color;
    r.remainingLifetime = r.initialLifetime = 10.0f;
    return r;
}
}

TEST_F(ParticleBillboardsOnMesa, TwoBillboardsCoverTheirSquaresInTheirColours)
{
    ParticleSystem& system = Make("Billboards");
    Silence(system);
    // The records' positions are then world positions, whatever the object's transform.
    system.GetSettings().moveWithTransform = false;
    // Clip space is 2 units wide over 16 pixels, so a unit is 8 pixels. The red square spans x
    // from -0.75 to -0.25, which is columns 2 to 5, and y from 0.25 to 0.75, which is rows 2 to 5
    // from the top. The green one falls on columns and rows 10 to 13.
    const ParticleSystemParticle records[2] = {Billboard(-0.5f, 0.5f, ColorRGBA32(255, 0, 0, 255)),
                                               Billboard(0.5f, -0.5f, ColorRGBA32(0, 255, 0, 255))};
    system.SetParticles(records, 2);
    // Orthographic, a view wide enough for no size limit; clip space is view space.
    ParticleCameraValues camera;
    camera.orthographic = true;
    camera.farPlaneWidth = 100.0f;
    SetParticleCameraValues(camera);
    device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
    device->SetProjectionMatrix(Matrix4x4f::identity.GetPtr());
    device->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    // As the particle shaders draw: both faces (the quads wind clockwise on screen).
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    device->SetRasterState(device->CreateRasterState(raster));

    ProducedObjects objects;
    RenderTexture* target = SetUpSquareTarget(objects.Produce<RenderTexture>(), kSize);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The clear colour is the opaque black that '.' stands for in the reference.
    ASSERT_NO_FATAL_FAILURE(ActivateClearedTarget(*device, target, kSize, black));
    ChannelAssigns channels;
    // Position and colour are the two channels this pass needs; the quads' texture coordinates
    // stay unbound.
    channels.Bind(kVertexChannelVertex, kShaderChannelVertex);
    channels.Bind(kVertexChannelColor, kShaderChannelColor);
    // A pass without texture stages: the vertex colours alone.
    device->SetTextureCombiners(nullptr, nullptr);
    system.GetGameObject().QueryComponent<ParticleSystemRenderer>()->Render(0, channels);

    // The read-back starts with the top row, as kReference does. The lambda turns 'r' into (255,
    // 0, 0, 255) and any character other than 'r' and 'g' into opaque black.
    ExpectFrameMatchesReference(ReadTargetTopFirst(*device, kSize, "particle-billboards"), kSize, kReference,
                                [](char c) { return std::array<uint8_t, 4>{(uint8_t)(c == 'r' ? 255 : 0), (uint8_t)(c == 'g' ? 255 : 0), 0, 255}; });
    // The target is deactivated while the context still runs, before TearDown stops it.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}
