#pragma once
#include "Runtime/BaseClasses/GameObject.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class LODGroup : public Velta::Component
{
    DECLARE_OBJECT_CLASS(LODGroup, Velta::Component, 205)
public:
    LODGroup(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~LODGroup() override {}
};
