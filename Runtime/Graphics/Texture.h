#pragma once
#include "Runtime/BaseClasses/NamedObject.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class Texture : public NamedObject
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Texture, NamedObject, 27)
public:
    Texture(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    virtual bool IsBulkDataAsset() const override { return true; }
protected:
    virtual ~Texture() override {}
};
