#pragma once
// The CapsuleCollider component.
#include "Runtime/Dynamics/Collider.h"

// A capsule given by its centre, radius, total height and axis (0 X, 1 Y, 2 Z) in local space.
class CapsuleCollider : public Collider
{
    DECLARE_OBJECT_CLASS(CapsuleCollider, Collider, 136)
public:
    CapsuleCollider(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()

    void Reset() override;
    // Fits the collider to the game object; the default size and centre until object bounds exist.
    void ResetFromAttachedData() override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    SInt32 GetDirection() const { return m_Direction; }
    void SetDirection(SInt32 direction);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);

    // The kit's radius (scaled by X and Z) and the height of the part between the caps (scaled
    // by Y), whatever the axis; both at least 1e-5.
    float GetScaledRadius() const;
    float GetScaledHeight() const;

protected:
    virtual ~CapsuleCollider() override {}
    bool FillShapeGeometry(PhysicsShapeDesc& desc) const override;
    Vector3f GetLocalCenter() const override { return m_Center; }
    bool CalculateLocalPose(const Transform& collider, const Transform& body, Vector3f& position, Quaternionf& rotation) const override
    {
        return CalculateLocalPoseWithCenter(collider, body, position, rotation);
    }
    PhysicsCCDSkeleton* CreateCCDSkeleton(float scale) const override;
    // The kit's capsule lies along its Y axis: 90 degrees about Z for the X axis, 90 about X for
    // the Z axis, 180 about X (the same capsule) for any other.
    Quaternionf GetLocalAxisRotation() const override;

private:
    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    SInt32 m_Direction = 1;
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
};

template<class TransferFunction> void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Radius, "m_Radius", 2048);
    transfer.Transfer(m_Height, "m_Height", 2048);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}
