#pragma once

// The particle systems' per-frame updates as the frame loop calls them. The default runs the
// particle systems of Runtime/Graphics/ParticleSystem and the legacy emitters of
// Runtime/Filters/Particles; tests install recording fakes.
class ParticleSystemInterface
{
public:
    virtual ~ParticleSystemInterface() {}
    // UpdateParticleSystems with the frame's delta time.
    virtual void UpdateAll(float deltaTime);
    // ParticleEmitter::UpdateAllEmitters, the legacy emitters.
    virtual void UpdateAllEmitters();
};

ParticleSystemInterface& GetParticleSystemInterface();
void SetParticleSystemInterface(ParticleSystemInterface* implementation);
