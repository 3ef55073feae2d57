#pragma once
// The particle store (one array per attribute) and the script's particle record.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

// The script's particle record: the store's attributes back to back, little-endian.
struct ParticleSystemParticle
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f axisOfRotation;
    float rotation;
    float angularVelocity;
    float size;
    ColorRGBA32 color;
    float randomValue;
    float remainingLifetime;
    float initialLifetime;
    float emitFraction;
};
static_assert(sizeof(ParticleSystemParticle) == 80, "the particle record is shared with scripts in this layout");

// Live particles of one system as one array per attribute, all of the particle count. Particles
// are addressed by index; a removal moves the last particle into the hole, so removal is O(1) at
// the price of order. The axis and fraction arrays exist only once a feature asks for them.
struct ParticleSystemParticles
{
    // The largest per-particle size of the store, for callers that size external buffers.
    static constexpr size_t kMaxParticleSize = 80;

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotation;
    dynamic_array<float> angularVelocity;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<float> randomValue;
    dynamic_array<float> remainingLifetime;
    dynamic_array<float> initialLifetime;
    dynamic_array<float> emitFraction;
    bool usesAxisOfRotation;
    bool usesEmitFraction;

    ParticleSystemParticles();

    size_t array_size() const { return position.size(); }

    // Every present array gets size n; growth reallocates to exactly n.
    void Resize(size_t n);
    // Every present attribute of particle last is copied into slot i.
    void RemoveBySwap(size_t i, size_t last);
    void Swap(size_t a, size_t b);
    // Copies other's particles into this store from index at on. This store is already large
    // enough and other has every optional array this store has: neither is checked.
    void CopyFrom(const ParticleSystemParticles& other, size_t at);
    // Views of one caller-owned buffer of n particles, array after array (see the record's
    // size); the store never frees it.
    void AssignExternal(uint8_t* buffer, size_t n);

    // Present particles get the axis (0, 1, 0).
    void EnableAxisOfRotation();
    // Present particles get the fraction 0.
    void EnableEmitFraction();

    // Record i fills slot i; the store already has count particles and both optional arrays.
    void CopyFromScript(const ParticleSystemParticle* records, size_t count);
    void CopyToScript(ParticleSystemParticle* records, size_t count) const;
};
