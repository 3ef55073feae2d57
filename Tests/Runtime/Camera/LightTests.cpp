// Lights: attenuation, loaded and set values clamped, cookies, and what the device gets.
#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"

namespace
{
// Checks lights from their stored bytes to the GL calls they cause. Values enter through the
// setters or through patched object bytes, and CheckConsistency brings loaded ones and cookies
// into their permitted state. ComputeVertexLight then turns a light into a device record, which
// SetupVertexLight sends to the recording GL, while the light manager gathers the enabled lights
// with their bounds. The byte helpers rely on a light's own fields being the last 92 bytes of its
// stored form, so the patch offsets and the defaults test must change together with that layout.
typedef std::vector<GLCall> Calls;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The light's stored bytes with the float at an offset among its own 92 bytes replaced, read
// back as a file would be.
void LoadWithFloat(Light& light, size_t offset, float value)
{
    // Counting back from the end skips whatever the base classes store in front of the light's own
    // fields.
    std::vector<UInt8> bytes = WriteObjectBytes(light);
    std::memcpy(&bytes[bytes.size() - 92 + offset], &value, sizeof(value));
    // A fatal assertion in a helper leaves only the helper; the calling test goes on.
    ASSERT_EQ(ReadObjectBytes(light, bytes), bytes.size());
}
// The range follows the type (4 bytes), the colour (16) and the intensity (4), hence 24; the spot
// angle is the next float.
const size_t kRangeOffset = 24, kSpotAngleOffset = 28;

std::vector<Light*> ActiveLightsOf(const LightManager& manager)
{
    // Keeps the manager's order and drops the bounds, so that a test can compare which lights were
    // found and in what sequence.
    std::vector<Light*> lights;
    for (const ActiveLight& active : manager.GetActiveLights())
        lights.push_back(active.light);
    return lights;
}
}   // namespace

TEST(LightAttenuation, FallsAsOneOverOnePlus25XAndFadesToZeroFromPoint64)
{
    struct Case
    {
        float x, expected;
    };
    // At 0.5 the divisor is 1 + 12.5 = 13.5 and at 0.64 it is 1 + 16 = 17. At 0.82 it is 21.5, and
    // the fade has come halfway: (1 - 0.82) / (1 - 0.64) = 0.5. From 1 on the result is zero.
    const Case cases[] = {{0.0f, 1.0f}, {0.5f, 1.0f / 13.5f}, {0.64f, 1.0f / 17.0f}, {0.82f, 0.5f / 21.5f}, {1.0f, 0.0f}, {1.5f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LightAttenuateNormalized(c.x), c.expected) << c.x;
    // The fade starts one float above the float nearest 0.64.
    const float fadeStart = 0.64000005f;
    // On both sides of the threshold the plain curve is expected, so the fade sets in without a
    // visible jump.
    EXPECT_FLOAT_EQ(LightAttenuateNormalized(std::nextafter(fadeStart, 0.0f)), 1.0f / (1.0f + 25.0f * std::nextafter(fadeStart, 0.0f)));
    EXPECT_FLOAT_EQ(LightAttenuateNormalized(fadeStart), 1.0f / (1.0f + 25.0f * fadeStart));
    EXPECT_EQ(LightAttenuateNormalized(1.0f), 0.0f);
}

TEST_F(LightTest, LoadedValuesAreClampedAndNonFiniteOnesTreatedAsOutOfRange)
{
    struct Case
    {
        float range, angle, expectedRange, expectedAngle;
    };
    // The range has 0 as its lower bound and the angle stays within 1 to 179. Infinity does not go
    // to the upper bound: like NaN, it falls to the minimum, so an infinite angle becomes 1 and
    // not 179.
    const Case cases[] = {{-3.0f, 200.0f, 0.0f, 179.0f}, {5.0f, 0.5f, 5.0f, 1.0f},   {kNaN, kNaN, 0.0f, 1.0f},
                          {kInf, kInf, 0.0f, 1.0f},      {-kInf, -kInf, 0.0f, 1.0f}, {10.0f, 30.0f, 10.0f, 30.0f}};
    Light* light = MakeLight("lamp", Light::kSpot);
    for (const Case& c : cases)
    {
        LoadWithFloat(*light, kRangeOffset, c.range);
        // This second load starts from the light's bytes as the first one left them, so both
        // values are in place before the single check below.
        LoadWithFloat(*light, kSpotAngleOffset, c.angle);
        light->CheckConsistency();
        EXPECT_EQ(light->GetRange(), c.expectedRange) << c.range;
        EXPECT_EQ(light->GetSpotAngle(), c.expectedAngle) << c.angle;
    }

    ShadowSettings& shadows = light->GetShadows();
    // The initialisers run type, resolution, strength, bias, softness, softness fade. The two sets
    // lie below and above the limits and so show the ranges: bias 0 to 10, softness 1 to 8,
    // softness fade 0.1 to 5. Strength passes through unclamped, as 7 and -2 show.
    shadows = ShadowSettings{1, 512, 7.0f, -1.0f, 0.0f, 0.0f};
    light->CheckConsistency();
    EXPECT_EQ(shadows.m_Bias, 0.0f);
    EXPECT_EQ(shadows.m_Softness, 1.0f);
    EXPECT_FLOAT_EQ(shadows.m_SoftnessFade, 0.1f);
    EXPECT_EQ(shadows.m_Strength, 7.0f);
    shadows = ShadowSettings{1, 512, -2.0f, 11.0f, 9.0f, 6.0f};
    light->CheckConsistency();
    EXPECT_EQ(shadows.m_Bias, 10.0f);
    EXPECT_EQ(shadows.m_Softness, 8.0f);
    EXPECT_EQ(shadows.m_SoftnessFade, 5.0f);
    EXPECT_EQ(shadows.m_Strength, -2.0f);
}

TEST_F(LightTest, ScriptSettersClampIntensityAndRange)
{
    Light* light = MakeLight("lamp", Light::kPoint);
    // The setters clamp at once, with no CheckConsistency in between: intensity to 0 to 8, range
    // to no less than 0, and NaN to 0 in both.
    const float intensities[][2] = {{9.0f, 8.0f}, {-1.0f, 0.0f}, {3.5f, 3.5f}, {kNaN, 0.0f}};
    for (const auto& c : intensities)
    {
        light->SetIntensity(c[0]);
        EXPECT_EQ(light->GetIntensity(), c[1]) << c[0];
    }
    const float ranges[][2] = {{-2.0f, 0.0f}, {-5.0f, 0.0f}, {kNaN, 0.0f}, {4.0f, 4.0f}};
    for (const auto& c : ranges)
    {
        light->SetRange(c[0]);
        EXPECT_EQ(light->GetRange(), c[1]) << c[0];
    }
}

TEST_F(LightTest, CookiesOfTheWrongKindAreDroppedAndOblongSpotCookiesReported)
{
    Texture2D* flat = static_cast<Texture2D*>(objects.Produce(Texture2D::GetClassIDStatic()));
    ASSERT_TRUE(flat->InitTexture(256, 128, kTexFormatRGBA32, 0));
    Texture2D* square = static_cast<Texture2D*>(objects.Produce(Texture2D::GetClassIDStatic()));
    ASSERT_TRUE(square->InitTexture(64, 64, kTexFormatRGBA32, 0));
    Cubemap* cube = static_cast<Cubemap*>(objects.Produce(Cubemap::GetClassIDStatic()));
    ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatRGBA32, 0, 6));

    Light* point = MakeLight("point", Light::kPoint);
    // A point light takes only a cubemap and a spot light only a flat texture. The setter is
    // followed by CheckConsistency, after which a cookie of the wrong kind reads as null.
    point->SetCookie(square);
    point->CheckConsistency();
    EXPECT_EQ(point->GetCookie(), nullptr);
    point->SetCookie(cube);
    point->CheckConsistency();
    EXPECT_EQ(point->GetCookie(), cube);

    Light* spot = MakeLight("spot", Light::kSpot);
    spot->SetCookie(cube);
    spot->CheckConsistency();
    EXPECT_EQ(spot->GetCookie(), nullptr);
    spot->SetCookie(square);
    spot->CheckConsistency();
    EXPECT_EQ(spot->GetCookie(), square);
    {
        // 256 x 128 is the right kind of texture but not square, so it is dropped with a report.
        ExpectReport expected("Spotlight cookies must be square (width and height must be equal)");
        spot->SetCookie(flat);
        spot->CheckConsistency();
    }
    EXPECT_EQ(spot->GetCookie(), nullptr);
}

TEST_F(LightTest, DeviceRecordsFollowTheLightType)
{
    Light* spot = MakeLight("spot", Light::kSpot, Vector3f(1.0f, 2.0f, 3.0f));
    spot->SetRange(10.0f);
    spot->SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    spot->SetIntensity(2.0f);
    DeviceLightRecord record;
    spot->ComputeVertexLight(record);
    EXPECT_EQ(record.position, Vector4f(1.0f, 2.0f, 3.0f, 1.0f));
    EXPECT_EQ(record.spotDirection, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    // The quadratic term is 25 / range^2, here 25 / 100, which matches the 25 of the normalized
    // attenuation curve.
    EXPECT_FLOAT_EQ(record.quadAtten, 0.25f);
    EXPECT_EQ(record.spotAngle, 30.0f);
    // The colour is multiplied by the intensity and may exceed 1: 1 * 2 = 2 for red, 0.25 * 2 =
    // 0.5 for blue.
    EXPECT_EQ(record.color.r, 2.0f);
    EXPECT_EQ(record.color.b, 0.5f);
    EXPECT_EQ(record.range, 10.0f);
    EXPECT_EQ(record.type, Light::kSpot);

    Light* sun = MakeLight("sun", Light::kDirectional, Vector3f(5.0f, 5.0f, 5.0f));
    (*sun->GetGameObject().QueryComponent<Transform>()).SetRotation(Quaternionf(0.70710678f, 0.0f, 0.0f, 0.70710678f));
    // The record still holds the spot light's values, so the checks also show that they are
    // overwritten. A quarter turn about x swings +z to -y; a directional light stores that
    // direction in position with w = 0, and its place (5, 5, 5) plays no part.
    sun->ComputeVertexLight(record);
    EXPECT_NEAR(record.position.y, -1.0f, 1e-6f);
    EXPECT_NEAR(record.position.z, 0.0f, 1e-6f);
    EXPECT_EQ(record.position.w, 0.0f);
    EXPECT_EQ(record.spotDirection, Vector4f(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(record.quadAtten, 0.0f);
    // -1 marks a light without a cone.
    EXPECT_EQ(record.spotAngle, -1.0f);

    Light* odd = MakeLight("odd", Light::kPoint);
    odd->SetType(7);
    DeviceLightRecord untouched;
    untouched.position = Vector4f(9.0f, 9.0f, 9.0f, 9.0f);
    untouched.quadAtten = 9.0f;
    {
        ExpectReport expected("Unsupported light type");
        odd->ComputeVertexLight(untouched);
    }
    // For an unknown type the position and attenuation keep what the caller had in them, while
    // type, range and colour are still filled in.
    EXPECT_EQ(untouched.position, Vector4f(9.0f, 9.0f, 9.0f, 9.0f));
    EXPECT_EQ(untouched.quadAtten, 9.0f);
    EXPECT_EQ(untouched.type, 7);
    EXPECT_EQ(untouched.range, 10.0f);
    EXPECT_EQ(untouched.color.r, 1.0f);
}

TEST_F(LightTest, TheDeviceGetsConstantOneQuadraticFromTheRangeAndTheSpotCone)
{
    Light* spot = MakeLight("spot", Light::kSpot, Vector3f(1.0f, 2.0f, 3.0f));
    spot->SetRange(5.0f);
    spot->SetSpotAngle(60.0f);
    gl.Clear();
    spot->SetupVertexLight(1);
    // The quadratic term is 25 / 5^2 = 1. GL measures the cutoff from the axis, so the 60 degree
    // cone is sent as 30.
    EXPECT_EQ(gl.Named("glLightf"),
              (Calls{Call("glLightf", {GL_LIGHT1, GL_CONSTANT_ATTENUATION, 1}), Call("glLightf", {GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 1}),
                     Call("glLightf", {GL_LIGHT1, GL_SPOT_CUTOFF, 30}), Call("glLightf", {GL_LIGHT1, GL_SPOT_EXPONENT, 12})}));
    EXPECT_EQ(gl.Named("glLightfv")[0], Call("glLightfv", {GL_LIGHT1, GL_POSITION, 1, 2, 3, 1}));

    // Moving the light invalidates the cached record: the next set-up sends the new position.
    (*spot->GetGameObject().QueryComponent<Transform>()).SetPosition(Vector3f(4.0f, 5.0f, 6.0f));
    gl.Clear();
    spot->SetupVertexLight(1);
    EXPECT_EQ(gl.Named("glLightfv")[0], Call("glLightfv", {GL_LIGHT1, GL_POSITION, 4, 5, 6, 1}));
}

TEST_F(LightTest, ActiveLightsKeepEnablingOrderAndSkipBakedAreaAndMaskless)
{
    Light* a = MakeLight("a", Light::kPoint, Vector3f(1.0f, 2.0f, 3.0f));
    Light* baked = MakeLight("baked", Light::kPoint);
    // Being baked takes both settings here: the light is marked as actually lightmapped and its
    // mode is baked only.
    baked->SetActuallyLightmapped(true);
    baked->SetLightmapping(Light::kLightmappingBakedOnly);
    MakeLight("area", Light::kArea);
    Light* maskless = MakeLight("maskless", Light::kPoint);
    maskless->SetCullingMask(0);
    Light* sun = MakeLight("sun", Light::kDirectional);
    Light* spot = MakeLight("spot", Light::kSpot);
    spot->SetSpotAngle(90.0f);

    Lights().FindActiveLights(nullptr, false);
    EXPECT_EQ(ActiveLightsOf(Lights()), (std::vector<Light*>{a, sun, spot}));
    const dynamic_array<ActiveLight>& active = Lights().GetActiveLights();
    // A point light's box reaches the default range of 10 to all sides; a directional light's has
    // infinite extent.
    EXPECT_EQ(active[0].bounds, AABB(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(10.0f, 10.0f, 10.0f)));
    EXPECT_EQ(active[1].bounds, AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f::infinityVec));
    // The spot cone runs from the origin to z = 10, so its box is centred at 5 with a half depth
    // of 5. At 90 degrees its half width at the far end is 10 * tan(45) = 10.
    EXPECT_NEAR(active[2].bounds.m_Center.z, 5.0f, 1e-5f);
    EXPECT_NEAR(active[2].bounds.m_Extent.x, 10.0f, 1e-4f);
    EXPECT_NEAR(active[2].bounds.m_Extent.y, 10.0f, 1e-4f);
    EXPECT_NEAR(active[2].bounds.m_Extent.z, 5.0f, 1e-5f);

    // Disabled and enabled again: to the end of the list.
    a->SetEnabled(false);
    Lights().FindActiveLights(nullptr, true);
    EXPECT_EQ(ActiveLightsOf(Lights()), (std::vector<Light*>{sun, spot}));
    a->SetEnabled(true);
    Lights().FindActiveLights(nullptr, false);
    EXPECT_EQ(ActiveLightsOf(Lights()), (std::vector<Light*>{sun, spot, a}));
    Lights().ReleaseActiveLights();
    EXPECT_EQ(Lights().GetActiveLights().size(), 0u);
}

TEST_F(LightTest, AFreshLightWritesItsDefaultsInFieldOrder)
{
    Light* light = MakeLight("lamp", Light::kPoint);
    // This call accounts for the 01 in the halo and lightmapped row below; the other bytes are
    // what a new point light holds.
    light->SetActuallyLightmapped(true);
    const std::vector<UInt8> bytes = WriteObjectBytes(*light);
    const std::vector<UInt8> fields(bytes.end() - 92, bytes.end());
    EXPECT_EQ(fields, Hex("02 00 00 00"                                       // m_Type point
                          "00 00 80 3F 00 00 80 3F 00 00 80 3F 00 00 80 3F"   // m_Color
                          "00 00 80 3F 00 00 20 41 00 00 F0 41 00 00 20 41"   // intensity, range, angle, cookie size
                          "00 00 00 00 FF FF FF FF 00 00 80 3F CD CC 4C 3D"   // shadows: type, resolution, strength, bias
                          "00 00 80 40 00 00 80 3F"                           // softness, softness fade
                          "00 00 00 00 00 00 00 00"                           // m_Cookie
                          "00 01 00 00"                                       // halo, lightmapped, padding
                          "00 00 00 00 00 00 00 00"                           // m_Flare
                          "00 00 00 00 FF FF FF FF 01 00 00 00"));            // render mode, mask, lightmapping
    const TypeTree tree = ObjectTypeTree(*light);
    EXPECT_EQ(tree.m_Version, 3);
}
