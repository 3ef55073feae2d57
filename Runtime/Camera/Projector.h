#pragma once
#include "Runtime/GameCode/Behaviour.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class Projector : public Behaviour
{
    DECLARE_OBJECT_CLASS(Projector, Behaviour, 119)
public:
    Projector(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Projector() override {}
};
