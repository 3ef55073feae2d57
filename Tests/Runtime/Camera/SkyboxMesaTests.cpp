// A six-pass sky of flat-coloured faces drawn through the streaming buffer on real Mesa (the
// host's headless context) into a 32 x 32 render texture. The camera is turned 45 degrees about
// y, so the frame shows the +z and +x faces side by side with +y above and -y below; every
// pixel away from a face edge is checked exactly against the face its centre ray meets.
#include <cmath>
#include <cstdlib>
#include <string>
#include "Kits/Host/HostKit.h"
#include "Kits/Host/PngWriter.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Filters/Mesh/VertexChannel.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/MesaTargets.h"

namespace
{
const int kSize = 32;
// Faces in pass order: +z, -z, +x, -x, +y, -y.
const uint8_t kFaceColors[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};

const ChannelAssigns& PositionOnly()
{
    static ChannelAssigns channels;
    static const bool bound = (channels.Bind(kVertexChannelVertex, kShaderChannelVertex), true);
    (void)bound;
    return channels;
}

// The face a direction meets: the axis of its largest component; -1 within 3% of an edge.
int FaceOf(const Vector3f& d)
{
    const float a[3] = {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
    const int axis = a[0] > a[1] ? (a[0] > a[2] ? 0 : 2) : (a[1] > a[2] ? 1 : 2);
    for (int other = 0; other < 3; ++other)
        if (other != axis && a[other] > a[axis] * 0.97f)
            return -1;
    const float value = axis == 0 ? d.x : (axis == 1 ? d.y : d.z);
    const int positive[3] = {2, 4, 0};
    return positive[axis] + (value < 0.0f ? 1 : 0);
}

class SkyboxOnMesa : public CameraTest
{
protected:
    MesaContext mesa;
    GfxDeviceGLES* device = nullptr;

    void SetUp() override
    {
        CameraTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(mesa.Start(0));
        device = mesa.device.get();
        SetRenderManagerWindowRect(0, 0, kSize, kSize);
        GetSkyboxMaterialHooks().passCount = [](Velta::Material&) { return 6; };
        GetSkyboxMaterialHooks().setPass = [](Velta::Material&, int pass) -> const ChannelAssigns* {
            const float color[4] = {kFaceColors[pass][0] / 255.0f, kFaceColors[pass][1] / 255.0f, kFaceColors[pass][2] / 255.0f, 1.0f};
            GetGfxDevice().SetTextureCombiners(nullptr, nullptr);
            GetGfxDevice().SetColor(color);
            return &PositionOnly();
        };
    }
    void TearDown() override
    {
        GetSkyboxMaterialHooks() = SkyboxMaterialHooks();
        CameraTest::TearDown();
        mesa.Stop();
    }
};
}   // namespace

TEST_F(SkyboxOnMesa, SixFlatFacesSurroundTheCamera)
{
    Camera* camera = MakeCamera("sky");
    camera->SetFov(90.0f);
    const float half = 3.1415927f / 8.0f;
    TransformOf(*camera).SetRotation(Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
    Velta::Material* material = static_cast<Velta::Material*>(objects.Produce(Velta::Material::GetClassIDStatic()));

    ProducedObjects textures;
    RenderTexture* target = SetUpSquareTarget(textures.Produce<RenderTexture>(), kSize);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    ASSERT_NO_FATAL_FAILURE(ActivateClearedTarget(*device, target, kSize, grey));
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    device->SetRasterState(device->CreateRasterState(raster));
    device->SetViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
    device->SetProjectionMatrix(camera->GetProjectionMatrix().GetPtr());

    Skybox::RenderSkybox(material, *camera);

    const std::vector<uint8_t> top = ReadTargetTopFirst(*device, kSize, "skybox-six-faces");
    ASSERT_FALSE(top.empty());
    const Matrix4x4f cameraToWorld = camera->GetCameraToWorldMatrix();
    int checked = 0, wrong = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // y counts up from the bottom row; view space looks down -z.
            const float nx = 2.0f * ((float)x + 0.5f) / (float)kSize - 1.0f;
            const float ny = 2.0f * ((float)y + 0.5f) / (float)kSize - 1.0f;
            const int face = FaceOf(cameraToWorld.MultiplyVector3(Vector3f(nx, ny, -1.0f)));
            if (face < 0)
                continue;
            ++checked;
            const uint8_t* p = &top[((size_t)(kSize - 1 - y) * kSize + x) * 4];
            const uint8_t* want = kFaceColors[face];
            if ((p[0] != want[0] || p[1] != want[1] || p[2] != want[2] || p[3] != 255) && wrong++ < 6)
                ADD_FAILURE() << "pixel " << x << "," << y << " face " << face << ": " << (int)p[0] << " " << (int)p[1] << " " << (int)p[2]
                              << " " << (int)p[3];
        }
    EXPECT_EQ(0, wrong);
    EXPECT_GT(checked, kSize * kSize / 2);
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}
