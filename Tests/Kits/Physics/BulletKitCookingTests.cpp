// Mesh cooking in the Bullet kit: the cooked byte format, refusals, and hulls resting on
// cooked floors.
#include <cstring>
#include <vector>
#include "Runtime/Dynamics/nxmemorystream.h"
#include "Tests/Kits/Physics/BulletKitTestSupport.h"

namespace
{
// An 8 x 8 square in the plane y = 0, listed around its edge. The hull test takes the same corners
// as its four coplanar points.
const Vector3f kFloor[] = {Vector3f(-4, 0, -4), Vector3f(4, 0, -4), Vector3f(4, 0, 4), Vector3f(-4, 0, 4)};
// Wound so that the face looks up (the normal (b - a) x (c - a) is +y).
const uint16_t kFloorTriangles[] = {0, 2, 1, 0, 3, 2};

// The descriptor points into the file's constant arrays, so it stays valid after the return and a
// test can swap single fields. A triangle is three 16-bit indices, hence the stride of 6.
PhysicsCookMeshDesc FloorDesc(uint32_t flags = kPhysicsMesh16BitIndices)
{
    PhysicsCookMeshDesc desc;
    desc.pointCount = 4;
    desc.points = kFloor;
    desc.triangleCount = 2;
    desc.triangleStride = 6;
    desc.triangles = kFloorTriangles;
    desc.flags = flags;
    return desc;
}

// Copies the written bytes out, so that EXPECT_EQ compares length and content in one go.
std::vector<uint8_t> Bytes(const MemoryStream& stream)
{
    return std::vector<uint8_t>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

// The cooked triangle mesh of one triangle (0, 0, 0), (1, 0, 0), (0, 0, 1), written out by hand.
const uint8_t kOneTriangle[] = {
    0x56, 0x54, 0x4D, 0x31,                                                   // "VTM1"
    0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,                           // 3 points, 1 triangle
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // (0, 0, 0)
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // (1, 0, 0)
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,   // (0, 0, 1)
    0x00, 0x00, 0x02, 0x00, 0x01, 0x00,                                       // 0 2 1
};
}

TEST_F(BulletKitTest, ACookedTriangleMeshIsOurByteFormatAndFlippedNormalsReverseTheWinding)
{
    const Vector3f points[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)};
    // As given, the normal (1, 0, 0) x (0, 0, 1) points to -y. The flip flag swaps the last two
    // indices, so 0 1 2 is written as 0 2 1 and the face looks up.
    const uint16_t triangle[] = {0, 1, 2};
    PhysicsCookMeshDesc desc;
    desc.pointCount = 3;
    desc.points = points;
    desc.triangleCount = 1;
    desc.triangleStride = 6;
    desc.triangles = triangle;
    desc.flags = kPhysicsMesh16BitIndices | kPhysicsMeshFlipNormals;
    // A null buffer of size 0 makes a stream to write into. This local hides the fixture's stream,
    // which collects the errors.
    MemoryStream stream(nullptr, 0);
    ASSERT_TRUE(GetBulletPhysicsKitBackend().CookTriangleMesh(desc, stream));
    // Compared byte for byte, 4 + 8 + 36 + 6 = 54 in all, so a change to the tag, the field order
    // or the index width shows up here.
    EXPECT_EQ(std::vector<uint8_t>(kOneTriangle, kOneTriangle + sizeof kOneTriangle), Bytes(stream));

    // Loading starts from the bytes written by hand, not from the cooker's output, so an error
    // shared by writer and reader cannot hide. The cast is there because the stream takes a
    // mutable pointer.
    MemoryStream fixture(const_cast<uint8_t*>(kOneTriangle), sizeof kOneTriangle);
    PhysicsTriangleMesh* mesh = sdk->CreateTriangleMesh(fixture);
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(1u, mesh->GetTriangleCount());
}

TEST_F(BulletKitTest, CookedBytesThatMakeNoMeshGiveNull)
{
    std::vector<uint8_t> good(kOneTriangle, kOneTriangle + sizeof kOneTriangle);
    struct Case
    {
        const char* name;
        size_t offset;   // the byte changed, or the length kept when value is negative
        int value;
    };
    // The offsets follow the layout of the good bytes: tag 0 to 3, point count 4 to 7, triangle
    // count 8 to 11, points 12 to 47, indices 48 to 53. Byte 52 is the low byte of the last index,
    // and 3 is one past the last of three points. Keeping 53 bytes cuts that index in half;
    // keeping 30 ends inside the second point.
    const Case cases[] = {
        {"another tag", 0, 0x57},
        {"no points", 4, 0x00},
        {"more triangles than bytes", 8, 0x02},
        {"an index outside the points", 52, 0x03},
        {"cut inside the indices", 53, -1},
        {"cut inside the points", 30, -1},
        {"empty", 0, -1},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        if (c.value < 0)
            bytes.resize(c.offset);
        else
            bytes[c.offset] = (uint8_t)c.value;
        // data() of an empty vector need not be null, so the empty case passes null explicitly.
        MemoryStream stream(bytes.empty() ? nullptr : bytes.data(), (UInt32)bytes.size());
        EXPECT_EQ(nullptr, sdk->CreateTriangleMesh(stream)) << c.name;
        // A stream of its own, because the triangle mesh attempt may already have moved the first
        // one's read position.
        MemoryStream again(bytes.empty() ? nullptr : bytes.data(), (UInt32)bytes.size());
        EXPECT_EQ(nullptr, sdk->CreateConvexMesh(again)) << c.name;
    }
    // A huge triangle count in a short stream gives null as well: the indices are read as they come.
    std::vector<uint8_t> huge = good;
    // Little-endian 0x7FFFFFFF: 2147483647 triangles of 6 bytes each, almost 13 GB, while the
    // stream holds the indices of one.
    huge[8] = huge[9] = huge[10] = 0xFF;
    huge[11] = 0x7F;
    MemoryStream stream(huge.data(), (UInt32)huge.size());
    EXPECT_EQ(nullptr, sdk->CreateTriangleMesh(stream));
    // Bad bytes give null without an error being reported. The this-> is needed because the local
    // memory stream hides the fixture's.
    EXPECT_TRUE(this->stream.errors.empty());
}

TEST_F(BulletKitTest, CookingRefusesIndicesOutsideThePointsAndHullsWithoutVolume)
{
    // The floor has points 0 to 3, so index 4 is the first one out of range. A refusal must also
    // leave the output stream empty.
    const uint16_t outside[] = {0, 1, 4};
    PhysicsCookMeshDesc desc = FloorDesc();
    desc.triangles = outside;
    desc.triangleCount = 1;
    MemoryStream refused(nullptr, 0);
    EXPECT_FALSE(GetBulletPhysicsKitBackend().CookTriangleMesh(desc, refused));
    EXPECT_EQ(0u, refused.GetSize());

    // Four points in one plane span no hull; a fifth above it does.
    std::vector<Vector3f> points(kFloor, kFloor + 4);
    PhysicsCookMeshDesc hull;
    hull.pointCount = 4;
    hull.points = points.data();
    hull.flags = kPhysicsConvexComputeHull;
    MemoryStream flat(nullptr, 0);
    EXPECT_FALSE(GetBulletPhysicsKitBackend().CookConvexMesh(hull, flat));
    // Three points cannot enclose a volume whatever their position.
    hull.pointCount = 3;
    EXPECT_FALSE(GetBulletPhysicsKitBackend().CookConvexMesh(hull, flat));
    points.push_back(Vector3f(0, 1, 0));
    // push_back may have moved the vector's storage, so the pointer has to be taken again before
    // the next cook.
    hull.points = points.data();
    hull.pointCount = 5;
    MemoryStream cooked(nullptr, 0);
    ASSERT_TRUE(GetBulletPhysicsKitBackend().CookConvexMesh(hull, cooked));
    PhysicsConvexMesh* mesh = sdk->CreateConvexMesh(cooked);
    ASSERT_NE(nullptr, mesh);
    // The four corners and the apex are all corners of the pyramid, so the hull drops none.
    EXPECT_EQ(5u, mesh->GetPointCount());
    // A fresh stream over the same hull bytes, read from the start: the triangle mesh loader has
    // to turn down the other kind of cooked data.
    MemoryStream wrongKind(const_cast<uint8_t*>(cooked.GetBuffer()), cooked.GetSize());
    EXPECT_EQ(nullptr, sdk->CreateTriangleMesh(wrongKind));
}

TEST_F(BulletKitTest, AHullOnABodyRestsOnACookedFloor)
{
    MemoryStream floorBytes(nullptr, 0);
    ASSERT_TRUE(GetBulletPhysicsKitBackend().CookTriangleMesh(FloorDesc(), floorBytes));
    PhysicsTriangleMesh* floor = sdk->CreateTriangleMesh(floorBytes);
    ASSERT_NE(nullptr, floor);
    PhysicsActorDesc floorDesc;
    floorDesc.shapeCount = 1;
    floorDesc.shapes[0].type = kPhysicsShapeTriangleMesh;
    floorDesc.shapes[0].mesh = floor;
    ASSERT_NE(nullptr, scene->CreateActor(floorDesc));

    // A unit cube as a hull of its eight corners.
    std::vector<Vector3f> corners;
    // Each bit of i picks the sign on one axis: i = 5 (binary 101) gives (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; i++)
        corners.push_back(Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    PhysicsCookMeshDesc hull;
    hull.pointCount = 8;
    hull.points = corners.data();
    hull.flags = kPhysicsConvexComputeHull;
    MemoryStream hullBytes(nullptr, 0);
    ASSERT_TRUE(GetBulletPhysicsKitBackend().CookConvexMesh(hull, hullBytes));
    PhysicsActorDesc bodyDesc;
    bodyDesc.mass = 1.0f;
    // The cube's underside starts 1.5 above the floor and lands after about 0.55 s, so the rest of
    // the 2 s is for settling with its centre half an edge up.
    bodyDesc.position = Vector3f(0.0f, 2.0f, 0.0f);
    bodyDesc.shapeCount = 1;
    bodyDesc.shapes[0].type = kPhysicsShapeConvex;
    bodyDesc.shapes[0].convexMesh = sdk->CreateConvexMesh(hullBytes);
    ASSERT_NE(nullptr, bodyDesc.shapes[0].convexMesh);
    PhysicsActor* body = scene->CreateActor(bodyDesc);
    ASSERT_NE(nullptr, body);
    Run(2.0f);
    EXPECT_NEAR(0.5f, body->GetGlobalPosition().y, 0.08f);
}
