// One frame on real Mesa (the host's headless context): a camera clearing its 32 x 32 target
// to blue and a test renderer's quad drawn through an unlit red material. The quad's edges lie
// on pixel boundaries (half the view at its depth), so the frame is compared exactly.
#include <algorithm>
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
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternion.h"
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

// A square of half size h around its node's position, in immediate mode; its bounds are the
// square's.
class QuadRenderer : public TestRenderer
{
public:
    QuadRenderer(float half, float depth = kDepth) : TestRenderer("quad", Vector3f(0.0f, 0.0f, depth)), m_Half(half), m_At(depth) {}
    void UpdateTransformInfo() override
    {
        TestRenderer::UpdateTransformInfo();
        m_TransformInfo.worldAABB = AABB(Vector3f(0.0f, 0.0f, m_At), Vector3f(m_Half, m_Half, 0.01f));
        m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(m_Half, m_Half, 0.01f));
    }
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
    float m_At;
};

// A box of the given half extents, turned about the vertical and placed at its node's position,
// drawn whole (its six faces) in immediate mode through the matrix the render loop sets; its
// bounds are the box's own and, in the world, the box's through that matrix.
class TurnedBoxRenderer : public TestRenderer
{
public:
    TurnedBoxRenderer(Vector3f half, Vector3f at, float turnDegrees) : TestRenderer("box", at), m_Half(half), m_At(at), m_Turn(turnDegrees) {}
    void UpdateTransformInfo() override
    {
        TestRenderer::UpdateTransformInfo();
        Matrix4x4f turn;
        turn.SetTR(m_At, EulerToQuaternion(Vector3f(0.0f, m_Turn * 3.14159265f / 180.0f, 0.0f)));
        m_TransformInfo.worldMatrix = turn;
        m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), m_Half);
        TransformAABB(m_TransformInfo.localAABB, turn, m_TransformInfo.worldAABB);
    }
    void Render(int, const ChannelAssigns&) override
    {
        static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
        GfxDeviceGLES& device = GetGfxDevice();
        device.ImmediateBegin(kImmediateQuads);
        for (const int* face : kFaces)
            for (int k = 0; k < 4; ++k)
            {
                const int i = face[k];
                device.ImmediateVertex((i & 1) ? m_Half.x : -m_Half.x, (i & 2) ? m_Half.y : -m_Half.y, (i & 4) ? m_Half.z : -m_Half.z);
            }
        device.ImmediateEnd();
    }
    int GetMaterialCount() const override { return 1; }
    Velta::Material* GetMaterial(int) const override { return material; }
    Velta::Material* material = nullptr;

private:
    Vector3f m_Half, m_At;
    float m_Turn;
};

class CameraRenderOnMesa : public CameraTest
{
protected:
    MesaContext mesa;
    GfxDeviceGLES* device = nullptr;

    Shader* MakeShader(const char* script)
    {
        Shader* shader = static_cast<Shader*>(objects.Produce(Shader::GetClassIDStatic()));
        shader->Reset();
        EXPECT_TRUE(shader->SetScript(script)) << script;
        return shader;
    }
    Velta::Material* MakeMaterial(Shader* shader)
    {
        Velta::Material* material = static_cast<Velta::Material*>(objects.Produce(Velta::Material::GetClassIDStatic()));
        material->SetShader(shader);
        return material;
    }
    QuadRenderer* AddQuad(float half, float depth, Velta::Material* material)
    {
        QuadRenderer* quad = new QuadRenderer(half, depth);
        quad->material = material;
        renderers.push_back(quad);
        quad->AddTo(*scene);
        return quad;
    }
    // A camera drawing into target, cleared to blue.
    Camera* MakeBlueClearedTargetCamera(RenderTexture* target)
    {
        Camera* camera = MakeCamera("cam");
        camera->SetTargetTexture(target);
        camera->UpdateImplicitAspect();
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
        return camera;
    }
    // The target's pixels as letters: r, g, b, y for the pure colours, ? for anything else.
    std::string Letters(const char* name)
    {
        const std::vector<uint8_t> top = ReadTargetTopFirst(*device, kSize, name);
        std::string out;
        for (size_t i = 0; i + 3 < top.size(); i += 4)
        {
            const uint8_t* p = &top[i];
            const bool r = p[0] == 255, g = p[1] == 255, b = p[2] == 255;
            const bool pure = (p[0] == 0 || r) && (p[1] == 0 || g) && (p[2] == 0 || b);
            out += !pure ? '?' : r && g && !b ? 'y' : r && !g && !b ? 'r' : g && !r && !b ? 'g' : b && !r && !g ? 'b' : '?';
        }
        return out;
    }
    // Letters of a frame whose middle square (pixels 8 to 23 both ways) is `inside`, the rest `outside`.
    static std::string Framed(char inside, char outside)
    {
        std::string out;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                out += x >= 8 && x < 24 && y >= 8 && y < 24 ? inside : outside;
        return out;
    }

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

// What a shadow's picture relies on: with a depth-only replacement the casters leave the colour
// as the clear made it but write their depth, so a quad behind them that passes only where
// something is nearer paints exactly their silhouette; a material whose shader lacks the tag is
// left out (neither colour nor depth). The drawn area stays known to the device, so the next
// clear of the picture clears only that. Reset, the camera draws the materials' own colours.
TEST_F(CameraRenderOnMesa, ADepthOnlyReplacementLeavesTheColourAndWritesTheCastersDepth)
{
    ProducedObjects textures;
    RenderTexture* target = SetUpSquareTarget(textures.Produce<RenderTexture>(), kSize, true);
    Camera* camera = MakeBlueClearedTargetCamera(target);
    const float half = 0.5f * kDepth * std::tan(30.0f * 3.14159265f / 180.0f);
    AddQuad(half, kDepth,
            MakeMaterial(MakeShader("Shader \"Test/Red\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Cull Off Color (1, 0, 0, 1) } } }")));
    // Untagged, behind the red square and over the whole view.
    AddQuad(4.0f * half, 2.0f * kDepth, MakeMaterial(MakeShader("Shader \"Test/Green\" { SubShader { Pass { Cull Off Color (0, 1, 0, 1) } } }")));
    Shader* depthOnly = MakeShader("Shader \"Test/DepthOnly\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Cull Off ColorMask 0 } } }");
    Velta::Material* tint =
        MakeMaterial(MakeShader("Shader \"Test/Tint\" { SubShader { Pass { ZTest Greater ZWrite Off Cull Off Color (1, 1, 0, 1) } } }"));

    camera->SetReplacementShader(depthOnly, "RenderType");
    EXPECT_EQ(camera->GetReplacementShader(), depthOnly);
    manager->RenderOffscreenCameras();
    RenderTexture::SetActive(target);
    EXPECT_EQ(Letters("replacement-depth-only"), Framed('b', 'b'));

    const RenderSurfaceGLES* surface = device->GetActiveRenderColorSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->contentKnown);
    // The red square's pixels and the device's two pixels of room, nothing of the green one.
    EXPECT_LE(surface->contentRect[0], 8);
    EXPECT_LE(surface->contentRect[1], 8);
    EXPECT_GE(surface->contentRect[0] + surface->contentRect[2], 24);
    EXPECT_GE(surface->contentRect[1] + surface->contentRect[3], 24);
    EXPECT_LE(surface->contentRect[2], 16 + 6);
    EXPECT_LE(surface->contentRect[3], 16 + 6);

    // The tint quad at the far end of the depth range, over the whole target.
    device->SetProjectionMatrix(Matrix4x4f::identity.GetPtr());
    device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
    device->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    ASSERT_NE(tint->SetPass(0), nullptr);
    device->ImmediateBegin(kImmediateQuads);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners)
        device->ImmediateVertex(corner[0], corner[1], 0.999f);
    device->ImmediateEnd();
    EXPECT_EQ(Letters("replacement-tinted"), Framed('y', 'b'));

    camera->ResetReplacementShader();
    EXPECT_EQ(camera->GetReplacementShader(), nullptr);
    EXPECT_EQ(camera->GetReplacementTag(), "");
    manager->RenderOffscreenCameras();
    RenderTexture::SetActive(target);
    EXPECT_EQ(Letters("replacement-reset"), Framed('r', 'g'));
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}

// A shadow's picture is cleared, and thrown, only where its casters were drawn, so the rectangle
// the device keeps must hold every drawn pixel and little more. A long box seen end on, both it
// and the camera turned 45 degrees about the vertical: its world bounds, a square column around
// it, would reach about 20 pixels across, the box itself about 6. A batch of two such boxes
// reaches both and the room between them, not more.
TEST_F(CameraRenderOnMesa, TheDrawnRectangleOfATurnedMeshFollowsItsOwnBox)
{
    ProducedObjects textures;
    RenderTexture* target = SetUpSquareTarget(textures.Produce<RenderTexture>(), kSize, true);
    Camera* camera = MakeBlueClearedTargetCamera(target);
    TransformOf(*camera).SetRotation(EulerToQuaternion(Vector3f(0.0f, 45.0f * 3.14159265f / 180.0f, 0.0f)));
    Velta::Material* red = MakeMaterial(MakeShader("Shader \"Test/Red\" { SubShader { Pass { Cull Off ZTest Always Color (1, 0, 0, 1) } } }"));
    const Vector3f along(0.70710678f, 0.0f, 0.70710678f);
    struct Case
    {
        const char* name;
        std::vector<Vector3f> places;   // in the camera's own axes: right, up, ahead
    } cases[] = {{"one box", {Vector3f(0.0f, 0.0f, 12.0f)}}, {"two boxes", {Vector3f(-3.0f, 0.0f, 14.0f), Vector3f(3.0f, 0.0f, 14.0f)}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<TurnedBoxRenderer*> boxes;
        for (const Vector3f& place : c.places)
        {
            const Vector3f right(0.70710678f, 0.0f, -0.70710678f);
            TurnedBoxRenderer* box = new TurnedBoxRenderer(Vector3f(1.0f, 1.0f, 3.0f), right * place.x + along * place.z, 45.0f);
            box->material = red;
            renderers.push_back(box);
            box->AddTo(*scene);
            boxes.push_back(box);
        }
        manager->RenderOffscreenCameras();
        RenderTexture::SetActive(target);
        const std::vector<uint8_t> top = ReadTargetTopFirst(*device, kSize, "turned-box");
        ASSERT_FALSE(top.empty());
        int x0 = kSize, x1 = -1, y0 = kSize, y1 = -1;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (top[((size_t)y * kSize + x) * 4] == 255)
                {
                    // Rows of the read-back run from the top; the device's from the bottom.
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, kSize - 1 - y);
                    y1 = std::max(y1, kSize - 1 - y);
                }
        ASSERT_GE(x1, x0);
        const RenderSurfaceGLES* surface = device->GetActiveRenderColorSurface();
        ASSERT_NE(surface, nullptr);
        ASSERT_TRUE(surface->contentKnown);
        const int32_t* rect = surface->contentRect;
        EXPECT_LE(rect[0], x0);
        EXPECT_LE(rect[1], y0);
        EXPECT_GT(rect[0] + rect[2], x1);
        EXPECT_GT(rect[1] + rect[3], y1);
        // The two pixels of room on each side and one of rounding.
        EXPECT_LE(rect[2], x1 - x0 + 1 + 6);
        EXPECT_LE(rect[3], y1 - y0 + 1 + 6);
        for (TurnedBoxRenderer* box : boxes)
            box->RemoveFrom(*scene);
        ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    }
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}
