#pragma once
#include "Runtime/BaseClasses/NamedObject.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class PhysicMaterial : public NamedObject
{
    DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject, 134)
public:
    PhysicMaterial(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~PhysicMaterial() override {}
};
