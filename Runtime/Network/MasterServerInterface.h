#pragma once
#include "Runtime/BaseClasses/GameManager.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class MasterServerInterface : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager, 155)
public:
    MasterServerInterface(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~MasterServerInterface() override {}
};
