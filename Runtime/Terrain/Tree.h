#pragma once
#include "Runtime/BaseClasses/GameObject.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class Tree : public Velta::Component
{
    DECLARE_OBJECT_CLASS(Tree, Velta::Component, 193)
public:
    Tree(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Tree() override {}
};
