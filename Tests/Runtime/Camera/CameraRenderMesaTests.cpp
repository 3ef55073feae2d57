// One frame on real Mesa (the host's headless context): a camera clearing its 32 x 32 target
// to blue and a test renderer's quad drawn through an unlit red material. The quad's edges lie
// on pixel boundaries (half the view at its depth), so the frame is compared exactly.
#include <cmath>
#include <cstdlib>
#include <string>
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Kits/Host/HostKit.h"
#include "Kits/Host/PngWriter.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/MesaTargets.h"

namespace
{
const int kSize = 32;
const float kDepth = 10.0f;

// A square of half size h around its node's position, in immediate mode.
class QuadRenderer : public TestRenderer
{
public:
    QuadRenderer(float half) : TestRenderer("quad", Vector3f(0.0f, 0.0f, kDepth)), m_Half(half) {}
    void Render(int, const ChannelAssigns&) override
    {
        GfxDeviceGLES& device = GetGfxDevice();
        device.ImmediateBegin(kImmediateQuads);
        device.ImmediateVertex(-m_Half, -m_Half, 0.0f);
        device.ImmediateVertex(m_Half, -m_Half, 0.0f);
        device.ImmediateVertex(m_Half, m_Half, 0.0f);
        device.ImmediateVertex(-m_Half, m_Half, 0.0f);
        device.ImmediateEnd();
    }
    int GetMaterialCount() const override { return 1; }
    Velta::Material* GetMaterial(int) const override { return material; }
    Velta::Material* material = nullptr;

private:
    float m_Half;
};

class CameraRenderOnMesa : public CameraTest
{
protected:
    MesaContext mesa;
    GfxDeviceGLES* device = nullptr;

    void SetUp() override
    {
        CameraTest::SetUp();
        SetCameraRenderFunction(nullptr);
        ASSERT_NO_FATAL_FAILURE(mesa.Start(0));
        device = mesa.device.get();
        Tinctor::Initialize();
    }
    void TearDown() override
    {
        CameraTest::TearDown();
        if (Velta::Material* fallback = Velta::Material::GetDefaultMaterial())
            DestroySingleObject(fallback);
        if (Shader* fallback = Shader::FindDefault())
            DestroySingleObject(fallback);
        Shader::CleanupDefault();
        mesa.Stop();
    }
};
}   // namespace

TEST_F(CameraRenderOnMesa, AClearedTargetShowsAnUnlitQuadExactly)
{
    ProducedObjects textures;
    RenderTexture* target = SetUpSquareTarget(textures.Produce<RenderTexture>(), kSize);

    Camera* camera = MakeCamera("cam");
    camera->SetTargetTexture(target);
    // The aspect follows the pixel rectangle only when it is recomputed (as after a load).
    camera->UpdateImplicitAspect();
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    Shader* shader = static_cast<Shader*>(objects.Produce(Shader::GetClassIDStatic()));
    shader->Reset();
    ASSERT_TRUE(shader->SetScript("Shader \"Test/Unlit\" { SubShader { Pass { Cull Off ZTest Always Color (1, 0, 0, 1) } } }"));
    Velta::Material* material = static_cast<Velta::Material*>(objects.Produce(Velta::Material::GetClassIDStatic()));
    material->SetShader(shader);

    // Half the view's height at the quad's depth: the quad covers pixels 8 to 23 both ways.
    const float half = 0.5f * kDepth * std::tan(30.0f * 3.14159265f / 180.0f);
    QuadRenderer* quad = new QuadRenderer(half);
    quad->material = material;
    renderers.push_back(quad);
    quad->AddTo(*scene);

    manager->RenderOffscreenCameras();

    // The camera leaves its target active (false: nothing changed).
    RenderTexture::SetActive(target);
    const std::vector<uint8_t> top = ReadTargetTopFirst(*device, kSize, "camera-clear-and-quad");
    ASSERT_FALSE(top.empty());
    int wrong = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const bool inside = x >= 8 && x < 24 && y >= 8 && y < 24;
            const uint8_t want[4] = {uint8_t(inside ? 255 : 0), 0, uint8_t(inside ? 0 : 255), 255};
            const uint8_t* p = &top[((size_t)y * kSize + x) * 4];
            if ((p[0] != want[0] || p[1] != want[1] || p[2] != want[2] || p[3] != want[3]) && wrong++ < 6)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << (int)p[0] << " " << (int)p[1] << " " << (int)p[2] << " " << (int)p[3];
        }
    EXPECT_EQ(wrong, 0);
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}
