// Native collision and controller hit records converted to their managed types.
#include "Runtime/Export/CollisionConversion.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
// The managed ContactPoint's layout.
struct ScriptingContactPoint
{
    // The fields are written straight into managed array memory, so their order and types must
    // match the managed struct. The size check in ConvertCollisionToScripting catches a different
    // total size, but not two fields that have traded places.
    Vector3f point;
    Vector3f normal;
    MonoObject* thisCollider;
    MonoObject* otherCollider;
};

// For a value-type field, value is the address of the data; for a reference field it is the object
// pointer itself, as mono_field_set_value expects. A name the class lacks is skipped silently,
// leaving that field at its default.
void SetField(MonoObject* object, MonoClass* klass, const char* name, void* value)
{
    if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
        mono_field_set_value(object, field, value);
}
}

MonoObject* ConvertCollisionToScripting(const Collision& collision)
{
    MonoManager* mono = GetMonoManager();
    MonoClass* collisionClass = mono != nullptr ? mono->GetCommonClasses().collision : nullptr;
    MonoClass* contactClass = mono != nullptr ? mono->GetCommonClasses().contactPoint : nullptr;
    if (collisionClass == nullptr || contactClass == nullptr)
        return nullptr;
    int32_t alignment = 0;
    // The loop below steps through the array by the native struct's size, so a mismatch would
    // write across element borders. With 12-byte vectors and 8-byte pointers both sides must be 40
    // bytes.
    if (mono_class_value_size(contactClass, (uint32_t*)&alignment) != (int32_t)sizeof(ScriptingContactPoint))
        return nullptr;

    const bool flipped = collision.flipped;
    MonoArray* contacts = CreateScriptingArray(contactClass, (uintptr_t)collision.contacts.size());
    if (contacts == nullptr)
        return nullptr;
    ScriptingContactPoint* elements = ScriptingArrayElements<ScriptingContactPoint>(contacts);
    for (size_t i = 0; i < collision.contacts.size(); i++)
    {
        const ContactPoint& contact = collision.contacts[i];
        ScriptingContactPoint& element = elements[i];
        element.point = contact.point;
        // A contact stored with normal (0, 1, 0) reads (0, -1, 0) for the flipped side. The
        // collider swap below goes with it, so thisCollider is the receiver's own collider on both
        // sides.
        element.normal = flipped ? -contact.normal : contact.normal;
        // References into the array go through the collector's write barrier.
        mono_gc_wbarrier_generic_store(&element.thisCollider,
                                       ObjectToScriptingObject(flipped ? contact.otherCollider : contact.thisCollider));
        mono_gc_wbarrier_generic_store(&element.otherCollider,
                                       ObjectToScriptingObject(flipped ? contact.thisCollider : contact.otherCollider));
    }

    MonoObject* result = mono_object_new(mono_domain_get(), collisionClass);
    if (result == nullptr)
        return nullptr;
    // A stored velocity of (0, -5, 0) reaches side A as (0, 5, 0) and side B unchanged, the
    // opposite case from the normals, which are negated for side B. It is a local because SetField
    // needs an address to copy from.
    Vector3f velocity = flipped ? collision.relativeVelocity : -collision.relativeVelocity;
    SetField(result, collisionClass, "m_RelativeVelocity", &velocity);
    SetField(result, collisionClass, "m_Rigidbody", ObjectToScriptingObject(flipped ? collision.rigidbodyA : collision.rigidbodyB));
    SetField(result, collisionClass, "m_Collider", ObjectToScriptingObject(flipped ? collision.colliderA : collision.colliderB));
    SetField(result, collisionClass, "m_Contacts", contacts);
    return result;
}

MonoObject* ConvertControllerColliderHitToScripting(Collider* collider, const Vector3f& point, const Vector3f& normal,
                                                    const Vector3f& moveDirection, float moveLength)
{
    MonoManager* mono = GetMonoManager();
    MonoClass* hitClass = mono != nullptr ? mono->GetCommonClasses().controllerColliderHit : nullptr;
    MonoObject* result = hitClass != nullptr ? mono_object_new(mono_domain_get(), hitClass) : nullptr;
    if (result == nullptr)
        return nullptr;
    // SetField takes a non-const pointer while the parameters are const references, so the vectors
    // are copied into locals whose addresses can be passed.
    Vector3f values[3] = {point, normal, moveDirection};
    SetField(result, hitClass, "m_Collider", ObjectToScriptingObject(collider));
    SetField(result, hitClass, "m_Point", &values[0]);
    SetField(result, hitClass, "m_Normal", &values[1]);
    SetField(result, hitClass, "m_MoveDirection", &values[2]);
    SetField(result, hitClass, "m_MoveLength", &moveLength);
    return result;
}
