#pragma once
#include "Runtime/Graphics/Texture.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class RenderTexture : public Texture
{
    DECLARE_OBJECT_CLASS(RenderTexture, Texture, 84)
public:
    RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~RenderTexture() override {}
};
