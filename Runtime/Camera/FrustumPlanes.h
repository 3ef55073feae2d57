#pragma once
// The six planes of a world-to-clip matrix, facing inwards and normalised, in the order left,
// right, bottom, top, near, far (the camera's culling order).
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Plane.h"

inline void ExtractFrustumPlanes(const Matrix4x4f& clip, Plane planes[6])
{
    for (int i = 0; i < 6; ++i)
    {
        const int row = i / 2;
        const float sign = (i % 2) == 0 ? 1.0f : -1.0f;
        Plane plane(Vector3f(clip.Get(3, 0) + sign * clip.Get(row, 0), clip.Get(3, 1) + sign * clip.Get(row, 1),
                             clip.Get(3, 2) + sign * clip.Get(row, 2)),
                    clip.Get(3, 3) + sign * clip.Get(row, 3));
        const float length = Magnitude(plane.normal);
        plane.normal = plane.normal / length;
        plane.distance /= length;
        planes[i] = plane;
    }
}
