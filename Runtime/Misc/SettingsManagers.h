#pragma once

// The settings managers read at start-up, as the player reads them: player settings, build
// settings and quality settings. The settings subsystem installs its implementation here; until
// then none of them is loaded and the fields answer their defaults.
class SettingsManagersInterface
{
public:
    virtual ~SettingsManagersInterface() {}

    // Player settings (manager table slot 0).
    virtual bool IsPlayerSettingsLoaded() { return false; }
    virtual bool GetRunInBackground() { return m_RunInBackground; }
    virtual void SetRunInBackground(bool run) { m_RunInBackground = run; }
    virtual int GetDefaultScreenOrientation() { return 0; }
    virtual bool GetAllowedAutorotateToPortrait() { return true; }
    virtual bool GetAllowedAutorotateToPortraitUpsideDown() { return true; }
    virtual bool GetAllowedAutorotateToLandscapeRight() { return true; }
    virtual bool GetAllowedAutorotateToLandscapeLeft() { return true; }
    virtual int GetAccelerometerFrequency() { return 0; }
    virtual int GetActivityIndicatorStyle() { return -1; }
    virtual bool GetUseOSAutorotation() { return false; }
    virtual bool GetUse32BitDisplayBuffer() { return false; }
    virtual int GetTargetResolution() { return 0; }

    // Build settings (slot 11).
    virtual bool IsBuildSettingsLoaded() { return false; }

    // Quality settings (slot 13): false when they do not exist, else the current level's value.
    virtual bool GetCurrentVSyncCount(int& vSyncCount) { return false; }
    virtual bool GetCurrentAntiAliasing(int& antiAliasing) { return false; }

private:
    bool m_RunInBackground = false;
};

SettingsManagersInterface& GetSettingsManagersInterface();
void SetSettingsManagersInterface(SettingsManagersInterface* implementation);
