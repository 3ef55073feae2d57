#pragma once
#include "Runtime/BaseClasses/GameObject.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class ParticleEmitter : public Velta::Component
{
    DECLARE_ABSTRACT_OBJECT_CLASS(ParticleEmitter, Velta::Component, 88)
public:
    ParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ParticleEmitter() override {}
};
