// The distance-based renderer switches, the terrain object master's checks and billboards, and the
// terrain shaders' global values inside the test's script runtime (Managed/TerrainObjectTests.cs).
// Positions are set by the fixtures; the repeating invokes run over player-loop frames.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Export/ShaderPropertyNameArgument.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Game/Effects/EffectTestChecks.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
const double kFrame = 1.0 / 60.0;
const char* const kFixture = "TerrainObjectTests";

// static float TerrainNative.GlobalVector(string name, int component)
float TerrainNative_GlobalVector(MonoString* name, int32_t component)
{
    Tinctor::PropertySheet* global = Tinctor::GetGlobalProperties();
    const Vector4f* value = global != nullptr ? global->FindVector(ScriptingStringToPropertyName(name)) : nullptr;
    if (value == nullptr || component < 0 || component > 3)
        return std::numeric_limits<float>::quiet_NaN();
    const float components[] = {value->x, value->y, value->z, value->w};
    return components[component];
}

// static float TerrainNative.GlobalFloat(string name)
float TerrainNative_GlobalFloat(MonoString* name)
{
    Tinctor::PropertySheet* global = Tinctor::GetGlobalProperties();
    const float* value = global != nullptr ? global->FindFloat(ScriptingStringToPropertyName(name)) : nullptr;
    return value != nullptr ? *value : std::numeric_limits<float>::quiet_NaN();
}

void RegisterNatives()
{
    mono_add_internal_call("BindingTests.TerrainNative::GlobalVector", reinterpret_cast<const void*>(&TerrainNative_GlobalVector));
    mono_add_internal_call("BindingTests.TerrainNative::GlobalFloat", reinterpret_cast<const void*>(&TerrainNative_GlobalFloat));
}
BindingTestNatives g_Natives(&RegisterNatives);

class TerrainObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        // The global property sheet the scripts write into (kept for the process, as the player
        // keeps it).
        Tinctor::Initialize();
        ASSERT_EQ("", RunManagedMethod(kFixture, "Clear"));
    }
    void TearDown() override { EXPECT_EQ("", RunManagedMethod(kFixture, "Clear")); }
    void Run(const char* method, void** arguments = nullptr) { EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method; }
    // Longer than the longest first delay plus one interval of the level-of-detail checks.
    void Frames(int count = 70)
    {
        for (int i = 0; i < count; ++i)
            clock.Frame(kFrame);
    }
    ScriptFrameClock clock;
};
}   // namespace

TEST_F(TerrainObjects, BandsFollowTheHorizontalDistanceWithTheEdgesInTheFartherBand) { Run("BandsByHorizontalDistance"); }

TEST_F(TerrainObjects, AStillOrRisingViewerSwitchesNothing) { Run("StillOrRisingViewersSwitchNothing"); }

TEST_F(TerrainObjects, AFarLimitBelowTheNearLimitFallsThroughToTheFarBand) { Run("AMisconfiguredFarLimitFallsThroughToTheFarBand"); }

TEST_F(TerrainObjects, CullDistanceChecksActWithinTheCamerasLayerDistancePlusFive) { Run("CullDistanceChecksUseTheCamerasLayerDistance"); }

TEST_F(TerrainObjects, AnObjectRunsItsOwnChecksOnlyInSwitchModeTwo)
{
    const int modes[] = {2, 0};
    const int bands[] = {2, 0};
    for (int i = 0; i < 2; ++i)
    {
        int mode = modes[i];
        void* begin[] = {&mode};
        Run("OwnChecksBegin", begin);
        Frames();
        int band = bands[i];
        void* check[] = {&band};
        Run("OwnChecksCheck", check);
        Run("Clear");
    }
}

// lodMode 1: the master's repeating check switches every object, sets the camera's layer
// distances, and then switches nothing while the viewer stands still.
TEST_F(TerrainObjects, TheMastersOwnChecksSwitchEveryObjectAndSetTheLayerCullDistances)
{
    int lodMode = 1, switchMode = 0;
    void* begin[] = {&lodMode, &switchMode};
    Run("MasterBegin", begin);
    Frames();
    Run("MasterLayerDistancesCheck");
    bool switched = true;
    void* check[] = {&switched};
    Run("MasterBandsCheck", check);
    Run("MasterStillViewerSwitchesNothing");
}

// lodMode 2: the master starts the objects' own checks, which run only in switchMode 2.
TEST_F(TerrainObjects, InLodModeTwoObjectsInSwitchModeZeroNeverSwitch)
{
    for (int switchMode : {0, 2})
    {
        int lodMode = 2;
        void* begin[] = {&lodMode, &switchMode};
        Run("MasterBegin", begin);
        Frames();
        bool switched = switchMode == 2;
        void* check[] = {&switched};
        Run("MasterBandsCheck", check);
        Run("Clear");
    }
}

TEST_F(TerrainObjects, WithLayerCullingOffCullDistanceChecksActOnlyWithinFiveUnits) { Run("MasterCullChecksWithoutLayerCulling"); }

TEST_F(TerrainObjects, InvokedMethodNamesNameTheirMethods) { Run("InvokedNamesNameTheirMethods"); }

TEST_F(TerrainObjects, BillboardsAtTheViewDistanceAreShownAndTurnedAndBeyondItHidden) { Run("BillboardsByViewDistance"); }

TEST_F(TerrainObjects, CullDistanceBillboardUpdatesOnlyTurn) { Run("BillboardsByCullDistance"); }

TEST_F(TerrainObjects, TheBillboardUpdateRepeatsAtItsInterval)
{
    Run("BillboardInvokeBegin");
    Frames(10);
    Run("BillboardInvokeCheck");
}

TEST_F(TerrainObjects, WithoutAMainCameraTheMarkedCameraIsTheViewer) { Run("AMarkedCameraServesWithoutAMainCamera"); }

TEST_F(TerrainObjects, WithoutAnyViewerTheChecksDoNothingAfterOneWarning)
{
    ScriptingReportCapture capture;
    ExpectReport warning("no viewing camera found", 1);
    Run("NoViewerBegin");
    Frames();
    Run("NoViewerCheck");
    EXPECT_EQ(1, ReportsWith(capture, "no viewing camera found"));
}

TEST_F(TerrainObjects, AMasterNotInMasterModeOneStartsNothing) { Run("AnInactiveMasterStartsNothing"); }

TEST_F(TerrainObjects, SceneListsThatDoNotPairUpArePassedOver) { Run("ListsThatDoNotPairUpArePassedOver"); }

// The two colours swing on real time with periods 2 pi / 0.75 and 2 pi / 1.5 at alpha 0.5, also
// while game time stands still.
TEST_F(TerrainObjects, TheGlobalShaderValuesSwingOnRealTime)
{
    Run("ShaderValuesBegin");
    clock.Frame(kFrame);
    Run("ShaderValuesCheck");
    Run("ShaderValuesRemember");
    float period = (float)(2.0 * M_PI / 0.75);
    clock.Frame(period);
    Run("ShaderValuesCheck");
    void* whole[] = {&period};
    Run("ShaderValuesAfter", whole);
    float half = (float)(M_PI / 1.5);
    clock.Frame(half);
    Run("ShaderValuesCheck");
    void* halfArguments[] = {&half};
    Run("ShaderValuesAfter", halfArguments);
    // With game time stopped the colours keep swinging.
    Run("ShaderValuesRemember");
    Run("StopGameTime");
    clock.Frame(half);
    Run("GameTimeStoppedCheck");
    Run("ShaderValuesCheck");
    Run("ShaderValuesAfter", halfArguments);
}
