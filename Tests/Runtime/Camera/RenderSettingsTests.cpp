// The render settings: defaults and loading, fog and ambient light on the device, and halos.
#include <cmath>
#include <cstring>
#include <limits>
#include "External/tinctor/Library/PassState.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/TexEnv.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"

namespace
{
typedef std::vector<GLCall> Calls;

// Defaults in stored order: fog off (padded), colour, mode 3, density 0.01, start 0, end 300,
// ambient, no skybox, halo 0.5, flare 1, no halo texture, no spot cookie.
const char* const kDefaultBytes = "00 00 00 00"
                                  "00 00 00 3F 00 00 00 3F 00 00 00 3F 00 00 80 3F"
                                  "03 00 00 00 0A D7 23 3C 00 00 00 00 00 00 96 43"
                                  "CD CC 4C 3E CD CC 4C 3E CD CC 4C 3E 00 00 80 3F"
                                  "00 00 00 00 00 00 00 00"
                                  "00 00 00 3F 00 00 80 3F"
                                  "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
// The fields before the density take 4 bytes for the padded fog flag, 16 for the colour and 4 for
// the mode: 4 + 16 + 4 = 24. A field added or resized ahead of it changes this offset.
const size_t kDensityOffset = 24;

// The arguments of one updateHalo call that the tests check; the position and the last argument
// are dropped.
struct HaloCall
{
    int handle;
    float size;
    ColorRGBA32 color;
};
// A function-local static, so that hooks without captures can write to it. It outlives a single
// test, so it is cleared before use.
std::vector<HaloCall>& HaloCalls()
{
    static std::vector<HaloCall> calls;
    return calls;
}
}   // namespace

TEST(RenderSettingsClass, DataStoredAsAmbientLoadsIntoTheAmbientLight)
{
    EnsureEngineClassesInitialized();
    RenderSettings::PostInitializeClass();
    const RenamedFields& renamed = GetRenamedFields();
    // The table is keyed by class and current field name, and the entry holds the older names
    // accepted for that field.
    const auto found = renamed.find(std::make_pair(std::string("RenderSettings"), std::string("m_AmbientLight")));
    ASSERT_NE(found, renamed.end());
    EXPECT_EQ(found->second.count("m_Ambient"), 1u);
}

TEST_F(LightTest, RenderSettingsWriteTheirDefaultsAndClampLoadedDensity)
{
    EXPECT_EQ(WriteObjectBytes(*settings), Hex(kDefaultBytes));
    const TypeTree tree = ObjectTypeTree(*settings);
    std::vector<const TypeTree*> fields = ChildrenOf(tree);
    ASSERT_EQ(fields.size(), 12u);
    EXPECT_EQ(fields[0]->m_Name, "m_Fog");
    // The alignment flag goes with the padding after the one-byte fog flag; without it the colour
    // would start at offset 1 instead of 4.
    EXPECT_NE(fields[0]->m_MetaFlag & 0x4000, 0);
    EXPECT_EQ(fields[6]->m_Name, "m_AmbientLight");
    EXPECT_EQ(fields[7]->m_Type, "PPtr<Material>");
    EXPECT_EQ(fields[11]->m_Name, "m_SpotCookie");

    struct Case
    {
        float stored, loaded;
    };
    // Loaded values are held to 0..1. Infinity becomes 0, not 1, so values that are not finite are
    // replaced, not clamped.
    const Case cases[] = {{2.0f, 1.0f},
                          {-1.0f, 0.0f},
                          {0.25f, 0.25f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 0.0f}};
    for (const Case& c : cases)
    {
        std::vector<UInt8> bytes = Hex(kDefaultBytes);
        std::memcpy(&bytes[kDensityOffset], &c.stored, sizeof(float));
        ASSERT_EQ(ReadObjectBytes(*settings, bytes), bytes.size());
        settings->CheckConsistency();
        EXPECT_EQ(settings->GetFogDensity(), c.loaded) << c.stored;
    }
    // The setter does not clamp: 2 stays 2, whereas the same value loaded from data became 1.
    settings->SetFogDensity(2.0f);
    EXPECT_EQ(settings->GetFogDensity(), 2.0f);
}

TEST_F(LightTest, FogReachesTheDeviceAndTheGlobalModeOnlyWhileOn)
{
    settings->SetFogMode(2);
    // With fog off the chosen mode is held back: the global mode reads 0 and the fog factor is 0
    // at any distance.
    settings->SetUseFog(false);
    EXPECT_EQ(Tinctor::GetGlobalFogMode(), 0);
    EXPECT_EQ(settings->CalcFogFactor(50.0f), 0.0f);

    settings->SetFogMode(1);
    // Times the distance of 10 used below this gives 1, whose square is 1, so the factor is 1 -
    // exp(-1), about 0.63.
    settings->SetFogDensity(0.1f);
    settings->SetFogColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    settings->SetUseFog(true);
    EXPECT_EQ(Tinctor::GetGlobalFogMode(), 1);
    // Linear mode still dims by the exponential-squared curve.
    EXPECT_FLOAT_EQ(settings->CalcFogFactor(10.0f), 1.0f - std::exp(-1.0f));
    const BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    // Four vectors in a row: start, end and density, each repeated in all four components, then
    // the colour. Start 0 and end 300 are the defaults, which this test leaves alone.
    EXPECT_EQ(values.GetVectorParam(kShaderVecFogStart), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(values.GetVectorParam(kShaderVecFogStart + 1), Vector4f(300.0f, 300.0f, 300.0f, 300.0f));
    EXPECT_EQ(values.GetVectorParam(kShaderVecFogStart + 2), Vector4f(0.1f, 0.1f, 0.1f, 0.1f));
    EXPECT_EQ(values.GetVectorParam(kShaderVecFogStart + 3), Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    settings->SetUseFog(false);
    EXPECT_EQ(Tinctor::GetGlobalFogMode(), 0);
}

TEST_F(LightTest, TheAmbientReachesTheDeviceAtHalfStrength)
{
    settings->ApplyAmbient();
    // Alpha is halved along with the colour, so 1 arrives as 0.5. Comparing the whole call list
    // also proves that nothing else was sent.
    EXPECT_EQ(gl.calls, (Calls{Call("glLightModelfv", {GL_LIGHT_MODEL_AMBIENT, 0.1f, 0.1f, 0.1f, 0.5f})}));
}

TEST_F(LightTest, WakingSwitchesTheDeviceLightsOffAndRefreshesHalos)
{
    // A reference to shared hooks, so the assignments below change them for the whole process
    // until they are reset at the end.
    LightEffectHooks& hooks = GetLightEffectHooks();
    HaloCalls().clear();
    hooks.addHalo = [] { return 5; };
    hooks.updateHalo = [](int handle, const Vector3f&, float size, const ColorRGBA32& color, uint32_t) {
        HaloCalls().push_back({handle, size, color});
    };
    Light* light = MakeLight("lamp", Light::kPoint);
    light->SetColor(ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    light->SetDrawHalo(true);
    light->UpdateHalo();
    ASSERT_FALSE(HaloCalls().empty());
    EXPECT_EQ(light->GetHaloHandle(), 5);
    // The size follows the halo strength: 5 at the default 0.5, and 10 once the strength is set to
    // 1 below.
    EXPECT_EQ(HaloCalls().back().size, 5.0f);
    // The strength scales the colour too: 1.0 * 0.5 * 255 = 127.5 rounds to 128, and green 0.5 *
    // 0.5 * 255 = 63.75 rounds to 64. Alpha is scaled like red.
    EXPECT_EQ(HaloCalls().back().color.r, 128);
    EXPECT_EQ(HaloCalls().back().color.g, 64);
    EXPECT_EQ(HaloCalls().back().color.a, 128);

    light->SetupVertexLight(0);
    settings->SetHaloStrength(1.0f);
    // Drops the calls made while setting up the vertex light, so the glDisable found later comes
    // from waking.
    gl.Clear();
    HaloCalls().clear();
    // Waking with 0 refreshes the existing halo once, which picks up the new strength; waking with
    // 1 below must leave it alone.
    settings->AwakeAfterLoad(0);
    EXPECT_EQ(gl.Named("glDisable").front(), Call("glDisable", {GL_LIGHT0}));
    ASSERT_EQ(HaloCalls().size(), 1u);
    EXPECT_EQ(HaloCalls()[0].size, 10.0f);

    // Loaded from a file: no refresh.
    HaloCalls().clear();
    settings->AwakeAfterLoad(1);
    EXPECT_TRUE(HaloCalls().empty());
    // Switching the halo off takes effect at the next update, which gives the handle back as 0.
    // This is done while the test's hooks are still in place.
    light->SetDrawHalo(false);
    light->UpdateHalo();
    EXPECT_EQ(light->GetHaloHandle(), 0);
    // Puts default hooks back, so later tests do not call these lambdas.
    hooks = LightEffectHooks();
}

TEST_F(LightTest, TheHaloTextureBecomesTheGlobalHaloFalloff)
{
    Tinctor::Initialize();
    Texture2D* halo = static_cast<Texture2D*>(objects.Produce(Texture2D::GetClassIDStatic()));
    ASSERT_TRUE(halo->InitTexture(8, 8, kTexFormatAlpha8, 0));
    settings->SetHaloTexture(halo);
    settings->ApplyHaloTexture();
    // The texture is found by name in the global property sheet, so the name here must be the one
    // ApplyHaloTexture writes.
    const Tinctor::TexEnv* env = Tinctor::GetGlobalProperties()->FindTexEnv(FastPropertyName("_HaloFalloff"));
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetTextureID(), halo->GetTextureID());
}
