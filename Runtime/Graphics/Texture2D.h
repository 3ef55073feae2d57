#pragma once
#include "Runtime/Graphics/Texture.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class Texture2D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture2D, Texture, 28)
public:
    Texture2D(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Texture2D() override {}
};
