#pragma once
#include "Runtime/BaseClasses/GameManager.h"

// The render manager and scene steps as the frame loop calls them. The render-loop subsystem
// installs its implementation here; until then there are no cameras and each call does nothing.
class RenderManagerInterface
{
public:
    virtual ~RenderManagerInterface() {}
    virtual void RenderOffscreenCameras() {}
    virtual void RenderCameras() {}
    // Scene::UpdateVisibilityStates.
    virtual void UpdateVisibilityStates() {}
    // Runs and clears the scene's end-of-frame callback list.
    virtual void RunEndOfFrameCallbacks() {}
};

RenderManagerInterface& GetRenderManagerInterface();
void SetRenderManagerInterface(RenderManagerInterface* implementation);

// The engine class: class ID, registered name, base and abstract flag are final; the owning
// subsystem gives it its fields and behaviour here.
class RenderManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(RenderManager, GlobalGameManager, 30)
public:
    RenderManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~RenderManager() override {}
};
