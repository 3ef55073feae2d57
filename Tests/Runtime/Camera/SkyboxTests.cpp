// The skybox: its faces or quad around the camera, projections, and which material wins.
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"

namespace
{
// One applied pass: its number and the device matrices at that moment.
struct AppliedPass
{
    int pass;
    Matrix4x4f world, view, projection;
};
// Takes the place of a real shader: the hooks read passCount from it and append one entry to
// applied for each pass set.
struct FakeSkyShader
{
    int passCount = 6;
    std::vector<AppliedPass> applied;
};
// The hook lambdas capture nothing, so they reach the recorder through this static. It outlives a
// single test, which is why SetUp assigns a new one.
FakeSkyShader& SkyShader()
{
    static FakeSkyShader shader;
    return shader;
}
// Static because the hook hands out its address, which must stay valid after the hook returns.
const ChannelAssigns& PositionAndUV()
{
    static ChannelAssigns channels;
    return channels;
}

// Replaces the global skybox material hooks with recorders and gives the device known matrices, so
// a test can compare what a pass saw with what was there before and after. The camera stands at
// (1, 2, 3) and the device's world matrix at (7, 8, 9), so the two translations can't be confused.
class SkyboxTest : public LightTest
{
protected:
    void SetUp() override
    {
        LightTest::SetUp();
        SkyShader() = FakeSkyShader();
        GetSkyboxMaterialHooks().passCount = [](Velta::Material&) { return SkyShader().passCount; };
        GetSkyboxMaterialHooks().setPass = [](Velta::Material&, int pass) -> const ChannelAssigns* {
            GfxDeviceGLES& d = GetGfxDevice();
            // The matrices are copied at the moment the pass is set, because RenderSkybox puts the
            // old ones back before it returns.
            SkyShader().applied.push_back({pass, d.GetWorldMatrix(), d.GetViewMatrix(), d.GetProjectionMatrix()});
            return &PositionAndUV();
        };
        material = static_cast<Velta::Material*>(objects.Produce(Velta::Material::GetClassIDStatic()));
        camera = MakeCamera("camera");
        TransformOf(*camera).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
        device->SetViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
        Matrix4x4f world;
        world.SetTranslate(Vector3f(7.0f, 8.0f, 9.0f));
        device->SetWorldMatrix(world.GetPtr());
        device->SetProjectionMatrix(camera->GetProjectionMatrix().GetPtr());
        // Drops the calls made by the setup, so the log holds just what the test itself causes.
        gl.Clear();
    }
    void TearDown() override
    {
        // The hooks are global; without this, later tests would still run the recorders.
        GetSkyboxMaterialHooks() = SkyboxMaterialHooks();
        LightTest::TearDown();
    }
    std::vector<int> Passes() const
    {
        std::vector<int> passes;
        for (const AppliedPass& applied : SkyShader().applied)
            passes.push_back(applied.pass);
        return passes;
    }

    Velta::Material* material = nullptr;
    Camera* camera = nullptr;
};
}   // namespace

TEST_F(SkyboxTest, SixPassesDrawTheFacesAroundTheCameraAtTheFarEnd)
{
    const Matrix4x4f view = device->GetViewMatrix(), world = device->GetWorldMatrix(), projection = device->GetProjectionMatrix();
    Skybox::RenderSkybox(material, *camera);
    EXPECT_EQ(Passes(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // One draw call per pass, whether indexed or not.
    EXPECT_EQ(gl.Named("glDrawElements").size() + gl.Named("glDrawArrays").size(), 6u);

    Matrix4x4f expected;
    camera->GetImplicitProjectionWithNear(0.003f, expected);
    const AppliedPass& first = SkyShader().applied[0];
    EXPECT_FLOAT_EQ(first.projection[0], expected[0]);
    EXPECT_FLOAT_EQ(first.projection[5], expected[5]);
    // The depth terms describe a far plane at infinity, pulled in by a millionth. A point at
    // distance d lands at depth 0.999999 - 0.006 / d, about 0.9999984 for d = 10000, so it stays
    // below 1 and the far plane can't clip the sky.
    EXPECT_EQ(first.projection[10], -0.999999f);
    EXPECT_EQ(first.projection[11], -1.0f);
    EXPECT_EQ(first.projection[14], 0.003f * -1.999999f);
    EXPECT_EQ(first.world[0], 10000.0f);
    EXPECT_EQ(first.world[10], 10000.0f);
    // The faces are scaled by 10000 and centred on the camera, so moving the camera brings no face
    // closer.
    EXPECT_EQ(first.world.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(CompareApproximately(first.view, view));

    // All three device matrices must be back as they were, since whatever is drawn next relies on
    // them.
    EXPECT_TRUE(CompareApproximately(device->GetViewMatrix(), view, 1e-6f));
    EXPECT_TRUE(CompareApproximately(device->GetWorldMatrix(), world, 1e-6f));
    EXPECT_TRUE(CompareApproximately(device->GetProjectionMatrix(), projection, 1e-6f));
}

TEST_F(SkyboxTest, OtherPassCountsDrawOneQuadWithPassZeroAndAnIdentityView)
{
    const Matrix4x4f view = device->GetViewMatrix();
    // Only a count of exactly six selects the faces. Even seven passes give a single draw with
    // pass 0.
    for (int count : {1, 2, 7})
    {
        // The recorder only ever appends, so entries from the previous count have to go first.
        SkyShader().applied.clear();
        SkyShader().passCount = count;
        Skybox::RenderSkybox(material, *camera);
        ASSERT_EQ(Passes(), (std::vector<int>{0})) << count;
        const AppliedPass& only = SkyShader().applied[0];
        // With an identity view and no translation, the quad is placed relative to the viewer and
        // ignores where the camera stands.
        EXPECT_TRUE(CompareApproximately(only.view, Matrix4x4f::identity, 1e-6f));
        EXPECT_EQ(only.world[0], 10000.0f);
        EXPECT_EQ(only.world.GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_TRUE(CompareApproximately(device->GetViewMatrix(), view, 1e-6f));
    }
}

TEST_F(SkyboxTest, AnOrthographicCameraGetsAnIdentityBasedSkyProjection)
{
    camera->SetOrthographic(true);
    Skybox::RenderSkybox(material, *camera);
    const Matrix4x4f& p = SkyShader().applied.at(0).projection;
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[5], 1.0f);
    EXPECT_EQ(p[10], -0.999999f);
    EXPECT_EQ(p[11], -1.0f);
    EXPECT_EQ(p[14], 0.003f * -1.999999f);
    // The sky's depth terms are written over an identity matrix, so this element keeps its 1.
    EXPECT_EQ(p[15], 1.0f);
}

TEST_F(SkyboxTest, NoMaterialDrawsNothing)
{
    Skybox::RenderSkybox(nullptr, *camera);
    EXPECT_TRUE(SkyShader().applied.empty());
    // An empty call log also shows that no matrix or state reached GL.
    EXPECT_TRUE(gl.calls.empty());
}

TEST_F(SkyboxTest, AnEnabledSkyboxWithAMaterialBeatsTheRenderSettings)
{
    Velta::Material* own = static_cast<Velta::Material*>(objects.Produce(Velta::Material::GetClassIDStatic()));
    settings->SetSkyboxMaterial(material);
    EXPECT_EQ(camera->GetSkyboxMaterial(), material);
    Skybox* skybox = static_cast<Skybox*>(AddComponent(camera->GetGameObject(), Skybox::GetClassIDStatic(), nullptr, nullptr));
    ASSERT_NE(skybox, nullptr);
    // The new component has no material yet, so being enabled isn't enough and the settings still
    // decide.
    EXPECT_EQ(camera->GetSkyboxMaterial(), material);
    skybox->SetMaterial(own);
    EXPECT_EQ(camera->GetSkyboxMaterial(), own);
    skybox->SetEnabled(false);
    EXPECT_EQ(camera->GetSkyboxMaterial(), material);
    settings->SetSkyboxMaterial(nullptr);
    // The disabled skybox still holds its own material, yet the result is null: it isn't used as a
    // last resort.
    EXPECT_EQ(camera->GetSkyboxMaterial(), nullptr);
}

TEST_F(SkyboxTest, LegacyClearFlagsBecomeSkyboxWithAnEnabledSkyboxAndASettingsMaterial)
{
    AddComponent(camera->GetGameObject(), Skybox::GetClassIDStatic(), nullptr, nullptr);
    struct Case
    {
        bool settingsMaterial, orthographic;
        UInt32 expected;
    };
    // The skybox component has no material in any case. A settings material with a perspective
    // camera is the one combination that gives kSkybox; lacking the material or being orthographic
    // gives kDepthOnly.
    const Case cases[] = {{true, false, Camera::kSkybox}, {false, false, Camera::kDepthOnly}, {true, true, Camera::kDepthOnly}};
    for (const Case& c : cases)
    {
        settings->SetSkyboxMaterial(c.settingsMaterial ? material : nullptr);
        camera->SetOrthographic(c.orthographic);
        // Set again each round, because the load step below replaces the old value with a current
        // flag.
        camera->SetClearFlags(0x100);
        camera->AwakeAfterLoad(kAwakeDidLoadFromFileBit);
        EXPECT_EQ(camera->GetClearFlags(), c.expected) << c.settingsMaterial << c.orthographic;
    }
}
