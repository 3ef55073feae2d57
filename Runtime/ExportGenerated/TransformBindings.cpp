// Internal calls of VeltaEngine.Transform. self is a transform (class 4); a missing one raises
// System.NullReferenceException. Value types cross as raw copies in the engine's layouts.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// A look direction this short leaves the rotation as it is.
constexpr float kLookAtMinimumLength = 0.00001f;

Transform* Self(MonoObject* self) { return ScriptingSelf<Transform>(self); }

// Transform.position { get } -> Transform::GetPosition
void Transform_INTERNAL_get_position(MonoObject* self, Vector3f* value)
{
    if (Transform* transform = Self(self))
        WriteScriptingValueResult(value, transform->GetPosition());
}

// Transform.position { set } -> Transform::SetPosition
void Transform_INTERNAL_set_position(MonoObject* self, const Vector3f* value)
{
    if (Transform* transform = Self(self))
        transform->SetPosition(ScriptingValueArgument(value));
}

// Transform.localPosition { get } -> m_LocalPosition
void Transform_INTERNAL_get_localPosition(MonoObject* self, Vector3f* value)
{
    if (Transform* transform = Self(self))
        WriteScriptingValueResult(value, transform->GetLocalPosition());
}

// Transform.localPosition { set } -> Transform::SetLocalPosition
void Transform_INTERNAL_set_localPosition(MonoObject* self, const Vector3f* value)
{
    if (Transform* transform = Self(self))
        transform->SetLocalPosition(ScriptingValueArgument(value));
}

// Transform.localEulerAngles { get } -> Transform::GetLocalEulerAngles (degrees)
void Transform_INTERNAL_get_localEulerAngles(MonoObject* self, Vector3f* value)
{
    if (Transform* transform = Self(self))
        WriteScriptingValueResult(value, transform->GetLocalEulerAngles());
}

// Transform.localEulerAngles { set } -> Transform::SetLocalEulerAngles (degrees)
void Transform_INTERNAL_set_localEulerAngles(MonoObject* self, const Vector3f* value)
{
    if (Transform* transform = Self(self))
        transform->SetLocalEulerAngles(ScriptingValueArgument(value));
}

// Transform.rotation { get } -> Transform::GetRotation
void Transform_INTERNAL_get_rotation(MonoObject* self, Quaternionf* value)
{
    if (Transform* transform = Self(self))
        WriteScriptingValueResult(value, transform->GetRotation());
}

// Transform.rotation { set } -> Transform::SetRotation (normalised)
void Transform_INTERNAL_set_rotation(MonoObject* self, const Quaternionf* value)
{
    if (Transform* transform = Self(self))
        transform->SetRotation(ScriptingValueArgument(value));
}

// Transform.localRotation { get } -> m_LocalRotation
void Transform_INTERNAL_get_localRotation(MonoObject* self, Quaternionf* value)
{
    if (Transform* transform = Self(self))
        WriteScriptingValueResult(value, transform->GetLocalRotation());
}

// Transform.localRotation { set } -> Transform::SetLocalRotation (normalised)
void Transform_INTERNAL_set_localRotation(MonoObject* self, const Quaternionf* value)
{
    if (Transform* transform = Self(self))
        transform->SetLocalRotation(ScriptingValueArgument(value));
}

// Transform.localScale { get } -> m_LocalScale
void Transform_INTERNAL_get_localScale(MonoObject* self, Vector3f* value)
{
    if (Transform* transform = Self(self))
        WriteScriptingValueResult(value, transform->GetLocalScale());
}

// Transform.localScale { set } -> Transform::SetLocalScale
void Transform_INTERNAL_set_localScale(MonoObject* self, const Vector3f* value)
{
    if (Transform* transform = Self(self))
        transform->SetLocalScale(ScriptingValueArgument(value));
}

// Transform Transform.parent { get } -> the father's managed object, null for a root
MonoObject* Transform_get_parent(MonoObject* self)
{
    Transform* transform = Self(self);
    return transform != nullptr ? ScriptingObjectResult(transform->GetParent()) : nullptr;
}

// Transform.parent { set } -> Transform::SetParent, keeping the world pose; null or missing makes a root
void Transform_set_parent(MonoObject* self, MonoObject* parent)
{
    if (Transform* transform = Self(self))
        transform->SetParent(ScriptingArgument<Transform>(parent));
}

// Matrix4x4 Transform.worldToLocalMatrix { get } -> Transform::GetWorldToLocalMatrix
void Transform_INTERNAL_get_worldToLocalMatrix(MonoObject* self, Matrix4x4f* value)
{
    if (Transform* transform = Self(self))
        WriteScriptingValueResult(value, transform->GetWorldToLocalMatrix());
}

// Matrix4x4 Transform.localToWorldMatrix { get } -> Transform::GetLocalToWorldMatrix
void Transform_INTERNAL_get_localToWorldMatrix(MonoObject* self, Matrix4x4f* value)
{
    if (Transform* transform = Self(self))
        WriteScriptingValueResult(value, transform->GetLocalToWorldMatrix());
}

// static void Transform.INTERNAL_CALL_LookAt(Transform self, ref Vector3 worldPosition, ref Vector3 worldUp)
// -> the look rotation, or the smallest turn of the z axis onto the direction when the
// direction is parallel to up; a direction of no length changes nothing
void Transform_INTERNAL_CALL_LookAt(MonoObject* self, const Vector3f* worldPosition, const Vector3f* worldUp)
{
    Transform* transform = Self(self);
    if (transform == nullptr)
        return;
    Vector3f direction = ScriptingValueArgument(worldPosition) - transform->GetPosition();
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    if (!LookRotationToQuaternion(direction, ScriptingValueArgument(worldUp), &rotation))
    {
        const float length = Magnitude(direction);
        if (!(length > kLookAtMinimumLength))
            return;
        direction = direction / length;
        Matrix3x3f fromTo;
        fromTo.SetFromTo(Vector3f(0.0f, 0.0f, 1.0f), direction);
        MatrixToQuaternion(fromTo, rotation);
    }
    transform->SetRotation(rotation);
}

// static void Transform.INTERNAL_CALL_TransformDirection(out Vector3, Transform, ref Vector3) -> Transform::TransformDirection
void Transform_INTERNAL_CALL_TransformDirection(Vector3f* result, MonoObject* self, const Vector3f* direction)
{
    if (Transform* transform = Self(self))
        WriteScriptingValueResult(result, transform->TransformDirection(ScriptingValueArgument(direction)));
}

// static void Transform.INTERNAL_CALL_InverseTransformDirection(out Vector3, Transform, ref Vector3) -> Transform::InverseTransformDirection
void Transform_INTERNAL_CALL_InverseTransformDirection(Vector3f* result, MonoObject* self, const Vector3f* direction)
{
    if (Transform* transform = Self(self))
        WriteScriptingValueResult(result, transform->InverseTransformDirection(ScriptingValueArgument(direction)));
}

// static void Transform.INTERNAL_CALL_TransformPoint(out Vector3, Transform, ref Vector3) -> Transform::TransformPoint
void Transform_INTERNAL_CALL_TransformPoint(Vector3f* result, MonoObject* self, const Vector3f* position)
{
    if (Transform* transform = Self(self))
        WriteScriptingValueResult(result, transform->TransformPoint(ScriptingValueArgument(position)));
}

// static void Transform.INTERNAL_CALL_InverseTransformPoint(out Vector3, Transform, ref Vector3) -> Transform::InverseTransformPoint
void Transform_INTERNAL_CALL_InverseTransformPoint(Vector3f* result, MonoObject* self, const Vector3f* position)
{
    if (Transform* transform = Self(self))
        WriteScriptingValueResult(result, transform->InverseTransformPoint(ScriptingValueArgument(position)));
}

// Transform Transform.root { get } -> Transform::GetRoot
MonoObject* Transform_get_root(MonoObject* self)
{
    Transform* transform = Self(self);
    return transform != nullptr ? ScriptingObjectResult(transform->GetRoot()) : nullptr;
}

// int Transform.childCount { get } -> Transform::GetChildrenCount
int32_t Transform_get_childCount(MonoObject* self)
{
    Transform* transform = Self(self);
    return transform != nullptr ? transform->GetChildrenCount() : 0;
}

// int Transform.GetChildCount() -> the same as childCount
int32_t Transform_GetChildCount(MonoObject* self) { return Transform_get_childCount(self); }

// void Transform.DetachChildren() -> the first child becomes a root while there are children
void Transform_DetachChildren(MonoObject* self)
{
    Transform* transform = Self(self);
    if (transform == nullptr)
        return;
    while (transform->GetChildrenCount() > 0)
    {
        const int before = transform->GetChildrenCount();
        transform->GetChild(0)->SetParent(nullptr);
        if (transform->GetChildrenCount() >= before)
            break;   // a refused child (a prefab) would otherwise stop the loop forever
    }
}

// Transform Transform.Find(string name) -> Transform::FindChild
MonoObject* Transform_Find(MonoObject* self, MonoString* name)
{
    Transform* transform = Self(self);
    if (transform == nullptr)
        return nullptr;
    return ScriptingObjectResult(transform->FindChild(ScriptingStringArgument(name).c_str()));
}

// Vector3 Transform.lossyScale { get } -> Transform::GetWorldScaleLossy
void Transform_INTERNAL_get_lossyScale(MonoObject* self, Vector3f* value)
{
    if (Transform* transform = Self(self))
        WriteScriptingValueResult(value, transform->GetWorldScaleLossy());
}

// bool Transform.IsChildOf(Transform parent) -> IsChildOrSameTransform; a missing parent raises
ScriptingBool Transform_IsChildOf(MonoObject* self, MonoObject* parent)
{
    Transform* transform = Self(self);
    if (transform == nullptr)
        return 0;
    Transform* ancestor = RequiredScriptingArgument<Transform>(parent);
    return ancestor != nullptr ? ToScriptingBool(IsChildOrSameTransform(*transform, *ancestor)) : 0;
}

// static void Transform.INTERNAL_CALL_RotateAround(Transform, ref Vector3 axis, float radians) -> Transform::RotateAround
void Transform_INTERNAL_CALL_RotateAround(MonoObject* self, const Vector3f* axis, float angle)
{
    if (Transform* transform = Self(self))
        transform->RotateAround(ScriptingValueArgument(axis), angle);
}

// static void Transform.INTERNAL_CALL_RotateAroundLocal(Transform, ref Vector3 axis, float radians) -> Transform::RotateAroundLocal
void Transform_INTERNAL_CALL_RotateAroundLocal(MonoObject* self, const Vector3f* axis, float angle)
{
    if (Transform* transform = Self(self))
        transform->RotateAroundLocal(ScriptingValueArgument(axis), angle);
}

// Transform Transform.GetChild(int index) -> Transform::GetChild; outside 0 to count - 1 raises
MonoObject* Transform_GetChild(MonoObject* self, int32_t index)
{
    Transform* transform = Self(self);
    if (transform == nullptr)
        return nullptr;
    if (index < 0 || index >= transform->GetChildrenCount())
    {
        ScheduleVeltaException("Transform child out of bounds");
        return nullptr;
    }
    return ScriptingObjectResult(transform->GetChild(index));
}
}

void RegisterTransformBindings(InternalCallList& calls)
{
    calls.Add<&Transform_INTERNAL_get_position>("VeltaEngine.Transform::INTERNAL_get_position");
    calls.Add<&Transform_INTERNAL_set_position>("VeltaEngine.Transform::INTERNAL_set_position");
    calls.Add<&Transform_INTERNAL_get_localPosition>("VeltaEngine.Transform::INTERNAL_get_localPosition");
    calls.Add<&Transform_INTERNAL_set_localPosition>("VeltaEngine.Transform::INTERNAL_set_localPosition");
    calls.Add<&Transform_INTERNAL_get_localEulerAngles>("VeltaEngine.Transform::INTERNAL_get_localEulerAngles");
    calls.Add<&Transform_INTERNAL_set_localEulerAngles>("VeltaEngine.Transform::INTERNAL_set_localEulerAngles");
    calls.Add<&Transform_INTERNAL_get_rotation>("VeltaEngine.Transform::INTERNAL_get_rotation");
    calls.Add<&Transform_INTERNAL_set_rotation>("VeltaEngine.Transform::INTERNAL_set_rotation");
    calls.Add<&Transform_INTERNAL_get_localRotation>("VeltaEngine.Transform::INTERNAL_get_localRotation");
    calls.Add<&Transform_INTERNAL_set_localRotation>("VeltaEngine.Transform::INTERNAL_set_localRotation");
    calls.Add<&Transform_INTERNAL_get_localScale>("VeltaEngine.Transform::INTERNAL_get_localScale");
    calls.Add<&Transform_INTERNAL_set_localScale>("VeltaEngine.Transform::INTERNAL_set_localScale");
    calls.Add<&Transform_get_parent>("VeltaEngine.Transform::get_parent");
    calls.Add<&Transform_set_parent>("VeltaEngine.Transform::set_parent");
    calls.Add<&Transform_INTERNAL_get_worldToLocalMatrix>("VeltaEngine.Transform::INTERNAL_get_worldToLocalMatrix");
    calls.Add<&Transform_INTERNAL_get_localToWorldMatrix>("VeltaEngine.Transform::INTERNAL_get_localToWorldMatrix");
    calls.Add<&Transform_INTERNAL_CALL_LookAt>("VeltaEngine.Transform::INTERNAL_CALL_LookAt");
    calls.Add<&Transform_INTERNAL_CALL_TransformDirection>("VeltaEngine.Transform::INTERNAL_CALL_TransformDirection");
    calls.Add<&Transform_INTERNAL_CALL_InverseTransformDirection>("VeltaEngine.Transform::INTERNAL_CALL_InverseTransformDirection");
    calls.Add<&Transform_INTERNAL_CALL_TransformPoint>("VeltaEngine.Transform::INTERNAL_CALL_TransformPoint");
    calls.Add<&Transform_INTERNAL_CALL_InverseTransformPoint>("VeltaEngine.Transform::INTERNAL_CALL_InverseTransformPoint");
    calls.Add<&Transform_get_root>("VeltaEngine.Transform::get_root");
    calls.Add<&Transform_get_childCount>("VeltaEngine.Transform::get_childCount");
    calls.Add<&Transform_GetChildCount>("VeltaEngine.Transform::GetChildCount");
    calls.Add<&Transform_DetachChildren>("VeltaEngine.Transform::DetachChildren");
    calls.Add<&Transform_Find>("VeltaEngine.Transform::Find");
    calls.Add<&Transform_INTERNAL_get_lossyScale>("VeltaEngine.Transform::INTERNAL_get_lossyScale");
    calls.Add<&Transform_IsChildOf>("VeltaEngine.Transform::IsChildOf");
    calls.Add<&Transform_INTERNAL_CALL_RotateAround>("VeltaEngine.Transform::INTERNAL_CALL_RotateAround");
    calls.Add<&Transform_INTERNAL_CALL_RotateAroundLocal>("VeltaEngine.Transform::INTERNAL_CALL_RotateAroundLocal");
    calls.Add<&Transform_GetChild>("VeltaEngine.Transform::GetChild");
}
