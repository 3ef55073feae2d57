#pragma once
#include "Runtime/Graphics/ParticleSystem/ParticleEmitter.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class EllipsoidParticleEmitter : public ParticleEmitter
{
    DECLARE_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter, 15)
public:
    EllipsoidParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~EllipsoidParticleEmitter() override {}
};
