#pragma once
#include "Runtime/BaseClasses/GameManager.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class HaloManager : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(HaloManager, LevelGameManager, 127)
public:
    HaloManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~HaloManager() override {}
};
