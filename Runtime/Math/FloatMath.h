#pragma once
// Float helpers shared by the math types. Everything is single precision; the few
// comparisons done in double say so at the call site.
#include <cmath>

const float kPI = 3.1415927f;
const float kHalfPI = 1.5707964f;
const float k2PI = 6.2831855f;

inline float Abs(float v) { return std::fabs(v); }
inline float Sqrt(float v) { return std::sqrt(v); }
// 1 / sqrt(x); 0 for x = 0, so a zero vector normalised with it stays zero.
inline float InvSqrt(float x) { return x == 0.0f ? 0.0f : 1.0f / std::sqrt(x); }
inline float FloatMin(float a, float b) { return a < b ? a : b; }
inline float FloatMax(float a, float b) { return a > b ? a : b; }
inline float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Sign(float v) { return v < 0.0f ? -1.0f : (v > 0.0f ? 1.0f : 0.0f); }
inline float Lerp(float from, float to, float t) { return from + (to - from) * t; }
inline float Deg2Rad(float deg) { return deg / 360.0f * 2.0f * kPI; }
inline float Rad2Deg(float rad) { return rad / 2.0f / kPI * 360.0f; }
inline bool CompareApproximately(float a, float b, float epsilon = 0.000001f) { return Abs(a - b) < epsilon; }
