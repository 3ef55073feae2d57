#pragma once
// The engine's random number generator and the ranged and vector draws built on it.
#include <cstdint>
#include "Runtime/Math/Vector3.h"

// Xorshift generator with 128 bits of state, seeded from one 32-bit value. Each user owns its
// instance; copying a Rand copies its sequence.
class Rand
{
public:
    explicit Rand(uint32_t seed = 0) { SetSeed(seed); }

    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    uint32_t Get()
    {
        uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // The low 23 bits of a value as a float in [0, 1]; both ends reachable.
    static float GetFloatFromInt(uint32_t value)
    {
        return static_cast<float>(value & 0x007FFFFFu) * (1.0f / 8388607.0f);
    }
    float GetFloat() { return GetFloatFromInt(Get()); }

    // (RangedRandom(−v.x, v.x), RangedRandom(−v.y, v.y), RangedRandom(−v.z, v.z)), drawn in that order.
    Vector3f GetSignedVector(const Vector3f& v);

    uint32_t x, y, z, w;
};

// One draw: (1 − t)·b + t·a, so t = 0 gives b and t = 1 gives a.
inline float RangedRandom(Rand& r, float a, float b)
{
    float t = r.GetFloat();
    return (1.0f - t) * b + t * a;
}

inline Vector3f Rand::GetSignedVector(const Vector3f& v)
{
    float rx = RangedRandom(*this, -v.x, v.x);
    float ry = RangedRandom(*this, -v.y, v.y);
    float rz = RangedRandom(*this, -v.z, v.z);
    return Vector3f(rx, ry, rz);
}

// With n the next value: min + n mod (max − min) for min < max, min − n mod (min − max) for
// max < min, min for equal bounds (unsigned 32-bit difference and remainder).
inline int32_t RandomRangeInt(Rand& r, int32_t min, int32_t max)
{
    uint32_t n = r.Get();
    if (min < max)
        return static_cast<int32_t>(static_cast<uint32_t>(min) + n % (static_cast<uint32_t>(max) - static_cast<uint32_t>(min)));
    if (max < min)
        return static_cast<int32_t>(static_cast<uint32_t>(min) - n % (static_cast<uint32_t>(min) - static_cast<uint32_t>(max)));
    return min;
}

// The engine's own process-wide generators. Each is seeded with its number (1 to 5) when the
// engine starts, and every single level load reseeds all five the same way, so a level plays
// the same random sequence each time it is loaded. Owners, by seed (a subsystem takes its
// generator here as it lands):
//   1  (unclaimed)
//   2  the particle force module's random force
//   3  the ellipsoid particle emitter's particle start values
//   4  (unclaimed)
//   5  the legacy particle emitters' emission counts
// Main thread only, unguarded.
enum { kEngineRandomGeneratorCount = 5 };
// The generator first seeded with seed (1 to 5); a seed outside that range gives generator 1.
Rand& GetEngineRandomGenerator(int seed);
void ReseedEngineRandomGenerators();
