#pragma once
#include "Runtime/GameCode/Behaviour.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class MonoBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour, 114)
public:
    MonoBehaviour(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    virtual bool IsScriptBehaviour() const override { return true; }
protected:
    virtual ~MonoBehaviour() override {}
};
