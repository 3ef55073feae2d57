#pragma once
#include "Runtime/Camera/RenderLayers/GUIElement.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class GUITexture : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUITexture, GUIElement, 131)
public:
    GUITexture(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~GUITexture() override {}
};
