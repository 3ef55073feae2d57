#pragma once
#include "Runtime/GameCode/Behaviour.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class NetworkView : public Behaviour
{
    DECLARE_OBJECT_CLASS(NetworkView, Behaviour, 148)
public:
    NetworkView(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~NetworkView() override {}
};
