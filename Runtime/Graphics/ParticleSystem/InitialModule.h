#pragma once
// The initial module, which gives new particles their start values, and the generators' seeds.
#include <cstdint>
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random.h"

// Start values of new particles. Always runs: its enabled flag is forced on before every
// transfer.
struct InitialModule : ParticleSystemModule
{
    DECLARE_SERIALIZE(InitialModule)
    InitialModule() : ParticleSystemModule(true) {}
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
    void ValidateAfterTransfer() override;
    const char* GetName() const override { return GetTypeString(); }
    // Only a constant or single-curve lifetime.
    bool SupportsProceduralPath() const override
    {
        return startLifetime.minMaxState == kMMCScalar || startLifetime.minMaxState == kMMCCurve;
    }
    // Seeds the generator with the stored seed, or with the next value of the start-value
    // counter when the seed is 0.
    void AwakeAfterLoad(uint32_t randomSeed);
    // Particles [start, count): at the matrix position, flying along its forward axis, with
    // the start values at cycle time t1 of a cycle of cycleLength seconds.
    void StartParticles(ParticleSystemParticles& particles, const Matrix4x4f& matrix, size_t start, float t1, float cycleLength);
    // First in every sub-step for [from, to): animated and angular velocities back to zero,
    // gravity (already scaled and in the simulation space) into the velocity.
    void UpdateParticles(ParticleSystemParticles& particles, const Vector3f& gravity, size_t from, size_t to, float dt) const;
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
