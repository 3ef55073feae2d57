// A two-bone strip on real Mesa (the host's headless context), skinned on the CPU and drawn by
// a camera into a 32 x 32 render texture through the whole render loop. The strip lies along
// x; its second bone, at the strip's middle, is turned a quarter about z, so the right half
// stands up and the middle column, half on each bone, makes the elbow. The renderer becomes
// visible during the cull, so this frame is skinned at its draw. One flat colour: the frame is
// compared exactly with its reference.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/TestSupport/MesaTargets.h"

namespace
{
const int kSize = 32;

// '.' the clear colour, '#' the strip: the left half lies along x on bone 0, the right half
// stands up on bone 1, the middle column (half on each bone) cuts the elbow's corner.
const char* const kStripReference[kSize] = {
    // clang-format off
    "................................",
    "................................",
    ".............######.............",
    ".............######.............",
    ".............######.............",
    ".............######.............",
    ".............######.............",
    ".............######.............",
    ".............######.............",
    "..............#####.............",
    "..............#####.............",
    "..............####..............",
    "..............####..............",
    "..#######.....####..............",
    "..################..............",
    "..################..............",
    "..################..............",
    "..################..............",
    "..#########.....................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    // clang-format on
};

const uint8_t kClear[3] = {0x00, 0x00, 0x40};
const uint8_t kStrip[3] = {0xFF, 0x80, 0x00};

// Columns at x = -1, 0 and 1 of height 0.5 around y = 0: the left column on bone 0, the middle
// one half on each bone, the right one on bone 1. Bone 0 sits at x = -1, bone 1 at x = 0.
Mesh* MakeStrip(ObjectScope& objects)
{
    Mesh* mesh = static_cast<Mesh*>(objects.Produce(Mesh::GetClassIDStatic()));
    Vector3f positions[6];
    BoneInfluence weights[6];
    for (int i = 0; i < 6; i++)
    {
        const int column = i / 2;
        positions[i] = Vector3f((float)(column - 1), (i & 1) ? 0.25f : -0.25f, 0);
        weights[i].weight[0] = column == 1 ? 0.5f : 1.0f;
        weights[i].weight[1] = column == 1 ? 0.5f : 0.0f;
        weights[i].boneIndex[0] = column == 2 ? 1 : 0;
        weights[i].boneIndex[1] = 1;
    }
    mesh->SetVertices(positions, 6);
    const UInt16 triangles[12] = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
    mesh->SetTriangles(triangles, 12, 0, kSetTrianglesUInt16Source);
    mesh->RecalculateBounds();
    EXPECT_TRUE(mesh->SetBoneWeights(weights, 6));
    Matrix4x4f poses[2];
    poses[0].SetTranslate(Vector3f(1, 0, 0));
    poses[1] = Matrix4x4f::identity;
    mesh->SetBindPoses(poses, 2);
    return mesh;
}

class SkinnedMeshRendererOnMesa : public CameraTest
{
protected:
    static void SetUpTestSuite()
    {
        CameraTest::SetUpTestSuite();
        Renderer::PostInitializeClass();
        SkinnedMeshRenderer::PostInitializeClass();
        Velta::GameObject::InitializeMessageHandlers();
    }
    void SetUp() override
    {
        CameraTest::SetUp();
        SetCameraRenderFunction(nullptr);
        ASSERT_NO_FATAL_FAILURE(mesa.Start(0));
        Tinctor::Initialize();
        settings = static_cast<RenderSettings*>(local->Produce(RenderSettings::GetClassIDStatic()));
        SetManagerInContext(kRenderSettingsSlot, settings);
        Renderer::UpdateAllRenderers();
    }
    void TearDown() override
    {
        Renderer::UpdateAllRenderers();
        CameraTest::TearDown();
        SetManagerInContext(kRenderSettingsSlot, nullptr);
        local.reset();
        if (Velta::Material* fallback = Velta::Material::GetDefaultMaterial())
            DestroySingleObject(fallback);
        if (Shader* fallback = Shader::FindDefault())
            DestroySingleObject(fallback);
        Shader::CleanupDefault();
        mesa.Stop();
    }

    Transform* MakeTransform(const char* name, const Vector3f& position)
    {
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        gameObjects.push_back(gameObject->GetInstanceID());
        Transform* transform = gameObject->QueryComponent<Transform>();
        transform->SetPosition(position);
        return transform;
    }

    MesaContext mesa;
    // Released while the GL context still lives.
    std::unique_ptr<ObjectScope> local = std::make_unique<ObjectScope>();
    RenderSettings* settings = nullptr;
};
}   // namespace

TEST_F(SkinnedMeshRendererOnMesa, AStripBentByItsSecondBoneMatchesItsReference)
{
    RenderTexture* target = SetUpSquareTarget(static_cast<RenderTexture*>(local->Produce(RenderTexture::GetClassIDStatic())), kSize, true);
    Camera* camera = MakeCamera("camera");
    camera->SetTargetTexture(target);
    camera->UpdateImplicitAspect();
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.25f, 1.0f));

    Shader* shader = static_cast<Shader*>(local->Produce(Shader::GetClassIDStatic()));
    shader->Reset();
    ASSERT_TRUE(shader->SetScript("Shader \"Test/Flat\" { SubShader { Pass { Cull Off Color (1,0.5,0,1) } } }"));
    Velta::Material* material = static_cast<Velta::Material*>(local->Produce(Velta::Material::GetClassIDStatic()));
    material->SetShader(shader);

    Velta::GameObject* strip = CreateGameObject("strip", "Transform", "SkinnedMeshRenderer", nullptr);
    gameObjects.push_back(strip->GetInstanceID());
    strip->QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 2.0f));
    SkinnedMeshRenderer* renderer =
        static_cast<SkinnedMeshRenderer*>(strip->GetComponentExactClass(SkinnedMeshRenderer::GetClassIDStatic()));
    renderer->SetQuality(2);
    renderer->SetSharedMesh(PPtr<Mesh>(MakeStrip(*local)));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velta::Material>(material), 0);
    Transform* first = MakeTransform("bone0", Vector3f(-1.0f, 0.0f, 2.0f));
    Transform* second = MakeTransform("bone1", Vector3f(0.0f, 0.0f, 2.0f));
    second->SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f));
    SkinnedMeshRenderer::BoneArray bones;
    bones.push_back(PPtr<Transform>(first));
    bones.push_back(PPtr<Transform>(second));
    renderer->SetBones(bones);

    // The frame's order: renderers, the frame pass (nothing visible yet), the cameras.
    Renderer::UpdateAllRenderers();
    ASSERT_TRUE(renderer->IsInScene());
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kFramePass);
    EXPECT_EQ(renderer->GetSkinnedVBO(), nullptr);
    manager->RenderOffscreenCameras();
    EXPECT_TRUE(renderer->IsInVisibleSkinList());
    ASSERT_NE(renderer->GetSkinnedVBO(), nullptr);

    RenderTexture::SetActive(target);
    const std::vector<uint8_t> top = ReadTargetTopFirst(*mesa.device, kSize, "skinned-strip-bent");
    ASSERT_FALSE(top.empty());

    int wrong = 0;
    std::string actual;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = &top[((size_t)y * kSize + x) * 4];
            const bool strip = std::memcmp(p, kStrip, 3) == 0 && p[3] == 255;
            const bool clear = std::memcmp(p, kClear, 3) == 0 && p[3] == 255;
            actual += strip ? '#' : clear ? '.' : '?';
            const char want = kStripReference[y][x];
            if ((want == '#' && !strip) || (want == '.' && !clear))
                wrong++;
        }
        actual += '\n';
    }
    EXPECT_EQ(wrong, 0) << actual;
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}
