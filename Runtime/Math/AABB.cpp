// Box operations: growing, transforming, distances and the box, sphere and plane tests.
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
// The tightest axis-aligned box around the box turned by m.
inline Vector3f RotateExtents(const Vector3f& e, const Matrix3x3f& m)
{
    // Each axis adds the absolute contributions of all three extents, which is the reach of the
    // farthest corner. Unit extents turned 45 degrees about z give about (1.414, 1.414, 1).
    Vector3f r;
    for (int i = 0; i < 3; ++i)
        r[i] = Abs(m.Get(i, 0) * e.x) + Abs(m.Get(i, 1) * e.y) + Abs(m.Get(i, 2) * e.z);
    return r;
}
}

void AABB::EncapsulatePoint(const Vector3f& p)
{
    // Goes through corners because growing one side moves the centre too: on an axis with centre 0
    // and extent 1, the point 3 gives centre 1 and extent 2.
    MinMaxAABB box(*this);
    box.Encapsulate(p);
    *this = box.ToAABB();
}

void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& result)
{
    Matrix3x3f rot(m);
    // Held in a local, so box and result may be the same object.
    Vector3f center = m.MultiplyPoint3(box.m_Center);
    result.m_Extent = RotateExtents(box.m_Extent, rot);
    result.m_Center = center;
}

void TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result)
{
    Matrix3x3f rot;
    QuaternionToMatrix(rotation, rot);
    Vector3f center = rot.MultiplyVector3(box.m_Center) + position;
    result.m_Extent = RotateExtents(box.m_Extent, rot);
    result.m_Center = center;
}

void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result)
{
    Matrix3x3f rot;
    // The conjugate is the inverse only for a unit quaternion, so rotation must be normalised. The
    // result encloses the turned box, so transforming there and back can enlarge it.
    QuaternionToMatrix(Conjugate(rotation), rot);
    Vector3f center = rot.MultiplyVector3(box.m_Center - position);
    result.m_Extent = RotateExtents(box.m_Extent, rot);
    result.m_Center = center;
}

float SqrDistancePointAABB(const Vector3f& p, const AABB& box)
{
    Vector3f d = p - box.m_Center;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        float e = box.m_Extent[i];
        // Only the part of the offset beyond the extent counts on each axis. For unit extents at
        // the origin, the point (3, -2, 0.5) gives 4 + 1 + 0 = 5.
        if (d[i] < -e)
        {
            float t = d[i] + e;
            sum += t * t;
        }
        else if (d[i] > e)
        {
            float t = d[i] - e;
            sum += t * t;
        }
    }
    return sum;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    // Strict, so a sphere that just touches the box does not intersect, nor does one of radius 0.
    return SqrDistancePointAABB(sphere.m_Center, box) < sphere.m_Radius * sphere.m_Radius;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    // Boxes overlap only if they do on all three axes. Touching faces do not count, and the
    // negated comparison makes NaN a miss.
    for (int i = 0; i < 3; ++i)
        if (!(Abs(b.m_Center[i] - a.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& n = planes[i].normal;
        float s = Dot(n, c) + planes[i].distance;
        // The box's reach along the normal. With normal (1, 0, 0), distance 0, centre x = -3 and
        // extent 2, s + r is -1, so the box lies wholly behind the plane. Passing each plane does
        // not prove overlap with the volume they bound: a box near an edge can pass them all.
        float r = e.x * Abs(n.x) + e.y * Abs(n.y) + e.z * Abs(n.z);
        if (s + r < 0.0f)
            return false;
    }
    return true;
}

bool IntersectSpherePlanes(const Vector3f& center, float radius, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (Dot(planes[i].normal, center) + planes[i].distance + radius < 0.0f)
            return false;
    return true;
}
