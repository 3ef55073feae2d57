// Internal calls of VeltaEngine.Rigidbody. self is a body (class 54); a missing one raises
// System.NullReferenceException. A body without an actor (its game object inactive) answers
// zeros and ignores the setters that reach the actor.
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

namespace
{
// Turns the managed object into its native body, and every binding below goes through it before
// anything else. Control comes back here even when the body is missing, so a null result has to be
// tested and the binding left without touching the body; dropping that test would dereference
// null.
Rigidbody* Self(MonoObject* self) { return ScriptingSelf<Rigidbody>(self); }

// Vector3 Rigidbody.velocity { get } -> Rigidbody::GetVelocity
void Rigidbody_INTERNAL_get_velocity(MonoObject* self, Vector3f* value)
{
    // The vector travels through a pointer the caller supplies, after self, rather than as a
    // return value. With a null body nothing is written, so the caller's storage keeps whatever it
    // held before.
    if (Rigidbody* body = Self(self))
        WriteScriptingValueResult(value, body->GetVelocity());
}

// Rigidbody.velocity { set } -> Rigidbody::SetVelocity
void Rigidbody_INTERNAL_set_velocity(MonoObject* self, const Vector3f* value)
{
    // The argument is read only once the body is known to exist, so a missing body leaves the
    // pointer unread and no state changed.
    if (Rigidbody* body = Self(self))
        body->SetVelocity(ScriptingValueArgument(value));
}

// Vector3 Rigidbody.angularVelocity { get } -> Rigidbody::GetAngularVelocity
void Rigidbody_INTERNAL_get_angularVelocity(MonoObject* self, Vector3f* value)
{
    if (Rigidbody* body = Self(self))
        WriteScriptingValueResult(value, body->GetAngularVelocity());
}

// Rigidbody.angularVelocity { set } -> Rigidbody::SetAngularVelocity
void Rigidbody_INTERNAL_set_angularVelocity(MonoObject* self, const Vector3f* value)
{
    if (Rigidbody* body = Self(self))
        body->SetAngularVelocity(ScriptingValueArgument(value));
}

// float Rigidbody.drag { get } -> Rigidbody::GetDrag
float Rigidbody_get_drag(MonoObject* self)
{
    Rigidbody* body = Self(self);
    // A float getter must return something even without a body, hence 0.0f. A body with zero drag
    // gives the same number, so native code can't tell the two cases apart by the result.
    return body != nullptr ? body->GetDrag() : 0.0f;
}

// Rigidbody.drag { set } -> Rigidbody::SetDrag
void Rigidbody_set_drag(MonoObject* self, float drag)
{
    // The number is handed on as it came: a drag of -1 reaches SetDrag as -1, so any range rule
    // has to live in Rigidbody and not here.
    if (Rigidbody* body = Self(self))
        body->SetDrag(drag);
}

// float Rigidbody.angularDrag { get } -> Rigidbody::GetAngularDrag
float Rigidbody_get_angularDrag(MonoObject* self)
{
    Rigidbody* body = Self(self);
    return body != nullptr ? body->GetAngularDrag() : 0.0f;
}

// Rigidbody.angularDrag { set } -> Rigidbody::SetAngularDrag
void Rigidbody_set_angularDrag(MonoObject* self, float drag)
{
    if (Rigidbody* body = Self(self))
        body->SetAngularDrag(drag);
}

// float Rigidbody.mass { get } -> Rigidbody::GetMass
float Rigidbody_get_mass(MonoObject* self)
{
    Rigidbody* body = Self(self);
    return body != nullptr ? body->GetMass() : 0.0f;
}

// Rigidbody.useGravity { set } -> Rigidbody::SetUseGravity
void Rigidbody_set_useGravity(MonoObject* self, ScriptingBool value)
{
    // The managed boolean has its own type at this boundary and is converted to a C++ bool before
    // the body sees it; the getter for isKinematic converts the other way.
    if (Rigidbody* body = Self(self))
        body->SetUseGravity(FromScriptingBool(value));
}

// bool Rigidbody.isKinematic { get } -> Rigidbody::IsKinematic
ScriptingBool Rigidbody_get_isKinematic(MonoObject* self)
{
    Rigidbody* body = Self(self);
    // The && stops at a null body, so IsKinematic is not called on it and the answer is false, the
    // same as for a body that is not kinematic.
    return ToScriptingBool(body != nullptr && body->IsKinematic());
}

// Rigidbody.isKinematic { set } -> Rigidbody::SetIsKinematic
void Rigidbody_set_isKinematic(MonoObject* self, ScriptingBool value)
{
    if (Rigidbody* body = Self(self))
        body->SetIsKinematic(FromScriptingBool(value));
}

// Rigidbody.freezeRotation { set } -> Rigidbody::SetFreezeRotation
void Rigidbody_set_freezeRotation(MonoObject* self, ScriptingBool value)
{
    if (Rigidbody* body = Self(self))
        body->SetFreezeRotation(FromScriptingBool(value));
}

// Quaternion Rigidbody.rotation { get } -> Rigidbody::GetRotation
void Rigidbody_INTERNAL_get_rotation(MonoObject* self, Quaternionf* value)
{
    // All four components are written together or not at all. A missing body does not produce an
    // identity rotation; the caller's quaternion is left as it was.
    if (Rigidbody* body = Self(self))
        WriteScriptingValueResult(value, body->GetRotation());
}

// static void INTERNAL_CALL_AddForce(Rigidbody self, ref Vector3 force, int mode) -> Rigidbody::AddForce
void Rigidbody_INTERNAL_CALL_AddForce(MonoObject* self, const Vector3f* force, int mode)
{
    // The managed method is static, so the body arrives as an ordinary first argument and may be
    // null, which Self handles as for an instance call. The mode stays a plain int and is not
    // checked: force (0, 10, 0) with mode 1 reaches AddForce as exactly those values.
    if (Rigidbody* body = Self(self))
        body->AddForce(ScriptingValueArgument(force), mode);
}

// static void INTERNAL_CALL_AddRelativeForce(Rigidbody self, ref Vector3 force, int mode) -> Rigidbody::AddRelativeForce
void Rigidbody_INTERNAL_CALL_AddRelativeForce(MonoObject* self, const Vector3f* force, int mode)
{
    // The vector is passed on without being rotated here; turning it from the body's own axes is
    // left to AddRelativeForce, so converting it in this binding as well would apply the rotation
    // twice.
    if (Rigidbody* body = Self(self))
        body->AddRelativeForce(ScriptingValueArgument(force), mode);
}

// static void INTERNAL_CALL_MovePosition(Rigidbody self, ref Vector3 position) -> Rigidbody::MovePosition
void Rigidbody_INTERNAL_CALL_MovePosition(MonoObject* self, const Vector3f* position)
{
    if (Rigidbody* body = Self(self))
        body->MovePosition(ScriptingValueArgument(position));
}

// static void INTERNAL_CALL_MoveRotation(Rigidbody self, ref Quaternion rotation) -> Rigidbody::MoveRotation
void Rigidbody_INTERNAL_CALL_MoveRotation(MonoObject* self, const Quaternionf* rotation)
{
    // The quaternion is forwarded as received, with no normalising step at this level.
    if (Rigidbody* body = Self(self))
        body->MoveRotation(ScriptingValueArgument(rotation));
}

// Vector3 Rigidbody.centerOfMass { get } -> Rigidbody::GetCenterOfMass (local space)
void Rigidbody_INTERNAL_get_centerOfMass(MonoObject* self, Vector3f* value)
{
    if (Rigidbody* body = Self(self))
        WriteScriptingValueResult(value, body->GetCenterOfMass());
}

// Rigidbody.centerOfMass { set } -> Rigidbody::SetCenterOfMass
void Rigidbody_INTERNAL_set_centerOfMass(MonoObject* self, const Vector3f* value)
{
    if (Rigidbody* body = Self(self))
        body->SetCenterOfMass(ScriptingValueArgument(value));
}

// Rigidbody.maxAngularVelocity { set } -> Rigidbody::SetMaxAngularVelocity
void Rigidbody_set_maxAngularVelocity(MonoObject* self, float limit)
{
    // No clamping happens here, so zero or a negative limit is passed to the body unchanged.
    if (Rigidbody* body = Self(self))
        body->SetMaxAngularVelocity(limit);
}

// static void INTERNAL_CALL_Sleep(Rigidbody self) -> Rigidbody::Sleep
void Rigidbody_INTERNAL_CALL_Sleep(MonoObject* self)
{
    if (Rigidbody* body = Self(self))
        body->Sleep();
}

// static void INTERNAL_CALL_WakeUp(Rigidbody self) -> Rigidbody::WakeUp
void Rigidbody_INTERNAL_CALL_WakeUp(MonoObject* self)
{
    if (Rigidbody* body = Self(self))
        body->WakeUp();
}
}

// Connects the functions above to their managed names. They sit in an unnamed namespace, so other
// source files can't name them and this table is how they get out. A name holds only type and
// method, not parameters, so a changed native signature must be matched by hand in the managed
// declaration.
void RegisterRigidbodyBindings(InternalCallList& calls)
{
    // The INTERNAL_get_ and INTERNAL_set_ entries carry vectors or quaternions by pointer, while
    // the plain get_ and set_ entries pass a float or boolean directly.
    calls.Add<&Rigidbody_INTERNAL_get_velocity>("VeltaEngine.Rigidbody::INTERNAL_get_velocity");
    calls.Add<&Rigidbody_INTERNAL_set_velocity>("VeltaEngine.Rigidbody::INTERNAL_set_velocity");
    calls.Add<&Rigidbody_INTERNAL_get_angularVelocity>("VeltaEngine.Rigidbody::INTERNAL_get_angularVelocity");
    calls.Add<&Rigidbody_INTERNAL_set_angularVelocity>("VeltaEngine.Rigidbody::INTERNAL_set_angularVelocity");
    calls.Add<&Rigidbody_get_drag>("VeltaEngine.Rigidbody::get_drag");
    calls.Add<&Rigidbody_set_drag>("VeltaEngine.Rigidbody::set_drag");
    calls.Add<&Rigidbody_get_angularDrag>("VeltaEngine.Rigidbody::get_angularDrag");
    calls.Add<&Rigidbody_set_angularDrag>("VeltaEngine.Rigidbody::set_angularDrag");
    calls.Add<&Rigidbody_get_mass>("VeltaEngine.Rigidbody::get_mass");
    calls.Add<&Rigidbody_set_useGravity>("VeltaEngine.Rigidbody::set_useGravity");
    calls.Add<&Rigidbody_get_isKinematic>("VeltaEngine.Rigidbody::get_isKinematic");
    calls.Add<&Rigidbody_set_isKinematic>("VeltaEngine.Rigidbody::set_isKinematic");
    calls.Add<&Rigidbody_set_freezeRotation>("VeltaEngine.Rigidbody::set_freezeRotation");
    calls.Add<&Rigidbody_INTERNAL_get_rotation>("VeltaEngine.Rigidbody::INTERNAL_get_rotation");
    // INTERNAL_CALL_ entries belong to static managed methods that take the body explicitly; the
    // prefix is part of the name and must be kept for the lookup to succeed.
    calls.Add<&Rigidbody_INTERNAL_CALL_AddForce>("VeltaEngine.Rigidbody::INTERNAL_CALL_AddForce");
    calls.Add<&Rigidbody_INTERNAL_CALL_AddRelativeForce>("VeltaEngine.Rigidbody::INTERNAL_CALL_AddRelativeForce");
    calls.Add<&Rigidbody_INTERNAL_CALL_MovePosition>("VeltaEngine.Rigidbody::INTERNAL_CALL_MovePosition");
    calls.Add<&Rigidbody_INTERNAL_CALL_MoveRotation>("VeltaEngine.Rigidbody::INTERNAL_CALL_MoveRotation");
    calls.Add<&Rigidbody_INTERNAL_get_centerOfMass>("VeltaEngine.Rigidbody::INTERNAL_get_centerOfMass");
    calls.Add<&Rigidbody_INTERNAL_set_centerOfMass>("VeltaEngine.Rigidbody::INTERNAL_set_centerOfMass");
    calls.Add<&Rigidbody_set_maxAngularVelocity>("VeltaEngine.Rigidbody::set_maxAngularVelocity");
    calls.Add<&Rigidbody_INTERNAL_CALL_Sleep>("VeltaEngine.Rigidbody::INTERNAL_CALL_Sleep");
    calls.Add<&Rigidbody_INTERNAL_CALL_WakeUp>("VeltaEngine.Rigidbody::INTERNAL_CALL_WakeUp");
}
