#pragma once
#include "Runtime/BaseClasses/GameObject.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class Collider : public Velta::Component
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Collider, Velta::Component, 56)
public:
    Collider(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Collider() override {}
};
