// Frames on real Mesa: a camera draws a red rectangle over its blue clear into the first
// intermediate, and its one image filter blits that image into the camera's 32 x 32 target
// through a material that inverts colour; and a blit from a source whose texel height is
// negative comes out mirrored. The rectangle covers only the upper half, so a mirrored copy
// shows; flat colours, compared exactly. Last, a target's channels remapped through a lookup.
#include <cmath>
#include <cstring>
#include <vector>
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Kits/Host/PngWriter.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/MesaTargets.h"

namespace
{
const int kSize = 32;
const float kDepth = 10.0f;

// The expected target, top row first: 'c' the inverted red (cyan), 'y' the inverted blue.
const char* const kInvertedReference[kSize] = {
    "yyyyyyyyccccccccccccccccyyyyyyyy", "yyyyyyyyccccccccccccccccyyyyyyyy", "yyyyyyyyccccccccccccccccyyyyyyyy",
    "yyyyyyyyccccccccccccccccyyyyyyyy", "yyyyyyyyccccccccccccccccyyyyyyyy", "yyyyyyyyccccccccccccccccyyyyyyyy",
    "yyyyyyyyccccccccccccccccyyyyyyyy", "yyyyyyyyccccccccccccccccyyyyyyyy", "yyyyyyyyccccccccccccccccyyyyyyyy",
    "yyyyyyyyccccccccccccccccyyyyyyyy", "yyyyyyyyccccccccccccccccyyyyyyyy", "yyyyyyyyccccccccccccccccyyyyyyyy",
    "yyyyyyyyccccccccccccccccyyyyyyyy", "yyyyyyyyccccccccccccccccyyyyyyyy", "yyyyyyyyccccccccccccccccyyyyyyyy",
    "yyyyyyyyccccccccccccccccyyyyyyyy", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
    "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
    "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
    "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
    "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
    "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
};

// A rectangle from -w to w across and 0 to h up, around its node's position.
class RectRenderer : public TestRenderer
{
public:
    RectRenderer(float halfWidth, float height) : TestRenderer("rect", Vector3f(0.0f, 0.0f, kDepth)), m_W(halfWidth), m_H(height) {}
    void Render(int, const ChannelAssigns&) override
    {
        GfxDeviceGLES& device = GetGfxDevice();
        device.ImmediateBegin(kImmediateQuads);
        device.ImmediateVertex(-m_W, 0.0f, 0.0f);
        device.ImmediateVertex(m_W, 0.0f, 0.0f);
        device.ImmediateVertex(m_W, m_H, 0.0f);
        device.ImmediateVertex(-m_W, m_H, 0.0f);
        device.ImmediateEnd();
    }
    int GetMaterialCount() const override { return 1; }
    Velta::Material* GetMaterial(int) const override { return material; }
    Velta::Material* material = nullptr;

private:
    float m_W, m_H;
};

Velta::Material* g_Invert = nullptr;
void InvertFilter(Velta::Component*, RenderTexture* source, RenderTexture* destination)
{
    ImageFilters::Blit(source, destination, g_Invert, -1, true);
}

class ImageFilterOnMesa : public CameraTest
{
protected:
    // The target's pixels against the reference (mirrored top to bottom when asked); the frame
    // is written under name.
    void ExpectInverted(RenderTexture* target, const char* name, bool mirrored)
    {
        RenderTexture::SetActive(target);
        const std::vector<uint8_t> top = ReadTargetTopFirst(*mesa.device, kSize, name);
        ASSERT_FALSE(top.empty());
        int wrong = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const bool cyan = kInvertedReference[mirrored ? kSize - 1 - y : y][x] == 'c';
                const uint8_t want[4] = {uint8_t(cyan ? 0 : 255), 255, uint8_t(cyan ? 255 : 0), 255};
                const uint8_t* p = &top[((size_t)y * kSize + x) * 4];
                if (std::memcmp(p, want, 4) != 0 && wrong++ < 6)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << (int)p[0] << " " << (int)p[1] << " " << (int)p[2] << " "
                                  << (int)p[3];
            }
        EXPECT_EQ(wrong, 0);
        ASSERT_TRUE(RenderTexture::SetActive(nullptr));
        EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
    }
    RenderTexture* MakeTarget(ProducedObjects& textures)
    {
        return SetUpSquareTarget(textures.Produce<RenderTexture>(), kSize);
    }
    // A camera drawing the red rectangle over blue into target.
    Camera* MakeScene(RenderTexture* target)
    {
        Camera* camera = MakeCamera("cam");
        camera->SetTargetTexture(target);
        camera->UpdateImplicitAspect();
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
        // Half the view's height at the rectangle's depth is 16 pixels: it covers x 8 to 23, y 16 to 31.
        const float half = kDepth * std::tan(30.0f * 3.14159265f / 180.0f);
        RectRenderer* rect = new RectRenderer(0.5f * half, half);
        rect->material = MaterialFrom("Shader \"Test/Unlit\" { SubShader { Pass { Cull Off ZTest Always Color (1, 0, 0, 1) } } }");
        renderers.push_back(rect);
        rect->AddTo(*scene);
        return camera;
    }
    Velta::Material* InvertMaterial()
    {
        return MaterialFrom("Shader \"Test/Invert\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { "
                            "ZTest Always Cull Off ZWrite Off SetTexture [_MainTex] { combine One - Texture, Texture } } } }");
    }

    MesaContext mesa;

    void SetUp() override
    {
        CameraTest::SetUp();
        SetCameraRenderFunction(nullptr);
        ASSERT_NO_FATAL_FAILURE(mesa.Start(0));
        Tinctor::Initialize();
    }
    void TearDown() override
    {
        g_Invert = nullptr;
        RenderTexture::SetActive(nullptr);
        GetRenderBufferManager().Cleanup();
        ImageFilters::ForgetSharedState();
        CameraTest::TearDown();
        if (Velta::Material* fallback = Velta::Material::GetDefaultMaterial())
            DestroySingleObject(fallback);
        if (Shader* fallback = Shader::FindDefault())
            DestroySingleObject(fallback);
        Shader::CleanupDefault();
        mesa.Stop();
    }
    Velta::Material* MaterialFrom(const char* text)
    {
        Shader* shader = static_cast<Shader*>(objects.Produce(Shader::GetClassIDStatic()));
        shader->Reset();
        EXPECT_TRUE(shader->SetScript(text)) << text;
        Velta::Material* material = static_cast<Velta::Material*>(objects.Produce(Velta::Material::GetClassIDStatic()));
        material->SetShader(shader);
        return material;
    }
};
}   // namespace

TEST_F(ImageFilterOnMesa, AFilterInvertingItsImageThroughAMaterialMatchesTheReference)
{
    ProducedObjects textures;
    RenderTexture* target = MakeTarget(textures);
    Camera* camera = MakeScene(target);
    g_Invert = InvertMaterial();
    ImageFilter filter;
    filter.object = MessageListener::AttachTo(camera->GetGameObject());
    filter.function = &InvertFilter;
    camera->AddImageFilter(filter);
    manager->RenderOffscreenCameras();
    ExpectInverted(target, "image-filter-inverted", false);
}

TEST_F(ImageFilterOnMesa, ABlitFromAFlippedSourceMirrorsItsImage)
{
    ProducedObjects textures;
    RenderTexture* source = MakeTarget(textures);
    RenderTexture* target = MakeTarget(textures);
    MakeScene(source);
    manager->RenderOffscreenCameras();
    source->SetTexelSize(source->GetTexelSizeX(), -std::fabs(source->GetTexelSizeY()));
    ImageFilters::Blit(source, target, InvertMaterial(), -1, true);
    ExpectInverted(target, "image-filter-flipped-blit", true);
}

// A target cleared to one colour, remapped through a lookup whose red row inverts, whose green row
// halves and whose blue row is flat: each channel comes out through its own row, alpha stays, on
// an ARGB32 and on an RGB565 target (to that format's precision), and the target active before the
// call is active again. A lookup of another shape or no target is refused and leaves it unchanged.
TEST_F(ImageFilterOnMesa, ARemapThroughALookupTakesEachChannelThroughItsRow)
{
    ProducedObjects textures;
    Texture2D* lookup = textures.Produce<Texture2D>();
    lookup->Reset();
    ASSERT_TRUE(lookup->InitTexture(256, 4, kTexFormatARGB32, 0, 1));
    for (int x = 0; x < 256; ++x)
    {
        const uint8_t rows[3] = {uint8_t(255 - x), uint8_t(x / 2), 17};
        for (int row = 0; row < 4; ++row)
        {
            uint8_t* texel = lookup->GetRawImageData() + ((size_t)row * 256 + x) * 4;
            const uint8_t v = row < 3 ? rows[row] : 0;
            texel[0] = 255;
            texel[1] = texel[2] = texel[3] = v;
        }
    }
    Texture2D* narrow = textures.Produce<Texture2D>();
    narrow->Reset();
    ASSERT_TRUE(narrow->InitTexture(128, 4, kTexFormatARGB32, 0, 1));
    RenderTexture* other = MakeTarget(textures);
    const float clear[4] = {0.2f, 0.6f, 1.0f, 1.0f};
    struct Case
    {
        int format, tolerance;
    } cases[] = {{kRTFormatARGB32GLES, 1}, {kRTFormatRGB565GLES, 8}};
    for (const Case& c : cases)
    {
        if (!GetGraphicsCaps().supportsRenderTextureFormat[c.format])
            continue;
        RenderTexture* target = textures.Produce<RenderTexture>();
        target->SetColorFormat(c.format);
        SetUpSquareTarget(target, kSize);
        ActivateClearedTarget(*mesa.device, target, kSize, clear);
        ASSERT_TRUE(RenderTexture::SetActive(other));
        {
            ExpectReport refused("Remapping channels needs a readable ARGB32 lookup of 256 columns and three rows");
            EXPECT_FALSE(RemapChannelsThroughLookup(target, narrow));
        }
        {
            ExpectReport refused("Remapping channels needs a render texture and a lookup");
            EXPECT_FALSE(RemapChannelsThroughLookup(nullptr, lookup));
        }
        EXPECT_TRUE(RemapChannelsThroughLookup(target, lookup)) << c.format;
        EXPECT_EQ(other, RenderTexture::GetActive()) << "the previous target is current again";
        ASSERT_TRUE(RenderTexture::SetActive(target));
        const std::vector<uint8_t> top = ReadTargetTopFirst(*mesa.device, kSize, nullptr);
        ASSERT_FALSE(top.empty());
        for (size_t at : {(size_t)0, (size_t)(kSize * kSize / 2 + 7), (size_t)(kSize * kSize - 1)})
        {
            const uint8_t* p = &top[at * 4];
            EXPECT_NEAR(255 - 51, p[0], c.tolerance) << c.format << " pixel " << at;
            EXPECT_NEAR(153 / 2, p[1], c.tolerance) << c.format << " pixel " << at;
            EXPECT_NEAR(17, p[2], c.tolerance) << c.format << " pixel " << at;
            EXPECT_EQ(255, p[3]) << c.format << " pixel " << at;
        }
        ASSERT_TRUE(RenderTexture::SetActive(nullptr));
        EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
    }
}
