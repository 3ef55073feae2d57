// The scene helpers inside the test's script runtime (Managed/SceneHelperTests.cs and
// Managed/MeshCombineTests.cs): the cameras, the timed destruction, the slots and the trigger
// actions at player-loop frames of 1/30 s, the pointer axes set on the input manager here; the
// mesh combiners on small hand-made meshes.
#include <gtest/gtest.h>
#include <string>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/Runtime/Misc/LoadingTestSupport.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
const double kFrame = 1.0 / 30.0;
const char* const kHelpers = "SceneHelperTests";
const char* const kMeshes = "MeshCombineTests";

SkinnedMeshRenderer* SkinnedOf(MonoObject* renderer) { return ScriptingArgument<SkinnedMeshRenderer>(renderer); }

MonoObject* HelperNative_SkinnedMesh(MonoObject* renderer)
{
    SkinnedMeshRenderer* skinned = SkinnedOf(renderer);
    return skinned != nullptr ? ObjectToScriptingObject((Mesh*)skinned->GetSharedMesh()) : nullptr;
}

int32_t HelperNative_SkinnedBoneCount(MonoObject* renderer)
{
    SkinnedMeshRenderer* skinned = SkinnedOf(renderer);
    return skinned != nullptr ? (int32_t)skinned->GetBones().size() : -1;
}

MonoObject* HelperNative_SkinnedBone(MonoObject* renderer, int32_t index)
{
    SkinnedMeshRenderer* skinned = SkinnedOf(renderer);
    if (skinned == nullptr || index < 0 || index >= (int32_t)skinned->GetBones().size())
        return nullptr;
    return ObjectToScriptingObject((Transform*)skinned->GetBones()[index]);
}

void RegisterNatives()
{
    mono_add_internal_call("BindingTests.HelperNative::SkinnedMesh", reinterpret_cast<const void*>(&HelperNative_SkinnedMesh));
    mono_add_internal_call("BindingTests.HelperNative::SkinnedBoneCount", reinterpret_cast<const void*>(&HelperNative_SkinnedBoneCount));
    mono_add_internal_call("BindingTests.HelperNative::SkinnedBone", reinterpret_cast<const void*>(&HelperNative_SkinnedBone));
}
BindingTestNatives g_Natives(&RegisterNatives);

class SceneHelpers : public ::testing::Test
{
protected:
    // An input manager of the test's own, with the default axes.
    void SetUp() override
    {
        m_Previous = GetManagerFromContext(kInputManagerSlot);
        m_Input = ObjectCast<InputManager>(ProduceObject(13, 0, kMemBaseObject, kCreateObjectDefault));
        m_Input->Reset();
        SetManagerInContext(kInputManagerSlot, m_Input);
        ASSERT_EQ("", RunManagedMethod(kHelpers, "Clear"));
        ASSERT_EQ("", RunManagedMethod(kMeshes, "Clear"));
        Pointer(0.0f, 0.0f);
    }
    void TearDown() override
    {
        Pointer(0.0f, 0.0f);
        EXPECT_EQ("", RunManagedMethod(kHelpers, "Clear"));
        EXPECT_EQ("", RunManagedMethod(kMeshes, "Clear"));
        SetManagerInContext(kInputManagerSlot, m_Previous);
        DestroyTestObject(m_Input);
    }
    void Run(const char* method, void** arguments = nullptr) { EXPECT_EQ("", RunManagedMethod(kHelpers, method, arguments)) << method; }
    void Mesh(const char* method, void** arguments = nullptr) { EXPECT_EQ("", RunManagedMethod(kMeshes, method, arguments)) << method; }
    void Frame() { clock.Frame(kFrame); }
    // The pointer's movement this frame (pixels); the axes read it at their sensitivity 0.1.
    void Pointer(float x, float y)
    {
        InputManager& input = GetInputManager();
        input.SetMouseDelta(x, y, 0.0f);
        input.UpdateAxes(kFrame);
    }
    void OrbitCheck(float pitch, float yaw)
    {
        void* arguments[] = {&pitch, &yaw};
        Run("OrbitCheck", arguments);
    }
    ScriptFrameClock clock;
    GameManager* m_Previous = nullptr;
    InputManager* m_Input = nullptr;
};
}   // namespace

TEST_F(SceneHelpers, ClampAngleWrapsOnceThenClamps) { Run("ClampAngleTable"); }

// A start-up pitch of 350 lies within one wrap and is clamped to 80 at the first frame; then a
// held axis (pitch 2.4 degrees and yaw 5 a frame) never leaves -20..80.
TEST_F(SceneHelpers, TheOrbitKeepsItsPitchWithinTheLimitsHoweverLongTheAxisIsHeld)
{
    bool withTarget = true;
    void* begin[] = {&withTarget};
    Run("OrbitBegin", begin);
    Frame();
    OrbitCheck(80.0f, 40.0f);
    // Pointer down: pitch rises, held for ten seconds.
    Pointer(0.0f, 10.0f);
    for (int i = 0; i < 300; i++)
        Frame();
    OrbitCheck(-20.0f, 40.0f);
    Pointer(10.0f, -10.0f);
    Frame();
    OrbitCheck(-17.6f, 45.0f);
    for (int i = 0; i < 300; i++)
        Frame();
    // The yaw is never wrapped.
    OrbitCheck(80.0f, 45.0f + 5.0f * 300.0f);
}

TEST_F(SceneHelpers, TheOrbitWithoutATargetLeavesItsObject)
{
    bool withTarget = false;
    void* begin[] = {&withTarget};
    Run("OrbitBegin", begin);
    Pointer(10.0f, 10.0f);
    Frame();
    Frame();
    Run("OrbitUntouched");
}

// Damping 3 at 1/30 s closes a tenth of the yaw gap every frame; the height eases at 2 a second.
TEST_F(SceneHelpers, TheFollowClosesATenthOfTheYawGapPerFrame)
{
    bool withTarget = true;
    void* begin[] = {&withTarget};
    Run("FollowBegin", begin);
    float share = 0.1f;
    void* check[] = {&share};
    Frame();
    Run("FollowCheck", check);
    float height = 5.0f * 2.0f / 30.0f;
    void* eased[] = {&height};
    Run("FollowHeight", eased);
    for (int i = 0; i < 5; i++)
    {
        Frame();
        Run("FollowCheck", check);
    }
}

TEST_F(SceneHelpers, TheFollowWithoutATargetDoesNothing)
{
    bool withTarget = false;
    void* begin[] = {&withTarget};
    Run("FollowBegin", begin);
    Frame();
    Frame();
    Run("FollowUntouched");
}

TEST_F(SceneHelpers, TheLookAtFacesAMovingTargetExactlyWhenNotSmooth)
{
    bool smooth = false;
    void* begin[] = {&smooth};
    Run("LookAtBegin", begin);
    for (int frame = 1; frame <= 5; frame++)
    {
        Frame();
        Run("LookAtExact");
        void* move[] = {&frame};
        Run("MoveLookTarget", move);
    }
}

TEST_F(SceneHelpers, TheSmoothLookAtTurnsByDampingTimesTheFrame)
{
    bool smooth = true;
    void* begin[] = {&smooth};
    Run("LookAtBegin", begin);
    Frame();
    Run("LookAtEased");
}

// Delay 0: not within start-up (a later component's start still sees the child), but by the end
// of that first frame, the child kept at its world place or gone with the object.
TEST_F(SceneHelpers, DelayedDetachWithDelayZeroGoesAfterStartUpWithOrWithoutItsChildren)
{
    for (bool detach : {true, false})
    {
        float delay = 0.0f;
        void* begin[] = {&delay, &detach};
        Run("DetachBegin", begin);
        bool alive = true;
        void* check[] = {&alive};
        Frame();
        alive = false;
        Run("DetachAlive", check);
        bool kept = detach;
        void* child[] = {&kept};
        Run("DetachChildKept", child);
        Run("Clear");
    }
}

TEST_F(SceneHelpers, DelayedDetachWaitsItsDelay)
{
    float delay = 1.0f;
    bool detach = false;
    void* begin[] = {&delay, &detach};
    Run("DetachBegin", begin);
    bool alive = true;
    void* check[] = {&alive};
    for (int i = 0; i < 25; i++)
        Frame();
    Run("DetachAlive", check);
    for (int i = 0; i < 10; i++)
        Frame();
    alive = false;
    Run("DetachAlive", check);
}

TEST_F(SceneHelpers, TheSlotForwardsValueAndReleaseOnItsChannel) { Run("SlotForwards"); }

TEST_F(SceneHelpers, TheSlotWithoutForwardingOnlyClearsItsFlag) { Run("SlotNotForwarding"); }

TEST_F(SceneHelpers, TheTriggerCountsDownAndActsOnTheEntryThatReachesZero)
{
    for (bool repeat : {false, true})
    {
        void* arguments[] = {&repeat};
        Run("TriggerCountdown", arguments);
    }
}

TEST_F(SceneHelpers, TheTriggerActionsReachTheTargetOrItsObject) { Run("TriggerKinds"); }

TEST_F(SceneHelpers, TheTriggerReplacesItsTargetByACopyOfThePrefab)
{
    Run("TriggerReplaceBegin");
    Frame();
    Run("TriggerReplaceCheck");
}

TEST_F(SceneHelpers, TheRowCombinerPlacesItsCopiesOneUnitApart)
{
    Mesh("RowBegin");
    Frame();
    Mesh("RowCheck");
}

TEST_F(SceneHelpers, TheCopyBuilderMakesEachChildABoneOfOneSkinnedMesh)
{
    Mesh("SkinBegin");
    Frame();
    Mesh("SkinCheck");
}

TEST_F(SceneHelpers, TheChildCombinerMakesOneChildPerLook)
{
    bool oneLook = false;
    void* begin[] = {&oneLook};
    Mesh("ChildrenBegin", begin);
    Frame();
    Mesh("ChildrenTwoLooksCheck");
}

TEST_F(SceneHelpers, TheChildCombinerPutsASingleLookOnItsOwnObject)
{
    bool oneLook = true;
    void* begin[] = {&oneLook};
    Mesh("ChildrenBegin", begin);
    Frame();
    Mesh("ChildrenOneLookCheck");
}

TEST_F(SceneHelpers, LooksBeyondTheSubmeshesTakeTheLastSubmesh)
{
    Mesh("SubmeshBegin");
    Frame();
    Mesh("SubmeshCheck");
}

TEST_F(SceneHelpers, StripsJoinWithDegenerateTriangles) { Mesh("StripJoins"); }

TEST_F(SceneHelpers, OneItemWithoutAStripMakesListsAndMissingChannelsStayZero) { Mesh("ListFallbackAndGaps"); }

TEST_F(SceneHelpers, TheCopyOperationsMoveOnByTheVertexCount) { Mesh("CopyOffsets"); }

// Without a camera of its own or a main camera, the press stops with the engine's null-reference
// report and nothing is made.
TEST_F(SceneHelpers, ADraggerWithoutAnyCameraStopsWithTheNullReferenceReport)
{
    Run("DraggerWithoutCameraBegin");
    Frame();
    {
        ExpectReport failure("NullReferenceException", 1);
        InputManager& input = GetInputManager();
        input.SetKeyState(kMouseButton0, true);
        Frame();
        input.NewInputFrame();
        input.SetKeyState(kMouseButton0, false);
        Frame();
        input.NewInputFrame();
    }
    Run("DraggerWithoutCameraCheck");
}

TEST_F(SceneHelpers, MoveIntoPutsTheItemInFrontOfTheNamedSlotAndTellsItTheValue)
{
    Run("MoveIntoBegin");
    Frame();
    Run("MoveIntoCheck");
}
