#include "Runtime/Filters/ParticleSystem.h"

namespace
{
    ParticleSystemInterface g_DefaultParticleSystemInterface;
    ParticleSystemInterface* g_ParticleSystemInterface = &g_DefaultParticleSystemInterface;
}

ParticleSystemInterface& GetParticleSystemInterface() { return *g_ParticleSystemInterface; }
void SetParticleSystemInterface(ParticleSystemInterface* implementation) { g_ParticleSystemInterface = implementation != nullptr ? implementation : &g_DefaultParticleSystemInterface; }
