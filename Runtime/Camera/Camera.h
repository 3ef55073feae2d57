#pragma once
#include "Runtime/GameCode/Behaviour.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class Camera : public Behaviour
{
    DECLARE_OBJECT_CLASS(Camera, Behaviour, 20)
public:
    Camera(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Camera() override {}
};
