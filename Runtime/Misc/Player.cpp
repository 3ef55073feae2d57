#include "Runtime/Misc/Player.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "PlatformDependent/iPhonePlayer/ScriptMessageQueue.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/ParticleSystem.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/EngineStartup.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/SettingsManagers.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
    int g_PauseState = kPlayerRunning;
    int g_TargetFrameRate = -1;
    bool g_InsidePlayerLoop = false;
    bool g_FirstFramePending = true;
    bool g_RenderingCameras = false;
    uint32_t g_PlayerFrameCount = 0;
    HostDisplayLinkCallback g_DisplayLinkCallback = nullptr;

    bool g_FirstLevelLoaded = false;
    float g_ScreenScale = 1.0f;

    // The update lists exist from engine start-up on, the delayed-call manager once the global
    // managers are loaded; before that a step has nothing to run.
    void UpdateBehaviours(BaseBehaviourManager* manager)
    {
        if (manager != nullptr)
            manager->Update();
    }
    void RunDelayedCalls(int passMask)
    {
        if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
            manager->Update(passMask);
    }

    void RenderCamerasAndGUI()
    {
        g_RenderingCameras = true;
        RenderManagerInterface& renderManager = GetRenderManagerInterface();
        renderManager.RenderOffscreenCameras();
        renderManager.RenderCameras();
        GetGUIManagerInterface().Repaint();
        GetGfxDeviceInterface().ExecuteDeferredReadPixels();
        g_RenderingCameras = false;
    }
}

uint32_t PlayerFrameCount() { return g_PlayerFrameCount; }
bool IsRenderingCameras() { return g_RenderingCameras; }

bool PlayerLoop(bool batchMode, bool performRendering, PlayerLoopHook* hook)
{
    if (g_InsidePlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return true;
    }
    g_InsidePlayerLoop = true;

    GfxDeviceInterface& device = GetGfxDeviceInterface();
    InputManagerInterface& input = GetInputManagerInterface();
    ScreenManagerInterface& screen = GetScreenManagerInterface();
    GameObjectUtilityInterface& world = GetGameObjectUtilityInterface();
    PhysicsManagerInterface& physics = GetPhysicsManagerInterface();
    AudioManagerInterface& audio = GetAudioManagerInterface();
    AnimationManagerInterface& animation = GetAnimationManagerInterface();
    // Engine start-up creates the time manager; without one there are no clocks to advance.
    TimeManager* time = GetTimeManagerPtr();

    if (!batchMode)
    {
        float x, y;
        input.GetMousePosition(x, y);
        bool inside = x >= 0.0f && x <= (float)screen.GetWidth() && y >= 0.0f && y <= (float)screen.GetHeight();
        screen.SetCursorInsideWindow(inside);
    }

    // From the second loop on, the previous loop's frame is shown now.
    if (!g_FirstFramePending)
    {
        if (!batchMode)
            device.PresentFrame();
        device.BeginFrameStats();
    }
    device.BeginFrame();

    if (time != nullptr)
    {
        time->WaitForTargetFrameRate(FramePacingLimit());
        time->Update();
    }

    PreloadManagerInterface& loading = GetPreloadManagerInterface();
    loading.UpdateStreamDownloads();
    loading.UpdatePreloading();
    GetRenderManagerInterface().UpdateVisibilityStates();
    device.GarbageCollectRenderBuffers();
    GetGUIManagerInterface().AgeTextMeshCache();

    if (world.IsWorldPlaying())
        input.UpdateAxes();

    RunDelayedCalls(kDelayedCallStartupFrame);

    if (time != nullptr && std::fabs(time->GetTimeScale()) < 1e-6f)
        physics.SimulateZeroStep();

    bool firstFixedStep = true;
    while (time != nullptr && time->StepFixedTime())
    {
        // Steps due while the world is not playing are consumed all the same.
        if (!world.IsWorldPlaying())
            continue;
        if (firstFixedStep)
        {
            physics.ResetInterpolatedTransforms();
            firstFixedStep = false;
        }
        audio.FixedUpdate();
        UpdateBehaviours(GetFixedBehaviourManagerPtr());
        animation.Update();
        physics.Simulate();
        RunDelayedCalls(kDelayedCallFixedStep);
    }

    if (world.IsWorldPlaying())
        physics.InterpolateRigidbodies();

    bool textFieldInputBefore = input.GetTextFieldInput();
    GetGUIManagerInterface().ProcessInputEvents();
    GetNavMeshAgentInterface().UpdateAll();

    UpdateBehaviours(GetBehaviourManagerPtr());
    RunDelayedCalls(kDelayedCallDynamicFrame);

    if (world.IsWorldPlaying())
    {
        animation.Update();
        physics.UpdateCharacterControllers();
        NetworkManagerInterface& network = GetNetworkManagerInterface();
        network.NetworkUpdate();
        network.MasterServerUpdate();
    }

    float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (deltaTime >= 1e-4f)
        GetParticleSystemInterface().UpdateAll(deltaTime);

    UpdateBehaviours(GetLateBehaviourManagerPtr());
    RunDelayedCalls(kDelayedCallDynamicFrame);

    audio.Update();
    GetParticleSystemInterface().UpdateAllEmitters();

    if (performRendering && world.IsWorldPlaying() && device.IsValidState())
        physics.UpdateCloth();

    RendererInterface& renderers = GetRendererInterface();
    renderers.UpdateAllRenderers();
    if (hook != nullptr)
        hook->Run();

    if (performRendering && device.IsValidState())
        renderers.UpdateAllSkinnedMeshes();

    GetScriptMessageQueueInterface().DispatchQueuedScriptMessages();

    UpdateBehaviours(GetUpdateManagerPtr());
    if (hook != nullptr)
        hook->Run();

    if (performRendering && device.IsValidState())
        device.UpdateAllVideoTextures();

    if (!batchMode && performRendering)
    {
        if (device.IsValidState())
        {
            RenderCamerasAndGUI();
            RunDelayedCalls(kDelayedCallEndOfFrame);
            GetRenderManagerInterface().RunEndOfFrameCallbacks();
        }
        else
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
    }
    else if (batchMode && performRendering)
        RunDelayedCalls(kDelayedCallEndOfFrame);

    device.EndFrame();

    // The first loop shows its own frame at once and renders a second image for the next loop
    // to present.
    if (g_FirstFramePending)
    {
        device.PresentFrame();
        device.BeginFrame();
        if (device.IsValidState())
            RenderCamerasAndGUI();
        device.EndFrame();
        g_FirstFramePending = false;
    }

    screen.Update();
    input.NewInputFrame();
    g_PlayerFrameCount++;

    if (input.GetTextFieldInput() && !textFieldInputBefore)
        input.ResetInput();

    GetMemoryManager().FrameMaintenance();
    GetGameCenterInterface().RunOneGameCenterCallback();

    g_InsidePlayerLoop = false;
    return true;
}

// --- Pause and quit -------------------------------------------------------------------------------

int GetPlayerPauseState() { return g_PauseState; }

void ChangePlayerPauseState(int newState)
{
    if (newState == g_PauseState)
        return;
    if (!GetSettingsManagersInterface().IsBuildSettingsLoaded())
        return;

    GetAudioManagerInterface().SetPause(newState != kPlayerRunning);
    if (TimeManager* time = GetTimeManagerPtr())
        time->FlagResetAfterPause();

    GameObjectUtilityInterface& world = GetGameObjectUtilityInterface();
    if (newState == kPlayerPaused)
    {
        ScreenManagerInterface& screen = GetScreenManagerInterface();
        screen.SetCursorInsideWindow(false);
        screen.SetAllowCursorLock(false);
        g_PauseState = kPlayerPaused;
        world.SendMessageToAllActiveGameObjects("OnApplicationPause", kPlayerMessageBoolParameter, 1);
    }
    else if (newState == kPlayerRunning)
    {
        GetTouchInputInterface().InputOnResume();
        g_PauseState = kPlayerRunning;
        world.SendMessageToAllActiveGameObjects("OnApplicationPause", kPlayerMessageBoolParameter, 0);
    }
}

bool SendApplicationQuit(bool forced)
{
    SettingsManagersInterface& settings = GetSettingsManagersInterface();
    if (!settings.IsPlayerSettingsLoaded())
        return true;

    InputManagerInterface& input = GetInputManagerInterface();
    input.SetQuitRequested(true);
    GetGameObjectUtilityInterface().SendMessageToAllActiveGameObjects("OnApplicationQuit", kPlayerMessageNoParameter, 0);
    if (!forced && !input.GetQuitRequested())
        return false;

    GetGfxDeviceInterface().StopAllVideoTextures();
    NetworkManagerInterface& network = GetNetworkManagerInterface();
    network.NetworkDisconnect();
    network.MasterServerDisconnect();
    ScreenManagerInterface& screen = GetScreenManagerInterface();
    screen.SetShowCursor(true);
    screen.SetCursorInsideWindow(false);
    screen.SetLockCursor(false);
    screen.SetAllowCursorLock(false);
    GetPreloadManagerInterface().HaltPreloadManager();
    return true;
}

bool ShutdownPlayer(bool unloadEverything, bool forced)
{
    g_PauseState = kPlayerPaused;
    if (!SendApplicationQuit(forced))
    {
        g_PauseState = kPlayerRunning;
        return false;
    }

    PreloadManagerInterface& loading = GetPreloadManagerInterface();
    loading.DeletePreloadManager();
    GetPlayerPrefsInterface().Sync();

    if (unloadEverything)
    {
        EngineStartupInterface& startup = GetEngineStartupInterface();
        startup.CleanupEngine();
        startup.CleanupMono();
    }
    GetTouchInputInterface().InputShutdown();
    loading.DeletePersistentManager();
    return true;
}

// --- Frame rate -----------------------------------------------------------------------------------

int GetTargetFrameRate() { return g_TargetFrameRate; }

void SetTargetFrameRate(int rate)
{
    g_TargetFrameRate = rate;
    if (g_DisplayLinkCallback != nullptr)
        g_DisplayLinkCallback();
}

void SetHostDisplayLinkCallback(HostDisplayLinkCallback callback) { g_DisplayLinkCallback = callback; }

int FramePacingLimit()
{
    int limit = g_TargetFrameRate;
    int vSyncCount = 0;
    if (GetSettingsManagersInterface().GetCurrentVSyncCount(vSyncCount) && vSyncCount > 0)
    {
        int refreshRate = GetScreenManagerInterface().GetCurrentRefreshRate();
        if (refreshRate <= 0)
            refreshRate = 60;
        limit = refreshRate / vSyncCount;
    }
    if (limit < 1)
        return 1000;
    return limit > 1000 ? 1000 : limit;
}

bool GetRunInBackground() { return GetSettingsManagersInterface().GetRunInBackground(); }

void SetRunInBackground(bool run)
{
    SettingsManagersInterface& settings = GetSettingsManagersInterface();
    if (settings.GetRunInBackground() == run)
        return;
    settings.SetRunInBackground(run);
    if (run)
        ChangePlayerPauseState(kPlayerRunning);
}

void ResetPlayerStateForTests()
{
    g_PauseState = kPlayerRunning;
    g_TargetFrameRate = -1;
    g_InsidePlayerLoop = false;
    g_FirstFramePending = true;
    g_RenderingCameras = false;
    g_PlayerFrameCount = 0;
    g_DisplayLinkCallback = nullptr;
    g_FirstLevelLoaded = false;
    g_ScreenScale = 1.0f;
}

// --- Host-to-engine functions ---------------------------------------------------------------------

void HostSetProcessArguments(int argc, char** argv) {}

void HostInitializePlayer(const char* bundlePath)
{
    std::string bundle = bundlePath != nullptr ? bundlePath : "";
    std::string dataFolder = AppendPathName(bundle, "Data");
    std::string managedFolder = AppendPathName(dataFolder, "Managed");
    EngineStartupInterface& startup = GetEngineStartupInterface();

    std::vector<std::string> searchFolders(1, managedFolder);
    if (!startup.InitializeMonoRuntime(searchFolders, managedFolder))
    {
        PrintConsole("   mono intialization failed\n");
        std::exit(1);
    }
    if (!startup.PlayerInitEngineNoGraphics(dataFolder, bundle))
    {
        PrintConsole("   engine intialization failed\n");
        std::exit(1);
    }

    SettingsManagersInterface& settings = GetSettingsManagersInterface();
    ScreenManagerInterface& screen = GetScreenManagerInterface();
    screen.SetIsOrientationEnabled(1, settings.GetAllowedAutorotateToPortrait());
    screen.SetIsOrientationEnabled(2, settings.GetAllowedAutorotateToPortraitUpsideDown());
    screen.SetIsOrientationEnabled(8, settings.GetAllowedAutorotateToLandscapeRight());
    screen.SetIsOrientationEnabled(4, settings.GetAllowedAutorotateToLandscapeLeft());

    // The player setting numbers orientations its own way.
    int requested;
    switch (settings.GetDefaultScreenOrientation())
    {
        case 0: requested = 1; break;
        case 1: requested = 2; break;
        case 2: requested = 4; break;
        case 3: requested = 3; break;
        case 4: requested = 5; break;
        default: requested = 0; break;
    }
    screen.RequestOrientation(requested);

    if (!GetGfxDeviceInterface().InitializeGfxDevice())
    {
        PrintConsole("   gfx device intialization failed\n");
        std::exit(1);
    }
    if (!startup.PlayerInitEngineGraphics())
    {
        PrintConsole("   gfx intialization failed\n");
        std::exit(1);
    }
    GetTouchInputInterface().InputReset();
}

void HostLoadFirstLevel()
{
    GetEngineStartupInterface().PlayerLoadFirstLevel();
    GetGfxDeviceInterface().ClearFrameStats();
    g_FirstLevelLoaded = true;
}

bool HostIsFirstLevelLoaded() { return g_FirstLevelLoaded; }

void HostProcessInput()
{
    if (g_PauseState != kPlayerRunning)
        return;
    GetTouchInputInterface().AgeTouches();
}

void HostPlayerLoopStep()
{
    if (g_PauseState != kPlayerRunning)
        return;
    PlayerLoop(false, true, nullptr);
    if (GetInputManagerInterface().GetQuitRequested())
    {
        HostCleanup();
        std::exit(0);
    }
}

void HostSetPaused(bool paused)
{
    ChangePlayerPauseState(paused ? kPlayerPaused : kPlayerRunning);
    GetPlayerPrefsInterface().Sync();
}

void HostCleanup() { ShutdownPlayer(true, true); }

void HostSetAudioSessionActive(bool active)
{
    if (active)
        GetAudioManagerInterface().ReloadFMOD();
    else
        GetAudioManagerInterface().CloseFMOD();
}

int HostTargetFrameRate()
{
    int rate = g_TargetFrameRate;
    if (rate < 1)
        return 30;
    return rate > 60 ? 60 : rate;
}

void HostFinishRendering() { GetGfxDeviceInterface().FinishRendering(); }

void HostAccelerometerSample(float x, float y, float z, double timestamp)
{
    GetTouchInputInterface().AddAccelerometerSample(x, y, z, timestamp);
}

int HostMapInterfaceOrientation(int interfaceOrientation, int* maskBit)
{
    int orientation;
    int bit;
    switch (interfaceOrientation)
    {
        case 2: orientation = 2; bit = 2; break;
        case 3: orientation = 3; bit = 4; break;
        case 4: orientation = 4; bit = 8; break;
        default: orientation = 1; bit = 1; break;
    }
    if (maskBit != nullptr)
        *maskBit = bit;
    return orientation;
}

int HostGetRequestedOrientation() { return GetScreenManagerInterface().GetRequestedOrientation(); }
void HostSetOrientation(int orientation) { GetScreenManagerInterface().SetScreenOrientation(orientation); }
bool HostIsOrientationAllowed(int maskBit) { return GetScreenManagerInterface().IsOrientationEnabled(maskBit); }
int HostAccelerometerFrequency() { return GetSettingsManagersInterface().GetAccelerometerFrequency(); }
int HostActivityIndicatorStyle() { return GetSettingsManagersInterface().GetActivityIndicatorStyle(); }
bool HostUseOSAutorotation() { return GetSettingsManagersInterface().GetUseOSAutorotation(); }
bool HostUse32BitDisplayBuffer() { return GetSettingsManagersInterface().GetUse32BitDisplayBuffer(); }
int HostTargetResolution() { return GetSettingsManagersInterface().GetTargetResolution(); }

int HostAntiAliasingSamples(int defaultSamples)
{
    if (!g_FirstLevelLoaded)
        return defaultSamples;
    int samples = 0;
    if (!GetSettingsManagersInterface().GetCurrentAntiAliasing(samples))
        return defaultSamples;
    return samples < 0 ? 0 : (samples > 4 ? 4 : samples);
}

bool HostIsGLESAPISupported(int apiVersion) { return apiVersion == 1; }
void HostSetScreenScale(float scale) { g_ScreenScale = scale; }
float HostGetScreenScale() { return g_ScreenScale; }
