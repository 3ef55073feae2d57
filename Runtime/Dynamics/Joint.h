#pragma once
#include "Runtime/BaseClasses/GameObject.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
namespace Velta
{
    class Joint : public Component
    {
        DECLARE_ABSTRACT_OBJECT_CLASS(Joint, Component, 57)
    public:
        Joint(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    protected:
        virtual ~Joint() override {}
    };
}
