#pragma once
#include "Runtime/BaseClasses/GameManager.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class ScriptMapper : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager, 94)
public:
    ScriptMapper(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ScriptMapper() override {}
};
