#pragma once
#include "Runtime/BaseClasses/GameManager.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class NavMeshLayers : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NavMeshLayers, GlobalGameManager, 126)
public:
    NavMeshLayers(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~NavMeshLayers() override {}
};
