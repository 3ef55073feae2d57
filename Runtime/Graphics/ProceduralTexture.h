#pragma once
#include "Runtime/Graphics/Texture.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class ProceduralTexture : public Texture
{
    DECLARE_OBJECT_CLASS(ProceduralTexture, Texture, 186)
public:
    ProceduralTexture(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ProceduralTexture() override {}
};
