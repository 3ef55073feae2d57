#pragma once
// The Rigidbody component, the game object's body in the physics kit.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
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

// The contact-notification group of an actor whose game object's components handle the given
// messages: 2 with "OnCollisionStay", else 1 with "OnCollisionEnter" or "OnCollisionExit", else 0.
uint16_t ContactNotificationGroup(uint32_t supportedMessages);
// The same for the game object's messages, computing its mask first when it is not cached.
uint16_t ContactNotificationGroup(Velta::GameObject& gameObject);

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
    // Unless the game object is being destroyed, the body's motion is kept for its next actor:
    // re-activation goes on with the same velocities (and sleep).
    void Deactivate(int operation) override;
    // The actor's notification group follows the messages the game object's components handle.
    void SupportedMessagesDidChange(uint32_t mask) override;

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
    // Turning gravity on wakes the actor.
    void SetUseGravity(bool useGravity);
    // Read from the actor's kinematic flag while there is an actor.
    bool IsKinematic() const;
    void SetIsKinematic(bool kinematic);
    // The freeze flags the actor carries, or the stored bits without an actor.
    SInt32 GetConstraints() const;
    // Keeps only the freeze bits.
    void SetConstraints(SInt32 constraints);
    void SetFreezeRotation(bool freeze);
    SInt32 GetCollisionDetectionMode() const { return m_CollisionDetection; }
    // The mode the current shapes were built with.
    SInt32 GetAppliedCollisionDetectionMode() const { return m_AppliedCollisionDetection; }
    void SetCollisionDetectionMode(SInt32 mode);
    UInt8 GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(UInt8 interpolation);
    bool HasInterpolationRecord() const { return m_HasInterpolationRecord; }
    // The record exists while interpolation is on and the body has an actor.
    void UpdateInterpolationRecord();

    PhysicsActor* GetActor() const { return m_Actor; }

    // The operations on the actor; each does nothing (or answers zero) without one.
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    // Teleports: not interpolated in this frame; a kinematic body is also given the pose as its target.
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    // A kinematic body moves there during the next step, which then writes the pose back.
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    // Forces and torques in world or the body's local space; ignored by a kinematic body.
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    void SetMaxAngularVelocity(float limit);
    // The centre of mass in the body's frame: found from the solid shapes until set, then kept.
    Vector3f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector3f& center);
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // "OnTransformChanged": the actor follows its Transform (a kinematic body through its move
    // targets); the fixed step's own pose writes are ignored by awake bodies.
    void TransformChanged(int mask);
    // Registers the handler for class 54.
    static void PostInitializeClass();

    // After a step: every awake body with an actor whose pose the Transform does not hold moves
    // its Transform to the actor's pose, by depth list.
    static void CopyPosesFromActors();
    // Before a step: the interpolated bodies remember their actors' poses.
    static void StorePreviousPoses();
    // After the steps of a frame: elapsed is the frame's time since the latest step.
    static void InterpolatePoses(float elapsed, float fixedDeltaTime);
    // Before the steps of a frame: awake interpolated bodies go back to their actors' poses.
    static void ResetInterpolatedTransforms();

protected:
    virtual ~Rigidbody() override { ReleaseActor(); }

private:
    void ReleaseInterpolationRecord();
    // Into the depth list of the Transform's ancestor count (parents before children).
    void UpdateSortOrder();
    void LeaveDepthList();

    PhysicsActor* m_Actor = nullptr;
    // The interpolation record: the actor's pose at the start of the latest step, and whether
    // the body is left alone this frame (new, or teleported).
    bool m_HasInterpolationRecord = false;
    bool m_SkipInterpolation = true;
    Vector3f m_PreviousPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_PreviousRotation = Quaternionf::identity();
    // A kinematic body whose pose was last set from its Transform: the step leaves the Transform alone.
    bool m_TransformAuthoritative = false;
    int m_DepthList = -1;
    // The motion of a deactivated body, for the actor it gets on activation.
    bool m_Parked = false;
    bool m_ParkedSleeping = false;
    Vector3f m_ParkedVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_ParkedAngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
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
