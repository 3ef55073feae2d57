#pragma once
// The MeshCollider component.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Filters/Mesh/Mesh.h"

// A collider whose shape is a Mesh's triangles or, when convex, the hull of its vertices. An
// unscaled collider shares the mesh's cooked kit mesh; a scaled one (or one on a mesh whose
// cooked data are stale) cooks a copy with its scale, which it owns and releases. While a shape
// exists the collider is one of the mesh's users, so the mesh's destruction releases the shape.
class MeshCollider : public Collider
{
    DECLARE_OBJECT_CLASS(MeshCollider, Collider, 64)
public:
    MeshCollider(MemoryLabel label, ObjectCreationMode mode);

    DECLARE_OBJECT_SERIALIZE()

    // Takes the MeshFilter's mesh when there is one and no mesh is set yet.
    void Reset() override;
    void AwakeAfterLoad(int mode) override;

    bool GetConvex() const { return m_Convex; }
    // An existing shape is made again.
    void SetConvex(bool convex);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Nothing when the mesh is the one in use; else the shape is made again on an active object.
    void SetSharedMesh(PPtr<Mesh> mesh);
    // Whether the current shape's kit mesh belongs to the mesh (false: the collider's own).
    bool IsSharedPhysicsMesh() const { return m_SharedPhysicsMesh; }
    SInt32 GetMeshInUse() const { return m_MeshInUse; }

    // Registers "OnDidModifyMeshDelete" for class 64.
    static void PostInitializeClass();

protected:
    virtual ~MeshCollider() override;
    bool MakeShapeGeometry(PhysicsShapeDesc& desc) override;
    void ShapeGeometryReleased() override;
    // Makes the shape again from the kit mesh it has: nothing is cooked.
    void ReCreate() override;

private:
    bool FillFromKitMesh(PhysicsShapeDesc& desc);

    bool m_SmoothSphereCollisions = false;
    bool m_Convex = false;
    bool m_SharedPhysicsMesh = false;
    PPtr<Mesh> m_Mesh;
    SInt32 m_MeshInUse = 0;
    MeshUserNode m_MeshUserNode;
    // The kit mesh of the current shape, and what the shape was made with (the kit has no
    // read-back of a shape's mesh flags).
    CollisionKitMesh m_KitMesh;
    bool m_ShapeConvex = false;
    bool m_ShapeSmooth = false;
    // Set while ReCreate builds the shape from m_KitMesh.
    bool m_ReusingKitMesh = false;
};

template<class TransferFunction> void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}
