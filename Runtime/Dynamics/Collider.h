#pragma once
// The collider base class: material, trigger flag and the shape in the physics kit.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

class PhysicsActor;
class PhysicsCCDSkeleton;
class PhysicsShape;
class Rigidbody;
class Transform;
struct PhysicsShapeDesc;

// The base of every component that gives its game object a shape in the physics kit. It keeps
// the settings all colliders serialize; the subclasses supply the geometry.
class Collider : public Velta::Component
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Collider, Velta::Component, 56)
public:
    Collider(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()

    void Reset() override;
    // Makes the shape when the game object is active and the collider enabled, else releases it.
    void AwakeAfterLoad(int mode) override;
    void Deactivate(int operation) override { Cleanup(); }
    void SupportedMessagesDidChange(uint32_t mask) override;

    // Makes the shape again (releasing the old one). A collider without a body above it gets a
    // static actor of its own placed at its centre; one under a body waits for the body's actor.
    // The character controller makes a kit controller instead.
    virtual void Create();
    // Releases the shape and, on a static actor of its own, the actor.
    virtual void Cleanup();
    PhysicsShape* CreateIfNeeded();
    // The first active Rigidbody on the game object or its nearest ancestor.
    Rigidbody* FindNewAttachedRigidbody() const;

    // The kit material index of the collider's material; 0 (the scene's default) when it has none.
    SInt32 GetMaterialIndex() const;
    PhysicMaterial* GetMaterial() const { return m_Material; }
    void SetMaterial(PhysicMaterial* material) { m_Material = material; }
    bool GetIsTrigger() const { return m_IsTrigger; }
    // An existing shape changes its trigger flags at once.
    void SetIsTrigger(bool trigger);
    bool GetEnabled() const { return m_Enabled; }
    // Disabling releases the shape, enabling makes a new one.
    void SetEnabled(bool enabled);
    PhysicsShape* GetShape() const { return m_Shape; }
    // The world-space bounds of the shape; an empty box at the origin without a shape.
    virtual AABB GetBounds() const;
    // The body whose actor carries the shape; null for a static collider or one without a shape.
    Rigidbody* GetRigidbody() const;

    // The message handlers. A layer change reaches the shape; "ForceRecreateCollider" (a body was
    // activated) builds the shape again on the nearest body; a Transform change re-poses the
    // shape, moves it to another body after a parent change, and rebuilds it after a scale
    // change. Pose writes of the fixed step are ignored.
    void LayersChanged();
    void ForceRecreate();
    virtual void TransformChanged(int mask);
    // Registers the handlers for class 56 (every collider inherits them).
    static void PostInitializeClass();

    // The lossy world scale of the game object's Transform; (1, 1, 1) without one.
    Vector3f GetWorldScale() const;

protected:
    virtual ~Collider() override;
    // The subclass's primitive and its scaled size; false for colliders that make no primitive.
    virtual bool FillShapeGeometry(PhysicsShapeDesc& desc) const { return false; }
    // The geometry of a shape about to be made; a collider that makes kit objects for its shape
    // (a cooked mesh) makes them here and lets them go in ShapeGeometryReleased, which every
    // Cleanup calls last, with or without a shape.
    virtual bool MakeShapeGeometry(PhysicsShapeDesc& desc) { return FillShapeGeometry(desc); }
    virtual void ShapeGeometryReleased() {}
    // The shape's centre in the game object's local space.
    virtual Vector3f GetLocalCenter() const { return Vector3f(0.0f, 0.0f, 0.0f); }

    // The rotation of the kit's primitive in the game object's local space (the capsule's axis).
    virtual Quaternionf GetLocalAxisRotation() const { return Quaternionf::identity(); }

    // Builds an existing shape again (a setting of the geometry changed, or it moved to another
    // body); nothing without one.
    virtual void ReCreate();
    // The shape's pose in the frame of the body's Transform (position and rotation, no scale);
    // false, with the error reported, when it is not finite. This version, for shapes without a
    // centre, is the identity on the body's own Transform.
    virtual bool CalculateLocalPose(const Transform& collider, const Transform& body, Vector3f& position, Quaternionf& rotation) const;
    // The version of the primitives: the world point of the centre and the world rotation with
    // the primitive's axis, relative to the body.
    bool CalculateLocalPoseWithCenter(const Transform& collider, const Transform& body, Vector3f& position, Quaternionf& rotation) const;
    // Places the collider's own static actor at its Transform's world pose; false, with the
    // error reported, when that is not finite.
    bool UpdateStaticPose();
    // The shape's world pose from the Transform: the world point of the centre, the world
    // rotation with the primitive's axis.
    void CalculateWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const;
    // The skeleton for continuous collision, made through the SDK from the unscaled size times
    // scale; null for colliders without one.
    virtual PhysicsCCDSkeleton* CreateCCDSkeleton(float scale) const { return nullptr; }
    // Hands a skeleton of the collider's own fields to the SDK (three floats a point, three
    // UInt32 indices a triangle).
    static PhysicsCCDSkeleton* MakeCCDSkeleton(const Vector3f* points, uint32_t pointCount, const uint32_t* triangles,
                                               uint32_t triangleCount);
    void ReleaseShape();

    PPtr<PhysicMaterial> m_Material;
    PhysicsShape* m_Shape = nullptr;
    // Where the shape sits in its body's frame.
    Vector3f m_LocalPositionOnBody = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_LocalRotationOnBody = Quaternionf::identity();
    bool m_IsTrigger = false;
    bool m_Enabled = true;
};

template<class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material", 2048);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", 2048);
    transfer.Transfer(m_Enabled, "m_Enabled", 257);
    transfer.Align();
}
