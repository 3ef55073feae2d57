#pragma once
#include "Runtime/Dynamics/Collider.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class SphereCollider : public Collider
{
    DECLARE_OBJECT_CLASS(SphereCollider, Collider, 135)
public:
    SphereCollider(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~SphereCollider() override {}
};
