/*
 * Keeps a hinge's settings in degrees and serializes them; Create converts them to radians for the
 * kit's revolute joint. Limits, Spring and Motor hand out references and the SetUse methods only
 * write flags, so such a change reaches an existing kit joint at the next Create. SetAnchor and
 * SetAxis instead pass the new frame on at once, provided the game object is active and the kit
 * joint exists.
 */
#pragma once
// The HingeJoint component and the limit, spring and motor records it serializes.
#include "Runtime/Dynamics/Joint.h"

struct JointLimits
{
    float min = 0.0f;   // degrees
    float minBounce = 0.0f;
    float minHardness = 0.0f;   // not stored
    float max = 0.0f;
    float maxBounce = 0.0f;
    float maxHardness = 0.0f;

    // The stored order is min, max and then the bounces, unlike the order of the fields. Neither
    // hardness is transferred, so both are still 0 after a load into a fresh record.
    template<class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min", 2048);
        transfer.Transfer(max, "max", 2048);
        transfer.Transfer(minBounce, "minBounce", 2048);
        transfer.Transfer(maxBounce, "maxBounce", 2048);
    }
    static const char* GetTypeString() { return "JointLimits"; }
};

struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;   // degrees

    template<class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", 2048);
        transfer.Transfer(damper, "damper", 2048);
        transfer.Transfer(targetPosition, "targetPosition", 2048);
    }
    static const char* GetTypeString() { return "JointSpring"; }
};

struct JointMotor
{
    float targetVelocity = 0.0f;   // degrees per second
    float force = 0.0f;
    // Any value other than 0 counts as true when Create fills the kit's motor.
    SInt32 freeSpin = 0;

    template<class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", 2048);
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", 256);
    }
    static const char* GetTypeString() { return "JointMotor"; }
};

namespace Velta
{
// A kit revolute joint about the axis, with optional limits, motor and spring.
class HingeJoint : public Joint
{
    DECLARE_OBJECT_CLASS(HingeJoint, Joint, 59)
public:
    HingeJoint(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    DECLARE_OBJECT_SERIALIZE()

    void Create() override;
    void SetAnchor(const Vector3f& anchor) override;
    void SetAxis(const Vector3f& axis) override;

    JointLimits& Limits() { return m_Limits; }
    JointSpring& Spring() { return m_Spring; }
    JointMotor& Motor() { return m_Motor; }
    void SetUseLimits(bool use) { m_UseLimits = use; }
    void SetUseMotor(bool use) { m_UseMotor = use; }
    void SetUseSpring(bool use) { m_UseSpring = use; }

protected:
    virtual ~HingeJoint() override {}

private:
    void UpdateFrames(int which);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
};

template<class TransferFunction> void HingeJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, true);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    // Each one-byte flag is followed by an Align before the next record of floats. The order of
    // these calls is the data layout, so moving one changes what existing data loads as.
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferTail(transfer);
}
}
