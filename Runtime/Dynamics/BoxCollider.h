#pragma once
// The BoxCollider component.
#include "Runtime/Dynamics/Collider.h"

// A box given by its centre and full size in the game object's local space.
class BoxCollider : public Collider
{
    DECLARE_OBJECT_CLASS(BoxCollider, Collider, 65)
public:
    BoxCollider(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()

    void Reset() override;
    // Fits the collider to the game object; the default size and centre until object bounds exist.
    void ResetFromAttachedData() override;

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);

    // The kit's half extents: the size scaled by the world scale, halved, made positive.
    Vector3f GetScaledHalfExtents() const;

protected:
    virtual ~BoxCollider() override {}
    bool FillShapeGeometry(PhysicsShapeDesc& desc) const override;
    Vector3f GetLocalCenter() const override { return m_Center; }
    bool CalculateLocalPose(const Transform& collider, const Transform& body, Vector3f& position, Quaternionf& rotation) const override
    {
        return CalculateLocalPoseWithCenter(collider, body, position, rotation);
    }
    PhysicsCCDSkeleton* CreateCCDSkeleton(float scale) const override;

private:
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Size = Vector3f(1.0f, 1.0f, 1.0f);
};

template<class TransferFunction> void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size", 2048);
    transfer.Transfer(m_Center, "m_Center");
}
