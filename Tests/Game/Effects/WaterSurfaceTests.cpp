// The water surfaces and mirror tiles inside the test's script runtime on a headless Mesa device
// (Managed/WaterSurfaceTests.cs): the hidden cameras really render, the global keywords and the
// shaders' level of detail are read here, and the device's render-texture answer is the test's.
#include <gtest/gtest.h>
#include <string>

#include "External/tinctor/Library/IntShader.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/Game/Effects/ShadowWaterMesa.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
const double kFrame = 1.0 / 60.0;
const char* const kFixture = "WaterSurfaceTests";
// Shared by the whole process: managed code writes it through SetRenderTextureSupport and
// TestSupportsRenderTextures reads it, so a value set in one test lasts until managed code sets
// another.
bool g_RenderTextures = true;

ScriptingBool WaterNative_KeywordEnabled(MonoString* name)
{
    return ToScriptingBool(GetGlobalShaderKeywords().IsEnabled(GetKeywordIndex(ScriptingStringToCpp(name).c_str())));
}

void WaterNative_SetRenderTextureSupport(ScriptingBool supported) { g_RenderTextures = supported != 0; }

// Replaces the engine's answer for this program (added after the engine's own calls).
ScriptingBool TestSupportsRenderTextures() { return ToScriptingBool(g_RenderTextures); }

// Returns -1 when the id finds no object, when the object is not a Shader, or when the shader has
// no parsed form. The checks run in that order because the static_cast is valid only after the
// type test.
int32_t WaterNative_MaximumLOD(int32_t id)
{
    Object* object = LookupObjectByInstanceID(id);
    if (object == nullptr || !object->IsDerivedFrom<Shader>() || static_cast<Shader*>(object)->GetParsedShader() == nullptr)
        return -1;
    return static_cast<Shader*>(object)->GetParsedShader()->GetMaximumLOD();
}

// Mono finds these by namespace, class and method name, and the casts drop the C++ signature. A
// changed parameter or return type here must therefore be matched by hand in the managed extern
// declaration.
void RegisterNatives()
{
    mono_add_internal_call("BindingTests.WaterNative::KeywordEnabled", reinterpret_cast<const void*>(&WaterNative_KeywordEnabled));
    mono_add_internal_call("BindingTests.WaterNative::SetRenderTextureSupport",
                           reinterpret_cast<const void*>(&WaterNative_SetRenderTextureSupport));
    mono_add_internal_call("BindingTests.WaterNative::MaximumLOD", reinterpret_cast<const void*>(&WaterNative_MaximumLOD));
    mono_add_internal_call("VeltaEngine.SystemInfo::get_supportsRenderTextures",
                           reinterpret_cast<const void*>(&TestSupportsRenderTextures));
}
// Constructed during static initialisation, so the callback is handed over before any test body
// runs.
BindingTestNatives g_Natives(&RegisterNatives);

class WaterSurfaces : public ::testing::Test
{
protected:
    ShadowWaterDevice device;

    void SetUp() override
    {
        // A fatal assertion inside Start returns only from Start; the wrapper makes SetUp return
        // as well, so no managed method runs on a device that failed to start.
        ASSERT_NO_FATAL_FAILURE(device.Start());
        ASSERT_EQ("", RunManagedMethod(kFixture, "Clear"));
    }
    // GoogleTest calls this even after a fatal failure in SetUp. The checks are EXPECTs, which do
    // not return, so Stop is reached even when a managed clean-up reports an error.
    void TearDown() override
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, "ClearMirror"));
        EXPECT_EQ("", RunManagedMethod(kFixture, "Clear"));
        device.Stop();
    }
    // An empty string means the managed method succeeded; any other text is shown by the failed
    // comparison. Each entry of arguments is the address of a value, not the value itself, and the
    // test goes on after a failure.
    void Run(const char* method, void** arguments = nullptr) { EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method; }
    int Renders()
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, "MirrorRenders"));
        // Has to follow its own call directly, as it reads the latest managed result. The unbox
        // cast relies on MirrorRenders returning a 32-bit integer; a missing result gives -1,
        // which no expected count equals.
        MonoObject* boxed = LastManagedResult();
        return boxed != nullptr ? *static_cast<int32_t*>(mono_object_unbox(boxed)) : -1;
    }
};
}   // namespace

TEST_F(WaterSurfaces, ReflectionMatrixRowsAndTheMirroredCamera) { Run("ReflectionMatrixRows"); }
TEST_F(WaterSurfaces, SignIsZeroForZeroAndForNotANumber) { Run("SignOfTable"); }
TEST_F(WaterSurfaces, TheObliqueProjectionPutsTheClipPlaneOnTheNearPlane) { Run("ObliqueProjectionPutsTheClipPlaneOnTheNearPlane"); }
TEST_F(WaterSurfaces, TheClipPlaneIsPushedAlongTheNormalAndTurnedBySide) { Run("ClipPlaneInCameraSpaceIsPushedAndTurned"); }

TEST_F(WaterSurfaces, WaveOffsetsStayWithinTheirRanges)
{
    ScriptFrameClock clock;
    Run("WaveOffsetsStayInTheirRanges");
    for (int i = 0; i < 5; ++i)
    {
        // Five steps of 1.37, each about 82 times kFrame, spread the checks over 6.85 seconds
        // instead of neighbouring frames.
        clock.Frame(1.37);
        Run("WaveOffsetsCheck");
    }
}

// The mode is min(supported, requested); the tag, the device and the request decide the passes.
TEST_F(WaterSurfaces, TheModeDecidesPassesCamerasTexturesAndKeywords) { Run("ModeTable"); }
TEST_F(WaterSurfaces, TheHiddenCamerasSeeTheMirroredViewWithoutLayerFour) { Run("ReflectionCameraSettings"); }
TEST_F(WaterSurfaces, ANewSizeRemakesEachTextureOnceAndDisableReleasesAll) { Run("ResizingRemakesEachTextureOnce"); }
TEST_F(WaterSurfaces, EachRenderingCameraHasItsOwnHiddenCameras) { Run("EachCameraGetsItsOwnHiddenCameras"); }
TEST_F(WaterSurfaces, TheImageRectangleHoldsWhatABoxCoversOnTheScreen) { Run("ImageRectangleTable"); }
TEST_F(WaterSurfaces, ASurfaceReadAtTheScreenPlaceHasOnlyItsRectangleDrawn) { Run("AScreenPlaceSurfaceDrawsOnlyItsRectangle"); }

TEST_F(WaterSurfaces, PixelLightsAreOffInsideTheHiddenRendersOnlyWhenAsked)
{
    bool suppress = true;
    void* on[] = {&suppress};
    Run("PixelLightsDuringTheRender", on);
    // Clears what the first run left, so the second starts as SetUp would leave it and differs
    // only in the flag.
    Run("Clear");
    suppress = false;
    void* off[] = {&suppress};
    Run("PixelLightsDuringTheRender", off);
}

TEST_F(WaterSurfaces, AFaultInsideOneSurfacesRenderDoesNotSilenceTheOthers) { Run("AFaultInsideTheRenderClearsTheFlag"); }
TEST_F(WaterSurfaces, ACallbackWhileAHiddenCameraRendersDoesNothing) { Run("ANestedCallbackDoesNothing"); }

// Four tiles, one camera: one mirror render per frame; two cameras: two; the frame flags go in
// the mirror's per-frame update.
TEST_F(WaterSurfaces, MirrorTilesRenderOncePerCameraAndFrame)
{
    ScriptFrameClock clock;
    bool hasProperty = true;
    void* begin[] = {&hasProperty};
    Run("MirrorBegin", begin);
    clock.Frame(kFrame);
    int one = 1, two = 2;
    void* first[] = {&one};
    void* both[] = {&two};
    Run("MirrorFrame", first);
    EXPECT_EQ(1, Renders());
    // The clock has not moved since the previous call, so this is the same frame again and the
    // count must stay at 1.
    Run("MirrorFrame", first);
    EXPECT_EQ(1, Renders()) << "served this frame already";
    clock.Frame(kFrame);
    Run("MirrorFrame", both);
    // The count is cumulative: 1 from the first frame, 0 from its repeat and 2 from the two
    // cameras in the new frame make 3.
    EXPECT_EQ(3, Renders());
    Run("MirrorCheck");
}

TEST_F(WaterSurfaces, AMaterialWithoutTheMirrorTextureSuppressesTheRender)
{
    ScriptFrameClock clock;
    bool hasProperty = false;
    void* begin[] = {&hasProperty};
    Run("MirrorBegin", begin);
    clock.Frame(kFrame);
    int one = 1;
    void* first[] = {&one};
    Run("MirrorFrame", first);
    // The same steps with the property present give 1 in the test above. Zero also proves the
    // count was really read, since a missing result would be -1.
    EXPECT_EQ(0, Renders());
}

TEST_F(WaterSurfaces, QualityLevelsGiveTheShaderLODAndTheDepthBlendKeywords) { Run("QualityLevels"); }
TEST_F(WaterSurfaces, KeywordTogglesFollowTheirEnabledState) { Run("KeywordTogglesFollowTheEnabledState"); }
TEST_F(WaterSurfaces, TheBinderWritesTheForwardDirection) { Run("BinderPushesTheForwardDirection"); }
TEST_F(WaterSurfaces, AMeshRecordPutsVerticesAndNormalsBack) { Run("MeshRecordWritesBack"); }
