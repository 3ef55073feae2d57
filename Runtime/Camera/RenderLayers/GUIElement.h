#pragma once
#include "Runtime/GameCode/Behaviour.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class GUIElement : public Behaviour
{
    DECLARE_ABSTRACT_OBJECT_CLASS(GUIElement, Behaviour, 133)
public:
    GUIElement(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~GUIElement() override {}
};
