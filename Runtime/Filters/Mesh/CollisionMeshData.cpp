// Cooking takes the mesh's positions and triangles out into scratch arrays, welds equal
// positions, scales them when the collider is scaled and hands them to the kit's cooking, which
// writes its bytes into a MemoryStream; the SDK then makes the kit mesh from those bytes. The
// loading thread only cooks into streams (the kit's cooking touches no world state); turning
// them into kit meshes waits for the main thread, where the SDK lives.
#include "Runtime/Filters/Mesh/CollisionMeshData.h"

#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/nxmemorystream.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshStrips.h"
#include "Runtime/Filters/Mesh/WeldVertices.h"

namespace
{
const int kDidLoadThreadedBit = 2;

MemoryStream* NewStream() { return VELTA_NEW(MemoryStream, kMemPhysics)(nullptr, 0); }

void DeleteStream(MemoryStream*& stream)
{
    if (stream != nullptr)
        VELTA_DELETE(stream, kMemPhysics);
    stream = nullptr;
}

// The submesh's indices when they lie inside the index buffer, else null.
const UInt16* SubMeshIndices(const Mesh& mesh, const SubMesh& submesh)
{
    if ((UInt64)submesh.firstByte + (UInt64)submesh.indexCount * 2 > mesh.GetIndexBuffer().size() || submesh.indexCount == 0)
        return nullptr;
    return reinterpret_cast<const UInt16*>(mesh.GetIndexBuffer().data() + submesh.firstByte);
}

Matrix4x4f Identity()
{
    Matrix4x4f identity;
    identity.SetIdentity();
    return identity;
}
}

CollisionMeshData::~CollisionMeshData() { FreeStreams(); }

void CollisionMeshData::MarkStale()
{
    if (HasAny())
        m_Stale = true;
}

void CollisionMeshData::PrecookForUsage(Mesh& mesh)
{
    const Matrix4x4f identity = Identity();
    if ((mesh.GetMeshUsageFlags() & kMeshUsageTriangleCollision) != 0)
    {
        DeleteStream(m_TriangleStream);
        m_TriangleStream = NewStream();
        CookCollisionMesh(mesh, false, identity, kCollisionNoScale, *m_TriangleStream);
    }
    if ((mesh.GetMeshUsageFlags() & kMeshUsageConvexCollision) != 0)
    {
        DeleteStream(m_ConvexStream);
        m_ConvexStream = NewStream();
        CookCollisionMesh(mesh, true, identity, kCollisionNoScale, *m_ConvexStream);
    }
}

void CollisionMeshData::AwakeAfterLoad(int mode)
{
    if (HasAny() && (mode & kAwakeDidLoadFromFileBit) == 0)
        m_Stale = true;
    if ((mode & kDidLoadThreadedBit) == 0)
        return;
    // A stream that failed to cook holds no mesh: the SDK makes null of it.
    if (PhysicsSDK* sdk = PhysicsManager::GetSDK())
    {
        if (m_TriangleStream != nullptr && m_TriangleMesh == nullptr)
            m_TriangleMesh = sdk->CreateTriangleMesh(*m_TriangleStream);
        if (m_ConvexStream != nullptr && m_ConvexMesh == nullptr)
            m_ConvexMesh = sdk->CreateConvexMesh(*m_ConvexStream);
    }
    FreeStreams();
}

void CollisionMeshData::Release()
{
    // Without an SDK its meshes went with it.
    if (PhysicsSDK* sdk = PhysicsManager::GetSDK())
    {
        if (m_TriangleMesh != nullptr)
            sdk->ReleaseTriangleMesh(*m_TriangleMesh);
        if (m_ConvexMesh != nullptr)
            sdk->ReleaseConvexMesh(*m_ConvexMesh);
    }
    m_TriangleMesh = nullptr;
    m_ConvexMesh = nullptr;
    FreeStreams();
}

void CollisionMeshData::FreeStreams()
{
    DeleteStream(m_TriangleStream);
    DeleteStream(m_ConvexStream);
}

bool ExtractCollisionMeshData(const Mesh& mesh, std::vector<Vector3f>& positions, std::vector<UInt16>& indices, std::vector<SInt32>& remap)
{
    const UInt32 vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0 || !mesh.HasChannel(kVertexChannelVertex))
        return false;
    positions.resize(vertexCount);
    mesh.GetVertices(positions.data());
    indices.clear();
    for (UInt32 i = 0; i < mesh.GetSubMeshCount(); i++)
    {
        const SubMesh& submesh = mesh.GetSubMesh(i);
        const UInt16* source = SubMeshIndices(mesh, submesh);
        if (source == nullptr)
            continue;
        if (submesh.isTriStrip != 0)
        {
            // Recounted from the strip: the stored triangle count may not match it.
            const size_t at = indices.size();
            indices.resize(at + (size_t)CountTrianglesInStrip(source, (int)submesh.indexCount) * 3);
            DestripifyIndices(source, (int)submesh.indexCount, indices.data() + at);
        }
        else
            indices.insert(indices.end(), source, source + submesh.indexCount);
    }
    WeldVertices(positions, indices, remap);
    return true;
}

bool CookCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType, PhysicsStream& output)
{
    std::vector<Vector3f> positions;
    std::vector<UInt16> indices;
    std::vector<SInt32> remap;
    if (!ExtractCollisionMeshData(mesh, positions, indices, remap))
        return false;
    if ((transformType & (kCollisionUniformScale | kCollisionNonUniformScale)) != 0)
        for (Vector3f& position : positions)
            position = matrix.MultiplyVector3(position);
    // The kit does not take a mesh of one triangle: it gets the triangle twice.
    if (indices.size() == 3)
        indices.insert(indices.end(), indices.begin(), indices.begin() + 3);

    PhysicsCookMeshDesc desc;
    desc.pointCount = (uint32_t)positions.size();
    desc.pointStride = sizeof(Vector3f);
    desc.points = positions.data();
    PhysicsKitBackend& kit = GetPhysicsKitBackend();
    if (convex)
    {
        desc.flags = kPhysicsConvexComputeHull;
        return kit.CookConvexMesh(desc, output);
    }
    desc.triangleCount = (uint32_t)(indices.size() / 3);
    desc.triangleStride = 3 * sizeof(UInt16);
    desc.triangles = indices.data();
    desc.flags = kPhysicsMesh16BitIndices | ((transformType & kCollisionNegativeScale) != 0 ? kPhysicsMeshFlipNormals : 0);
    return kit.CookTriangleMesh(desc, output);
}

CollisionKitMesh CreateCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType)
{
    CollisionKitMesh made;
    PhysicsSDK* sdk = PhysicsManager::GetSDK();
    if (sdk == nullptr)
        return made;
    MemoryStream stream(nullptr, 0);
    if (!CookCollisionMesh(mesh, convex, matrix, transformType, stream))
        return made;
    if (convex)
        made.convex = sdk->CreateConvexMesh(stream);
    else
        made.triangles = sdk->CreateTriangleMesh(stream);
    return made;
}

PhysicsConvexMesh* Mesh::GetSharedNxConvexMesh()
{
    if (m_CollisionMesh.m_ConvexMesh == nullptr)
        m_CollisionMesh.m_ConvexMesh = CreateCollisionMesh(*this, true, Identity(), kCollisionNoScale).convex;
    return m_CollisionMesh.m_ConvexMesh;
}

PhysicsTriangleMesh* Mesh::GetSharedNxTriangleMesh()
{
    if (m_CollisionMesh.m_TriangleMesh == nullptr)
        m_CollisionMesh.m_TriangleMesh = CreateCollisionMesh(*this, false, Identity(), kCollisionNoScale).triangles;
    return m_CollisionMesh.m_TriangleMesh;
}
