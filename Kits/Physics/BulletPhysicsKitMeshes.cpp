// Triangle meshes of the Bullet backend: the points and indices are copied into the mesh, which
// Bullet's triangle shapes reference, so a mesh must outlive the shapes made from it.
#include "Kits/Physics/BulletPhysicsKitLocal.h"

BulletTriangleMesh::BulletTriangleMesh(const PhysicsTriangleMeshDesc& desc)
{
    m_Points.resize((int)desc.pointCount * 3);
    for (uint32_t i = 0; i < desc.pointCount; i++)
    {
        m_Points[(int)i * 3 + 0] = desc.points[i].x;
        m_Points[(int)i * 3 + 1] = desc.points[i].y;
        m_Points[(int)i * 3 + 2] = desc.points[i].z;
    }
    m_Indices.resize((int)desc.triangleCount * 3);
    for (uint32_t i = 0; i < desc.triangleCount * 3; i++)
        m_Indices[(int)i] = (int)desc.triangles[i];
    m_Array = new btTriangleIndexVertexArray((int)desc.triangleCount, &m_Indices[0], 3 * sizeof(int), (int)desc.pointCount, &m_Points[0],
                                             3 * sizeof(btScalar));
}

BulletTriangleMesh::~BulletTriangleMesh() { delete m_Array; }

btBvhTriangleMeshShape* BulletTriangleMesh::MakeShape() const { return new btBvhTriangleMeshShape(m_Array, true); }

void BulletTriangleMesh::Corners(int triangle, btVector3 corners[3]) const
{
    for (int k = 0; k < 3; k++)
    {
        const int point = m_Indices[triangle * 3 + k];
        corners[k] = btVector3(m_Points[point * 3], m_Points[point * 3 + 1], m_Points[point * 3 + 2]);
    }
}

PhysicsTriangleMesh* BulletSDK::CreateTriangleMesh(const PhysicsTriangleMeshDesc& desc)
{
    bool valid = desc.points != nullptr && desc.triangles != nullptr && desc.pointCount > 0 && desc.triangleCount > 0 &&
                 desc.pointCount <= 0x7FFFFFFF / 3 && desc.triangleCount <= 0x7FFFFFFF / 3;
    for (uint32_t i = 0; valid && i < desc.triangleCount * 3; i++)
        valid = desc.triangles[i] < desc.pointCount;
    if (!valid)
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "createTriangleMesh: desc.isValid() failed", __FILE__, __LINE__);
        return nullptr;
    }
    BulletTriangleMesh* mesh = new BulletTriangleMesh(desc);
    m_Meshes.push_back(mesh);
    return mesh;
}

void BulletSDK::ReleaseTriangleMesh(PhysicsTriangleMesh& mesh)
{
    BulletTriangleMesh* owned = static_cast<BulletTriangleMesh*>(&mesh);
    const int at = m_Meshes.findLinearSearch(owned);
    if (at == m_Meshes.size())
        return;
    m_Meshes.removeAtIndex(at);
    delete owned;
}
