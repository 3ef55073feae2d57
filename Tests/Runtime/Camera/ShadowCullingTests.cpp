// The camera side of shadow culling: the shadow distance, the culling sphere, the record the
// render loop fills per camera, the spot light's pyramid and the shadow defaults.
#include "Runtime/Camera/ShadowCulling.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
// Runs the camera's shadow culling helpers against values worked out by hand. The fixture
// registers a QualitySettings object in the manager slot, and the tests change it through
// SetQuality before calling a helper, so the settings reach the helpers through the manager and
// not as arguments. Camera tests place a camera first, then set quality, then read the result. The
// last test needs no quality values: it checks spot light geometry, triangle normals and shadow
// defaults.
class ShadowCulling : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        quality = static_cast<QualitySettings*>(objects.Produce(QualitySettings::GetClassIDStatic()));
        quality->Reset();
        SetManagerInContext(kQualitySettingsSlot, quality);
        SetQuality(150.0f, 1);
    }
    void TearDown() override
    {
        // Empties the slot before the base teardown runs, so the manager table holds no pointer to
        // this test's settings object from then on.
        SetManagerInContext(kQualitySettingsSlot, nullptr);
        CameraTest::TearDown();
    }
    // Writes the same values to every quality level, so a result doesn't depend on which level is
    // current.
    void SetQuality(float distance, int projection)
    {
        for (QualitySettings::QualitySetting& level : quality->GetQualitySettingsForEditing())
        {
            level.shadowDistance = distance;
            level.shadowProjection = projection;
        }
    }
    QualitySettings* quality = nullptr;
};
}   // namespace

// The result is the smaller of two distances. SetUp leaves 150, so a far plane at 100 wins; with
// 40 set, the quality setting wins.
TEST_F(ShadowCulling, TheShadowDistanceStopsAtTheFarPlane)
{
    Camera* camera = MakeCamera("cam");
    camera->SetFar(100.0f);
    EXPECT_EQ(GetShadowDistance(*camera), 100.0f);
    SetQuality(40.0f, 1);
    EXPECT_EQ(GetShadowDistance(*camera), 40.0f);
}

TEST_F(ShadowCulling, TheSphereLiesAheadByTheFieldOfView)
{
    Camera* camera = MakeCamera("cam");
    TransformOf(*camera).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    SetQuality(100.0f, 1);
    struct Case
    {
        float fov, ahead, radius;
    };
    // Offset and radius add up to the shadow distance, as in 26.6667 + 73.3333 = 100, so the
    // sphere's front always touches that distance. At 180 degrees the offset has reached zero, and
    // 200 must give the same sphere, not one behind the camera.
    const Case cases[] = {{60.0f, 26.6667f, 73.3333f}, {180.0f, 0.0f, 100.0f}, {200.0f, 0.0f, 100.0f}};
    for (const Case& c : cases)
    {
        camera->SetFov(c.fov);
        Vector3f center(0.0f, 0.0f, 0.0f);
        float radius = 0.0f;
        ASSERT_TRUE(CalculateShadowSphere(*camera, center, radius));
        // The camera looks down +z.
        EXPECT_NEAR(center.z - 3.0f, c.ahead, 1e-3f) << c.fov;
        EXPECT_NEAR(center.x, 1.0f, 1e-5f);
        EXPECT_NEAR(radius, c.radius, 1e-3f) << c.fov;
    }
}

TEST_F(ShadowCulling, TheRecordCarriesPlanesSphereAndCameraValues)
{
    Camera* camera = MakeCamera("cam");
    camera->SetFar(200.0f);
    SetQuality(50.0f, 1);
    ShadowCullData data;
    SetupShadowCullData(*camera, camera->GetPosition(), data);
    EXPECT_EQ(data.camera, camera);
    EXPECT_NEAR(data.viewDirection.z, 1.0f, 1e-6f);
    EXPECT_EQ(data.shadowDistance, 50.0f);
    // 50 / 200: the shadow distance as a fraction of the far clip distance.
    EXPECT_FLOAT_EQ(data.shadowDistanceRatio, 0.25f);
    EXPECT_EQ(data.viewWidth, 480.0f);
    EXPECT_EQ(data.useSphereCulling, 1);
    EXPECT_FLOAT_EQ(data.shadowCullSquareRadius, data.shadowCullRadius * data.shadowCullRadius);
    // The far planes: at the shadow distance, and at the far clip distance for the camera.
    EXPECT_NEAR(data.shadowCullPlanes[5].GetDistanceToPoint(Vector3f(0, 0, 49.0f)), 1.0f, 1e-3f);
    EXPECT_NEAR(data.cameraCullPlanes[5].GetDistanceToPoint(Vector3f(0, 0, 190.0f)), 10.0f, 1e-2f);
    // Plane 4 is the near plane. A point at z 1.3 lies 1.0 inside it, which puts the plane at 0.3;
    // distances are positive towards the inside of the frustum.
    EXPECT_NEAR(data.shadowCullPlanes[4].GetDistanceToPoint(Vector3f(0, 0, 1.3f)), 1.0f, 1e-3f);

    SetQuality(50.0f, 0);
    // The same record is filled again, so the sphere values of the first call must be overwritten.
    // With projection 0 the flag goes off and the radius becomes too large to reject anything.
    SetupShadowCullData(*camera, camera->GetPosition(), data);
    EXPECT_EQ(data.shadowCullRadius, 1e15f);
    EXPECT_EQ(data.useSphereCulling, 0);
}

TEST_F(ShadowCulling, AnOffCentreProjectionIsReplacedBeforeThePlanesAreTaken)
{
    Camera* camera = MakeCamera("cam");
    Matrix4x4f standard;
    camera->GetImplicitProjectionWithNearFar(camera->GetNearClipPlane(), camera->GetFarClipPlane(), standard);
    // A lens shift with clip distances of its own: the frustum is not the camera's.
    Matrix4x4f shifted;
    shifted.SetPerspective(camera->GetFov(), camera->GetAspect(), 1.0f, 50.0f);
    // Row 0, column 2 moves clip-space x in proportion to depth, which makes the frustum
    // asymmetric.
    shifted.Get(0, 2) = 0.5f;
    camera->SetProjectionMatrix(shifted);
    ShadowCullData data;
    SetupShadowCullData(*camera, camera->GetPosition(), data);
    Matrix4x4f expected;
    // Projection times view, built from the camera's own clip distances. A match shows that
    // neither the shift nor the 1 to 50 range got into the record.
    MultiplyMatrices4x4(&standard, &camera->GetWorldToCameraMatrix(), &expected);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(data.worldToClip[i], expected[i], 1e-5f) << i;

    // A plain script-set projection stays.
    camera->SetProjectionMatrix(standard);
    SetupShadowCullData(*camera, camera->GetPosition(), data);
    // The comparison is exact because a centred projection leaves the camera's own world-to-clip
    // matrix in use, with no second computation to round differently.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(data.worldToClip[i], camera->GetWorldToClipMatrix()[i]) << i;
}

TEST_F(ShadowCulling, SpotPointsTriangleNormalsAndShadowDefaults)
{
    Velta::GameObject* gameObject = CreateGameObject("spot", "Transform", "Light", nullptr);
    gameObjects.push_back(gameObject->GetInstanceID());
    Light* light = gameObject->QueryComponent<Light>();
    light->SetType(Light::kSpot);
    light->SetRange(10.0f);
    light->SetSpotAngle(90.0f);
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(1.0f, 0.0f, 0.0f));
    Vector3f points[5];
    CalculateSpotLightPoints(*light, matrix, points);
    EXPECT_EQ(points[0].x, 1.0f);
    // At 90 degrees the half angle is 45 and its tangent 1, so at range 10 the base reaches 10 to
    // each side. From the tip at x 1 that gives 1 - 10 = -9 and 1 + 10 = 11.
    EXPECT_NEAR(points[1].x, -9.0f, 1e-4f);
    EXPECT_NEAR(points[1].y, -10.0f, 1e-4f);
    EXPECT_NEAR(points[3].x, 11.0f, 1e-4f);
    EXPECT_EQ(points[4].z, 10.0f);

    const Vector3f n = TriangleNormal(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0));
    // The normal is the plain cross product, not scaled to unit length: 2 * 3 = 6, twice the
    // triangle's area.
    EXPECT_EQ(n.z, 6.0f);

    ShadowSettings settings;
    // Bias and type start away from their defaults, so the checks below fail if Reset leaves them
    // alone.
    settings.m_Bias = 3.0f;
    settings.m_Type = 2;
    settings.Reset();
    EXPECT_EQ(settings.m_Type, 0);
    EXPECT_EQ(settings.m_Resolution, -1);
    EXPECT_EQ(settings.m_Bias, 0.05f);
    EXPECT_EQ(settings.m_Softness, 4.0f);
}
