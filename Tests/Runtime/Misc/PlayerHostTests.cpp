// The player as the host drives it: pause, run in background, quit and shut-down.
#include <gtest/gtest.h>
#include <cstdio>

#include "Tests/Runtime/Misc/PlayerTestSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
    // Drives the player through its host entry points with recording subsystems behind it and
    // compares the recorded calls with exact lists. Calls() hands over the list and leaves it
    // empty, so each check sees only what happened since the one before, and an empty result means
    // that nothing was recorded. Cases in which the process ends run as death tests in a child
    // process: their effects do not reach the parent, and only the exit code and the text on
    // standard error can be checked.
    class PlayerHostTest : public PlayerTestFixture
    {
    protected:
        std::vector<std::string> Calls()
        {
            std::vector<std::string> calls;
            calls.swap(fake.calls);
            return calls;
        }
    };

    // Death-test children report on standard error, where the death-test matcher looks.
    void ConsoleToStandardError(const char* text) { fputs(text, stderr); }

    // Global because the callback is a plain function without arguments; a test has to reset it
    // before counting.
    int g_DisplayLinkUpdates = 0;
    void CountDisplayLinkUpdate() { g_DisplayLinkUpdates++; }
}

// The second request for the same state adds no calls. The last digit of the OnApplicationPause
// entry is 1 on pausing and 0 on resuming.
TEST_F(PlayerHostTest, PauseStateChangesSendOnApplicationPauseOnce)
{
    ChangePlayerPauseState(kPlayerPaused);
    ChangePlayerPauseState(kPlayerPaused);
    EXPECT_EQ(kPlayerPaused, GetPlayerPauseState());
    EXPECT_EQ((std::vector<std::string>{ "AudioPause", "SetCursorInsideWindow:0", "SetAllowCursorLock:0", "OnApplicationPause:100001:1" }), Calls());

    // Paused: the host runs no input step and no loop.
    HostProcessInput();
    HostPlayerLoopStep();
    EXPECT_TRUE(Calls().empty());

    ChangePlayerPauseState(kPlayerRunning);
    EXPECT_EQ(kPlayerRunning, GetPlayerPauseState());
    EXPECT_EQ((std::vector<std::string>{ "AudioResume", "InputOnResume", "OnApplicationPause:100001:0" }), Calls());
    HostProcessInput();
    EXPECT_EQ((std::vector<std::string>{ "AgeTouches" }), Calls());
}

TEST_F(PlayerHostTest, PauseDoesNothingBeforeTheBuildSettingsAreLoaded)
{
    fake.settingsLoaded = false;
    ChangePlayerPauseState(kPlayerPaused);
    EXPECT_EQ(kPlayerRunning, GetPlayerPauseState());
    EXPECT_TRUE(Calls().empty());
}

// The clock jumps 30 seconds between pause and resume, yet the next step moves the frame time by
// only 0.02, so the gap does not reach the game's time.
TEST_F(PlayerHostTest, TimeSpentPausedIsNotCounted)
{
    PlayerLoop(false, true, nullptr);
    PlayerLoop(false, true, nullptr);
    clock.Advance(0.05);
    PlayerLoop(false, true, nullptr);
    double before = time->GetFrameTime();
    HostSetPaused(true);
    clock.Advance(30.0);
    HostSetPaused(false);
    EXPECT_EQ(2, fake.Count("PrefsSync"));
    HostPlayerLoopStep();
    EXPECT_NEAR(0.02, time->GetFrameTime() - before, 1e-6);
}

TEST_F(PlayerHostTest, RunInBackgroundResumesAPausedPlayer)
{
    ChangePlayerPauseState(kPlayerPaused);
    // Discards the calls made by pausing, so that the next check covers the unchanged setting
    // alone.
    Calls();
    SetRunInBackground(false);  // unchanged: nothing
    EXPECT_TRUE(Calls().empty());
    SetRunInBackground(true);
    EXPECT_TRUE(GetRunInBackground());
    EXPECT_EQ(kPlayerRunning, GetPlayerPauseState());
    EXPECT_EQ(1, fake.Count("OnApplicationPause:100001:0"));
    SetRunInBackground(true);
    // Turning the setting off again does not pause a running player.
    SetRunInBackground(false);
    EXPECT_EQ(kPlayerRunning, GetPlayerPauseState());
}

TEST_F(PlayerHostTest, ShutdownQuitsInOrder)
{
    EXPECT_TRUE(ShutdownPlayer(true, false));
    EXPECT_EQ(kPlayerPaused, GetPlayerPauseState());
    EXPECT_TRUE(fake.GetQuitRequested());
    // The order matters: scripts hear of the quit first, while everything still runs, and the
    // persistent manager goes last. The first argument decides whether CleanupEngine and
    // CleanupMono take part, the second whether the quit is forced.
    std::vector<std::string> expected = {
        "OnApplicationQuit:0:0", "StopAllVideoTextures", "NetworkDisconnect", "MasterServerDisconnect",
        "SetShowCursor:1", "SetCursorInsideWindow:0", "SetLockCursor:0", "SetAllowCursorLock:0", "HaltPreloadManager",
        "DeletePreloadManager", "PrefsSync", "CleanupEngine", "CleanupMono", "InputShutdown", "DeletePersistentManager",
    };
    EXPECT_EQ(expected, Calls());

    // Without unloading everything the engine and the script runtime stay.
    ResetPlayerStateForTests();
    EXPECT_TRUE(ShutdownPlayer(false, true));
    std::vector<std::string> calls = Calls();
    EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "CleanupEngine"));
    EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "CleanupMono"));
}

TEST_F(PlayerHostTest, AScriptCancelsAQuitThatIsNotForced)
{
    fake.cancelQuit = true;
    EXPECT_FALSE(ShutdownPlayer(true, false));
    EXPECT_EQ(kPlayerRunning, GetPlayerPauseState());
    // A cancelled quit stops right after the notification, before anything is shut down.
    EXPECT_EQ((std::vector<std::string>{ "OnApplicationQuit:0:0" }), Calls());

    // The host's termination is forced and always completes.
    EXPECT_TRUE(ShutdownPlayer(true, true));
    EXPECT_EQ(1, fake.Count("DeletePersistentManager"));

    // Before the player settings are loaded the quit notification has nothing to do.
    fake.settingsLoaded = false;
    fake.SetQuitRequested(false);
    Calls();
    // True means that the quit may go on, although no script was told and the quit flag stays
    // clear.
    EXPECT_TRUE(SendApplicationQuit(false));
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(fake.GetQuitRequested());
}

TEST_F(PlayerHostTest, QuitRequestAfterALoopStepEndsTheProcess)
{
    // The quit flag and the echo are set in the child only, so the parent's next loop step returns
    // normally and records its single callback. The pattern also fixes the order in which the
    // child shuts down.
    EXPECT_EXIT(
        {
            fake.SetQuitRequested(true);
            fake.echoToStandardError = true;
            HostPlayerLoopStep();
        },
        ::testing::ExitedWithCode(0), "RunOneGameCenterCallback.*OnApplicationQuit.*CleanupEngine.*CleanupMono.*DeletePersistentManager");
    HostPlayerLoopStep();
    EXPECT_EQ(1, fake.Count("RunOneGameCenterCallback"));
}

TEST_F(PlayerHostTest, TargetFrameRateAndPacing)
{
    EXPECT_EQ(-1, GetTargetFrameRate());
    struct HostCase { int rate; int host; };
    // Positive rates are capped at 60, so 61 gives 60, while zero and negative rates give 30.
    const HostCase hostCases[] = { { -1, 30 }, { 0, 30 }, { -7, 30 }, { 1, 1 }, { 45, 45 }, { 60, 60 }, { 61, 60 }, { 5000, 60 } };
    g_DisplayLinkUpdates = 0;
    SetHostDisplayLinkCallback(&CountDisplayLinkUpdate);
    for (const HostCase& c : hostCases)
    {
        SetTargetFrameRate(c.rate);
        EXPECT_EQ(c.rate, GetTargetFrameRate());
        EXPECT_EQ(c.host, HostTargetFrameRate()) << c.rate;
    }
    // One update for each of the eight rates. The first, -1, equals the rate already in force, so
    // the callback runs even when nothing changes.
    EXPECT_EQ(8, g_DisplayLinkUpdates);

    struct PacingCase { int rate; bool quality; int vSync; int refresh; int limit; };
    // With quality settings and a vSync count above 0, the limit is the refresh rate divided by
    // that count, whatever the target rate: 120 / 2 = 60. A refresh rate of 0 or below is taken as
    // 60, so -5 with count 2 gives 30. 1 / 3 comes to 0 in whole numbers and ends at 1000.
    // Otherwise the target rate applies, with 1000 for zero, negative or larger values.
    const PacingCase pacingCases[] = {
        { -1, false, 0, 0, 1000 }, { 5000, false, 0, 0, 1000 }, { 45, false, 0, 0, 45 }, { 0, false, 0, 0, 1000 },
        { -1, true, 2, 0, 30 }, { -1, true, 1, 60, 60 }, { -1, true, 2, 120, 60 }, { 30, true, 0, 60, 30 },
        { 45, true, 2, -5, 30 }, { -1, true, 3, 1, 1000 }, { 45, false, 2, 60, 45 },
    };
    for (const PacingCase& c : pacingCases)
    {
        SetTargetFrameRate(c.rate);
        fake.qualitySettings = c.quality;
        fake.vSyncCount = c.vSync;
        fake.refreshRate = c.refresh;
        EXPECT_EQ(c.limit, FramePacingLimit()) << c.rate << " " << c.vSync << " " << c.refresh;
    }
}

TEST_F(PlayerHostTest, InterfaceOrientationMapping)
{
    struct Case { int interface; int orientation; int bit; };
    // Orientations 1 to 4 map to themselves and to the bits 1, 2, 4 and 8, so 3 gives 1 << 2 = 4.
    // Other values fall back to orientation 1.
    const Case cases[] = { { 1, 1, 1 }, { 2, 2, 2 }, { 3, 3, 4 }, { 4, 4, 8 }, { 0, 1, 1 }, { 7, 1, 1 }, { -3, 1, 1 } };
    for (const Case& c : cases)
    {
        // Starts at a value that no case expects, so a bit left unwritten is noticed.
        int bit = -1;
        EXPECT_EQ(c.orientation, HostMapInterfaceOrientation(c.interface, &bit)) << c.interface;
        EXPECT_EQ(c.bit, bit) << c.interface;
    }
    EXPECT_EQ(1, HostMapInterfaceOrientation(5, nullptr));
    HostSetOrientation(3);
    EXPECT_EQ(3, fake.screen.GetScreenOrientation());
}

TEST_F(PlayerHostTest, AntiAliasingSamplesAfterTheFirstLevel)
{
    fake.qualitySettings = true;
    fake.antiAliasing = 8;
    // No samples are used until the first level is loaded, even with the setting at 8.
    EXPECT_EQ(0, HostAntiAliasingSamples(0));
    EXPECT_FALSE(HostIsFirstLevelLoaded());
    HostLoadFirstLevel();
    EXPECT_EQ((std::vector<std::string>{ "PlayerLoadFirstLevel", "ClearFrameStats" }), Calls());
    EXPECT_TRUE(HostIsFirstLevelLoaded());
    struct Case { int samples; int result; };
    // After loading, 8 is reduced to 4 and a negative setting becomes 0.
    const Case cases[] = { { 8, 4 }, { -1, 0 }, { 2, 2 }, { 4, 4 }, { 0, 0 } };
    for (const Case& c : cases)
    {
        fake.antiAliasing = c.samples;
        EXPECT_EQ(c.result, HostAntiAliasingSamples(0)) << c.samples;
    }
    fake.qualitySettings = false;
    // Without quality settings the argument itself comes back.
    EXPECT_EQ(2, HostAntiAliasingSamples(2));
}

TEST_F(PlayerHostTest, SmallHostFunctions)
{
    HostSetAudioSessionActive(true);
    HostSetAudioSessionActive(false);
    HostFinishRendering();
    HostAccelerometerSample(0.5f, -1.0f, 0.25f, 12.5);
    EXPECT_EQ((std::vector<std::string>{ "ReloadFMOD", "CloseFMOD", "FinishRendering", "Accelerometer:0.5:-1:0.25:12.5" }), Calls());
    EXPECT_TRUE(HostIsGLESAPISupported(1));
    EXPECT_FALSE(HostIsGLESAPISupported(2));
    EXPECT_EQ(1.0f, HostGetScreenScale());
    HostSetScreenScale(2.0f);
    EXPECT_EQ(2.0f, HostGetScreenScale());
    HostSetProcessArguments(0, nullptr);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(PlayerHostTest, InitializePlayerRunsStartUpInOrder)
{
    fake.defaultOrientation = 2;
    HostInitializePlayer("/app/Velta.app");
    // The data and assembly paths are derived from the application path. Orientation flags are set
    // before the device is created, and input is reset last.
    std::vector<std::string> expected = {
        "InitializeMonoRuntime:/app/Velta.app/Data/Managed:/app/Velta.app/Data/Managed",
        "PlayerInitEngineNoGraphics:/app/Velta.app/Data:/app/Velta.app",
        "SetIsOrientationEnabled:1:1", "SetIsOrientationEnabled:2:0", "SetIsOrientationEnabled:8:1", "SetIsOrientationEnabled:4:1",
        "RequestOrientation:4", "InitializeGfxDevice", "PlayerInitEngineGraphics", "InputReset",
    };
    EXPECT_EQ(expected, Calls());
    EXPECT_TRUE(HostIsOrientationAllowed(8));
    EXPECT_FALSE(HostIsOrientationAllowed(2));
    EXPECT_EQ(4, HostGetRequestedOrientation());

    struct Case { int setting; int requested; };
    // Each setting from 0 to 4 has its own requested orientation, for example 2 gives 4; settings
    // outside that range request 0.
    const Case cases[] = { { 0, 1 }, { 1, 2 }, { 2, 4 }, { 3, 3 }, { 4, 5 }, { 9, 0 }, { -1, 0 } };
    for (const Case& c : cases)
    {
        fake.defaultOrientation = c.setting;
        HostInitializePlayer("/b");
        EXPECT_EQ(c.requested, HostGetRequestedOrientation()) << c.setting;
    }
}

TEST_F(PlayerHostTest, StartUpFailuresEndTheProcessWithTheirLine)
{
    // The member pointer picks which start-up answer a case turns off; the cases follow the order
    // in which start-up reaches those steps.
    struct Case { bool RecordingSubsystems::*answer; const char* line; };
    const Case cases[] = {
        { &RecordingSubsystems::monoStarts, "   mono intialization failed\n" },
        { &RecordingSubsystems::engineStarts, "   engine intialization failed\n" },
        { &RecordingSubsystems::gfxDeviceCreated, "   gfx device intialization failed\n" },
        { &RecordingSubsystems::graphicsStarts, "   gfx intialization failed\n" },
    };
    for (const Case& c : cases)
    {
        fake.*c.answer = false;
        // The sink is replaced in the child only. The pattern is anchored at both ends, so the
        // failure line must be all that is written.
        EXPECT_EXIT(
            {
                SetConsoleSink(&ConsoleToStandardError);
                HostInitializePlayer("/b");
            },
            ::testing::ExitedWithCode(1), std::string("^") + c.line + "$");
        // Restored so that the next case gets past this step and fails at its own.
        fake.*c.answer = true;
    }
}
