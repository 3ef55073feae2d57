#pragma once
#include "Runtime/Shaders/Material.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class ProceduralMaterial : public Velta::Material
{
    DECLARE_OBJECT_CLASS(ProceduralMaterial, Velta::Material, 185)
public:
    ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ProceduralMaterial() override {}
};
