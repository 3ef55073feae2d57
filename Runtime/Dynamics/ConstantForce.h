#pragma once
// The ConstantForce component.
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Pushes and turns the body of its game object by four fixed vectors in every fixed step, before
// the simulation: a force and a torque in world space and a force and a torque in the body's
// own space.
class ConstantForce : public Behaviour
{
    DECLARE_OBJECT_CLASS(ConstantForce, Behaviour, 75)
public:
    ConstantForce(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_FixedUpdateNode(this) {}

    DECLARE_OBJECT_SERIALIZE()

    void Reset() override;
    // All four, also when zero, as plain forces; a kinematic body ignores them.
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    const Vector3f& GetForce() const { return m_Force; }
    void SetForce(const Vector3f& force) { m_Force = force; }
    const Vector3f& GetRelativeForce() const { return m_RelativeForce; }
    void SetRelativeForce(const Vector3f& force) { m_RelativeForce = force; }
    const Vector3f& GetTorque() const { return m_Torque; }
    void SetTorque(const Vector3f& torque) { m_Torque = torque; }
    const Vector3f& GetRelativeTorque() const { return m_RelativeTorque; }
    void SetRelativeTorque(const Vector3f& torque) { m_RelativeTorque = torque; }

protected:
    virtual ~ConstantForce() override { RemoveFromManager(); }

private:
    BehaviourListNode m_FixedUpdateNode;
    Vector3f m_Force = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_RelativeForce = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Torque = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_RelativeTorque = Vector3f(0.0f, 0.0f, 0.0f);
};

template<class TransferFunction> void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
}
