#pragma once
#include "Runtime/BaseClasses/GameManager.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class LightmapSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager, 157)
public:
    LightmapSettings(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~LightmapSettings() override {}
};
