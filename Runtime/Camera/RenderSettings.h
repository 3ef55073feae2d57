#pragma once
#include "Runtime/BaseClasses/GameManager.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class RenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager, 104)
public:
    RenderSettings(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~RenderSettings() override {}
};
