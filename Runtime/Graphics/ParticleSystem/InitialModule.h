#pragma once
#include <cstdint>
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random.h"

// Start values of new particles.
struct InitialModule
{
    bool enabled = true;
    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotation;
    float gravityModifier = 0.0f;
    float inheritVelocity = 0.0f;
    int maxNumParticles = 1000;
    Rand rand;

    // Lifetime at least 0.05 and size at least 0, polynomials rebuilt.
    void ValidateAfterTransfer();
    // Seeds the generator with the stored seed, or with the next value of the start-value
    // counter when the seed is 0.
    void AwakeAfterLoad(uint32_t randomSeed);
    // Particles [start, count): at the matrix position, flying along its forward axis, with
    // the start values at cycle time t1 of a cycle of cycleLength seconds.
    void StartParticles(ParticleSystemParticles& particles, const Matrix4x4f& matrix, size_t start, float t1, float cycleLength);
};

// Seeds of the particle generators for systems stored without a seed: each counter hands out
// 4920, 4921, ... in the order systems awake.
struct ParticleSeedCounters
{
    uint32_t startValues = 4919;
    uint32_t shapes = 4919;
};
ParticleSeedCounters& GetParticleSeedCounters();
// The next seed from counter, or the stored seed when it is not 0.
uint32_t NextParticleSeed(uint32_t& counter, uint32_t storedSeed);
