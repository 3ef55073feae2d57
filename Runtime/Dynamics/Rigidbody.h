#pragma once
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/SerializeUtility.h"

class PhysicsActor;

// Freeze bits of the body, in the kit's body-flag positions; only these are ever stored.
const SInt32 kRigidbodyFreezePositionX = 2;
const SInt32 kRigidbodyFreezePositionY = 4;
const SInt32 kRigidbodyFreezePositionZ = 8;
const SInt32 kRigidbodyFreezeRotationX = 16;
const SInt32 kRigidbodyFreezeRotationY = 32;
const SInt32 kRigidbodyFreezeRotationZ = 64;
const SInt32 kRigidbodyFreezeRotation = kRigidbodyFreezeRotationX | kRigidbodyFreezeRotationY | kRigidbodyFreezeRotationZ;
const SInt32 kRigidbodyConstraintsMask = 0x7E;

// The smallest mass a body keeps.
const float kRigidbodyMinMass = 1e-7f;

// The component that makes its game object a dynamic body: a dynamic actor of the kit, which
// the colliders of the game object put their shapes on. Settings are kept here and mirrored into
// the actor.
class Rigidbody : public Velta::Component
{
    DECLARE_OBJECT_CLASS(Rigidbody, Velta::Component, 54)
public:
    Rigidbody(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()

    void Reset() override;
    // Makes the actor when the game object is active, else releases it.
    void AwakeAfterLoad(int mode) override;
    void Deactivate(int operation) override { ReleaseActor(); }

    // Makes the body's dynamic actor at the Transform's pose (releasing an old one) and attaches
    // the colliders of the game object to it.
    void Create();
    // Takes the colliders' shapes off the actor first, so that none keeps a shape the actor freed.
    void ReleaseActor();
    // A mass that is not above the smallest one (NaN included) becomes the smallest one.
    void CheckConsistency() override;

    float GetMass() const { return m_Mass; }
    // The settings reach the actor too, when there is one.
    void SetMass(float mass);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity) { m_UseGravity = useGravity; }
    bool IsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic) { m_IsKinematic = kinematic; }
    SInt32 GetConstraints() const { return m_Constraints; }
    // Keeps only the freeze bits.
    void SetConstraints(SInt32 constraints) { m_Constraints = constraints & kRigidbodyConstraintsMask; }
    void SetFreezeRotation(bool freeze);
    SInt32 GetCollisionDetectionMode() const { return m_CollisionDetection; }
    // The mode the current shapes were built with.
    SInt32 GetAppliedCollisionDetectionMode() const { return m_AppliedCollisionDetection; }
    void SetCollisionDetectionMode(SInt32 mode);
    UInt8 GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(UInt8 interpolation) { m_Interpolate = interpolation; }

    PhysicsActor* GetActor() const { return m_Actor; }

    // After a step: every awake, non-kinematic body with an actor moves its Transform to the
    // actor's pose.
    static void CopyPosesFromActors();

protected:
    virtual ~Rigidbody() override { ReleaseActor(); }

private:
    PhysicsActor* m_Actor = nullptr;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    SInt32 m_Constraints = 0;
    SInt32 m_CollisionDetection = 0;
    SInt32 m_AppliedCollisionDetection = 0;
    UInt8 m_Interpolate = 0;
};

template<class TransferFunction> void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", 2048);
    transfer.Transfer(m_Drag, "m_Drag", 2048);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", 2048);
    transfer.Transfer(m_UseGravity, "m_UseGravity", 2048);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}
