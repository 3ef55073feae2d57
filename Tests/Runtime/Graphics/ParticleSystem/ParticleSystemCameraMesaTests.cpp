// A particle system drawn by a camera on real Mesa (the host's headless context): the system's
// frame hands its bounds to its renderer, the renderer joins the Scene, the camera culls it by
// those bounds and its render loop draws it with the camera's own values, into a 16 x 16 render
// texture read back exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/TestSupport/MesaTargets.h"

namespace
{
const int kSize = 16;

// Top row first: '.' black, 'r' red, 'g' green. The green particle is twice the red one's size
// and is held to the same 4 pixels by the camera's far plane width (2 x 0.25 = 0.5 units).
const char* const kReference[kSize] = {
    "................", "................", "..rrrr..........", "..rrrr..........", "..rrrr..........", "..rrrr..........",
    "................", "................", "................", "................", "..........gggg..", "..........gggg..",
    "..........gggg..", "..........gggg..", "................", "................",
};

class ParticleSystemThroughACameraOnMesa : public CameraTest
{
protected:
    static void SetUpTestSuite()
    {
        CameraTest::SetUpTestSuite();
        Renderer::PostInitializeClass();
        Velta::GameObject::InitializeMessageHandlers();
    }
    void SetUp() override
    {
        CameraTest::SetUp();
        SetCameraRenderFunction(nullptr);
        ASSERT_NO_FATAL_FAILURE(mesa.Start(0));
        Tinctor::Initialize();
        Renderer::UpdateAllRenderers();
    }
    void TearDown() override
    {
        Renderer::UpdateAllRenderers();
        CameraTest::TearDown();
        local.reset();
        if (Velta::Material* fallback = Velta::Material::GetDefaultMaterial())
            DestroySingleObject(fallback);
        if (Shader* fallback = Shader::FindDefault())
            DestroySingleObject(fallback);
        Shader::CleanupDefault();
        SetParticleCameraValues(ParticleCameraValues());
        mesa.Stop();
    }

    static ParticleSystemParticle Particle(float x, float y, float size, const ColorRGBA32& color)
    {
        ParticleSystemParticle r = {};
        r.position = Vector3f(x, y, 5.0f);
        r.size = size;
        r.color = color;
        r.axisOfRotation = Vector3f(0.0f, 0.0f, 1.0f);
        r.remainingLifetime = r.initialLifetime = 10.0f;
        return r;
    }

    MesaContext mesa;
    // Released while the GL context still lives.
    std::unique_ptr<ObjectScope> local = std::make_unique<ObjectScope>();
};
}   // namespace

TEST_F(ParticleSystemThroughACameraOnMesa, TheCameraCullsByTheSystemsBoundsAndSizesByItsFarPlane)
{
    RenderTexture* target = SetUpSquareTarget(static_cast<RenderTexture*>(local->Produce(RenderTexture::GetClassIDStatic())), kSize, true);
    // Orthographic, 2 units high and wide, looking down +z.
    Camera* camera = MakeCamera("camera");
    camera->SetTargetTexture(target);
    camera->UpdateImplicitAspect();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));

    Shader* shader = static_cast<Shader*>(local->Produce(Shader::GetClassIDStatic()));
    shader->Reset();
    ASSERT_TRUE(shader->SetScript("Shader \"Test/ParticleColours\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { Cull Off "
                                  "ZWrite Off Lighting Off BindChannels { Bind \"Color\", color Bind \"Vertex\", vertex } } } }"));
    Velta::Material* material = static_cast<Velta::Material*>(local->Produce(Velta::Material::GetClassIDStatic()));
    material->SetShader(shader);

    Velta::GameObject* go = CreateGameObject("sparks", "Transform", "ParticleSystem", nullptr);
    gameObjects.push_back(go->GetInstanceID());
    ParticleSystem& system = *go->QueryComponent<ParticleSystem>();
    system.GetEmissionModule().rate.scalar = 0.0f;
    system.GetSettings().moveWithTransform = false;
    const ParticleSystemParticle records[2] = {Particle(-0.5f, 0.5f, 0.5f, ColorRGBA32(255, 0, 0, 255)),
                                               Particle(0.5f, -0.5f, 1.0f, ColorRGBA32(0, 255, 0, 255))};
    system.SetParticles(records, 2);
    ParticleSystemRenderer& renderer = *go->QueryComponent<ParticleSystemRenderer>();
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Velta::Material>(material), 0);
    renderer.SetMaxParticleSize(0.25f);

    // The frame hands the bounds over; the drain takes the renderer into the Scene with them.
    ParticleSystem::UpdateAll(ParticleSystem::GetUpdateList(), 0.02f, false);
    Renderer::UpdateAllRenderers();
    ASSERT_TRUE(renderer.IsInScene());
    EXPECT_NEAR(5.0f, renderer.GetTransformInfo().worldAABB.m_Center.z, 1e-5f);

    manager->RenderOffscreenCameras();

    RenderTexture::SetActive(target);
    const std::vector<uint8_t> top = ReadTargetTopFirst(*mesa.device, kSize, "particle-system-through-camera");
    ASSERT_FALSE(top.empty());
    int wrong = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = &top[((size_t)y * kSize + x) * 4];
            const char c = kReference[y][x];
            const uint8_t want[4] = {(uint8_t)(c == 'r' ? 255 : 0), (uint8_t)(c == 'g' ? 255 : 0), 0, 255};
            if ((p[0] != want[0] || p[1] != want[1] || p[2] != want[2] || p[3] != want[3]) && wrong++ < 6)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << (int)p[0] << " " << (int)p[1] << " " << (int)p[2] << " " << (int)p[3];
        }
    EXPECT_EQ(0, wrong);
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}
