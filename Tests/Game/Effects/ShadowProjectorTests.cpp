// The projected shadows' set-up inside the test's script runtime (Managed/ShadowProjectorTests.cs):
// the scripts start in player-loop frames, their materials come from a resource table made here,
// and the projector and texture settings that scripts cannot read are read here.
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Game/Effects/EffectTestChecks.h"
#include "Tests/Game/Effects/ShadowWaterMesa.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
const double kFrame = 1.0 / 60.0;
const char* const kFixture = "ShadowProjectorTests";

int32_t g_Resources = 0;

ResourceManager* TestResources()
{
    if (ResourceManager* existing = static_cast<ResourceManager*>(LookupObjectByInstanceID(g_Resources)))
        return existing;
    ResourceManager* made =
        static_cast<ResourceManager*>(ProduceObject(ResourceManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    g_Resources = made->GetInstanceID();
    SetManagerInContext(kResourceManagerSlot, made);
    return made;
}

void ForgetResources()
{
    SetManagerInContext(kResourceManagerSlot, nullptr);
    if (Object* resources = LookupObjectByInstanceID(g_Resources))
        DestroySingleObject(resources);
    g_Resources = 0;
}

// static void ShadowNative.AddResource(string path, int instanceID): paths are kept lower-cased
void ShadowNative_AddResource(MonoString* path, int32_t id)
{
    std::string text = ScriptingStringToCpp(path);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    TestResources()->AddResource(text, LookupObjectByInstanceID(id));
}

Projector* ProjectorOf(int32_t id)
{
    Object* object = LookupObjectByInstanceID(id);
    return object != nullptr && object->IsDerivedFrom<Projector>() ? static_cast<Projector*>(object) : nullptr;
}

float ShadowNative_ProjectorNear(int32_t id) { return ProjectorOf(id) ? ProjectorOf(id)->GetNearClipPlane() : -1.0f; }
float ShadowNative_ProjectorFar(int32_t id) { return ProjectorOf(id) ? ProjectorOf(id)->GetFarClipPlane() : -1.0f; }
float ShadowNative_ProjectorSize(int32_t id) { return ProjectorOf(id) ? ProjectorOf(id)->GetOrthographicSize() : -1.0f; }
int32_t ShadowNative_ProjectorIgnoreLayers(int32_t id) { return ProjectorOf(id) ? (int32_t)ProjectorOf(id)->GetIgnoreLayers() : -1; }

int32_t ShadowNative_DepthFormat(int32_t id)
{
    Object* object = LookupObjectByInstanceID(id);
    return object != nullptr && object->IsDerivedFrom<RenderTexture>() ? static_cast<RenderTexture*>(object)->GetDepthFormat() : -1;
}

// static int ShadowNative.Pixel(int textureID, int x, int y): a pixel of the render texture (from
// the bottom left) as 0xRRGGBB, -1 when it cannot be read; the texture is left active.
int32_t ShadowNative_Pixel(int32_t id, int32_t x, int32_t y)
{
    Object* object = LookupObjectByInstanceID(id);
    if (object == nullptr || !object->IsDerivedFrom<RenderTexture>())
        return -1;
    RenderTexture* texture = static_cast<RenderTexture*>(object);
    RenderTexture::SetActive(texture);
    Image pixel(1, 1, kTexFormatRGBA32);
    if (x < 0 || y < 0 || x >= texture->GetWidth() || y >= texture->GetHeight() || !GetGfxDevice().ReadbackImage(pixel, x, y, 1, 1, 0, 0))
        return -1;
    const uint8_t* rgba = pixel.GetImageData();
    return (rgba[0] << 16) | (rgba[1] << 8) | rgba[2];
}

// Shader.Find's look-up for shaders a test makes: made on first use, gone after the test.
ScriptMapper* g_ShaderLookup = nullptr;

// static void ShadowNative.Findable(Shader): Shader.Find finds the shader by its name.
void ShadowNative_Findable(MonoObject* shaderObject)
{
    Shader* shader = ScriptingSelf<Shader>(shaderObject);
    if (shader == nullptr)
        return;
    if (g_ShaderLookup == nullptr)
    {
        g_ShaderLookup = static_cast<ScriptMapper*>(ProduceObject(ScriptMapper::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kScriptMapperSlot, g_ShaderLookup);
    }
    g_ShaderLookup->AddShader(shader, shader->GetName());
}

void ForgetShaderLookup()
{
    if (g_ShaderLookup == nullptr)
        return;
    if (GetManagerFromContext(kScriptMapperSlot) == g_ShaderLookup)
        SetManagerInContext(kScriptMapperSlot, nullptr);
    DestroySingleObject(g_ShaderLookup);
    g_ShaderLookup = nullptr;
}

void RegisterNatives()
{
    mono_add_internal_call("BindingTests.ShadowNative::Findable", reinterpret_cast<const void*>(&ShadowNative_Findable));
    mono_add_internal_call("BindingTests.ShadowNative::Pixel", reinterpret_cast<const void*>(&ShadowNative_Pixel));
    mono_add_internal_call("BindingTests.ShadowNative::AddResource", reinterpret_cast<const void*>(&ShadowNative_AddResource));
    mono_add_internal_call("BindingTests.ShadowNative::ProjectorNear", reinterpret_cast<const void*>(&ShadowNative_ProjectorNear));
    mono_add_internal_call("BindingTests.ShadowNative::ProjectorFar", reinterpret_cast<const void*>(&ShadowNative_ProjectorFar));
    mono_add_internal_call("BindingTests.ShadowNative::ProjectorSize", reinterpret_cast<const void*>(&ShadowNative_ProjectorSize));
    mono_add_internal_call("BindingTests.ShadowNative::ProjectorIgnoreLayers",
                           reinterpret_cast<const void*>(&ShadowNative_ProjectorIgnoreLayers));
    mono_add_internal_call("BindingTests.ShadowNative::DepthFormat", reinterpret_cast<const void*>(&ShadowNative_DepthFormat));
}
BindingTestNatives g_Natives(&RegisterNatives);

class ShadowProjectors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(device.Start());
        ASSERT_EQ("", RunManagedMethod(kFixture, "Clear"));
    }
    void TearDown() override
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, "Clear"));
        ForgetResources();
        ForgetShaderLookup();
        device.Stop();
    }
    ShadowWaterDevice device;
    void Run(const char* method, void** arguments = nullptr) { EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method; }
    ScriptFrameClock clock;
};
}   // namespace

// Switched off: gone at start without a word, nothing made.
TEST_F(ShadowProjectors, SwitchedOffTheComponentRemovesItselfSilently)
{
    ScriptingReportCapture capture;
    Run("SwitchedOffBegin");
    clock.Frame(kFrame);
    clock.Frame(kFrame);
    Run("SwitchedOffCheck");
    EXPECT_TRUE(capture.reports.empty()) << capture.reports.front().message;
}

// A's camera, texture, projector and materials; a size raised later reaches only later starts.
TEST_F(ShadowProjectors, AFindsItsObjectsAndBuildsCameraTextureAndProjector)
{
    Run("RegisterMaterials");
    Run("SetUpBegin");
    clock.Frame(kFrame);
    Run("SetUpCheckAndRaise");
    clock.Frame(kFrame);
    Run("RaisedCheck");
}

TEST_F(ShadowProjectors, BAndCNameTheirCamerasAndMaterialsAndKeepTheirOwnClipPlanes)
{
    Run("RegisterMaterials");
    ScriptingReportCapture capture;
    Run("VariantsBegin");
    clock.Frame(kFrame);
    Run("VariantsCheck");
    // B's one pair, C's standard pair.
    EXPECT_EQ(1, ReportsWith(capture, Literal("shadowLoadedMessageBC")));
    EXPECT_EQ(1, ReportsWith(capture, Literal("shadowLoadedMessageC")));
}

TEST_F(ShadowProjectors, WithoutATargetEachVariantSaysSoOnceAndDisablesItself)
{
    ScriptingReportCapture capture;
    Run("FailuresBegin");
    clock.Frame(kFrame);
    clock.Frame(kFrame);
    Run("FailuresCheck");
    EXPECT_EQ(2, ReportsWith(capture, Literal("shadowNoTargetMessage")));
}

// A ground-layer target is only remarked on; materials that do not load leave one error line and
// a component that never draws its quad.
TEST_F(ShadowProjectors, ALayerZeroTargetGoesOnAndMissingMaterialsLeaveItUninitialised)
{
    ScriptingReportCapture capture;
    ExpectReport missing(Literal("shadowMaterialMissingMessage"), 1);
    Run("UnloadedBegin");
    clock.Frame(kFrame);
    clock.Frame(kFrame);
    Run("UnloadedCheck");
    EXPECT_EQ(1, ReportsWith(capture, Literal("shadowLayerZeroMessage")));
}

// The hook's post-render call draws the tint quad over the white texture once set-up finished;
// an uninitialised component leaves the texture as the camera cleared it.
TEST_F(ShadowProjectors, TheTintQuadIsDrawnAfterTheShadowRenderOnlyOnceInitialised)
{
    Run("RegisterMaterials");
    Run("SetUpBegin");
    clock.Frame(kFrame);
    clock.Frame(kFrame);
    Run("RenderShadowCameraOfA");
    Run("Clear");
    ForgetResources();
    ExpectReport missing(Literal("shadowMaterialMissingMessage"), 1);
    Run("UnloadedBegin");
    clock.Frame(kFrame);
    clock.Frame(kFrame);
    Run("RenderUninitialisedShadowCamera");
}

// Around the bounds-fitted shadow render the target visits the shadow layer and comes back, the
// quad goes over the texture with every pass, and the pixel lights are off afterwards.
TEST_F(ShadowProjectors, BoundsFittedShadowRenderRestoresTheLayerTintsAndSwitchesPixelLightsOff)
{
    bool withRenderer = true;
    void* begin[] = {&withRenderer};
    Run("BoundsBegin", begin);
    clock.Frame(kFrame);
    Run("RenderBoundsShadowCamera");
}

// With the game's kind of tint (it covers every caster pixel) the casters paint its colour through
// the caster shader, and neither the quad nor a depth buffer is needed.
TEST_F(ShadowProjectors, BoundsFittedCastersPaintACoveringTintThemselves)
{
    Run("PaintingBoundsBegin");
    clock.Frame(kFrame);
    Run("RenderPaintingBoundsShadowCamera");
}

TEST_F(ShadowProjectors, SwapTargetTradesOnlyBetweenTheTwoNamedObjects) { Run("SwapTargetTable"); }

TEST_F(ShadowProjectors, SetLayerRecursivelyMovesOnlyObjectsOnTheOldLayer) { Run("SetLayerRecursivelyMovesOnlyTheOldLayer"); }

// Extents (1, 2, 2) ten units away: radius 3 x 1.45; without a renderer the fixed 2.5 x 1.45. The
// shadow camera's object takes the component's layer, so only cameras drawing that layer draw the throw.
TEST_F(ShadowProjectors, BoundsFittedCameraAndProjectorFollowTheTargetsBounds)
{
    bool withRenderer = true;
    void* begin[] = {&withRenderer};
    Run("BoundsBegin", begin);
    clock.Frame(kFrame);
    float radius = 4.35f;
    void* check[] = {&radius};
    Run("BoundsCheck", check);
    Run("BoundsLayerVisit");
}

TEST_F(ShadowProjectors, BoundsFittedWithoutARendererUsesTheFixedRadius)
{
    bool withRenderer = false;
    void* begin[] = {&withRenderer};
    Run("BoundsBegin", begin);
    clock.Frame(kFrame);
    float radius = 3.625f;
    void* check[] = {&radius};
    Run("BoundsCheck", check);
}

TEST_F(ShadowProjectors, BoundsFittedTextureIsRemadeAfterADisable)
{
    bool withRenderer = true;
    void* begin[] = {&withRenderer};
    Run("BoundsBegin", begin);
    clock.Frame(kFrame);
    Run("BoundsDisable");
    int32_t old = *static_cast<int32_t*>(mono_object_unbox(LastManagedResult()));
    clock.Frame(kFrame);
    void* check[] = {&old};
    Run("BoundsReEnabledCheck", check);
}

TEST_F(ShadowProjectors, BoundsFittedWithoutATargetDisablesItself)
{
    ScriptingReportCapture capture;
    Run("BoundsWithoutTarget");
    clock.Frame(kFrame);
    Run("BoundsWithoutTargetCheck");
    EXPECT_EQ(1, ReportsWith(capture, Literal("boundsShadowNoTargetMessage")));
}
