// The particle systems' per-frame updates, forwarded to the systems and the legacy emitters.
#include "Runtime/Filters/ParticleSystem.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

namespace
{
ParticleSystemInterface g_DefaultParticleSystemInterface;
// Never null, so GetParticleSystemInterface needs no check.
ParticleSystemInterface* g_ParticleSystemInterface = &g_DefaultParticleSystemInterface;
}

void ParticleSystemInterface::UpdateAll(float deltaTime) { UpdateParticleSystems(deltaTime); }
void ParticleSystemInterface::UpdateAllEmitters() { ParticleEmitter::UpdateAllEmitters(); }

ParticleSystemInterface& GetParticleSystemInterface() { return *g_ParticleSystemInterface; }
// Null brings the default back. The implementation is not owned: it must outlive its use here, so
// whoever installs one replaces it before destroying it.
void SetParticleSystemInterface(ParticleSystemInterface* implementation)
{
    g_ParticleSystemInterface = implementation != nullptr ? implementation : &g_DefaultParticleSystemInterface;
}
