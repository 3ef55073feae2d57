// Frustum corners, triangle area, powers of two and strip-to-list index conversion.
#include "Runtime/Math/Geometry.h"
#include "Runtime/Math/Matrix4x4.h"

void ExtractFrustumCorners(const Matrix4x4f& m, Vector3f* corners)
{
    static const float kClip[8][3] = {
        {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
        {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
    {
        Vector4f p = m.MultiplyVector4(Vector4f(kClip[i][0], kClip[i][1], kClip[i][2], 1.0f));
        if (Abs(p.w) > 0.0000001f)
            corners[i] = Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
        else
            corners[i] = Vector3f(0.0f, 0.0f, 0.0f);
    }
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

uint32_t NextPowerOfTwo(uint32_t v)
{
    v -= 1;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return v + 1;
}

void DestripifyIndices32(const uint16_t* strip, int32_t count, uint32_t* out)
{
    if (count < 3)
        return;
    // Parity follows the strip position, so a dropped degenerate triangle does not flip the
    // winding of the next one.
    for (int32_t j = 0; j < count - 2; ++j)
    {
        uint32_t a = strip[j], b = strip[j + 1], c = strip[j + 2];
        if (a == c || a == b || b == c)
            continue;
        if ((j & 1) == 0)
        {
            *out++ = a;
            *out++ = b;
        }
        else
        {
            *out++ = b;
            *out++ = a;
        }
        *out++ = c;
    }
}
