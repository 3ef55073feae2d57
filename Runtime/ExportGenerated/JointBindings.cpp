// Internal calls of VeltaEngine.Joint and VeltaEngine.SpringJoint. self is a joint (class 57) or
// a spring joint (class 145); a missing one raises System.NullReferenceException.
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// Rigidbody Joint.connectedBody { get } -> Joint::GetConnectedBody
MonoObject* Joint_get_connectedBody(MonoObject* self)
{
    Velta::Joint* joint = ScriptingSelf<Velta::Joint>(self);
    return joint != nullptr ? ScriptingObjectResult(joint->GetConnectedBody()) : nullptr;
}

// Joint.connectedBody { set } -> Joint::SetConnectedBody, by the argument's instance ID unchecked
void Joint_set_connectedBody(MonoObject* self, MonoObject* body)
{
    if (Velta::Joint* joint = ScriptingSelf<Velta::Joint>(self))
    {
        PPtr<Rigidbody> connected;
        connected.SetInstanceID(body != nullptr ? GetManagedInstanceIDField(body) : 0);
        joint->SetConnectedBody(connected);
    }
}

// Joint.anchor { set } -> the joint's SetAnchor
void Joint_INTERNAL_set_anchor(MonoObject* self, const Vector3f* value)
{
    if (Velta::Joint* joint = ScriptingSelf<Velta::Joint>(self))
        joint->SetAnchor(ScriptingValueArgument(value));
}

// SpringJoint.spring { set } -> SpringJoint::SetSpring
void SpringJoint_set_spring(MonoObject* self, float value)
{
    if (Velta::SpringJoint* joint = ScriptingSelf<Velta::SpringJoint>(self))
        joint->SetSpring(value);
}

// SpringJoint.damper { set } -> SpringJoint::SetDamper
void SpringJoint_set_damper(MonoObject* self, float value)
{
    if (Velta::SpringJoint* joint = ScriptingSelf<Velta::SpringJoint>(self))
        joint->SetDamper(value);
}

// SpringJoint.maxDistance { set } -> SpringJoint::SetMaxDistance
void SpringJoint_set_maxDistance(MonoObject* self, float value)
{
    if (Velta::SpringJoint* joint = ScriptingSelf<Velta::SpringJoint>(self))
        joint->SetMaxDistance(value);
}
}

void RegisterJointBindings(InternalCallList& calls)
{
    calls.Add<&Joint_get_connectedBody>("VeltaEngine.Joint::get_connectedBody");
    calls.Add<&Joint_set_connectedBody>("VeltaEngine.Joint::set_connectedBody");
    calls.Add<&Joint_INTERNAL_set_anchor>("VeltaEngine.Joint::INTERNAL_set_anchor");
    calls.Add<&SpringJoint_set_spring>("VeltaEngine.SpringJoint::set_spring");
    calls.Add<&SpringJoint_set_damper>("VeltaEngine.SpringJoint::set_damper");
    calls.Add<&SpringJoint_set_maxDistance>("VeltaEngine.SpringJoint::set_maxDistance");
}
