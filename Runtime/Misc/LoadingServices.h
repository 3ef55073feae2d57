#pragma once

// What the loading thread's frame step and the settings managers need from the texture system,
// the graphics capabilities, the level-of-detail group manager and the screen manager. Those
// subsystems install their implementation here; until then there are no textures to upload or
// re-filter, no LOD group manager, no linear colour space and no resolution to request.
class LoadingServicesInterface
{
public:
    virtual ~LoadingServicesInterface() {}
    // Uploads the textures whose data a loading thread finished reading (main thread).
    virtual void UploadTexturesLoadedInBackground() {}
    // Texture::SetAnisotropicMode and Texture::SetGlobalMipLimit.
    virtual void SetAnisotropicMode(int mode) {}
    virtual void SetGlobalMipLimit(int limit, bool reloadTextures) {}
    // GraphicsCaps: linear colour space supported.
    virtual bool IsLinearColorSpaceSupported() { return false; }
    // The LOD group manager, when one exists.
    virtual bool HasLODGroupManager() { return false; }
    virtual void SetLODBias(float bias) {}
    virtual void SetMaximumLODLevel(int level) {}
    // The screen manager's full-screen flag and ScreenManager::RequestResolution.
    virtual bool IsFullScreen() { return true; }
    virtual void RequestResolution(int width, int height, bool fullScreen, int refreshRate) {}
};

LoadingServicesInterface& GetLoadingServicesInterface();
void SetLoadingServicesInterface(LoadingServicesInterface* implementation);
