// A super-sized screenshot on real Mesa through the player's screenshot services: one screen
// camera clearing an 8 x 8 framebuffer to blue over an unlit red square whose edges lie a quarter
// pixel inside pixel boundaries (2.25 to 5.75 both ways). At twice the size the tiles, shifted by
// half a pixel, resolve those edges: the square covers pixels 5 to 11 of 16, which no repetition
// of the 8 x 8 frame's pixels can give.
#include <gtest/gtest.h>
#include <png.h>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/MesaContext.h"

namespace
{
const int kSize = 8;
const float kDepth = 10.0f;

std::string g_Documents;
std::string Documents() { return g_Documents; }

// A square of half size h around its node's position, in immediate mode.
class SquareRenderer : public TestRenderer
{
public:
    explicit SquareRenderer(float half) : TestRenderer("square", Vector3f(0.0f, 0.0f, kDepth)), m_Half(half) {}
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

// The PNG's pixels, top row first, 3 bytes each.
bool ReadPNG(const std::string& path, int& width, int& height, std::vector<UInt8>& rgb)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, PathToAbsolutePath(path).c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    width = (int)image.width;
    height = (int)image.height;
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

class SuperSizedScreenshotOnMesa : public CameraTest
{
protected:
    MesaContext mesa;

    void SetUp() override
    {
        CameraTest::SetUp();
        SetCameraRenderFunction(nullptr);
        ASSERT_NO_FATAL_FAILURE(mesa.Start(kSize));
        SetDefaultFramebufferGLES(mesa.framebuffer);
        SetRenderManagerWindowRect(0, 0, kSize, kSize);
        Tinctor::Initialize();
        char pattern[] = "/tmp/velta-screenshot-mesa-XXXXXX";
        g_Documents = mkdtemp(pattern);
        ApplicationFolders folders;
        folders.documentsFolder = &Documents;
        SetApplicationFolders(folders);
        SetScreenshotServices(nullptr);
    }
    void TearDown() override
    {
        WaitForScreenshotWriter();
        SetApplicationFolders(ApplicationFolders());
        DeleteFileOrDirectory(g_Documents);
        CameraTest::TearDown();
        if (Velta::Material* fallback = Velta::Material::GetDefaultMaterial())
            DestroySingleObject(fallback);
        if (Shader* fallback = Shader::FindDefault())
            DestroySingleObject(fallback);
        Shader::CleanupDefault();
        SetDefaultFramebufferGLES(0);
        mesa.Stop();
    }
};
}   // namespace

TEST_F(SuperSizedScreenshotOnMesa, TilesThroughShiftedCamerasResolveEdgesBetweenPixels)
{
    Camera* camera = MakeCamera("cam");
    camera->UpdateImplicitAspect();
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    Shader* shader = static_cast<Shader*>(objects.Produce(Shader::GetClassIDStatic()));
    shader->Reset();
    ASSERT_TRUE(shader->SetScript("Shader \"Test/Unlit\" { SubShader { Pass { Cull Off ZTest Always Color (1, 0, 0, 1) } } }"));
    Velta::Material* material = static_cast<Velta::Material*>(objects.Produce(Velta::Material::GetClassIDStatic()));
    material->SetShader(shader);
    // 1.75 of the view's half height of 4 pixels: the square spans pixels 2.25 to 5.75.
    const float viewHalf = kDepth * std::tan(30.0f * 3.14159265f / 180.0f);
    SquareRenderer* square = new SquareRenderer(viewHalf * 1.75f / 4.0f);
    square->material = material;
    renderers.push_back(square);
    square->AddTo(*scene);

    QueueScreenshot("super.png", 2);
    UpdateCaptureScreenshot();
    WaitForScreenshotWriter();

    int width = 0, height = 0;
    std::vector<UInt8> rgb;
    ASSERT_TRUE(ReadPNG(g_Documents + "/super.png", width, height, rgb));
    ASSERT_EQ(width, 2 * kSize);
    ASSERT_EQ(height, 2 * kSize);
    std::vector<uint8_t> rgba;
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
    WriteTestFrame("screenshot-super-size-2", width, height, rgba.data());
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Top row first: rows 4 to 10 from the top are bottom rows 11 down to 5.
            const bool inside = x >= 5 && x <= 11 && y >= 4 && y <= 10;
            const UInt8* p = &rgb[((size_t)y * width + x) * 3];
            const UInt8 want[3] = {UInt8(inside ? 255 : 0), 0, UInt8(inside ? 0 : 255)};
            if ((p[0] != want[0] || p[1] != want[1] || p[2] != want[2]) && wrong++ < 6)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << (int)p[0] << " " << (int)p[1] << " " << (int)p[2];
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(camera->IsImplicitProjectionMatrix());
}
