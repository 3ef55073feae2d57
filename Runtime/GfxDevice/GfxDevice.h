#pragma once

// The graphics device and texture services as the player calls them. The graphics subsystem
// installs its device here; until then there is no device: frames begin, end and present with
// nothing drawn, and the device is always in a usable state.
class GfxDeviceInterface
{
public:
    virtual ~GfxDeviceInterface() {}
    // Creates the device and installs it (InitializeGfxDevice); true when one exists.
    virtual bool InitializeGfxDevice() { return true; }
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    virtual void PresentFrame() {}
    virtual bool IsValidState() { return true; }
    virtual void BeginFrameStats() {}
    virtual void ClearFrameStats() {}
    // Waits until the GL has finished all queued work.
    virtual void FinishRendering() {}
    // Runs the pixel read-backs queued outside rendering.
    virtual void ExecuteDeferredReadPixels() {}
    // RenderBufferManager::GarbageCollect of the temporary render textures.
    virtual void GarbageCollectRenderBuffers() {}
    // BaseVideoTexture::UpdateAll and BaseVideoTexture::StopAll.
    virtual void UpdateAllVideoTextures() {}
    virtual void StopAllVideoTextures() {}
};

GfxDeviceInterface& GetGfxDeviceInterface();
void SetGfxDeviceInterface(GfxDeviceInterface* implementation);
