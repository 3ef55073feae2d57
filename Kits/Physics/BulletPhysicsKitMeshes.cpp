// Triangle meshes and convex hulls of the Bullet backend: the points and indices are copied into
// the mesh, which Bullet's shapes reference, so a mesh must outlive the shapes made from it.
//
// Cooking writes our own byte format: a tag word, the point count, for a triangle mesh the
// triangle count, the points as three floats each, then three UInt16 indices per triangle
// (winding already reversed when the normals are flipped). A hull stores its points; Bullet's
// hull shape finds the hull itself. Cooking touches no SDK or scene state and allocates only
// through the global heap, so a loading thread may cook while the main thread steps the world.
// Reading checks every count and index against the bytes there: bytes that make no mesh give null.
#include "Kits/Physics/BulletPhysicsKitLocal.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The two tags differ, so each create function refuses bytes cooked for the other kind of mesh
// before it reads a count.
const uint32_t kCookedTriangleMeshTag = 0x314D5456;   // "VTM1"
const uint32_t kCookedConvexMeshTag = 0x31485643;     // "CVH1"
// Indices are 16 bits wide in the cooked form.
const uint32_t kCookedMaxPoints = 65536;

// Packs the caller's points into x, y, z triples, whatever their stride. On false the vector may
// be partly filled, so callers drop it.
bool ReadPoints(const PhysicsCookMeshDesc& desc, std::vector<float>& points)
{
    // 65536 points is the most a 16-bit index can address, the last being 65535. A stride under 12
    // would make neighbouring points share bytes.
    if (desc.points == nullptr || desc.pointCount == 0 || desc.pointCount > kCookedMaxPoints || desc.pointStride < 12)
        return false;
    points.resize((size_t)desc.pointCount * 3);
    const uint8_t* source = static_cast<const uint8_t*>(desc.points);
    for (size_t i = 0; i < desc.pointCount; i++)
    {
        // Copied as bytes because the caller's stride need not keep floats aligned. With a stride
        // of 16, point 2 comes from byte 32 and fills floats 6 to 8.
        memcpy(&points[i * 3], source + i * desc.pointStride, 12);
        for (int k = 0; k < 3; k++)
            if (!std::isfinite(points[i * 3 + k]))
                return false;
    }
    return true;
}

void StorePoints(const std::vector<float>& points, PhysicsStream& output)
{
    for (float value : points)
        output.StoreFloat(value);
}

// Four points that span a volume, relative to the size of the cloud.
bool HasVolume(const std::vector<float>& points)
{
    // Needs at least one point, since at(0) is read unconditionally; BulletCookConvexMesh checks
    // for four before it calls.
    const size_t count = points.size() / 3;
    auto at = [&](size_t i) { return btVector3(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]); };
    btVector3 low = at(0), high = at(0);
    for (size_t i = 1; i < count; i++)
    {
        low.setMin(at(i));
        high.setMax(at(i));
    }
    const btScalar size = (high - low).length();
    // The diagonal of the bounds is zero when all points coincide. The negated test also turns
    // away a NaN.
    if (!(size > 0.0f))
        return false;
    // Scaling with the cloud gives a tiny hull and a huge one the same verdict: a unit cube has a
    // diagonal of about 1.73 and so a tolerance of about 0.000017.
    const btScalar tolerance = size * 1e-5f;
    // Zero means "not found yet", which works because point 0 is the base and both searches start
    // at 1.
    size_t second = 0, third = 0;
    for (size_t i = 1; i < count && second == 0; i++)
        if ((at(i) - at(0)).length() > tolerance)
            second = i;
    if (second == 0)
        return false;
    const btVector3 edge = (at(second) - at(0)).normalized();
    // The edge has unit length, so the length of the cross product is the point's distance from
    // the line through the first two points.
    for (size_t i = 1; i < count && third == 0; i++)
        if (edge.cross(at(i) - at(0)).length() > tolerance)
            third = i;
    if (third == 0)
        return false;
    const btVector3 normal = edge.cross(at(third) - at(0)).normalized();
    // The dot product with the unit normal is the signed distance from the plane of the three
    // points, so a fourth point counts on either side.
    for (size_t i = 1; i < count; i++)
        if (std::fabs(normal.dot(at(i) - at(0))) > tolerance)
            return true;
    return false;
}

// Appends point by point, so a count too large for the stream ends in a failed read, not in one
// big allocation.
bool ReadCookedPoints(PhysicsStream& cooked, uint32_t count, btAlignedObjectArray<btScalar>& points)
{
    for (uint32_t i = 0; i < count; i++)
    {
        float point[3];
        if (!cooked.ReadBuffer(point, sizeof point))
            return false;
        for (float value : point)
        {
            if (!std::isfinite(value))
                return false;
            points.push_back(value);
        }
    }
    return true;
}
}

// Every check comes before the first store, so a false return leaves the output as it was.
bool BulletCookTriangleMesh(const PhysicsCookMeshDesc& desc, PhysicsStream& output)
{
    std::vector<float> points;
    const bool narrow = (desc.flags & kPhysicsMesh16BitIndices) != 0;
    const uint32_t indexBytes = narrow ? 2 : 4;
    if (!ReadPoints(desc, points) || desc.triangles == nullptr || desc.triangleCount == 0 || desc.triangleStride < indexBytes * 3)
        return false;
    std::vector<uint16_t> indices((size_t)desc.triangleCount * 3);
    const uint8_t* source = static_cast<const uint8_t*>(desc.triangles);
    for (size_t t = 0; t < desc.triangleCount; t++)
        for (size_t k = 0; k < 3; k++)
        {
            uint32_t index = 0;
            if (narrow)
            {
                uint16_t word;
                memcpy(&word, source + t * desc.triangleStride + k * 2, 2);
                index = word;
            }
            else
                memcpy(&index, source + t * desc.triangleStride + k * 4, 4);
            // Tested while still 32 bits wide: with 100 points, index 65537 would narrow to 1 and
            // pass.
            if (index >= desc.pointCount)
                return false;
            indices[t * 3 + k] = (uint16_t)index;
        }
    // Swapping two corners turns (0, 1, 2) into (0, 2, 1), which reverses the facing. The stored
    // winding carries the result, so the reader needs no flag.
    if ((desc.flags & kPhysicsMeshFlipNormals) != 0)
        for (size_t t = 0; t < desc.triangleCount; t++)
            std::swap(indices[t * 3 + 1], indices[t * 3 + 2]);
    // CreateTriangleMesh reads in this same order. Four points and four triangles take 12 bytes of
    // header, 48 of points and 24 of indices.
    output.StoreDword(kCookedTriangleMeshTag).StoreDword(desc.pointCount).StoreDword(desc.triangleCount);
    StorePoints(points, output);
    for (uint16_t index : indices)
        output.StoreWord(index);
    return true;
}

bool BulletCookConvexMesh(const PhysicsCookMeshDesc& desc, PhysicsStream& output)
{
    std::vector<float> points;
    // The order matters: HasVolume may run only once points are known to exist. Coinciding,
    // collinear and flat clouds are refused, and triangles and flags are ignored.
    if (!ReadPoints(desc, points) || desc.pointCount < 4 || !HasVolume(points))
        return false;
    output.StoreDword(kCookedConvexMeshTag).StoreDword(desc.pointCount);
    StorePoints(points, output);
    return true;
}

PhysicsTriangleMesh* BulletSDK::CreateTriangleMesh(PhysicsStream& cooked)
{
    if (cooked.ReadDword() != kCookedTriangleMeshTag)
        return nullptr;
    const uint32_t pointCount = cooked.ReadDword();
    const uint32_t triangleCount = cooked.ReadDword();
    // Zero counts must stop here, because the first element of both arrays is addressed further
    // down.
    if (pointCount == 0 || pointCount > kCookedMaxPoints || triangleCount == 0)
        return nullptr;
    btAlignedObjectArray<btScalar> points;
    if (!ReadCookedPoints(cooked, pointCount, points))
        return nullptr;
    // Grown as the bytes arrive, so a count larger than the stream allocates nothing for it.
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < triangleCount; i++)
    {
        uint16_t triangle[3];
        if (!cooked.ReadBuffer(triangle, sizeof triangle))
            return nullptr;
        for (uint16_t index : triangle)
        {
            // The mesh constructor copies indices unchecked and Corners uses them to address
            // points, so a bad one has to be caught here.
            if (index >= pointCount)
                return nullptr;
            indices.push_back(index);
        }
    }
    PhysicsTriangleMeshDesc desc;
    // Viewed in place, which holds only while btScalar is a float and Vector3f is three packed
    // floats. The constructor copies both arrays, so these locals may go at return.
    desc.points = reinterpret_cast<const Vector3f*>(&points[0]);
    desc.pointCount = pointCount;
    desc.triangles = indices.data();
    desc.triangleCount = triangleCount;
    BulletTriangleMesh* mesh = new BulletTriangleMesh(desc);
    m_Meshes.push_back(mesh);
    return mesh;
}

PhysicsConvexMesh* BulletSDK::CreateConvexMesh(PhysicsStream& cooked)
{
    if (cooked.ReadDword() != kCookedConvexMeshTag)
        return nullptr;
    const uint32_t pointCount = cooked.ReadDword();
    if (pointCount < 4 || pointCount > kCookedMaxPoints)
        return nullptr;
    btAlignedObjectArray<btScalar> points;
    if (!ReadCookedPoints(cooked, pointCount, points))
        return nullptr;
    BulletConvexMesh* mesh = new BulletConvexMesh(points);
    m_ConvexMeshes.push_back(mesh);
    return mesh;
}

void BulletSDK::ReleaseConvexMesh(PhysicsConvexMesh& mesh)
{
    BulletConvexMesh* owned = static_cast<BulletConvexMesh*>(&mesh);
    const int at = m_ConvexMeshes.findLinearSearch(owned);
    // Bullet's search returns the array's size when it finds nothing; a mesh this SDK does not
    // list is left alone.
    if (at == m_ConvexMeshes.size())
        return;
    m_ConvexMeshes.removeAtIndex(at);
    delete owned;
}

btConvexHullShape* BulletConvexMesh::MakeShape() const
{
    // The count is in points, so 12 scalars make 4. The stride is passed because Bullet's default
    // is a whole btVector3, wider than three scalars.
    return new btConvexHullShape(&m_Points[0], m_Points.size() / 3, 3 * sizeof(btScalar));
}

// Relies on both CreateTriangleMesh overloads having checked pointers, counts and indices.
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
    // Made last, because it keeps the addresses of both arrays: resizing either afterwards would
    // leave it pointing at freed memory.
    m_Array = new btTriangleIndexVertexArray((int)desc.triangleCount, &m_Indices[0], 3 * sizeof(int), (int)desc.pointCount, &m_Points[0],
                                             3 * sizeof(btScalar));
}

BulletTriangleMesh::~BulletTriangleMesh() { delete m_Array; }

// Each call builds a new shape with its own tree over the shared m_Array; true asks for Bullet's
// quantized bounds.
btBvhTriangleMeshShape* BulletTriangleMesh::MakeShape() const { return new btBvhTriangleMeshShape(m_Array, true); }

// Gives the corners in the mesh's own space and stored winding. The triangle number is not
// checked, so RaycastClosestShape replaces one out of range with 0 before calling.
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
    // The limit keeps three times a count within an int: 715827882 * 3 is 2147483646. Unlike the
    // cooked form, this path takes more than 65536 points.
    bool valid = desc.points != nullptr && desc.triangles != nullptr && desc.pointCount > 0 && desc.triangleCount > 0 &&
                 desc.pointCount <= 0x7FFFFFFF / 3 && desc.triangleCount <= 0x7FFFFFFF / 3;
    // Testing valid first keeps a null triangles pointer from being read, and ends the loop at the
    // first bad index.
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
    // Unlisted before it is deleted, so m_Meshes never holds a dead pointer.
    m_Meshes.removeAtIndex(at);
    delete owned;
}
