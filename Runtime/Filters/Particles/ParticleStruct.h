#pragma once
// The legacy particles: a particle, its script record and what an emitter's frame shares.
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

// No legacy emitter holds more particles than this.
constexpr size_t kMaxLegacyParticleCount = 16250;

// One particle of a legacy emitter, in the emitter's simulation space (world or local).
struct Particle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    // Radians and radians per second.
    float rotation;
    float angularVelocity;
    // Remaining life in seconds; the particle dies at 0.
    float energy;
    float startEnergy;
    ColorRGBA32 color;
};

typedef dynamic_array<Particle> ParticleArray;

// The script's particle record: angles in degrees, the colour as four floats.
struct ScriptParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    ColorRGBAf color;
};
static_assert(sizeof(ScriptParticle) == 60, "the managed Particle layout");

// What an emitter's frame shares with its animator and renderer.
struct EmitterParticleInfo
{
    MinMaxAABB aabb;
    float maxEmitterParticleSize = 0.0f;
    // Including the animator's growth over a whole life.
    float maxParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = false;
    // m_Emit has been on since the emitter was last deactivated.
    bool hadEverEmitOn = false;
    bool isEmitOn = false;
};
