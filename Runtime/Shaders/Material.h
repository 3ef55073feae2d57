#pragma once
#include "Runtime/BaseClasses/NamedObject.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
namespace Velta
{
    class Material : public NamedObject
    {
        DECLARE_OBJECT_CLASS(Material, NamedObject, 21)
    public:
        Material(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    protected:
        virtual ~Material() override {}
    };
}
