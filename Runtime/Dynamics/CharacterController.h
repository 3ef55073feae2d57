#pragma once
#include "Runtime/Dynamics/Collider.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class CharacterController : public Collider
{
    DECLARE_OBJECT_CLASS(CharacterController, Collider, 143)
public:
    CharacterController(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~CharacterController() override {}
};
