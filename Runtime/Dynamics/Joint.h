#pragma once
// The joint base class, which ties a Rigidbody to another body or to the world.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

class PhysicsJoint;
class Rigidbody;
struct PhysicsJointDesc;

namespace Velta
{
// Joins the Rigidbody of its game object to a connected body, or to the world, through one kit
// joint whose user data is this component. The joint frames are computed once per kit joint;
// later changes of anchor and axis go to the kit through SetAnchor and SetAxis. The kit joint
// goes on deactivation, destruction, a change of either actor, or breaking (the fixed step then
// destroys the component). Main thread only.
class Joint : public Component
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Joint, Component, 57)
public:
    Joint(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    // The anchor at the top centre of the game object's local bounds (its mesh filter's mesh
    // bounds, the renderer's not being at hand); the axis X.
    void Reset() override;
    void Deactivate(int operation) override { ReleaseKitJoint(); }

    // Builds or updates the kit joint.
    virtual void Create() = 0;
    virtual void SetAnchor(const Vector3f& anchor) = 0;
    virtual void SetAxis(const Vector3f& axis) = 0;

    void ReleaseKitJoint();
    // Cleared by the break notification: the kit releases a broken joint itself.
    void ForgetKitJoint() { m_Joint = nullptr; }
    PhysicsJoint* GetKitJoint() const { return m_Joint; }
    Rigidbody* GetConnectedBody() const;
    void SetConnectedBody(PPtr<Rigidbody> body);
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetAxis() const { return m_Axis; }
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force) { m_BreakForce = force; }
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque) { m_BreakTorque = torque; }

    // The anchor in world space and the orthonormal axis and normal, rotated to world space.
    void GetGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const;

protected:
    virtual ~Joint() override;
    enum
    {
        kFrameAnchors = 1,
        kFrameAxes = 2,
        kFrameBoth = 3
    };
    void CalculateLocalFrames(PhysicsJointDesc& desc, int which) const;
    // Break limits, user data, both actors (preparing the bodies) and the frames.
    void SetupJointDesc(PhysicsJointDesc& desc);
    template<class TransferFunction> void TransferHead(TransferFunction& transfer, bool withAxis);
    template<class TransferFunction> void TransferTail(TransferFunction& transfer);

    PhysicsJoint* m_Joint = nullptr;
    Vector3f m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
    bool m_DidSetupAxes = false;
    float m_BreakForce = INFINITY;
    float m_BreakTorque = INFINITY;
    PPtr<Rigidbody> m_ConnectedBody;
};

template<class TransferFunction> void Joint::TransferHead(TransferFunction& transfer, bool withAxis)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 2048);
    transfer.Transfer(m_Anchor, "m_Anchor", 2048);
    if (withAxis)
        transfer.Transfer(m_Axis, "m_Axis", 2048);
}

template<class TransferFunction> void Joint::TransferTail(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}
}
