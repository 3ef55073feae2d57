#pragma once
#include "Runtime/BaseClasses/GameManager.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class NavMeshSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(NavMeshSettings, LevelGameManager, 196)
public:
    NavMeshSettings(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~NavMeshSettings() override {}
};
