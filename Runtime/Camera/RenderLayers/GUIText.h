#pragma once
#include "Runtime/Camera/RenderLayers/GUIElement.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class GUIText : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUIText, GUIElement, 132)
public:
    GUIText(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~GUIText() override {}
};
