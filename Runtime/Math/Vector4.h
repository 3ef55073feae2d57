/*
 * Supplies a four-float value with exact comparison, component-wise arithmetic and a dot product
 * that counts w like the other three, plus a helper that zeroes four-float types in general.
 */
#pragma once
// The four-float vector.
#include "Runtime/Math/Vector3.h"

// Four floats x, y, z, w; the layout is shared with managed code.
struct Vector4f
{
    float x, y, z, w;

    Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    Vector4f(const Vector3f& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}

    void Set(float inX, float inY, float inZ, float inW) { x = inX; y = inY; z = inZ; w = inW; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // Indexes 0 to 3 run x, y, z, w, unchecked; this relies on the four floats lying next to each
    // other.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    bool operator==(const Vector4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vector4f& v) const { return !(*this == v); }
};

inline Vector4f operator+(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vector4f operator-(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vector4f operator*(const Vector4f& a, float s) { return Vector4f(a.x * s, a.y * s, a.z * s, a.w * s); }
// w counts in full: (1, 2, 3, 1) with (0, 1, 0, -2) gives 2 - 2 = 0.
inline float Dot(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Sets a four-float value to (0, 0, 0, 0): the engine's default for such members.
template<class T>
inline void ClearFourFloats(T& value)
{
    // Only the size is checked; the type must also be one for which four zero floats are a valid
    // value.
    static_assert(sizeof(T) == 4 * sizeof(float), "ClearFourFloats takes a value of four floats");
    float* f = reinterpret_cast<float*>(&value);
    f[0] = f[1] = f[2] = f[3] = 0.0f;
}
