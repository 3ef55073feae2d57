// The mesh collider makes its kit mesh just before its shape (MakeShapeGeometry) and lets it go
// after the shape (ShapeGeometryReleased): a shared mesh stays with the Mesh, which releases it
// when it is destroyed; a cooked copy of its own is released here. ReCreate (a move to another
// body) keeps the kit mesh and the link to the mesh: only the shape is made again.
#include "Runtime/Dynamics/MeshCollider.h"

#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Graphics/Transform.h"

// Keeps a collider's shape in step with its mesh, convex and smooth settings. The setters and
// AwakeAfterLoad compare the wanted values with those the shape was made from, then call the base
// class's Create. MakeShapeGeometry picks a shared or a scaled kit mesh and describes it through
// FillFromKitMesh, and ShapeGeometryReleased undoes that choice. Both read m_ReusingKitMesh, which
// ReCreate sets so that one kit mesh outlives the change of shape.
MeshCollider::MeshCollider(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_MeshUserNode(this) {}

MeshCollider::~MeshCollider() { Cleanup(); }

void MeshCollider::Reset()
{
    Super::Reset();
    Velta::GameObject* gameObject = GetGameObjectPtr();
    MeshFilter* filter = gameObject != nullptr ? gameObject->QueryComponent<MeshFilter>() : nullptr;
    if (filter != nullptr && m_Mesh.GetInstanceID() == 0)
    {
        m_Mesh = filter->GetSharedMesh();
        if (m_Mesh.GetInstanceID() != 0 && IsGameObjectActive())
            Create();
    }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void MeshCollider::AwakeAfterLoad(int mode)
{
    if (GetShape() != nullptr)
    {
        if (m_Convex != m_ShapeConvex)
            SetConvex(m_Convex);
        if (GetShape() != nullptr && m_SmoothSphereCollisions != m_ShapeSmooth)
            SetSmoothSphereCollisions(m_SmoothSphereCollisions);
        // If a setter above already rebuilt the shape from the new m_Mesh, m_MeshInUse matches and
        // this returns at once, so a load that changes both convex and mesh builds one shape.
        SetSharedMesh(m_Mesh);
    }
    Super::AwakeAfterLoad(mode);
}

void MeshCollider::SetConvex(bool convex)
{
    m_Convex = convex;
    if (GetShape() != nullptr)
        Create();
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    m_SmoothSphereCollisions = smooth;
    if (GetShape() != nullptr)
        Create();
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    // The comparison is with the mesh last built from, not m_Mesh: AwakeAfterLoad passes m_Mesh
    // itself, which would always match.
    if (mesh.GetInstanceID() == m_MeshInUse)
        return;
    m_Mesh = mesh;
    if (IsGameObjectActive())
        Create();
}

bool MeshCollider::MakeShapeGeometry(PhysicsShapeDesc& desc)
{
    if (m_ReusingKitMesh && !m_KitMesh.IsNull())
        return FillFromKitMesh(desc);
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
    {
        m_MeshInUse = 0;
        return false;
    }
    m_MeshInUse = mesh->GetInstanceID();
    if (mesh->GetVertexCount() == 0 || mesh->GetTotalTriangleCount() == 0)
        return false;

    Matrix4x4f scale;
    scale.SetIdentity();
    Transform* transform = GetGameObject().QueryComponent<Transform>();
    const int type = transform != nullptr ? transform->CalculateScaleMatrix(scale) : kCollisionNoScale;
    if ((type & (kCollisionUniformScale | kCollisionNonUniformScale)) != 0 || mesh->GetCollisionMeshData().IsStale())
    {
        m_SharedPhysicsMesh = false;
        m_KitMesh = CreateCollisionMesh(*mesh, m_Convex, scale, type);
    }
    else
    {
        m_SharedPhysicsMesh = true;
        // Both pointers are cleared first so that just one is set below; FillFromKitMesh tells the
        // shape type from which one it is.
        m_KitMesh = CollisionKitMesh();
        if (m_Convex)
            m_KitMesh.convex = mesh->GetSharedNxConvexMesh();
        else
            m_KitMesh.triangles = mesh->GetSharedNxTriangleMesh();
    }
    if (m_KitMesh.IsNull())
        return false;
    // The link is made only once a kit mesh exists, so the failing returns above leave nothing to
    // unlink.
    mesh->AddObjectUser(m_MeshUserNode);
    return FillFromKitMesh(desc);
}

bool MeshCollider::FillFromKitMesh(PhysicsShapeDesc& desc)
{
    // Taken from the kit mesh rather than m_Convex, because a reused kit mesh keeps the kind it
    // was cooked as.
    m_ShapeConvex = m_KitMesh.convex != nullptr;
    m_ShapeSmooth = m_SmoothSphereCollisions;
    desc.type = m_ShapeConvex ? kPhysicsShapeConvex : kPhysicsShapeTriangleMesh;
    desc.convexMesh = m_KitMesh.convex;
    desc.mesh = m_KitMesh.triangles;
    desc.meshFlags = m_SmoothSphereCollisions ? 1 : 0;
    return true;
}

void MeshCollider::ShapeGeometryReleased()
{
    // During ReCreate the next shape still needs m_KitMesh and the mesh link, so both stay as they
    // are.
    if (m_ReusingKitMesh)
        return;
    m_MeshUserNode.RemoveFromList();
    // Without an SDK the kit meshes went with it.
    PhysicsSDK* sdk = PhysicsManager::GetSDK();
    if (!m_SharedPhysicsMesh && sdk != nullptr)
    {
        if (m_KitMesh.convex != nullptr)
            sdk->ReleaseConvexMesh(*m_KitMesh.convex);
        if (m_KitMesh.triangles != nullptr)
            sdk->ReleaseTriangleMesh(*m_KitMesh.triangles);
    }
    m_KitMesh = CollisionKitMesh();
}

void MeshCollider::ReCreate()
{
    if (GetShape() == nullptr)
        return;
    m_ReusingKitMesh = true;
    Create();
    m_ReusingKitMesh = false;
}

namespace
{
// When the mesh goes, Cleanup drops the shape that still refers to its kit mesh.
void HandleMeshDelete(Object* receiver, int, MessageData*) { static_cast<MeshCollider*>(receiver)->Cleanup(); }
}

void MeshCollider::PostInitializeClass()
{
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidDelete, &HandleMeshDelete, 0);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)
