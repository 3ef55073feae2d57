#pragma once
#include "Runtime/Dynamics/Collider.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class CapsuleCollider : public Collider
{
    DECLARE_OBJECT_CLASS(CapsuleCollider, Collider, 136)
public:
    CapsuleCollider(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~CapsuleCollider() override {}
};
