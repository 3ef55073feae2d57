// The constant force: its vectors, its place in the fixed-behaviour list and the forces it
// applies there.
#include "Runtime/Dynamics/ConstantForce.h"

#include "Runtime/Dynamics/Rigidbody.h"

namespace
{
// Before the scripts' FixedUpdate of the default order.
const int32_t kConstantForceExecutionOrder = -1;
// The plain force of the kit's force modes.
const int kForceModeForce = 0;
}

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0.0f, 0.0f, 0.0f);
}

void ConstantForce::FixedUpdate()
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Rigidbody* body = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody>() : nullptr;
    if (body == nullptr)
        return;
    body->AddForce(m_Force, kForceModeForce);
    body->AddRelativeForce(m_RelativeForce, kForceModeForce);
    body->AddTorque(m_Torque, kForceModeForce);
    body->AddRelativeTorque(m_RelativeTorque, kForceModeForce);
}

// The list exists while the engine runs; tools that make objects without it have no fixed steps.
void ConstantForce::AddToManager()
{
    if (BaseBehaviourManager* manager = GetFixedBehaviourManagerPtr())
        manager->AddBehaviour(m_FixedUpdateNode, kConstantForceExecutionOrder);
}

void ConstantForce::RemoveFromManager()
{
    if (BaseBehaviourManager* manager = GetFixedBehaviourManagerPtr())
        manager->RemoveBehaviour(m_FixedUpdateNode);
}

IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)
