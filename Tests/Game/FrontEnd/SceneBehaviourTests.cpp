// The level start relay, the position label and the small scene behaviours inside the test's
// script runtime (Managed/SceneBehaviourTests.cs): their operations called directly with the
// game's statics set by the fixture, the free camera's axes set on an input manager of the
// test's own, the frame counter and the camera switch over player-loop frames.
#include <gtest/gtest.h>
#include <cctype>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/Runtime/Misc/LoadingTestSupport.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
const char* const kFixture = "SceneBehaviourTests";

void RegisterNatives()
{
    mono_add_internal_call("BindingTests.BehaviourNative::AddResource", reinterpret_cast<const void*>(&AddTestResource));
}
BindingTestNatives g_Natives(&RegisterNatives);

std::string Text(const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}

class SceneBehaviours : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        // The scene's fog lives in the render settings manager, made for the test when there is none.
        if (GetManagerFromContext(kRenderSettingsSlot) == nullptr)
        {
            Object* settings = ProduceObject(RenderSettings::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
            m_Settings = settings->GetInstanceID();
            SetManagerInContext(kRenderSettingsSlot, static_cast<GameManager*>(settings));
        }
        // Resources of the test's own, for the material loaders.
        m_PreviousResources = GetManagerFromContext(kResourceManagerSlot);
        m_Resources = static_cast<GameManager*>(ProduceObject(ResourceManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kResourceManagerSlot, m_Resources);
        m_Previous = GetManagerFromContext(kInputManagerSlot);
        m_Input = ObjectCast<InputManager>(ProduceObject(13, 0, kMemBaseObject, kCreateObjectDefault));
        m_Input->Reset();
        SetManagerInContext(kInputManagerSlot, m_Input);
        Pointer(0.0f, 0.0f);
        ASSERT_EQ("", RunManagedMethod(kFixture, "Clear"));
    }
    void TearDown() override
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, "Clear"));
        clock.Frame(1.0 / 30.0);
        Pointer(0.0f, 0.0f);
        SetManagerInContext(kInputManagerSlot, m_Previous);
        DestroyTestObject(m_Input);
        SetManagerInContext(kResourceManagerSlot, m_PreviousResources);
        DestroySingleObject(m_Resources);
        if (m_Settings == 0)
            return;
        SetManagerInContext(kRenderSettingsSlot, nullptr);
        if (Object* settings = LookupObjectByInstanceID(m_Settings))
            DestroySingleObject(settings);
    }
    void Run(const char* method, void** arguments = nullptr) { EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method; }
    // The pointer's movement this frame (pixels); the look axes read it at their sensitivity 0.1.
    void Pointer(float x, float y)
    {
        InputManager& input = GetInputManager();
        input.SetMouseDelta(x, y, 0.0f);
        input.UpdateAxes(1.0 / 30.0);
    }
    ScriptFrameClock clock;
    GameManager* m_Previous = nullptr;
    InputManager* m_Input = nullptr;
    int m_Settings = 0;
    GameManager* m_PreviousResources = nullptr;
    GameManager* m_Resources = nullptr;
};
}   // namespace

// Mode C relays above 500 only, modes B and D above 0, each once per pending start; mode A
// every call; nothing while flag77 or flag633 is set, nor without a mode.
TEST_F(SceneBehaviours, TheRelaySendsBothStartMessagesWhenItsModesConditionHolds)
{
    Run("RelayModeTable");
    Run("Clear");
    Run("RelayWithoutTheDisplay");
}

TEST_F(SceneBehaviours, TheLinkerCountsTheBodiesFoundAndShowsThePlayersPlace)
{
    Run("LinkerWithTwoBodies");
    Run("Clear");
    Run("LinkerWithoutBodies");
    Run("Clear");
    Run("LinkerWithoutItsLabel");
}

// The last place shown outlives a scene load; the next level's linker forgets it.
TEST_F(SceneBehaviours, ANewLevelShowsItsFirstPlaceEvenWhenItEqualsTheLastOneShown) { Run("ANewLevelShowsItsFirstPlace"); }

// A pitch input of 1 a call turns 15 degrees each time, up to 90 and no further, the same at any
// frame time; the yaw input adds its own turn.
TEST_F(SceneBehaviours, TheFreeCameraStopsItsPitchAt90WithoutAFrameTimeFactor)
{
    Run("AxisRotationBegin");
    Pointer(0.0f, 10.0f);
    for (int i = 1; i <= 8; i++)
    {
        float pitch = i < 6 ? 15.0f * i : 90.0f;
        float yaw = 0.0f;
        void* arguments[] = {&pitch, &yaw};
        Run("AxisRotationStep", arguments);
    }
    Pointer(10.0f, -10.0f);
    float pitch = 75.0f, yaw = 15.0f;
    void* arguments[] = {&pitch, &yaw};
    Run("AxisRotationStep", arguments);
}

// Frames of 0.12 s of real time, the first one the start: 0.48 s later there is no rate yet;
// the next frame gives the first, over all frames since the start.
TEST_F(SceneBehaviours, TheFrameRateUpdatesOnlyAfterMoreThanHalfASecondOfRealTime)
{
    Run("FrameRateBegin");
    for (int frame = 1; frame <= 6; frame++)
    {
        clock.Frame(0.12);
        bool updated = frame == 6;
        int counted = frame;
        void* arguments[] = {&counted, &updated};
        Run("FrameRateAfterFrame", arguments);
    }
}

// MaterialLoader takes the reduced suffix on every device, QualityMaterialLoader by the device
// flag; a name that loads nothing leaves the material unset. Both loaders remove themselves.
TEST_F(SceneBehaviours, TheMaterialLoadersChooseTheSuffixAndRemoveThemselves)
{
    struct Row
    {
        bool withMaterials;
        bool reducedDevice;
        const char* materials;
    } rows[] = {
        {true, false, "plainLow, quality full"},
        {true, true, "plainLow, quality reduced"},
        {false, false, "none, none"},
        {false, true, "none, none"},
    };
    for (const Row& row : rows)
    {
        bool withMaterials = row.withMaterials;
        void* begin[] = {&withMaterials};
        Run("LoaderBegin", begin);
        bool reduced = row.reducedDevice;
        void* arguments[] = {&reduced};
        EXPECT_EQ(row.materials, Text("LoaderRun", arguments)) << row.withMaterials << " " << row.reducedDevice;
        clock.Frame(1.0 / 30.0);
        Run("LoaderRemoved");
        Run("Clear");
    }
}

TEST_F(SceneBehaviours, TheMoverGoesBackAndForthAlongItsWaypoints)
{
    Run("LookAtMoverTable");
    Run("Clear");
    Run("LookAtMoverTargetPoint");
}

// With the guarded object present its suffixed copy goes at the end of the frame; without it the
// guard's object becomes the persistent camera.
TEST_F(SceneBehaviours, TheGuardRemovesTheCopyOrTakesThePersistentCamerasName)
{
    for (bool withOriginal : {true, false})
    {
        void* arguments[] = {&withOriginal};
        Run("GuardBegin", arguments);
        clock.Frame(1.0 / 30.0);
        Run("GuardCheck", arguments);
        Run("Clear");
    }
}

TEST_F(SceneBehaviours, TheNamerCopierProjectorAndFogSwitchDoTheirOneThing)
{
    Run("NamerNames");
    Run("CopierCopies");
    Run("ProjectorFollows");
    Run("FogTable");
}

// A call while a switch runs changes nothing; completed switches alternate their direction.
TEST_F(SceneBehaviours, TheCameraSwitchIgnoresCallsWhileSwitchingAndAlternates)
{
    Run("ActivatorBegin");
    Run("ActivatorCall");
    EXPECT_EQ("CameraA>CameraB 2 switching B", Text("ActivatorState"));
    clock.Frame(1.0 / 30.0);
    Run("ActivatorCall");
    clock.Frame(1.0 / 30.0);
    EXPECT_EQ("CameraA>CameraB 2 switching B", Text("ActivatorState"));
    Run("ActivatorRelease");
    clock.Frame(1.0 / 30.0);
    clock.Frame(1.0 / 30.0);
    EXPECT_EQ("CameraA>CameraB 2 idle B", Text("ActivatorState"));
    Run("ActivatorCall");
    EXPECT_EQ("CameraA>CameraB 2,CameraB>CameraA 2 switching A", Text("ActivatorState"));
    Run("ActivatorRelease");
    clock.Frame(1.0 / 30.0);
    clock.Frame(1.0 / 30.0);
    EXPECT_EQ("CameraA>CameraB 2,CameraB>CameraA 2 idle A", Text("ActivatorState"));
}
