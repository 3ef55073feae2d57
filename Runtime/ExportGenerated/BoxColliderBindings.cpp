// Internal calls of VeltaEngine.BoxCollider. self is a box collider (class 65); a missing one
// raises System.NullReferenceException.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Math/Vector3.h"

namespace
{
// Resolves the managed collider to the native one for the four accessors below, which move the
// centre and the size between script and engine as a Vector3f behind a pointer. Each accessor
// tests the result first, so without a native collider neither the collider nor the caller's
// vector is changed.
BoxCollider* Self(MonoObject* self) { return ScriptingSelf<BoxCollider>(self); }

// Vector3 BoxCollider.center { get } -> m_Center
void BoxCollider_INTERNAL_get_center(MonoObject* self, Vector3f* value)
{
    if (BoxCollider* box = Self(self))
        WriteScriptingValueResult(value, box->GetCenter());
}

// BoxCollider.center { set } -> BoxCollider::SetCenter
void BoxCollider_INTERNAL_set_center(MonoObject* self, const Vector3f* value)
{
    // The vector is read only after the collider has been found, so a missing self is dealt with
    // before value matters.
    if (BoxCollider* box = Self(self))
        box->SetCenter(ScriptingValueArgument(value));
}

// Vector3 BoxCollider.size { get } -> m_Size
void BoxCollider_INTERNAL_get_size(MonoObject* self, Vector3f* value)
{
    if (BoxCollider* box = Self(self))
        WriteScriptingValueResult(value, box->GetSize());
}

// BoxCollider.size { set } -> BoxCollider::SetSize
void BoxCollider_INTERNAL_set_size(MonoObject* self, const Vector3f* value)
{
    if (BoxCollider* box = Self(self))
        box->SetSize(ScriptingValueArgument(value));
}
}

void RegisterBoxColliderBindings(InternalCallList& calls)
{
    // Nothing compares function and text, so a getter registered under a setter's name would still
    // compile.
    calls.Add<&BoxCollider_INTERNAL_get_center>("VeltaEngine.BoxCollider::INTERNAL_get_center");
    calls.Add<&BoxCollider_INTERNAL_set_center>("VeltaEngine.BoxCollider::INTERNAL_set_center");
    calls.Add<&BoxCollider_INTERNAL_get_size>("VeltaEngine.BoxCollider::INTERNAL_get_size");
    calls.Add<&BoxCollider_INTERNAL_set_size>("VeltaEngine.BoxCollider::INTERNAL_set_size");
}
