// The store's simulation step: particles killed, moved and turned, bounds, and the script's set.
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUpdate.h"
#include <algorithm>

// The caller's count is the live bound, not array_size, so both loops below pass their own
// variable and resize once at the end. It must be above zero, as count - 1 would wrap around.
void KillParticle(ParticleSystemParticles& particles, size_t i, size_t& count)
{
    particles.RemoveBySwap(i, count - 1);
    --count;
}

void Integrate(ParticleSystemParticles& particles, size_t from, float dt)
{
    size_t count = particles.array_size();
    // i advances only for survivors, because a removal puts an unexamined particle into slot i. A
    // lifetime that lands exactly on zero survives this step: 0.5 less a dt of 0.5 still moves and
    // turns.
    for (size_t i = from; i < count;)
    {
        particles.remainingLifetime[i] -= dt;
        // Also removes NaN lifetimes, which would otherwise never die.
        if (!(particles.remainingLifetime[i] >= 0.0f))
        {
            KillParticle(particles, i, count);
            continue;
        }
        particles.position[i] += (particles.velocity[i] + particles.animatedVelocity[i]) * dt;
        particles.rotation[i] += particles.angularVelocity[i] * dt;
        ++i;
    }
    particles.Resize(count);
}

void UpdateBounds(const ParticleSystemParticles& particles, float maxSize, Vector3f& boundsMin, Vector3f& boundsMax)
{
    const size_t count = particles.array_size();
    if (count == 0)
    {
        boundsMin = boundsMax = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    // Starting from the first particle keeps the origin out of the box when all particles are far
    // from it.
    Vector3f lo = particles.position[0], hi = lo;
    for (size_t i = 1; i < count; ++i)
    {
        const Vector3f& p = particles.position[i];
        lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    // With a maxSize of 2 each side moves out by 1.42.
    const float grow = maxSize * 1.42f * 0.5f;
    boundsMin = lo - Vector3f(grow, grow, grow);
    boundsMax = hi + Vector3f(grow, grow, grow);
}

void SetParticlesFromScript(ParticleSystemParticles& particles, const ParticleSystemParticle* records, size_t count)
{
    particles.EnableAxisOfRotation();
    particles.EnableEmitFraction();
    particles.Resize(count);
    particles.CopyFromScript(records, count);
    // Same removal pattern as in Integrate, without any ageing; a record with zero lifetime stays
    // in the store.
    for (size_t i = 0; i < count;)
    {
        if (particles.remainingLifetime[i] < 0.0f)
            KillParticle(particles, i, count);
        else
            ++i;
    }
    particles.Resize(count);
}
