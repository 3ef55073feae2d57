#pragma once
#include "Runtime/BaseClasses/NamedObject.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class Font : public NamedObject
{
    DECLARE_OBJECT_CLASS(Font, NamedObject, 128)
public:
    Font(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Font() override {}
};
