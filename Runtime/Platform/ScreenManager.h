#pragma once
// Implemented by PlatformDependent/iPhonePlayer/ScreenManager.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include <vector>

// The screen manager's operations as the player calls them. InitScreenManager installs the
// device's manager here at engine start; until then (and in tests that install a fake) the screen
// has no size, and the orientation request and the mask of orientations allowed for automatic
// rotation are only kept.
class ScreenManagerInterface
{
public:
    virtual ~ScreenManagerInterface() {}
    virtual int GetWidth() { return 0; }
    virtual int GetHeight() { return 0; }
    // The drawable size in pixels, written by the host when it makes the GL surface.
    virtual void SetScreenSize(int width, int height) {}
    // The current refresh rate; 0 or less when unknown.
    virtual int GetCurrentRefreshRate() { return 0; }
    virtual void SetCursorInsideWindow(bool inside) {}
    virtual void SetAllowCursorLock(bool allow) {}
    virtual void SetShowCursor(bool show) {}
    virtual void SetLockCursor(bool lock) {}
    // -1: the device never sleeps while the game runs.
    virtual int GetSleepTimeout() { return -1; }
    virtual void SetSleepTimeout(int timeout) {}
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

struct Resolution
{
    int width;
    int height;
    int refreshRate;
};

// The engine's view of the display, independent of the platform.
class ScreenManager : public ScreenManagerInterface
{
public:
    ScreenManager() {}
    ~ScreenManager() override {}

    void Update() override;
    virtual bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) { return false; }
    virtual std::vector<Resolution> GetResolutions() { return std::vector<Resolution>(); }
    virtual Resolution GetCurrentResolution() { return Resolution{m_Width, m_Height, 0}; }
    int GetCurrentRefreshRate() override { return GetCurrentResolution().refreshRate; }
    virtual bool GetShowCursor() { return true; }
    void SetShowCursor(bool show) override {}
    virtual bool GetLockCursor() { return false; }
    void SetLockCursor(bool lock) override {}
    int GetSleepTimeout() override { return -1; }
    void SetSleepTimeout(int timeout) override {}
    virtual bool GetCursorInsideWindow() { return m_CursorInsideWindow; }
    void SetCursorInsideWindow(bool inside) override;
    int GetWidth() override { return m_Width; }
    int GetHeight() override { return m_Height; }
    virtual float GetDPI() { return 0.0f; }
    virtual bool IsFullScreen() { return m_IsFullScreen; }
    int GetScreenOrientation() override { return m_CurrentOrientation; }
    void SetScreenOrientation(int orientation) override { m_CurrentOrientation = orientation; }
    void SetScreenSize(int width, int height) override;

    // Recorded now, applied by the next Update.
    void RequestResolution(int width, int height, bool fullScreen, int refreshRate);
    void RequestSetFullscreen(bool fullScreen) { m_RequestedFullScreenChange = fullScreen ? 1 : 0; }
    void SetIsFullScreenImmediate(bool fullScreen);
    void SetAllowCursorLock(bool allow) override;
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    // Tells the host the allowed set changed, then sets or clears the bit.
    void SetIsOrientationEnabled(int maskBit, bool enabled) override;
    bool IsOrientationEnabled(int maskBit) override { return (m_AllowedOrientations & maskBit) != 0; }
    int GetRequestedOrientation() override { return m_RequestedOrientation; }
    void RequestOrientation(int orientation) override { m_RequestedOrientation = orientation; }

protected:
    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    int m_RequestedFullScreenChange = -1;
    int m_RequestedRefreshRate = -1;
    bool m_RequestedFullScreen = false;
    bool m_AllowCursorLock = true;
    bool m_CursorInsideWindow = false;
    bool m_IsFullScreen = false;
    int m_Width = 0;
    int m_Height = 0;
    int m_AllowedOrientations = 0;
    int m_CurrentOrientation = 1;
    int m_RequestedOrientation = 0;
};

// The one screen manager of this platform.
class ScreenManagerIPhone : public ScreenManager
{
public:
    // Orders the sides by the current orientation, sets the render manager's window rectangle and
    // stores the size in the preferences; the full-screen flag and the refresh rate are unused.
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override;
    Resolution GetCurrentResolution() override { return Resolution{m_Width, m_Height, 60}; }
    int GetSleepTimeout() override;
    void SetSleepTimeout(int timeout) override;
    float GetDPI() override;
    void SetScreenOrientation(int orientation) override;
};

// Created at engine start (and installed as the screen seam), destroyed at engine clean-up.
void InitScreenManager();
void CleanupScreenManager();
// Null before InitScreenManager.
ScreenManager* GetScreenManagerPtr();
ScreenManager& GetScreenManager();

// The host's hook for "the allowed orientations changed" (the shell installs it); null: none.
typedef void (*OrientationUpdateRequest)();
void SetOrientationUpdateRequest(OrientationUpdateRequest request);
