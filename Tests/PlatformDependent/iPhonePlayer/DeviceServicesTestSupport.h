#pragma once
// A started no-graphics host with the engine's clock on the host's virtual clock, and a player
// whose pause state can change (build settings count as loaded, preferences are not written).
#include <gtest/gtest.h>

#include "Kits/Host/HostKit.h"
#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/SettingsManagers.h"

class LoadedSettings : public SettingsManagersInterface
{
public:
    bool IsBuildSettingsLoaded() override { return true; }
};

class UnwrittenPrefs : public PlayerPrefsInterface
{
public:
    int syncs = 0;
    void Sync() override { ++syncs; }
};

class HostKitClock : public MonotonicClock
{
public:
    double Now() override { return HostKit::Now(); }
    void Sleep(double seconds) override { HostKit::SleepFor(seconds); }
};

// A screen of a given size and orientation.
class FixedScreen : public ScreenManagerInterface
{
public:
    int height = 960;
    int orientation = 1;
    int requested = 1;
    int allowedMask = 0xF;
    int GetHeight() override { return height; }
    int GetScreenOrientation() override { return orientation; }
    int GetRequestedOrientation() override { return requested; }
    bool IsOrientationEnabled(int maskBit) override { return (allowedMask & maskBit) != 0; }
};

class DeviceServicesTest : public ::testing::Test
{
protected:
    LoadedSettings settings;
    UnwrittenPrefs prefs;
    HostKitClock clock;
    FixedScreen screen;

    void SetUp() override
    {
        HostKit::Options options;
        options.backend = HostKit::BackendKind::kNoGfx;
        ASSERT_TRUE(HostKit::Start(options));
        SetSettingsManagersInterface(&settings);
        SetPlayerPrefsInterface(&prefs);
        SetScreenManagerInterface(&screen);
        SetMonotonicClock(&clock);
    }
    void TearDown() override
    {
        SetMonotonicClock(nullptr);
        SetScreenManagerInterface(nullptr);
        SetPlayerPrefsInterface(nullptr);
        SetSettingsManagersInterface(nullptr);
        ResetPlayerStateForTests();
        ResetHostStateForTests();
        HostKit::Shutdown();
    }
    // Runs the host's timers for that many seconds from now.
    void RunFor(double seconds) { HostKit::RunTimersUntil(HostKit::Now() + seconds); }
};
