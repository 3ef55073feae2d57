#pragma once
// A screen-space component drawn by the cameras whose game objects carry a GUILayer. Its
// Transform places it: world x and y are fractions of the camera's pixel rectangle, the world
// scale its size, the local z its drawing order. Every enabled element is in one global set,
// which changes lazily: additions and removals take effect at the next layer render.
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Rect.h"

class GUIElement : public Behaviour
{
    DECLARE_ABSTRACT_OBJECT_CLASS(GUIElement, Behaviour, 133)
public:
    GUIElement(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    virtual void AddToManager() override;
    virtual void RemoveFromManager() override;
    // cameraRect is the camera's pixel rectangle; the result is relative to it, y up.
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

protected:
    virtual ~GUIElement() override {}
};

// Smaller local z first.
bool CompareGUIElementDepth(GUIElement* a, GUIElement* b);

