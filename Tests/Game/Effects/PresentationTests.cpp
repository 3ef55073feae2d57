// The area fades, the light pulse, the render-queue setters and the tag helpers inside the test's
// script runtime (Managed/PresentationTests.cs, Managed/RenderQueueTests.cs). Trigger messages
// come from real physics steps on the kit; the frames between are player-loop frames.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ScriptingRandom.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
// At this step the 90-frame runs below cover 1.5 s and the 12-frame run covers 0.2 s, so changing
// it moves the point at which the fades are sampled.
const double kFrame = 1.0 / 60.0;
const double kPulseFrame = 1.0 / 30.0;
const char* const kFixture = "PresentationTests";

// Holds what StartPhysics and GiveMaterial made, for StopPhysics to undo. Objects are kept as
// instance IDs, not pointers, so one that is already gone is simply not found at cleanup.
struct PhysicsState
{
    // True only when no physics kit existed at the start; a kit that was already running is left
    // running.
    bool startedHere = false;
    int32_t manager = 0;
    std::vector<int32_t> materials;
};
PhysicsState g_Physics;

// static void PresentationNative.StartPhysics(): the kit and a physics manager for the test
void PresentationNative_StartPhysics()
{
    // Any earlier record is overwritten here, so each start needs its own stop first, or the IDs
    // of the previous manager and materials are lost.
    g_Physics = PhysicsState();
    g_Physics.startedHere = PhysicsManager::GetSDK() == nullptr;
    if (g_Physics.startedHere)
        PhysicsManager::InitializeClass();
    Object* manager = ProduceObject(PhysicsManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    g_Physics.manager = manager->GetInstanceID();
    SetManagerInContext(kPhysicsManagerSlot, static_cast<GameManager*>(manager));
}

// static void PresentationNative.StopPhysics(): after the test's colliders are gone
void PresentationNative_StopPhysics()
{
    // Teardown goes from dependents to foundation: materials, then the manager, then the kit
    // itself. The manager's slot is emptied before the object is destroyed, so the context does
    // not hold a pointer to a dead manager.
    for (int32_t id : g_Physics.materials)
        if (Object* material = LookupObjectByInstanceID(id))
            DestroySingleObject(material);
    SetManagerInContext(kPhysicsManagerSlot, nullptr);
    if (Object* manager = LookupObjectByInstanceID(g_Physics.manager))
        DestroySingleObject(manager);
    if (g_Physics.startedHere)
        PhysicsManager::CleanupClass();
    g_Physics = PhysicsState();
}

// static void PresentationNative.StepPhysics(): one fixed step with its messages
void PresentationNative_StepPhysics() { GetPhysicsManagerInterface().Simulate(); }

// static void PresentationNative.GiveMaterial(Collider, string): a named physic material on it
void PresentationNative_GiveMaterial(MonoObject* colliderObject, MonoString* name)
{
    // Checked before anything is produced, so a missing collider leaves no material behind.
    Collider* collider = ScriptingArgument<Collider>(colliderObject);
    if (collider == nullptr)
        return;
    PhysicMaterial* material =
        static_cast<PhysicMaterial*>(ProduceObject(PhysicMaterial::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    material->SetName(ScriptingStringToCpp(name).c_str());
    material->AwakeAfterLoad(0);
    // Each call makes a new material, even for a repeated name, and its ID is recorded so that
    // StopPhysics can destroy it.
    g_Physics.materials.push_back(material->GetInstanceID());
    collider->SetMaterial(material);
}

// static void PresentationNative.Seed(uint): the scripts' random generator
void PresentationNative_Seed(uint32_t seed) { SetScriptingRandomSeedForTests(seed); }

// static int PresentationNative.RenderQueue(Material): the queue the render loop reads
int32_t PresentationNative_RenderQueue(MonoObject* materialObject)
{
    // With no material the answer is -1.
    Velta::Material* material = ScriptingArgument<Velta::Material>(materialObject);
    return material != nullptr ? material->GetActualRenderQueue() : -1;
}

// Each string must match the namespace, class and method of the managed declaration. The casts
// drop the function types, so the compiler cannot notice a parameter list that differs from the
// managed one.
void RegisterNatives()
{
    mono_add_internal_call("BindingTests.PresentationNative::StartPhysics",
                           reinterpret_cast<const void*>(&PresentationNative_StartPhysics));
    mono_add_internal_call("BindingTests.PresentationNative::StopPhysics", reinterpret_cast<const void*>(&PresentationNative_StopPhysics));
    mono_add_internal_call("BindingTests.PresentationNative::StepPhysics", reinterpret_cast<const void*>(&PresentationNative_StepPhysics));
    mono_add_internal_call("BindingTests.PresentationNative::GiveMaterial",
                           reinterpret_cast<const void*>(&PresentationNative_GiveMaterial));
    mono_add_internal_call("BindingTests.PresentationNative::Seed", reinterpret_cast<const void*>(&PresentationNative_Seed));
    mono_add_internal_call("BindingTests.PresentationNative::RenderQueue", reinterpret_cast<const void*>(&PresentationNative_RenderQueue));
}
// Built during static initialisation, so the registration function is handed over before any test
// body runs and no test has to call it.
BindingTestNatives g_Natives(&RegisterNatives);

// The scene's fog lives in the render settings manager, made for the test when there is none.
class Presentation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        // An existing manager is used as it is; m_Settings then stays 0 and TearDown leaves that
        // manager in place.
        if (GetManagerFromContext(kRenderSettingsSlot) == nullptr)
        {
            Object* settings = ProduceObject(RenderSettings::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
            m_Settings = settings->GetInstanceID();
            SetManagerInContext(kRenderSettingsSlot, static_cast<GameManager*>(settings));
        }
        // A failure here skips the test body, but TearDown still runs. The settings object is
        // already recorded by then, so it is still removed.
        ASSERT_EQ("", RunManagedMethod(kFixture, "Clear"));
    }
    void TearDown() override
    {
        // The scene is cleared while the render settings are still in their slot. This is an
        // expectation rather than an assertion so that a failure does not stop the cleanup below.
        EXPECT_EQ("", RunManagedMethod(kFixture, "Clear"));
        if (m_Settings == 0)
            return;
        SetManagerInContext(kRenderSettingsSlot, nullptr);
        if (Object* settings = LookupObjectByInstanceID(m_Settings))
            DestroySingleObject(settings);
    }
    int32_t m_Settings = 0;
    // A failing step is reported with its method name and the test carries on, so later failures
    // may only follow from the first one.
    void Run(const char* method, void** arguments = nullptr) { EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method; }
    void Frames(int count, const char* sampler, double seconds = kFrame)
    {
        // The clock moves before the sampler runs, so each sample sees the state after its frame:
        // a count of 12 gives 12 frames and 12 samples.
        for (int i = 0; i < count; ++i)
        {
            clock.Frame(seconds);
            Run(sampler);
        }
    }
    ScriptFrameClock clock;
};
}   // namespace

TEST_F(Presentation, EnteringFadesInwardsFromATinyFirstStepAndEndsOneStepAfterTheTarget)
{
    Run("AreaBegin");
    clock.Frame(kFrame);
    Run("AreaStartCheck");
    Run("AreaEnter");
    Frames(90, "AreaSample");
    Run("AreaInwardEndCheck");
}

TEST_F(Presentation, LeavingDuringTheInwardFadeEndsItAndFadesOutFromTheCurrentValues)
{
    Run("AreaBegin");
    clock.Frame(kFrame);
    Run("AreaEnter");
    Frames(12, "AreaSample");
    // Called directly instead of through Run because the result is needed: the assertion stops the
    // test before a failed call's result is unboxed. The float is copied into a local at once,
    // ahead of the further managed calls.
    ASSERT_EQ("", RunManagedMethod(kFixture, "AreaIntensity"));
    float atLeave = *static_cast<float*>(mono_object_unbox(LastManagedResult()));
    // These bounds prove that the leave comes in the middle of the fade: 0.5 would pass, while 0.9
    // or 0.1 would mean that 12 frames no longer land inside it.
    EXPECT_LT(atLeave, 0.85f);
    EXPECT_GT(atLeave, 0.2f);
    Run("AreaLeave");
    Frames(90, "AreaSample");
    // Value-type arguments are passed as pointers to their storage, so atLeave has to stay alive
    // during the call.
    void* arguments[] = {&atLeave};
    Run("AreaOutwardTakesOverCheck", arguments);
}

TEST_F(Presentation, WithoutFogTheFogIsSwitchedOffAtStartAndNeverFaded)
{
    Run("AreaWithoutFogBegin");
    clock.Frame(kFrame);
    Run("AreaEnter");
    Frames(10, "AreaSample");
    Run("AreaWithoutFogCheck");
}

// An area without its material or its light fades what it has; a fade without a light ends one
// step after its parameter has reached 1.
TEST_F(Presentation, AnAreaWithoutMaterialOrLightFadesOnlyWhatIsSet)
{
    Run("AreaWithoutMaterialBegin");
    clock.Frame(kFrame);
    Run("AreaEnter");
    Frames(90, "AreaSample");
    Run("AreaPartialCheck");
    // SetUp clears only once per test, so the second area needs its own clear to start without the
    // first.
    Run("Clear");
    Run("AreaWithoutLightBegin");
    clock.Frame(kFrame);
    Run("AreaEnter");
    Frames(90, "AreaSample");
    Run("AreaPartialCheck");
}

TEST_F(Presentation, CollidersWithoutTheVisitorMaterialStartNoFade)
{
    // Both cases share one check and are cleared after each round, so the second does not inherit
    // the first one's objects.
    const char* begins[] = {"AreaStrangerBegin", "AreaUnmarkedBegin"};
    for (const char* begin : begins)
    {
        Run(begin);
        clock.Frame(kFrame);
        Run("AreaStrangerCheck");
        Run("Clear");
    }
}

TEST_F(Presentation, FadeObjectsEndAtTheirFirstStepInTheOtherDirection) { Run("FadeObjectsEndOnTheOtherDirection"); }

// At 1/30 s per frame the intensity moves 0.216 of the remaining distance each frame; the
// restarting routines keep picking colours between yellow and red.
TEST_F(Presentation, APulseApproachesItsTargetSmoothlyAndPicksColoursBetweenYellowAndRed)
{
    int seed = 1234;
    // 1000 s is far beyond the 21 frames run here, about 0.7 s, so a wait of this length cannot
    // end while the steps are being checked.
    float longWait = 1000.0f;
    void* still[] = {&seed, &longWait};
    Run("PulseBegin", still);
    clock.Frame(kPulseFrame);
    Run("PulseStartCheck");
    // The check itself serves as the sampler, so every one of the 20 frames is verified, not just
    // the last.
    Frames(20, "PulseStepCheck", kPulseFrame);
    Run("Clear");
    // 0.1 s is three frames at 1/30 s, short against the 60 frames, or 2 s, sampled below. The
    // seed is the same as in the first half.
    float shortWait = 0.1f;
    void* restarting[] = {&seed, &shortWait};
    Run("PulseBegin", restarting);
    Frames(60, "PulseColorSample", kPulseFrame);
    Run("PulseColorsCheck");
}

// No frame is run from here; the whole check is a single managed call.
TEST_F(Presentation, APulseRoutineWaitsTwiceThenSetsTheRestartFlagAndEnds) { Run("PulseRoutineSteps"); }

namespace
{
class RenderQueues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        // Unlike the fixture above, this one sets up no render settings manager, only a cleared
        // managed scene.
        ASSERT_EQ("", RunManagedMethod("RenderQueueTests", "Clear"));
    }
    void TearDown() override { EXPECT_EQ("", RunManagedMethod("RenderQueueTests", "Clear")); }
    void Run(const char* method) { EXPECT_EQ("", RunManagedMethod("RenderQueueTests", method)) << method; }
    ScriptFrameClock clock;
};
}   // namespace

TEST_F(RenderQueues, ASetterSetsTheListedMaterialsAndTheFirstQueueOnlyForAnEmptyList)
{
    Run("SetterSetsListedMaterialsOnly");
    Run("SetterWithoutListMaterialOrRendererDoesNothing");
    // The start case is split in two because a player-loop frame has to pass between building the
    // scene and checking it.
    Run("SetterAtStartBegin");
    clock.Frame(kFrame);
    Run("SetterAtStartCheck");
}

TEST_F(RenderQueues, AGroupSetsEachEntryInOrderAndIsGoneAfterTheFrame)
{
    Run("GroupBegin");
    // Exactly one frame is run, since the check covers both the queues set and the group's removal
    // after that frame.
    clock.Frame(kFrame);
    Run("GroupCheck");
}

TEST(TagStrings, TagsAreBuiltWithTheirLiteralsAndContentIsTheTextBetween)
{
    // There is no fixture here, so the test brings up the script runtime itself before its managed
    // call.
    TestScriptManager();
    EXPECT_MANAGED_PASS("RenderQueueTests", "TagsAreBuiltAndRead");
}
