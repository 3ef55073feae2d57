// Geometry helpers and box tests: powers of two, strips, transformed boxes, planes, frustums.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Geometry.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

// Checks the geometry helpers on small inputs whose results can be worked out by hand. The tests
// are independent and share no fixture. Much of the weight lies on the borders: touching shapes,
// empty boxes, zero radii, degenerate triangles and results that do not fit. Results are compared
// exactly where the arithmetic allows it, and with a small tolerance after rotations or a matrix
// inverse.
TEST(Geometry, NextPowerOfTwo)
{
    // Powers of two map to themselves and 0 stays 0. Above 0x80000000 the next power would be
    // 2^32, which does not fit in 32 bits, so the result is 0.
    struct Case
    {
        uint32_t in, out;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {1000, 1024},
                 {0x80000000u, 0x80000000u}, {0x80000001u, 0}, {0xFFFFFFFFu, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(NextPowerOfTwo(c.in), c.out) << c.in;
}

TEST(Geometry, DestripifyIndices32)
{
    // Every second triangle has its first two indices swapped to keep the winding: 0 1 2 3 gives
    // (0, 1, 2) and (2, 1, 3). Triangles with a repeated index are dropped. A count below 3 gives
    // none, and INT32_MIN checks that subtracting 2 from the count cannot overflow into a large
    // one.
    struct Case
    {
        std::vector<uint16_t> strip;
        int32_t count;
        std::vector<uint32_t> list;
    } cases[] = {
        {{0, 1, 2, 3}, 4, {0, 1, 2, 2, 1, 3}},
        // Positions 1 and 2 are degenerate; position 3 is odd and keeps its swap.
        {{0, 1, 2, 2, 3, 4}, 6, {0, 1, 2, 3, 2, 4}},
        {{5, 5, 5, 5}, 4, {}},
        {{0, 1}, 2, {}},
        {{0, 1, 2}, 0, {}},
        {{0, 1, 2}, -5, {}},
        {{0, 1, 2}, INT32_MIN, {}},
        {{65535, 1, 2}, 3, {65535, 1, 2}},
        {{0, 1, 2, 3, 4}, 5, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        // Three extra slots, room for one more triangle, hold a marker that shows a write past the
        // expected end.
        std::vector<uint32_t> out(c.list.size() + 3, 0xDEADBEEFu);
        DestripifyIndices32(c.strip.data(), c.count, out.data());
        std::vector<uint32_t> written(out.begin(), out.begin() + c.list.size());
        EXPECT_EQ(written, c.list) << "count " << c.count;
        EXPECT_EQ(out[c.list.size()], 0xDEADBEEFu) << "nothing written past the triangles";
    }
}

TEST(Geometry, TransformAABB)
{
    AABB box(Vector3f(1, 2, 3), Vector3f(1, 2, 3));
    Matrix4x4f m;
    // The negative scale would make an extent negative if the matrix entries were summed with
    // their signs instead of their absolute values.
    m.SetTRS(Vector3f(10, 0, 0), EulerToQuaternion(Vector3f(0, 0, kHalfPI)), Vector3f(-2, 1, 1));
    AABB out;
    TransformAABB(box, m, out);
    // A quarter turn about z after a negative x scale: x extent comes from y, y from 2·x.
    EXPECT_NEAR(out.m_Extent.x, 2.0f, 1e-6f);
    EXPECT_NEAR(out.m_Extent.y, 2.0f, 1e-6f);
    EXPECT_NEAR(out.m_Extent.z, 3.0f, 1e-6f);
    EXPECT_GE(out.m_Extent.x, 0.0f);
    Vector3f c = m.MultiplyPoint3(box.m_Center);
    EXPECT_EQ(out.m_Center, c);

    // Into and out of the space of a position and rotation.
    Quaternionf q = Normalize(Quaternionf(0.2f, 0.3f, 0.1f, 0.9f));
    Vector3f pos(5, -1, 2);
    AABB world, back;
    // Each way fits a new axis-aligned box around the rotated one. The centre therefore returns to
    // its place, but the extent may be larger than at the start.
    TransformAABBByPositionRotation(box, pos, q, world);
    InverseTransformAABB(world, pos, q, back);
    EXPECT_NEAR(back.m_Center.x, box.m_Center.x, 1e-5f);
    EXPECT_NEAR(back.m_Center.z, box.m_Center.z, 1e-5f);
    EXPECT_GE(back.m_Extent.x, box.m_Extent.x - 1e-5f) << "a rotated box only grows";
    Matrix4x4f tr;
    // The same position and rotation as a matrix must give the same box as the direct path.
    tr.SetTR(pos, q);
    AABB viaMatrix;
    TransformAABB(box, tr, viaMatrix);
    EXPECT_NEAR(viaMatrix.m_Extent.y, world.m_Extent.y, 1e-5f);
    EXPECT_NEAR(viaMatrix.m_Center.y, world.m_Center.y, 1e-5f);
}

TEST(Geometry, EncapsulateAndDistance)
{
    // The zero box is a point at the origin, not an empty box, so the result spans from the origin
    // to the new point: centre (1, -2, 0), half sizes (1, 2, 0).
    AABB box = AABB::zero;
    box.EncapsulatePoint(Vector3f(2, -4, 0));
    EXPECT_EQ(box.m_Center, Vector3f(1, -2, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(1, 2, 0));
    box.EncapsulatePoint(Vector3f(1, -1, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(1, 2, 0)) << "a point inside changes nothing";

    // Unlike AABB::zero, a default MinMaxAABB is empty. The first point becomes both its minimum
    // and maximum, which gives an extent of 0.
    MinMaxAABB mm;
    EXPECT_FALSE(mm.IsValid());
    mm.Encapsulate(Vector3f(3, 3, 3));
    EXPECT_TRUE(mm.IsValid());
    EXPECT_EQ(mm.ToAABB(), AABB(Vector3f(3, 3, 3), Vector3f(0, 0, 0)));
    // The maximum lies below the minimum, so the box is invalid although its minimum is finite.
    MinMaxAABB halfEmpty(Vector3f(0, 0, 0), -Vector3f::infinityVec);
    EXPECT_FALSE(halfEmpty.IsValid());

    AABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(SqrDistancePointAABB(Vector3f(0.5f, -0.5f, 1), unit), 0.0f);
    // The point is 2 beyond the box in x and 2 in z: 4 + 0 + 4 = 8.
    EXPECT_EQ(SqrDistancePointAABB(Vector3f(3, 0, -3), unit), 8.0f);

    EXPECT_TRUE(IntersectAABBSphere(unit, Sphere(Vector3f(0, 0, 0), 0.1f)));
    EXPECT_FALSE(IntersectAABBSphere(unit, Sphere(Vector3f(0, 0, 0), 0.0f))) << "radius 0 never";
    // The nearest face is at x = 1, so the squared distance 4 equals the squared radius 4, and the
    // comparison is strict.
    EXPECT_FALSE(IntersectAABBSphere(unit, Sphere(Vector3f(3, 0, 0), 2.0f))) << "touching is strict";
    EXPECT_TRUE(IntersectAABBSphere(unit, Sphere(Vector3f(3, 0, 0), 2.001f)));
}

TEST(Geometry, BoxesAndPlanes)
{
    AABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // The second box begins at 3 - 2 = 1, just where the first ends. With 2.9 it begins at 0.9 and
    // they overlap.
    EXPECT_FALSE(IntersectAABBAABB(a, AABB(Vector3f(3, 0, 0), Vector3f(2, 1, 1)))) << "touching";
    EXPECT_TRUE(IntersectAABBAABB(a, AABB(Vector3f(2.9f, 0.5f, -0.5f), Vector3f(2, 1, 1))));
    EXPECT_FALSE(IntersectAABBAABB(a, AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1))));

    // With no planes nothing can reject the box, and the null pointer is not read.
    EXPECT_TRUE(IntersectAABBPlanes(a, nullptr, 0));
    // Normal not unit length; the box touches the plane from behind: s + r = 0.
    Plane touching(Vector3f(2, 0, 0), -2.0f * 2.0f);
    EXPECT_TRUE(IntersectAABBPlanes(AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)), &touching, 1));
    // The centre gives s = 2 * 1 - 8.2 = -6.2 and the extent r = 2 * 3 = 6. The sum is below 0, so
    // the box lies wholly behind.
    Plane behind(Vector3f(2, 0, 0), -4.1f * 2.0f);
    EXPECT_FALSE(IntersectAABBPlanes(AABB(Vector3f(1, 0, 0), Vector3f(3, 1, 1)), &behind, 1));

    // The six planes of the box [−1, 1]³, facing in.
    Plane frustum[6] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
    EXPECT_TRUE(IntersectAABBFrustum(AABB(Vector3f(0, 0, 0), Vector3f(5, 5, 5)), frustum));
    // The centre is outside, but the box reaches in to 1.5 - 0.6 = 0.9.
    EXPECT_TRUE(IntersectAABBFrustum(AABB(Vector3f(1.5f, 0, 0), Vector3f(0.6f, 0.1f, 0.1f)), frustum));
    EXPECT_FALSE(IntersectAABBFrustum(AABB(Vector3f(0, -3, 0), Vector3f(0.5f, 0.5f, 0.5f)), frustum));
    // The distance to the plane at y = 1 is -1, and the radius 1 brings it to exactly 0. Touching
    // counts here, unlike in the box and sphere tests above.
    EXPECT_TRUE(IntersectSpherePlanes(Vector3f(0, 2, 0), 1.0f, frustum, 6)) << "touching";
    EXPECT_FALSE(IntersectSpherePlanes(Vector3f(0, 2.01f, 0), 1.0f, frustum, 6));
}

TEST(Geometry, FrustumCornersAndTriangleArea)
{
    Matrix4x4f ortho, inverse;
    ortho.SetOrtho(-2, 2, -1, 1, 1, 9);
    ASSERT_TRUE(InvertMatrix4x4Full(ortho, inverse));
    Vector3f corners[8];
    ExtractFrustumCorners(inverse, corners);
    // The near four come first, then the far four, each going round from the lower left. The view
    // looks along negative z, so near 1 and far 9 lie at -1 and -9.
    const Vector3f expected[8] = {{-2, -1, -1}, {2, -1, -1}, {2, 1, -1}, {-2, 1, -1},
                                  {-2, -1, -9}, {2, -1, -9}, {2, 1, -9}, {-2, 1, -9}};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-5f) << i;
        EXPECT_NEAR(corners[i].z, expected[i].z, 1e-5f) << i;
    }

    // w = 1 + x: every corner with x = −1 has w = 0.
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(3, 0) = 1.0f;
    ExtractFrustumCorners(m, corners);
    // A corner with w = 0 comes out as the origin instead of being divided by zero.
    EXPECT_EQ(corners[0], Vector3f(0, 0, 0));
    EXPECT_EQ(corners[3], Vector3f(0, 0, 0));
    // Corner 1 is (1, -1, -1) with w = 1 + 1 = 2, so each component is halved.
    EXPECT_EQ(corners[1], Vector3f(0.5f, -0.5f, -0.5f));

    EXPECT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 3, 0)), 6.0f);
    // The three points lie on one line, so the area is exactly 0.
    EXPECT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)), 0.0f);
}
