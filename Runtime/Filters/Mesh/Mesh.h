#pragma once
#include "Runtime/BaseClasses/NamedObject.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class Mesh : public NamedObject
{
    DECLARE_OBJECT_CLASS(Mesh, NamedObject, 43)
public:
    Mesh(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    virtual bool IsBulkDataAsset() const override { return true; }
protected:
    virtual ~Mesh() override {}
};
