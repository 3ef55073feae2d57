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
#include "Tests/TestSupport/MesaContext.h"

// Billboards drawn by the renderer through the device's streaming buffer on real Mesa (the host's
// headless context), into a 16 x 16 render texture read back exactly.
namespace
{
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

class ParticleBillboardsOnMesa : public ParticleSystemTest
{
protected:
    MesaContext mesa;
    GfxDeviceGLES* device = nullptr;

    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        EnsureEngineClassesInitialized();
        ASSERT_NO_FATAL_FAILURE(mesa.Start(0));
        device = mesa.device.get();
        SetRenderManagerWindowRect(0, 0, kSize, kSize);
    }
    void TearDown() override
    {
        SetParticleCameraValues(ParticleCameraValues());
        mesa.Stop();
        ParticleSystemTest::TearDown();
    }
};

ParticleSystemParticle Billboard(float x, float y, const ColorRGBA32& color)
{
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
    system.GetSettings().moveWithTransform = false;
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
    RenderTexture* target = objects.Produce<RenderTexture>();
    target->SetWidth(kSize);
    target->SetHeight(kSize);
    target->SetDepthFormat(RenderTexture::kDepthNone);
    target->AwakeAfterLoad(0);
    ASSERT_TRUE(RenderTexture::SetActive(target));
    device->SetViewport(0, 0, kSize, kSize);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    device->Clear(kClearColor, black, 1.0f, 0);
    ChannelAssigns channels;
    channels.Bind(kVertexChannelVertex, kShaderChannelVertex);
    channels.Bind(kVertexChannelColor, kShaderChannelColor);
    // A pass without texture stages: the vertex colours alone.
    device->SetTextureCombiners(nullptr, nullptr);
    system.GetGameObject().QueryComponent<ParticleSystemRenderer>()->Render(0, channels);

    Image image(kSize, kSize, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
    WriteTestFrame("particle-billboards", kSize, kSize, image.GetImageData());
    // Rows read back bottom first.
    int wrong = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = image.GetImageData() + ((kSize - 1 - y) * kSize + x) * 4;
            const char c = kReference[y][x];
            const uint8_t want[4] = {(uint8_t)(c == 'r' ? 255 : 0), (uint8_t)(c == 'g' ? 255 : 0), 0, 255};
            if ((p[0] != want[0] || p[1] != want[1] || p[2] != want[2] || p[3] != want[3]) && wrong++ < 6)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << (int)p[0] << " " << (int)p[1] << " " << (int)p[2] << " " << (int)p[3];
        }
    EXPECT_EQ(0, wrong);
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}
