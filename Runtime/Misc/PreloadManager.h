#pragma once

// Loading services as the player calls them: the preload manager, the player data stream
// downloads and the persistent manager. The loading subsystem installs its implementation here;
// until then nothing is ever queued and each call does nothing.
class PreloadManagerInterface
{
public:
    virtual ~PreloadManagerInterface() {}
    // The per-frame update of the player data stream downloads (UpdateStreamDownloads).
    virtual void UpdateStreamDownloads() {}
    // The preload manager's per-frame step: integration of loaded objects, finished operations.
    virtual void UpdatePreloading() {}
    // Stops the loading thread when it runs (HaltPreloadManager).
    virtual void HaltPreloadManager() {}
    virtual void DeletePreloadManager() {}
    // Deletes the persistent manager when it exists.
    virtual void DeletePersistentManager() {}
};

PreloadManagerInterface& GetPreloadManagerInterface();
void SetPreloadManagerInterface(PreloadManagerInterface* implementation);
