#pragma once
#include "Runtime/GameCode/Behaviour.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class ConstantForce : public Behaviour
{
    DECLARE_OBJECT_CLASS(ConstantForce, Behaviour, 75)
public:
    ConstantForce(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ConstantForce() override {}
};
