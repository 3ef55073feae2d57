#pragma once
// The particle store's simulation step, bounds and the particles a script sets.
#include <cstddef>
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"

// Removes particle i by moving the last one into its slot; count shrinks by one. The store is
// resized by the caller when its loop ends.
void KillParticle(ParticleSystemParticles& particles, size_t i, size_t& count);

// One step for particles from index from on: lifetimes run down, the dead are removed (the
// same slot is examined again), the living move and turn.
void Integrate(ParticleSystemParticles& particles, size_t from, float dt);

// The box of all positions grown on every side by half of 1.42 times maxSize; zero when empty.
void UpdateBounds(const ParticleSystemParticles& particles, float maxSize, Vector3f& boundsMin, Vector3f& boundsMax);

// The store becomes the script's records, without those whose remaining lifetime is negative.
// Both optional arrays are made first so every record field has a place.
void SetParticlesFromScript(ParticleSystemParticles& particles, const ParticleSystemParticle* records, size_t count);
