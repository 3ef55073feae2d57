#pragma once
#include "Runtime/GUI/InputEvent.h"

// The immediate-mode GUI and text steps as the frame loop calls them. The GUI subsystem installs
// its manager here; until then no GUI script exists and each call does nothing.
class GUIManagerInterface
{
public:
    virtual ~GUIManagerInterface() {}
    // Dispatches the queued GUI input events (GUIManager::ProcessInputEvents).
    virtual void ProcessInputEvents() {}
    // The repaint event of every GUI script (GUIManager::Repaint).
    virtual void Repaint() {}
    // Ages the text-mesh generator cache (TextMeshGenerator2::AgeCache).
    virtual void AgeTextMeshCache() {}
    // Queues an input event for the next ProcessInputEvents (GUIManager::QueueEvent).
    virtual void QueueEvent(const InputEvent& event) {}
};

GUIManagerInterface& GetGUIManagerInterface();
void SetGUIManagerInterface(GUIManagerInterface* implementation);
