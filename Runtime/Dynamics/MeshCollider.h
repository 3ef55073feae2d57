#pragma once
#include "Runtime/Dynamics/Collider.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class MeshCollider : public Collider
{
    DECLARE_OBJECT_CLASS(MeshCollider, Collider, 64)
public:
    MeshCollider(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~MeshCollider() override {}
};
