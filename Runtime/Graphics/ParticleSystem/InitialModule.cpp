// The initial module: start values of new particles, and the generators' seeds.
#include "Runtime/Graphics/ParticleSystem/InitialModule.h"
#include "Runtime/Graphics/ParticleSystem/ShapeModule.h"

namespace
{
// Bounds only the stored scalar; StartParticles holds each evaluated lifetime to 0 or more, not to
// this minimum.
const float kMinStartLifetime = 0.05f;
ParticleSeedCounters g_SeedCounters;
}

ParticleSeedCounters& GetParticleSeedCounters() { return g_SeedCounters; }

// The counter steps before it is read, so a start of 4919 gives 4920 first. A stored seed leaves
// the counter alone and does not shift the seeds of later systems.
uint32_t NextParticleSeed(uint32_t& counter, uint32_t storedSeed) { return storedSeed != 0 ? storedSeed : ++counter; }

void InitialModule::ValidateAfterTransfer()
{
    // Not above the minimum (NaN included) becomes the minimum.
    if (!(startLifetime.scalar > kMinStartLifetime))
        startLifetime.scalar = kMinStartLifetime;
    // Runs after the clamp so that the rebuild sees the final scalar.
    startLifetime.RebuildPolynomials();
    startSize.scalar = startSize.scalar > 0.0f ? startSize.scalar : 0.0f;
    startSize.RebuildPolynomials();
}

void InitialModule::AwakeAfterLoad(uint32_t randomSeed) { rand.SetSeed(NextParticleSeed(g_SeedCounters.startValues, randomSeed)); }

void InitialModule::StartParticles(ParticleSystemParticles& particles, const Matrix4x4f& matrix, size_t start, float t1, float cycleLength)
{
    // Position in the cycle: 2.5 s of a 5 s cycle gives 0.5. The length must not be 0.
    const float tn = t1 / cycleLength;
    const Vector3f origin = matrix.GetPosition();
    const Vector3f direction = matrix.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    for (size_t i = start; i < particles.array_size(); ++i)
    {
        // One draw serves colour, size, lifetime and rotation, so they vary together, and it is
        // kept in randomValue. A further draw here would change the values of all later particles
        // for the same seed.
        const float r = RandomFloat01(rand);
        const ColorRGBA32 color = startColor.EvaluateBytes(tn, r);
        const float size = startSize.Evaluate(tn, r);
        const float life = startLifetime.Evaluate(tn, r);
        const float rotation = startRotation.Evaluate(tn, r);
        particles.position[i] = origin;
        particles.velocity[i] = direction;
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        // Negative and NaN lifetimes become 0.
        particles.remainingLifetime[i] = particles.initialLifetime[i] = life > 0.0f ? life : 0.0f;
        particles.size[i] = size > 0.0f ? size : 0.0f;
        particles.rotation[i] = rotation;
        particles.angularVelocity[i] = 0.0f;
        particles.color[i] = color;
        particles.randomValue[i] = r;
        if (particles.usesAxisOfRotation)
            particles.axisOfRotation[i] = Vector3f(0.0f, 0.0f, 1.0f);
        if (particles.usesEmitFraction)
            particles.emitFraction[i] = 0.0f;
    }
}

void InitialModule::UpdateParticles(ParticleSystemParticles& particles, const Vector3f& gravity, size_t from, size_t to, float dt) const
{
    const Vector3f dv = gravity * dt;
    for (size_t i = from; i < to; ++i)
    {
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        // Velocity accumulates over calls: gravity of -9.81 with dt 0.02 adds -0.1962 each time.
        particles.velocity[i] += dv;
        particles.angularVelocity[i] = 0.0f;
    }
}
