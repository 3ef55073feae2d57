#pragma once

// The settings managers read at start-up, as the player reads them: player settings, build
// settings and quality settings. The default implementation answers from the managers of the
// manager table (slots 0, 11 and 13); before one is loaded its fields answer their defaults.
// Tests install fakes.
class SettingsManagersInterface
{
public:
    virtual ~SettingsManagersInterface() {}

    // Player settings (manager table slot 0).
    virtual bool IsPlayerSettingsLoaded();
    virtual bool GetRunInBackground();
    virtual void SetRunInBackground(bool run);
    virtual int GetDefaultScreenOrientation();
    virtual bool GetAllowedAutorotateToPortrait();
    virtual bool GetAllowedAutorotateToPortraitUpsideDown();
    virtual bool GetAllowedAutorotateToLandscapeRight();
    virtual bool GetAllowedAutorotateToLandscapeLeft();
    virtual int GetAccelerometerFrequency();
    virtual int GetActivityIndicatorStyle();
    virtual bool GetUseOSAutorotation();
    virtual bool GetUse32BitDisplayBuffer();
    virtual int GetTargetResolution();

    // Build settings (slot 11).
    virtual bool IsBuildSettingsLoaded();

    // Quality settings (slot 13): false when they do not exist, else the current level's value.
    virtual bool GetCurrentVSyncCount(int& vSyncCount);
    virtual bool GetCurrentAntiAliasing(int& antiAliasing);

private:
    bool m_RunInBackground = false;
};

SettingsManagersInterface& GetSettingsManagersInterface();
void SetSettingsManagersInterface(SettingsManagersInterface* implementation);
