#pragma once
#include "Runtime/BaseClasses/GameObject.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class Rigidbody : public Velta::Component
{
    DECLARE_OBJECT_CLASS(Rigidbody, Velta::Component, 54)
public:
    Rigidbody(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Rigidbody() override {}
};
