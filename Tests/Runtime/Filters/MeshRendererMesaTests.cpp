// The built-in cube on real Mesa (the host's headless context): a game object with a mesh
// filter and a mesh renderer, a vertex-lit material and one directional light, drawn by a
// camera into a 32 x 32 render texture through the whole render loop. The three faces the
// camera sees are lit differently; the frame is compared with its reference, a small tolerance
// on the face colours (rasterised edges are left out).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/TestSupport/MesaTargets.h"

namespace
{
const int kSize = 32;
const float kDegrees = 3.14159265f / 180.0f;

// The sample Data folder the build writes beside the test executables.
std::string BuiltDataFolder()
{
    char path[4096] = {0};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string exe(path, length > 0 ? (size_t)length : 0);
    exe = exe.substr(0, exe.rfind('/'));
    return exe.substr(0, exe.rfind('/')) + "/Data";
}

// One row per frame row from the top: '.' the clear colour, 'T' the top face, 'L' the left and
// 'R' the right face seen by the camera. Each face is one colour: the light reaches the three
// at different angles, ambient light alone would give all of them the same.
const char* const kCubeReference[kSize] = {
    // clang-format off
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "...................TTR..........",
    "...............TTTTRRR..........",
    "............TTTTTTRRRRR.........",
    "...........TTTTTRRRRRRR.........",
    ".........TTTTTTRRRRRRRR.........",
    ".......TTLLLLLRRRRRRRRRR........",
    ".......LLLLLLLRRRRRRRRRR........",
    ".......LLLLLLLLRRRRRRRRR........",
    "........LLLLLLLRRRRRRRRR........",
    "........LLLLLLLLRRRRRRRRR.......",
    ".........LLLLLLLRRRRRRRR........",
    ".........LLLLLLLLRRRRRRR........",
    "..........LLLLLLLRRRRRR.........",
    "..........LLLLLLLRRRRR..........",
    "...........LLLLLLLRRR...........",
    ".............LLLLLRRR...........",
    "................LLLR............",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    // clang-format on
};

struct FaceColor
{
    char key;
    uint8_t rgb[3];
};
const FaceColor kFaceColors[] = {
    {'.', {0x00, 0x00, 0x40}},
    {'T', {0x83, 0x41, 0x21}},
    {'L', {0x50, 0x28, 0x14}},
    {'R', {0x48, 0x24, 0x12}},
};
// The clear colour is exact; lit colours may move by rounding in the light's arithmetic.
const int kLitTolerance = 2;

class MeshRendererOnMesa : public CameraTest
{
protected:
    static void SetUpTestSuite()
    {
        CameraTest::SetUpTestSuite();
        Light::PostInitializeClass();
        Renderer::PostInitializeClass();
        MeshRenderer::PostInitializeClass();
        MeshFilter::PostInitializeClass();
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
        InstallPersistentManager(&persistent);
        persistent.SetPathRemap(kBuiltinResourcesFileName, BuiltDataFolder() + "/velta default resources");
        GetBuiltinResourceStore().ClearForTests();
        GetBuiltinResourceStore().RegisterBuiltinResources();
        Renderer::UpdateAllRenderers();
    }
    void TearDown() override
    {
        Renderer::UpdateAllRenderers();
        CameraTest::TearDown();
        Renderer::CleanupIdentityTransform();
        for (const BuiltinResourceStore::Entry& entry : GetBuiltinResourceStore().GetEntries())
            if (Object* object = LookupObjectByInstanceID(entry.instanceID))
                DestroySingleObject(object);
        GetBuiltinResourceStore().ClearForTests();
        InstallPersistentManager(nullptr);
        SetManagerInContext(kRenderSettingsSlot, nullptr);
        local.reset();
        if (Velta::Material* fallback = Velta::Material::GetDefaultMaterial())
            DestroySingleObject(fallback);
        if (Shader* fallback = Shader::FindDefault())
            DestroySingleObject(fallback);
        Shader::CleanupDefault();
        mesa.Stop();
    }

    MesaContext mesa;
    // Released while the GL context still lives.
    std::unique_ptr<ObjectScope> local = std::make_unique<ObjectScope>();
    PathNamePersistentManager persistent;
    RenderSettings* settings = nullptr;
};
}   // namespace

TEST_F(MeshRendererOnMesa, TheBuiltinCubeUnderOneDirectionalLightMatchesItsReference)
{
    Mesh* cube = GetBuiltinResourceStore().GetResource<Mesh>("Cube.fbx");
    ASSERT_NE(nullptr, cube);
    ASSERT_EQ(24, cube->GetVertexCount());

    RenderTexture* target = SetUpSquareTarget(static_cast<RenderTexture*>(local->Produce(RenderTexture::GetClassIDStatic())), kSize, true);
    Camera* camera = MakeCamera("camera");
    camera->SetTargetTexture(target);
    camera->UpdateImplicitAspect();
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.25f, 1.0f));

    Shader* shader = static_cast<Shader*>(local->Produce(Shader::GetClassIDStatic()));
    shader->Reset();
    ASSERT_TRUE(shader->SetScript("Shader \"Test/VertexLit\" { Properties { _Color (\"Main Color\", Color) = (1,1,1,1) } "
                                  "SubShader { Pass { Material { Diffuse [_Color] Ambient [_Color] } Lighting On } } }"));
    Velta::Material* material = static_cast<Velta::Material*>(local->Produce(Velta::Material::GetClassIDStatic()));
    material->SetShader(shader);
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    settings->SetAmbientLight(ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));

    // The light shines from above, from the camera's left and from behind it.
    Velta::GameObject* sun = CreateGameObject("sun", "Transform", "Light", nullptr);
    gameObjects.push_back(sun->GetInstanceID());
    sun->QueryComponent<Transform>()->SetLocalRotation(EulerToQuaternion(Vector3f(30.0f, 20.0f, 0.0f) * kDegrees));
    Light* light = sun->QueryComponent<Light>();
    light->SetType(1);
    light->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    light->SetIntensity(0.5f);

    // Turned 45 degrees about y and tipped 30 degrees towards the camera: top, left and right
    // faces are seen.
    Velta::GameObject* box = CreateGameObject("cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    gameObjects.push_back(box->GetInstanceID());
    Transform* transform = box->QueryComponent<Transform>();
    transform->SetPosition(Vector3f(0.0f, 0.0f, 2.5f));
    transform->SetLocalRotation(EulerToQuaternion(Vector3f(-30.0f, 45.0f, 0.0f) * kDegrees));
    box->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(cube));
    MeshRenderer* renderer = static_cast<MeshRenderer*>(box->GetComponentExactClass(MeshRenderer::GetClassIDStatic()));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velta::Material>(material), 0);
    Renderer::UpdateAllRenderers();
    ASSERT_TRUE(renderer->IsInScene());

    manager->RenderOffscreenCameras();

    // The camera leaves its target active (false: nothing changed).
    RenderTexture::SetActive(target);
    const std::vector<uint8_t> top = ReadTargetTopFirst(*mesa.device, kSize, "mesh-renderer-lit-cube");
    ASSERT_FALSE(top.empty());

    int wrong = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const char key = kCubeReference[y][x];
            const FaceColor* want = nullptr;
            for (const FaceColor& face : kFaceColors)
                if (face.key == key)
                    want = &face;
            ASSERT_NE(nullptr, want) << key;
            const int tolerance = key == '.' ? 0 : kLitTolerance;
            const uint8_t* p = &top[((size_t)y * kSize + x) * 4];
            bool near = p[3] == 255;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs((int)p[c] - (int)want->rgb[c]) <= tolerance;
            if (!near && wrong++ < 6)
                ADD_FAILURE() << "pixel " << x << "," << y << " (" << key << "): " << (int)p[0] << " " << (int)p[1] << " " << (int)p[2]
                              << " " << (int)p[3];
        }
    EXPECT_EQ(wrong, 0);
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}

namespace
{
// "Hi" as a 3D text in the built-in font, middle-centred 2.5 in front of the camera, white over
// the dark blue background. Each row is one row of the frame from the top: '#' ink (every
// channel 220 or more), '.' untouched background, '+' anything from the glyphs' soft edges.
const char* const kTextReference[kSize] = {
    // clang-format off
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "........++++...++#+...++........",
    "........++++...++#+...++........",
    "........++++...++#+...++........",
    "........++++...++#+...++........",
    "........++++...++#+...++........",
    "........+++++++++#+...++........",
    "........+++++++++#+...++........",
    "........++++...++#+...++........",
    "........++++...++#+...++........",
    "........++++...++#+...++........",
    "........++++...++#+...++........",
    "........++++...++#+...++........",
    "........++++...++#+...++........",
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
}   // namespace

TEST_F(MeshRendererOnMesa, AThreeDTextInTheBuiltinFontMatchesItsReference)
{
    TextMesh::PostInitializeClass();
    Velta::GameObject::InitializeMessageHandlers();
    Font* font = GetBuiltinResourceStore().GetResource<Font>("Arial.ttf");
    Velta::Material* fontMaterial = GetBuiltinResourceStore().GetResource<Velta::Material>("Arial.ttf");
    ASSERT_NE(nullptr, font);
    ASSERT_NE(nullptr, fontMaterial);

    RenderTexture* target = SetUpSquareTarget(static_cast<RenderTexture*>(local->Produce(RenderTexture::GetClassIDStatic())), kSize, true);
    Camera* camera = MakeCamera("camera");
    camera->SetTargetTexture(target);
    camera->UpdateImplicitAspect();
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.25f, 1.0f));

    Velta::GameObject* label = CreateGameObject("label", "Transform", "MeshRenderer", "TextMesh", nullptr);
    gameObjects.push_back(label->GetInstanceID());
    label->QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 2.5f));
    TextMesh* text = label->QueryComponent<TextMesh>();
    text->SetAnchor(4);
    text->SetFont(font->GetInstanceID());
    text->SetText("Hi");
    MeshRenderer* renderer = static_cast<MeshRenderer*>(label->GetComponentExactClass(MeshRenderer::GetClassIDStatic()));
    ASSERT_EQ(text->GetMesh(), renderer->GetSharedMesh().Get());
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velta::Material>(fontMaterial), 0);
    Renderer::UpdateAllRenderers();
    ASSERT_TRUE(renderer->IsInScene());

    manager->RenderOffscreenCameras();

    RenderTexture::SetActive(target);
    const std::vector<uint8_t> top = ReadTargetTopFirst(*mesa.device, kSize, "text-mesh-builtin-font");
    ASSERT_FALSE(top.empty());
    std::string rows, reference;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = &top[((size_t)y * kSize + x) * 4];
            const bool background = p[0] == 0 && p[1] == 0 && p[2] == 64;
            const bool ink = p[0] >= 220 && p[1] >= 220 && p[2] >= 220;
            rows += background ? '.' : ink ? '#' : '+';
        }
        rows += '\n';
        reference += std::string(kTextReference[y]) + "\n";
    }
    if (getenv("VELTA_PRINT_REFERENCE"))
        printf("%s", rows.c_str());
    EXPECT_EQ(reference, rows);
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}
