#pragma once
#include "Runtime/Filters/Renderer.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class SkinnedMeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer, 137)
public:
    SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~SkinnedMeshRenderer() override {}
};
