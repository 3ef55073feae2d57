/*
 * Keeps the four floats that describe a distance spring and serializes them between the head and
 * tail of the base joint's data. The getters answer from these fields alone, without asking the
 * kit's joint.
 */
#pragma once
// The SpringJoint component.
#include "Runtime/Dynamics/Joint.h"

namespace Velta
{
// A kit distance joint: a spring between a minimum and a maximum distance of the anchors.
class SpringJoint : public Joint
{
    DECLARE_OBJECT_CLASS(SpringJoint, Joint, 145)
public:
    SpringJoint(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    DECLARE_OBJECT_SERIALIZE()

    void Reset() override;
    void Create() override;
    void SetAnchor(const Vector3f& anchor) override;
    void SetAxis(const Vector3f& axis) override;

    float GetSpring() const { return m_Spring; }
    void SetSpring(float spring);
    float GetDamper() const { return m_Damper; }
    void SetDamper(float damper);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance) { m_MinDistance = distance; }

protected:
    virtual ~SpringJoint() override {}

private:
    void UpdateFrames(int which);

    // With these initial values the distance range runs from 0 to 0.5.
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.5f;
    float m_Spring = 2.0f;
    float m_Damper = 0.2f;
};

template<class TransferFunction> void SpringJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, false);
    // Spring and damper go before the distances, unlike the order of the fields in the class. Data
    // stored in sequence follows the order of these calls, so swapping two of them would load one
    // float into another's field.
    transfer.Transfer(m_Spring, "m_Spring", 2048);
    transfer.Transfer(m_Damper, "m_Damper", 2048);
    transfer.Transfer(m_MinDistance, "m_MinDistance", 2048);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", 2048);
    TransferTail(transfer);
}
}
