#pragma once

// The particle systems' per-frame updates as the frame loop calls them. The particle subsystem
// installs its implementation here; until then there are no particle systems.
class ParticleSystemInterface
{
public:
    virtual ~ParticleSystemInterface() {}
    // ParticleSystem::UpdateAll with the frame's delta time.
    virtual void UpdateAll(float deltaTime) {}
    // ParticleEmitter::UpdateAllEmitters, the legacy emitters.
    virtual void UpdateAllEmitters() {}
};

ParticleSystemInterface& GetParticleSystemInterface();
void SetParticleSystemInterface(ParticleSystemInterface* implementation);
