#pragma once
// The plane and the sphere of the culling tests.
#include "Runtime/Math/Vector3.h"

// Normal, then distance; p is on the positive side when dot(n, p) + d ≥ 0. The normal need
// not be unit length for the box and sphere tests. A frustum is six planes facing inwards.
struct Plane
{
    Vector3f normal;
    float distance;

    Plane() = default;
    Plane(const Vector3f& n, float d) : normal(n), distance(d) {}
    Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
};

struct Sphere
{
    Vector3f m_Center;
    float m_Radius;

    Sphere() = default;
    Sphere(const Vector3f& center, float radius) : m_Center(center), m_Radius(radius) {}
};
