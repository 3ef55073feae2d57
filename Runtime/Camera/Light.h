#pragma once
#include "Runtime/GameCode/Behaviour.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class Light : public Behaviour
{
    DECLARE_OBJECT_CLASS(Light, Behaviour, 108)
public:
    Light(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Light() override {}
};
