// The screen manager: resolution, orientation, cursor and sleep timeout on the device.
#include "Runtime/Platform/ScreenManager.h"
#include <algorithm>
#include "Kits/Host/HostKit.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Camera/RenderManager.h"

namespace
{
const char* const kWidthKey = "Screenmanager Resolution Width";
const char* const kHeightKey = "Screenmanager Resolution Height";
const char* const kFullscreenKey = "Screenmanager Is Fullscreen mode";
const int kNoRequest = -1;
const int kNeverSleep = -1;
// What the device reports while its idle timer runs.
const int kDeviceSleepTimeout = 15;
const int kMaxOrientation = 5;

// The manager is owned and deleted by CleanupScreenManager; the installed interface is only
// borrowed.
struct ScreenState
{
    ScreenManagerInterface defaultInterface;
    ScreenManagerInterface* installed = nullptr;
    ScreenManager* manager = nullptr;
    OrientationUpdateRequest orientationUpdateRequest = nullptr;
};
ScreenState g_Screen;
}

// A fake installed by a test goes before the engine's manager; removing it restores the manager.
ScreenManagerInterface& GetScreenManagerInterface()
{
    if (g_Screen.installed != nullptr)
        return *g_Screen.installed;
    return g_Screen.manager != nullptr ? *g_Screen.manager : g_Screen.defaultInterface;
}
void SetScreenManagerInterface(ScreenManagerInterface* implementation) { g_Screen.installed = implementation; }

void ScreenManager::Update()
{
    // Requests wait here until the update, and a resolution needs both sides set.
    if (m_RequestedWidth != kNoRequest && m_RequestedHeight != kNoRequest)
    {
        SetResolutionImmediate(m_RequestedWidth, m_RequestedHeight, m_RequestedFullScreen, m_RequestedRefreshRate);
        m_RequestedWidth = m_RequestedHeight = kNoRequest;
    }
    // Comes after the resolution, so it is compared with the state that request produced.
    // kNoRequest means no change, 0 leaves full screen and other values enter it.
    if (m_RequestedFullScreenChange != kNoRequest)
    {
        SetIsFullScreenImmediate(m_RequestedFullScreenChange != 0);
        m_RequestedFullScreenChange = kNoRequest;
    }
}

// A second request before the next Update replaces the first.
void ScreenManager::RequestResolution(int width, int height, bool fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

void ScreenManager::SetIsFullScreenImmediate(bool fullScreen)
{
    if (fullScreen == IsFullScreen())
        return;
    SetResolutionImmediate(GetWidth(), GetHeight(), fullScreen, 0);
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    if (!allow)
        SetLockCursor(false);
}

void ScreenManager::SetIsOrientationEnabled(int maskBit, bool enabled)
{
    // The callback runs before the mask changes, so it still sees the old orientations if it reads
    // them.
    if (g_Screen.orientationUpdateRequest != nullptr)
        g_Screen.orientationUpdateRequest();
    m_AllowedOrientations = enabled ? (m_AllowedOrientations | maskBit) : (m_AllowedOrientations & ~maskBit);
}

void ScreenManager::SetScreenSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
}

bool ScreenManagerIPhone::SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate)
{
    // Orientations 1 and 2 are upright and take the shorter side as width; 3 and 4 take the longer
    // one. A request for 960 x 640 in orientation 1 becomes 640 x 960. In other orientations the
    // current size stays.
    if (m_CurrentOrientation == 1 || m_CurrentOrientation == 2)
    {
        m_Width = std::min(width, height);
        m_Height = std::max(width, height);
    }
    else if (m_CurrentOrientation == 3 || m_CurrentOrientation == 4)
    {
        m_Width = std::max(width, height);
        m_Height = std::min(width, height);
    }
    SetRenderManagerWindowRect(0, 0, m_Width, m_Height);
    PlayerPrefsInterface& prefs = GetPlayerPrefsInterface();
    // Saves the size after the sides were ordered, not the one requested. Writing it to the file
    // is left to a later Sync.
    prefs.SetInt(kWidthKey, GetWidth());
    prefs.SetInt(kHeightKey, GetHeight());
    prefs.SetInt(kFullscreenKey, IsFullScreen() ? 1 : 0);
    return true;
}

int ScreenManagerIPhone::GetSleepTimeout() { return IsDeviceSleepAllowed() ? kDeviceSleepTimeout : kNeverSleep; }

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    // Only the choice between sleeping and never sleeping is kept, not the duration: after a
    // timeout of 60, GetSleepTimeout returns 15.
    const bool allowed = timeout != kNeverSleep;
    SetDeviceSleepAllowed(allowed);
    HostKit::SetIdleTimerDisabled(!allowed);
}

float ScreenManagerIPhone::GetDPI() { return GetScreenDPI(); }

void ScreenManagerIPhone::SetScreenOrientation(int orientation)
{
    // As unsigned, a negative orientation becomes a very large number, so one comparison rejects
    // both ends of the range 0 to 5.
    if (orientation == m_CurrentOrientation || (unsigned)orientation > (unsigned)kMaxOrientation)
        return;
    // Has to be set before the call below, which orders the sides by it: turning from 1 to 3 makes
    // 640 x 960 into 960 x 640.
    m_CurrentOrientation = orientation;
    SetResolutionImmediate(GetWidth(), GetHeight(), true, 60);
}

void InitScreenManager()
{
    // Makes a repeated call replace the old manager instead of leaking it.
    CleanupScreenManager();
    g_Screen.manager = new ScreenManagerIPhone();
}

void CleanupScreenManager()
{
    if (g_Screen.manager == nullptr)
        return;
    // The installed pointer may be the manager itself. It is cleared before the delete, or
    // GetScreenManagerInterface would return a destroyed object.
    if (g_Screen.installed == g_Screen.manager)
        SetScreenManagerInterface(nullptr);
    delete g_Screen.manager;
    g_Screen.manager = nullptr;
}

ScreenManager* GetScreenManagerPtr() { return g_Screen.manager; }
// Valid only between InitScreenManager and CleanupScreenManager; the pointer form above returns
// null outside that time.
ScreenManager& GetScreenManager() { return *g_Screen.manager; }

void SetOrientationUpdateRequest(OrientationUpdateRequest request) { g_Screen.orientationUpdateRequest = request; }
