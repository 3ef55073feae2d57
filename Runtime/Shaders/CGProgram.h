#pragma once
#include "Runtime/Scripting/TextAsset.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class CGProgram : public TextAsset
{
    DECLARE_OBJECT_CLASS(CGProgram, TextAsset, 109)
public:
    CGProgram(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~CGProgram() override {}
};
