#pragma once
// The three-float vector and its inline operations.
#include "Runtime/Math/FloatMath.h"

// Three floats x, y, z; the layout is shared with managed code and vertex streams.
struct Vector3f
{
    float x, y, z;

    Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    explicit Vector3f(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    void Set(float inX, float inY, float inZ) { x = inX; y = inY; z = inZ; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    Vector3f operator-() const { return Vector3f(-x, -y, -z); }
    bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3f& v) const { return !(*this == v); }

    static const float infinity;
    static const Vector3f infinityVec;
    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};

inline constexpr float Vector3f::infinity = __builtin_inff();
inline constexpr Vector3f Vector3f::infinityVec{__builtin_inff(), __builtin_inff(), __builtin_inff()};
inline constexpr Vector3f Vector3f::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3f Vector3f::xAxis{1.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::yAxis{0.0f, 1.0f, 0.0f};
inline constexpr Vector3f Vector3f::zAxis{0.0f, 0.0f, 1.0f};

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator*(const Vector3f& a, float s) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator*(float s, const Vector3f& a) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator/(const Vector3f& a, float s) { return Vector3f(a.x / s, a.y / s, a.z / s); }

inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return Sqrt(SqrMagnitude(v)); }
// Division by the length, unchecked: a zero vector gives NaNs.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
// v times InvSqrt of its squared length: no threshold, and a zero vector stays zero.
inline Vector3f NormalizeFast(const Vector3f& v) { return v * InvSqrt(SqrMagnitude(v)); }
// The zero vector unless the length is above 0.00001 (a NaN length gives zero as well).
inline Vector3f NormalizeSafe(const Vector3f& v)
{
    const float length = Magnitude(v);
    if (length > 0.00001f)
        return v / length;
    return Vector3f(0.0f, 0.0f, 0.0f);
}
inline Vector3f Abs(const Vector3f& v) { return Vector3f(Abs(v.x), Abs(v.y), Abs(v.z)); }
inline Vector3f Min(const Vector3f& a, const Vector3f& b) { return Vector3f(FloatMin(a.x, b.x), FloatMin(a.y, b.y), FloatMin(a.z, b.z)); }
inline Vector3f Max(const Vector3f& a, const Vector3f& b) { return Vector3f(FloatMax(a.x, b.x), FloatMax(a.y, b.y), FloatMax(a.z, b.z)); }
inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t)
{
    return Vector3f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float epsilon = 0.00001f)
{
    return SqrMagnitude(a - b) < epsilon * epsilon;
}

// A unit vector perpendicular to n (n need not be unit length).
Vector3f AnyPerpendicularUnitVector(const Vector3f& n);
// Normalises without overflow: the largest component is divided out first. Components below
// 0.00001 in magnitude count as zero; the zero vector gives (0, 1, 0) with invScaledLength 0.
Vector3f NormalizeByLargestComponent(const Vector3f& v, float& invScaledLength, float& largest);
// As above; invLength is 1/|v| for a non-zero v and 0 for the zero vector.
Vector3f NormalizeStable(const Vector3f& v, float& invLength);
// u becomes a unit vector, v a unit vector perpendicular to u.
void OrthoNormalizePair(Vector3f* u, Vector3f* v);
