#pragma once
#include "Runtime/BaseClasses/NamedObject.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class SubstanceArchive : public NamedObject
{
    DECLARE_OBJECT_CLASS(SubstanceArchive, NamedObject, 184)
public:
    SubstanceArchive(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~SubstanceArchive() override {}
};
