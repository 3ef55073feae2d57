#pragma once
#include "Runtime/GameCode/Behaviour.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class FlareLayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(FlareLayer, Behaviour, 124)
public:
    FlareLayer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~FlareLayer() override {}
};
