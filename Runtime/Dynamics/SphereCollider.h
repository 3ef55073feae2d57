#pragma once
// The SphereCollider component.
#include "Runtime/Dynamics/Collider.h"

// A sphere given by its centre and radius in the game object's local space.
class SphereCollider : public Collider
{
    DECLARE_OBJECT_CLASS(SphereCollider, Collider, 135)
public:
    SphereCollider(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()

    void Reset() override;
    // Fits the collider to the game object; the default size and centre until object bounds exist.
    void ResetFromAttachedData() override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);

    // The kit's radius: scaled by the largest scale component, at least 1e-5.
    float GetScaledRadius() const;

protected:
    virtual ~SphereCollider() override {}
    bool FillShapeGeometry(PhysicsShapeDesc& desc) const override;
    Vector3f GetLocalCenter() const override { return m_Center; }
    bool CalculateLocalPose(const Transform& collider, const Transform& body, Vector3f& position, Quaternionf& rotation) const override
    {
        return CalculateLocalPoseWithCenter(collider, body, position, rotation);
    }
    PhysicsCCDSkeleton* CreateCCDSkeleton(float scale) const override;

private:
    float m_Radius = 0.5f;
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
};

template<class TransferFunction> void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius", 2048);
    transfer.Transfer(m_Center, "m_Center");
}
