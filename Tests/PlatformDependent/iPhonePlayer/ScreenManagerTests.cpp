/*
 * Exercises the phone's screen manager: size and orientation, resolution requests, the sleep
 * timeout, DPI, the cursor flags and the engine's own instance behind the interface. A recording
 * preference store is installed for every test, and the writes it collects show whether a call
 * really changed the screen. SetScreenOrientation acts at once, while RequestResolution and
 * RequestSetFullscreen wait for the next Update. The window rectangle, device model, screen scale
 * and idle timer belong to the process, so TearDown sets them back for the next test.
 */
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "Kits/Host/HostKit.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Camera/RenderManager.h"

namespace
{
    // writes grows with every SetInt, repeats included, so a test can clear it and see whether the
    // next step stored anything. values keeps only the latest number for each key.
    struct RecordingPrefs : PlayerPrefsInterface
    {
        bool SetInt(const char* key, int value) override
        {
            writes.push_back(key);
            values[key] = value;
            return true;
        }
        std::vector<std::string> writes;
        std::map<std::string, int> values;
    };

    // The request hook is a plain function pointer and cannot carry an object, so the count is a
    // global that SetUp sets back to zero.
    int g_OrientationUpdateRequests = 0;
    void CountOrientationUpdateRequest() { ++g_OrientationUpdateRequests; }

    class ScreenManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            SetPlayerPrefsInterface(&prefs);
            SetRenderManagerWindowRect(0, 0, 0, 0);
            g_OrientationUpdateRequests = 0;
        }
        void TearDown() override
        {
            // prefs dies with the fixture right after TearDown, so the global pointer to it has to
            // be dropped here.
            SetPlayerPrefsInterface(nullptr);
            SetRenderManagerWindowRect(0, 0, 0, 0);
            SetOrientationUpdateRequest(nullptr);
            SetDeviceSleepAllowed(true);
            HostKit::SetIdleTimerDisabled(false);
            SetDeviceModel("iPhone3,1");
            SetMainScreenScale(1.0f);
            // Runs after every test, also when no engine manager was made or the test has already
            // cleaned it up.
            CleanupScreenManager();
        }

        RecordingPrefs prefs;
        ScreenManagerIPhone screen;
    };
}

TEST_F(ScreenManagerTest, StartsWithoutSizeOrRequestsInPortrait)
{
    EXPECT_EQ(0, screen.GetWidth());
    EXPECT_EQ(0, screen.GetHeight());
    EXPECT_EQ(1, screen.GetScreenOrientation());
    EXPECT_EQ(0, screen.GetRequestedOrientation());
    EXPECT_TRUE(screen.GetAllowCursorLock());
    EXPECT_FALSE(screen.GetCursorInsideWindow());
    EXPECT_FALSE(screen.IsFullScreen());
    EXPECT_TRUE(screen.GetResolutions().empty());
    // With no request pending, Update must store nothing; it would otherwise write the preferences
    // every frame.
    screen.Update();
    EXPECT_TRUE(prefs.writes.empty());
}

TEST_F(ScreenManagerTest, LandscapeSwapsTheSidesAndStoresTheKeys)
{
    screen.SetScreenSize(320, 480);
    screen.SetScreenOrientation(3);
    EXPECT_EQ(480, screen.GetWidth());
    EXPECT_EQ(320, screen.GetHeight());
    EXPECT_EQ(480, prefs.values["Screenmanager Resolution Width"]);
    EXPECT_EQ(320, prefs.values["Screenmanager Resolution Height"]);
    EXPECT_EQ(0, prefs.values["Screenmanager Is Fullscreen mode"]);
    int x, y, width, height;
    GetRenderManagerWindowRect(x, y, width, height);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(480, width);
    EXPECT_EQ(320, height);

    prefs.writes.clear();
    // Setting the current orientation again does no work and stores no keys.
    screen.SetScreenOrientation(3);
    EXPECT_TRUE(prefs.writes.empty());

    // Going from 3 to 5 keeps 480 by 320. The sides are not swapped on every change, only when
    // they do not suit the new orientation, as with 2 below.
    screen.SetScreenOrientation(5);
    EXPECT_EQ(5, screen.GetScreenOrientation());
    EXPECT_EQ(480, screen.GetWidth());
    EXPECT_EQ(320, screen.GetHeight());

    screen.SetScreenOrientation(2);
    EXPECT_EQ(320, screen.GetWidth());
    EXPECT_EQ(480, screen.GetHeight());
}

TEST_F(ScreenManagerTest, OrientationsAboveFiveAreIgnored)
{
    screen.SetScreenSize(320, 480);
    // The negative value is refused like the ones that are too large, and the manager stays at
    // orientation 1.
    for (int orientation : {6, 100, -1})
    {
        screen.SetScreenOrientation(orientation);
        EXPECT_EQ(1, screen.GetScreenOrientation()) << orientation;
    }
    // Neither SetScreenSize nor a refused orientation stores anything.
    EXPECT_TRUE(prefs.writes.empty());
    EXPECT_EQ(320, screen.GetWidth());
}

TEST_F(ScreenManagerTest, ResolutionRequestsWaitForTheNextUpdate)
{
    screen.RequestResolution(1024, 768, true, 60);
    EXPECT_EQ(0, screen.GetWidth());
    screen.Update();
    // 1024 by 768 was asked for, but the manager is in portrait, so the longer side becomes the
    // height.
    EXPECT_EQ(768, screen.GetWidth());
    EXPECT_EQ(1024, screen.GetHeight());
    EXPECT_EQ(60, screen.GetCurrentResolution().refreshRate);
    EXPECT_EQ(60, screen.GetCurrentRefreshRate());

    // Applied once: the next frame writes nothing.
    prefs.writes.clear();
    screen.Update();
    EXPECT_TRUE(prefs.writes.empty());

    // The flag never changes here, so switching to windowed is already done.
    screen.RequestSetFullscreen(false);
    screen.Update();
    EXPECT_TRUE(prefs.writes.empty());
    screen.RequestSetFullscreen(true);
    screen.Update();
    // The fullscreen flag stays false, so asking for true still differs from it and is applied.
    // That stores the three keys again: width, height and fullscreen mode.
    EXPECT_EQ(3u, prefs.writes.size());
}

TEST_F(ScreenManagerTest, SleepTimeoutDrivesTheIdleTimer)
{
    screen.SetSleepTimeout(-1);
    EXPECT_EQ(-1, screen.GetSleepTimeout());
    EXPECT_TRUE(HostKit::IsIdleTimerDisabled());
    screen.SetSleepTimeout(30);
    // The 30 is not kept: the manager answers 15, and the idle timer runs again.
    EXPECT_EQ(15, screen.GetSleepTimeout());
    EXPECT_FALSE(HostKit::IsIdleTimerDisabled());
}

TEST_F(ScreenManagerTest, DPIFollowsTheDeviceAndItsScale)
{
    struct Case { const char* model; float scale; float dpi; };
    // The density is a base for the device family times the scale: 160 for the phones, so 160 * 2
    // = 320, and 130 for the tablets, so 130 * 2 = 260.
    const Case cases[] = {{"iPhone3,1", 2.0f, 320.0f}, {"iPhone1,1", 1.0f, 160.0f}, {"iPad3,1", 2.0f, 260.0f}, {"iPad1,1", 1.0f, 130.0f}};
    for (const Case& c : cases)
    {
        SetDeviceModel(c.model);
        SetMainScreenScale(c.scale);
        EXPECT_FLOAT_EQ(c.dpi, screen.GetDPI()) << c.model;
    }
}

TEST_F(ScreenManagerTest, OrientationMaskTellsTheHostFirst)
{
    SetOrientationUpdateRequest(&CountOrientationUpdateRequest);
    screen.SetIsOrientationEnabled(4, true);
    screen.SetIsOrientationEnabled(8, true);
    screen.SetIsOrientationEnabled(4, false);
    // Each of the three calls sends a request, the one that disables an orientation included.
    EXPECT_EQ(3, g_OrientationUpdateRequests);
    // The orientations are separate bits, so clearing 4 leaves 8 set.
    EXPECT_FALSE(screen.IsOrientationEnabled(4));
    EXPECT_TRUE(screen.IsOrientationEnabled(8));
}

TEST_F(ScreenManagerTest, CursorLockIsReleasedWhenNotAllowed)
{
    screen.SetAllowCursorLock(false);
    EXPECT_FALSE(screen.GetAllowCursorLock());
    EXPECT_FALSE(screen.GetLockCursor());
    screen.SetCursorInsideWindow(true);
    EXPECT_TRUE(screen.GetCursorInsideWindow());
    EXPECT_TRUE(screen.GetShowCursor());
}

TEST_F(ScreenManagerTest, TheEngineManagerBacksTheSeamUnlessAFakeIsInstalled)
{
    EXPECT_EQ(nullptr, GetScreenManagerPtr());
    InitScreenManager();
    ASSERT_NE(nullptr, GetScreenManagerPtr());
    EXPECT_EQ(GetScreenManagerPtr(), &GetScreenManagerInterface());
    ScreenManagerInterface fake;
    SetScreenManagerInterface(&fake);
    EXPECT_EQ(&fake, &GetScreenManagerInterface());
    // Passing null removes the fake, and the engine's manager shows through again.
    SetScreenManagerInterface(nullptr);
    EXPECT_EQ(GetScreenManagerPtr(), &GetScreenManagerInterface());
    CleanupScreenManager();
    EXPECT_EQ(nullptr, GetScreenManagerPtr());
    // With no manager left the interface still returns an object, one without a size, so callers
    // get a usable reference.
    EXPECT_EQ(0, GetScreenManagerInterface().GetWidth());
}
