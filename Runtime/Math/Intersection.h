#pragma once
// Overlap tests between boxes, spheres and sets of planes (frustums).
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Plane.h"

// True when the sphere centre is strictly closer than the radius.
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);
// Strict on every axis: boxes that only touch do not intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// False as soon as the box lies wholly on the negative side of one plane; touching counts as in.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
inline bool IntersectAABBFrustum(const AABB& box, const Plane* planes) { return IntersectAABBPlanes(box, planes, 6); }
bool IntersectSpherePlanes(const Vector3f& center, float radius, const Plane* planes, int count);
