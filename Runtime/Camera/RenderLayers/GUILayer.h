#pragma once
#include "Runtime/GameCode/Behaviour.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class GUILayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUILayer, Behaviour, 92)
public:
    GUILayer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~GUILayer() override {}
};
