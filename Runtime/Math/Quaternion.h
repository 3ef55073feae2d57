#pragma once
// The rotation quaternion and its inline operations.
#include "Runtime/Math/Vector3.h"

class Matrix3x3f;

// (x, y, z, w) with w the real part; identity is (0, 0, 0, 1).
struct Quaternionf
{
    float x, y, z, w;

    Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    void Set(float inX, float inY, float inZ, float inW) { x = inX; y = inY; z = inZ; w = inW; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternionf& q) const { return !(*this == q); }
    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }

    static constexpr Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }
};

// Hamilton product: b acts first when rotating vectors.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Quaternionf operator*(const Quaternionf& a, float s) { return Quaternionf(a.x * s, a.y * s, a.z * s, a.w * s); }
inline Quaternionf operator/(const Quaternionf& a, float s) { return Quaternionf(a.x / s, a.y / s, a.z / s, a.w / s); }

inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return Sqrt(SqrMagnitude(q)); }
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }
inline Quaternionf& operator*=(Quaternionf& a, const Quaternionf& b) { a = a * b; return a; }
inline Quaternionf& operator/=(Quaternionf& a, float s) { a = a / s; return a; }
// The identity for a length below 1e-5: an all-zero accumulation of rotations means "none".
inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float length = Magnitude(q);
    if (length < 1e-5f)
        return Quaternionf::identity();
    return q / length;
}
// Normalised linear interpolation along the shorter arc (b is negated when the two point apart);
// not a spherical interpolation.
inline Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    const Quaternionf to = Dot(a, b) < 0.0f ? -b : b;
    return Normalize(a + (to - a) * t);
}

// Euler angles (radians) denote Ry·Rx·Rz: z acts first, then x, then y.
Quaternionf EulerToQuaternion(const Vector3f& euler);
Vector3f QuaternionToEuler(const Quaternionf& q);
// False in the two gimbal-lock cases; the output is always filled.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler);
// Wraps each component once into about [0, 2π).
void WrapEulerAngles(Vector3f& euler);
// Trace method, result normalised.
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q);
// Identity when either vector is shorter than 0.00001.
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);
// False (out untouched) when forward or up is degenerate.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f* m);
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* q);
// Shorter arc; t is not clamped.
Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2, float t);
