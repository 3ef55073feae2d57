#pragma once

// The screen manager's operations as the player calls them. The screen subsystem installs its
// manager here; until then the screen has no size, and the orientation request and the mask of
// orientations allowed for automatic rotation are only kept.
class ScreenManagerInterface
{
public:
    virtual ~ScreenManagerInterface() {}
    virtual int GetWidth() { return 0; }
    virtual int GetHeight() { return 0; }
    // The current refresh rate; 0 or less when unknown.
    virtual int GetCurrentRefreshRate() { return 0; }
    virtual void SetCursorInsideWindow(bool inside) {}
    virtual void SetAllowCursorLock(bool allow) {}
    virtual void SetShowCursor(bool show) {}
    virtual void SetLockCursor(bool lock) {}
    // The end-of-frame update (ScreenManager::Update).
    virtual void Update() {}

    // Orientations: 0 unknown, 1 portrait, 2 portrait upside down, 3 and 4 landscape, 5 automatic.
    virtual int GetRequestedOrientation() { return m_RequestedOrientation; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    // The orientation the view now has.
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    virtual int GetScreenOrientation() { return m_ScreenOrientation; }
    virtual void SetIsOrientationEnabled(int maskBit, bool enabled)
    {
        m_AllowedOrientations = enabled ? (m_AllowedOrientations | maskBit) : (m_AllowedOrientations & ~maskBit);
    }
    virtual bool IsOrientationEnabled(int maskBit) { return (m_AllowedOrientations & maskBit) != 0; }

private:
    int m_RequestedOrientation = 0;
    int m_ScreenOrientation = 0;
    int m_AllowedOrientations = 0;
};

ScreenManagerInterface& GetScreenManagerInterface();
void SetScreenManagerInterface(ScreenManagerInterface* implementation);
