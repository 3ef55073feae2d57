// VeltaEngine.Transform seen from scripts: the fixtures of Managed/TransformTests.cs, and the
// script side's readings of a pose against the native transform's own answers.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

// Runs the managed transform fixtures and then compares script readings with native ones. The
// comparison has a managed method build a posed child under a parent, passes that child back into
// a second managed method, and checks the returned array of vectors entry by entry against the
// same queries made on the native transform.
TEST(TransformBindings, ChildrenAreReachedByIndexWithinBounds) { EXPECT_MANAGED_PASS("TransformTests", "ChildrenAreReachedByIndexWithinBounds"); }
TEST(TransformBindings, ANullParentKeepsTheWorldPosition) { EXPECT_MANAGED_PASS("TransformTests", "ANullParentKeepsTheWorldPosition"); }
TEST(TransformBindings, LookAtTurnsTheForwardAxis) { EXPECT_MANAGED_PASS("TransformTests", "LookAtTurnsTheForwardAxis"); }
TEST(TransformBindings, TranslateMovesInTheChosenSpace) { EXPECT_MANAGED_PASS("TransformTests", "TranslateMovesInTheChosenSpace"); }
TEST(TransformBindings, RotateInSelfAndWorldSpaceAgreeOnlyWhileUnrotated) { EXPECT_MANAGED_PASS("TransformTests", "RotateInSelfAndWorldSpaceAgreeOnlyWhileUnrotated"); }
TEST(TransformBindings, RotateAroundTheOwnPositionTurnsWithoutMoving) { EXPECT_MANAGED_PASS("TransformTests", "RotateAroundTheOwnPositionTurnsWithoutMoving"); }
TEST(TransformBindings, RemovingTheCurrentChildSkipsTheNext) { EXPECT_MANAGED_PASS("TransformTests", "RemovingTheCurrentChildSkipsTheNext"); }

TEST(TransformBindings, ScriptReadingsAreTheNativeTransformsAnswers)
{
    // The result has to be turned into a native pointer before the second managed run, which
    // replaces the last managed result.
    ASSERT_EQ("", RunManagedMethod("TransformTests", "Pose"));
    Velta::GameObject* made = ManagedReferenceTo<Velta::GameObject>(LastManagedResult());
    ASSERT_NE(made, nullptr);
    Transform* child = made->QueryComponent<Transform>();
    Transform* parent = child->GetParent();
    ASSERT_NE(parent, nullptr);

    void* arguments[] = { ObjectToScriptingObject(child) };
    ASSERT_EQ("", RunManagedMethod("TransformTests", "Read", arguments));
    MonoArray* readings = reinterpret_cast<MonoArray*>(LastManagedResult());
    // The count has to match the expected and names tables below, because all three are read with
    // the same index.
    ASSERT_EQ(mono_array_length(readings), 10u);
    // Views the managed array as packed vectors of three floats, so the managed element type must
    // have that same layout.
    const Vector3f* read = reinterpret_cast<const Vector3f*>(mono_array_addr_with_size(readings, sizeof(Vector3f), 0));

    // Must be the same point the managed method uses, or the entries computed from it would
    // differ.
    const Vector3f p(0.5f, -1.0f, 2.0f);
    // The order is that of the managed array and also selects the tolerance: entries 0 to 5 must
    // match exactly, 6 to 9 within 0.001. The factor 57.2957795 is 180 / pi and turns radians into
    // degrees; the local Euler angles are compared without it.
    const Vector3f expected[] = {
        child->GetPosition(), child->GetWorldScaleLossy(), child->TransformPoint(p), child->InverseTransformPoint(p),
        child->TransformDirection(p), child->InverseTransformDirection(p), child->GetLocalToWorldMatrix().MultiplyPoint3(p),
        child->GetWorldToLocalMatrix().MultiplyPoint3(p), QuaternionToEuler(child->GetRotation()) * 57.2957795f, child->GetLocalEulerAngles()
    };
    const char* names[] = { "position", "lossyScale", "TransformPoint", "InverseTransformPoint", "TransformDirection",
                            "InverseTransformDirection", "localToWorldMatrix", "worldToLocalMatrix", "eulerAngles", "localEulerAngles" };
    for (size_t i = 0; i < std::size(expected); i++)
    {
        // The raw copies are exact; the managed matrix product and Euler conversion are computed anew.
        const float tolerance = i >= 6 ? 0.001f : 0.0f;
        // A tolerance of 0 demands equal values. The name tells which reading failed, as the loop
        // goes on after a mismatch.
        EXPECT_NEAR(read[i].x, expected[i].x, tolerance) << names[i];
        EXPECT_NEAR(read[i].y, expected[i].y, tolerance) << names[i];
        EXPECT_NEAR(read[i].z, expected[i].z, tolerance) << names[i];
    }
    // The parent is the root of the pose, so the child goes with it.
    DestroyObjectImmediate(parent->GetGameObjectPtr());
}
