// Internal calls of VeltaEngine.Collider. self is a collider (class 56); a missing one raises
// System.NullReferenceException.
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"

namespace
{
Collider* Self(MonoObject* self) { return ScriptingSelf<Collider>(self); }

// bool Collider.enabled { get } -> m_Enabled
ScriptingBool Collider_get_enabled(MonoObject* self)
{
    Collider* collider = Self(self);
    return ToScriptingBool(collider != nullptr && collider->GetEnabled());
}

// Collider.enabled { set } -> Collider::SetEnabled (a change makes or releases the shape)
void Collider_set_enabled(MonoObject* self, ScriptingBool value)
{
    if (Collider* collider = Self(self))
        collider->SetEnabled(FromScriptingBool(value));
}

// Collider.isTrigger { set } -> Collider::SetIsTrigger
void Collider_set_isTrigger(MonoObject* self, ScriptingBool value)
{
    if (Collider* collider = Self(self))
        collider->SetIsTrigger(FromScriptingBool(value));
}

// Rigidbody Collider.attachedRigidbody { get } -> Collider::GetRigidbody
MonoObject* Collider_get_attachedRigidbody(MonoObject* self)
{
    Collider* collider = Self(self);
    return collider != nullptr ? ScriptingObjectResult(collider->GetRigidbody()) : nullptr;
}

// PhysicMaterial Collider.sharedMaterial { get } -> m_Material resolved
MonoObject* Collider_get_sharedMaterial(MonoObject* self)
{
    Collider* collider = Self(self);
    return collider != nullptr ? ScriptingObjectResult(collider->GetMaterial()) : nullptr;
}

// Bounds Collider.bounds { get } -> Collider::GetBounds (world space, centre and extents)
void Collider_INTERNAL_get_bounds(MonoObject* self, AABB* value)
{
    if (Collider* collider = Self(self))
        WriteScriptingValueResult(value, collider->GetBounds());
}
}

void RegisterColliderBindings(InternalCallList& calls)
{
    calls.Add<&Collider_get_enabled>("VeltaEngine.Collider::get_enabled");
    calls.Add<&Collider_set_enabled>("VeltaEngine.Collider::set_enabled");
    calls.Add<&Collider_set_isTrigger>("VeltaEngine.Collider::set_isTrigger");
    calls.Add<&Collider_get_attachedRigidbody>("VeltaEngine.Collider::get_attachedRigidbody");
    calls.Add<&Collider_get_sharedMaterial>("VeltaEngine.Collider::get_sharedMaterial");
    calls.Add<&Collider_INTERNAL_get_bounds>("VeltaEngine.Collider::INTERNAL_get_bounds");
}
