#pragma once
#include "Runtime/BaseClasses/GameObject.h"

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

// The engine class: class ID, registered name, base and abstract flag are final; the owning
// subsystem gives it its fields and behaviour here.
class ParticleSystem : public Velta::Component
{
    DECLARE_OBJECT_CLASS(ParticleSystem, Velta::Component, 198)
public:
    ParticleSystem(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ParticleSystem() override {}
};
