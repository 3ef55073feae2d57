/*
 * Provides component-wise arithmetic on pairs of floats, plus the dot product and the length
 * functions built from it: SqrMagnitude is Dot of a vector with itself, Magnitude its root, and
 * Normalize divides by that. Compound operators change the vector in place, and the free operators
 * return a new one. Nothing checks for zero divisors or lengths.
 */
#pragma once
// The two-float vector.
#include "Runtime/Math/FloatMath.h"

// Two floats x, y; the layout is shared with managed code.
struct Vector2f
{
    float x, y;

    // A plain declaration leaves x and y unset; Vector2f() with parentheses zeroes them.
    Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    // 0 is x and 1 is y, with no range check; this relies on y directly following x.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2f& operator/=(float s) { x /= s; y /= s; return *this; }
    Vector2f operator-() const { return Vector2f(-x, -y); }
    bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2f& v) const { return !(*this == v); }

    static const float infinity;
    static const Vector2f infinityVec;
    static const Vector2f zero;
    static const Vector2f xAxis;
    static const Vector2f yAxis;
};

inline constexpr float Vector2f::infinity = __builtin_inff();
// Defined after the class because a constexpr Vector2f needs the complete type; inline lets each
// including file share one definition.
inline constexpr Vector2f Vector2f::infinityVec{__builtin_inff(), __builtin_inff()};
inline constexpr Vector2f Vector2f::zero{0.0f, 0.0f};
inline constexpr Vector2f Vector2f::xAxis{1.0f, 0.0f};
inline constexpr Vector2f Vector2f::yAxis{0.0f, 1.0f};

inline Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline Vector2f operator*(const Vector2f& a, float s) { return Vector2f(a.x * s, a.y * s); }
inline Vector2f operator*(float s, const Vector2f& a) { return Vector2f(a.x * s, a.y * s); }
inline Vector2f operator/(const Vector2f& a, float s) { return Vector2f(a.x / s, a.y / s); }
inline Vector2f Scale(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x * b.x, a.y * b.y); }
inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
inline float SqrMagnitude(const Vector2f& v) { return Dot(v, v); }
inline float Magnitude(const Vector2f& v) { return Sqrt(SqrMagnitude(v)); }
inline Vector2f Normalize(const Vector2f& v) { return v / Magnitude(v); }
// t is not clamped: from 2 to 6, t = 0.25 gives 3 and t = 1.5 gives 8.
inline Vector2f Lerp(const Vector2f& a, const Vector2f& b, float t) { return Vector2f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }
inline Vector2f Min(const Vector2f& a, const Vector2f& b) { return Vector2f(FloatMin(a.x, b.x), FloatMin(a.y, b.y)); }
inline Vector2f Max(const Vector2f& a, const Vector2f& b) { return Vector2f(FloatMax(a.x, b.x), FloatMax(a.y, b.y)); }
