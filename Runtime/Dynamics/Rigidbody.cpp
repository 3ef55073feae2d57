// The body's settings: defaults, the consistency rule for its mass and the constraint bits.
#include "Runtime/Dynamics/Rigidbody.h"

void Rigidbody::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.05f;
    m_Constraints = 0;
    m_IsKinematic = false;
    m_UseGravity = true;
    m_CollisionDetection = 0;
    m_AppliedCollisionDetection = 0;
    m_Interpolate = 0;
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Written so that NaN fails the test too.
    if (!(m_Mass > kRigidbodyMinMass))
        m_Mass = kRigidbodyMinMass;
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    SetConstraints(freeze ? (GetConstraints() | kRigidbodyFreezeRotation) : (GetConstraints() & ~kRigidbodyFreezeRotation));
}

void Rigidbody::SetCollisionDetectionMode(SInt32 mode)
{
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)
