#pragma once
#include "Runtime/BaseClasses/GameObject.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class ParticleAnimator : public Velta::Component
{
    DECLARE_OBJECT_CLASS(ParticleAnimator, Velta::Component, 12)
public:
    ParticleAnimator(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ParticleAnimator() override {}
};
