#pragma once
#include "Runtime/BaseClasses/GameObject.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class TextMesh : public Velta::Component
{
    DECLARE_OBJECT_CLASS(TextMesh, Velta::Component, 102)
public:
    TextMesh(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~TextMesh() override {}
};
