#pragma once
// Small geometry helpers: frustum corners, triangle area, strips to triangle lists.
#include <cstdint>
#include "Runtime/Math/Vector3.h"

class Matrix4x4f;

// The eight corners of the clip cube carried through m (clip space to world): near plane
// corners 0-3, far plane corners 4-7. A corner whose |w| ≤ 1e-7 is (0, 0, 0).
void ExtractFrustumCorners(const Matrix4x4f& m, Vector3f* corners);
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);
// Smallest power of two ≥ v, in wrapping 32-bit arithmetic: 0 gives 0, above 2³¹ gives 0.
uint32_t NextPowerOfTwo(uint32_t v);
// Writes the strip's non-degenerate triangles into out as a list with the winding of the first
// triangle. out must hold three entries per triangle whose three indices differ.
void DestripifyIndices32(const uint16_t* strip, int32_t count, uint32_t* out);
