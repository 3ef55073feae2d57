// The player loop, pause and quit, and frame pacing. One loop is a fixed list of phases; each
// phase talks to the subsystems through the interfaces the loop fetched once at its start, while
// the update lists and the delayed-call manager are looked up each time, since loading can create
// them during the frame. The player's own state is one structure, reset by assignment.
#include "Runtime/Misc/Player.h"

#include <chrono>
#include <cmath>

#include "Runtime/Platform/GameCenter.h"
#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/ScriptMessageQueue.h"
#include "Runtime/Platform/iPhoneInput.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Camera/CameraRenderTimes.h"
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

namespace
{
// Shared by the loop, the pause and quit functions and the frame pacing. The initial values below
// are the state of process start, and ResetPlayerStateForTests relies on that when it assigns a
// fresh structure.
struct PlayerState
{
    int pauseState = kPlayerRunning;
    // Values below 1 mean no limit of its own: FramePacingLimit turns them into 1000.
    int targetFrameRate = -1;
    bool insidePlayerLoop = false;
    // Stays true until PresentFirstFrame has run; while it is set, BeginFrame has no earlier image
    // to show and skips the present.
    bool firstFramePending = true;
    bool renderingCameras = false;
    uint32_t frameCount = 0;
    HostDisplayLinkCallback displayLinkCallback = nullptr;
};
PlayerState g_Player;

// Below this absolute time scale the frame runs the zero-length physics step.
const float kZeroTimeScale = 1e-6f;
// Particle systems skip frames shorter than this.
const float kMinParticleDeltaTime = 1e-4f;

// The subsystem totals of the bench report, kept only while step timing is on. A sample taken
// inside another (a widget behaviour inside the scripts' update) counts for itself alone: its
// time is taken back from the sample around it, so the shares add up to the timed time.
struct SubsystemTiming
{
    bool on = false;
    uint64_t nanoseconds[kLoopSubsystemCount] = {};
    // Index of the innermost running sample, -1 when none runs.
    int current = -1;
};
SubsystemTiming g_SubsystemTiming;
}

PlayerLoopSubsystemSample::PlayerLoopSubsystemSample(int subsystem) : m_Subsystem(subsystem)
{
    // An index outside the totals array is turned away here, so the destructor can use m_Subsystem
    // without checking it again.
    if (!g_SubsystemTiming.on || subsystem < 0 || subsystem >= kLoopSubsystemCount)
        return;
    m_Timed = true;
    // Remembering the enclosing sample makes a chain through the stack objects. It holds only if
    // samples end in the reverse order of their start, which block scope gives.
    m_Outer = g_SubsystemTiming.current;
    g_SubsystemTiming.current = subsystem;
    m_Start = std::chrono::steady_clock::now();
}

// Books the elapsed time to its own subsystem and takes it off the enclosing one. Example: a
// script sample of 100 ns holds a physics sample of 30 ns. Physics gains 30 and scripts drops by
// 30, perhaps wrapping below zero; when the script sample ends it adds 100, and scripts has gained
// 70.
PlayerLoopSubsystemSample::~PlayerLoopSubsystemSample()
{
    // Timing switched off (or reset) meanwhile: the totals are not this sample's any more.
    if (!m_Timed || !g_SubsystemTiming.on)
        return;
    const uint64_t spent =
        (uint64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_Start).count();
    g_SubsystemTiming.nanoseconds[m_Subsystem] += spent;
    // Unsigned: the outer sample adds its whole time when it ends, which leaves its own share.
    if (m_Outer >= 0)
        g_SubsystemTiming.nanoseconds[m_Outer] -= spent;
    g_SubsystemTiming.current = m_Outer;
}

bool IsPlayerLoopSubsystemTimingOn() { return g_SubsystemTiming.on; }

namespace
{
typedef PlayerLoopSubsystemSample SubsystemTime;

// The subsystems one loop talks to, fetched once per loop.
struct LoopContext
{
    // PlayerLoop fills this structure by position, so the order of the fields down to
    // textFieldInputBefore must match its initializer list.
    bool batchMode;
    bool performRendering;
    PlayerLoopHook* hook;
    GfxDeviceInterface& device;
    InputManagerInterface& input;
    ScreenManagerInterface& screen;
    GameObjectUtilityInterface& world;
    PhysicsManagerInterface& physics;
    AudioManagerInterface& audio;
    AnimationManagerInterface& animation;
    RenderManagerInterface& renderManager;
    GUIManagerInterface& gui;
    ParticleSystemInterface& particles;
    RendererInterface& renderers;
    NetworkManagerInterface& network;
    // These references are bound for the whole loop: an implementation installed halfway through
    // is picked up by the next loop, and the old one must live until this loop ends.
    PreloadManagerInterface& loading;
    // Engine start-up creates the time manager; without one there are no clocks to advance.
    TimeManager* time;
    // Written at the start of RunUpdate and compared in EndFrame, to notice a text field that took
    // the input during this frame.
    bool textFieldInputBefore;

    // Asks the world each time instead of keeping the answer, so a change made by a script counts
    // from the next check in the same frame.
    bool Playing() const { return world.IsWorldPlaying(); }
    void RunHook() const
    {
        if (hook != nullptr)
            hook->Run();
    }
};

// The update lists exist from engine start-up on, the delayed-call manager once the global
// managers are loaded; before that a step has nothing to run.
void UpdateBehaviours(BaseBehaviourManager* manager)
{
    if (manager != nullptr)
        manager->Update();
}
// The mask picks the kind of delayed call to run; the phases below pass the kind that belongs to
// their place in the frame.
void RunDelayedCalls(int passMask)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->Update(passMask);
}

// Used for the normal frame and again for the extra image of the first loop. Offscreen cameras go
// first, so their images are drawn before the other cameras run, and the GUI is painted over the
// result.
void RenderCamerasAndGUI(LoopContext& loop)
{
    g_Player.renderingCameras = true;
    loop.renderManager.RenderOffscreenCameras();
    loop.renderManager.RenderCameras();
    if (IsCameraRenderTimingOn())
    {
        // Timed beside the cameras for the bench report, its drawing finished like theirs.
        const auto start = std::chrono::steady_clock::now();
        loop.gui.Repaint();
        loop.device.FinishRendering();
        AddCameraRenderTime("immediate-mode GUI",
                            (uint64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count(), 0);
    }
    else
        loop.gui.Repaint();
    // Pixel reads put off until now run after cameras and GUI have drawn, and before the flag is
    // cleared, so IsRenderingCameras still answers true during them.
    loop.device.ExecuteDeferredReadPixels();
    g_Player.renderingCameras = false;
}

void UpdateCursorInsideWindow(LoopContext& loop)
{
    if (loop.batchMode)
        return;
    float x, y;
    loop.input.GetMousePosition(x, y);
    // Both edges count as inside: with a width of 800, x = 0 and x = 800 pass while x = 800.5 does
    // not.
    bool inside = x >= 0.0f && x <= (float)loop.screen.GetWidth() && y >= 0.0f && y <= (float)loop.screen.GetHeight();
    loop.screen.SetCursorInsideWindow(inside);
}

// From the second loop on, the previous loop's frame is shown now.
void BeginFrame(LoopContext& loop)
{
    if (!g_Player.firstFramePending)
    {
        // The present waits for the driver to finish drawing the frame when timed: rendering.
        if (!loop.batchMode)
        {
            SubsystemTime rendering(kLoopSubsystemRendering);
            loop.device.PresentFrame();
        }
        loop.device.BeginFrameStats();
    }
    // Opened in the first loop and in batch mode too; RenderFrame closes it with EndFrame on each
    // path.
    loop.device.BeginFrame();
}

void UpdateTime(LoopContext& loop)
{
    if (loop.time == nullptr)
        return;
    // The wait comes before the update, so the clocks are advanced when the frame really starts
    // and not ahead of the pause.
    loop.time->WaitForTargetFrameRate(FramePacingLimit());
    loop.time->Update();
}

// Runs ahead of the script phases, so objects and managers that loading brings in here can already
// take part in this frame's updates.
void UpdateLoadingAndCaches(LoopContext& loop)
{
    loop.loading.UpdateStreamDownloads();
    loop.loading.UpdatePreloading();
    loop.renderManager.UpdateVisibilityStates();
    loop.device.GarbageCollectRenderBuffers();
    loop.gui.AgeTextMeshCache();
}

void UpdateAxesAndStartupCalls(LoopContext& loop)
{
    if (loop.Playing())
        loop.input.UpdateAxes();
    // Not tied to the world playing, unlike the axes above.
    RunDelayedCalls(kDelayedCallStartupFrame);
}

// Catches up on the fixed steps that are due. With three due in a playing world, the order is one
// transform reset, three rounds of audio, scripts, animation, physics and delayed calls, then one
// interpolation. With none due, only the interpolation runs.
void RunFixedSteps(LoopContext& loop)
{
    // The absolute value lets a negative scale count by its size: 0 gets the zero-length step, 0.5
    // and -0.5 do not. This happens whether or not the world is playing.
    if (loop.time != nullptr && std::fabs(loop.time->GetTimeScale()) < kZeroTimeScale)
    {
        SubsystemTime physics(kLoopSubsystemPhysics);
        loop.physics.SimulateZeroStep();
    }

    bool firstFixedStep = true;
    // StepFixedTime both tests and consumes a step, so it must be called once per round; the loop
    // ends when it reports none left.
    while (loop.time != nullptr && loop.time->StepFixedTime())
    {
        // Steps due while the world is not playing are consumed all the same.
        if (!loop.Playing())
            continue;
        // Done before the first step that is really run, not before the loop, so a frame without
        // such a step leaves the transforms alone.
        if (firstFixedStep)
        {
            SubsystemTime physics(kLoopSubsystemPhysics);
            loop.physics.ResetInterpolatedTransforms();
            firstFixedStep = false;
        }
        {
            SubsystemTime audio(kLoopSubsystemAudio);
            loop.audio.FixedUpdate();
        }
        {
            SubsystemTime scripts(kLoopSubsystemScripts);
            // The fixed script updates precede Simulate, so what they change on bodies is in place
            // for the same step.
            UpdateBehaviours(GetFixedBehaviourManagerPtr());
        }
        {
            SubsystemTime animation(kLoopSubsystemAnimation);
            loop.animation.Update();
        }
        {
            SubsystemTime physics(kLoopSubsystemPhysics);
            loop.physics.Simulate();
        }
        SubsystemTime scripts(kLoopSubsystemScripts);
        RunDelayedCalls(kDelayedCallFixedStep);
    }

    if (loop.Playing())
    {
        SubsystemTime physics(kLoopSubsystemPhysics);
        loop.physics.InterpolateRigidbodies();
    }
}

void RunUpdate(LoopContext& loop)
{
    // Read before the GUI handles its events, because those events and the scripts after them can
    // turn text input on.
    loop.textFieldInputBefore = loop.input.GetTextFieldInput();
    loop.gui.ProcessInputEvents();
    NavMeshAgent::UpdateAll();

    {
        // Neither the script updates nor the delayed calls here depend on the world playing; the
        // animation, character controller and network calls further down do.
        SubsystemTime scripts(kLoopSubsystemScripts);
        UpdateBehaviours(GetBehaviourManagerPtr());
        RunDelayedCalls(kDelayedCallDynamicFrame);
    }

    if (loop.Playing())
    {
        {
            SubsystemTime animation(kLoopSubsystemAnimation);
            loop.animation.Update();
        }
        {
            SubsystemTime physics(kLoopSubsystemPhysics);
            loop.physics.UpdateCharacterControllers();
        }
        loop.network.NetworkUpdate();
        loop.network.MasterServerUpdate();
    }

    // Without a time manager the frame has no length, which also keeps the particle systems still.
    float deltaTime = loop.time != nullptr ? loop.time->GetDeltaTime() : 0.0f;
    if (deltaTime >= kMinParticleDeltaTime)
    {
        SubsystemTime particles(kLoopSubsystemParticles);
        loop.particles.UpdateAll(deltaTime);
    }

    // The late updates come after animation, character controllers and particles, so late scripts
    // see this frame's results of all three.
    SubsystemTime scripts(kLoopSubsystemScripts);
    UpdateBehaviours(GetLateBehaviourManagerPtr());
    // Same mask as the pass after the ordinary update: this kind of delayed call gets two passes
    // per frame.
    RunDelayedCalls(kDelayedCallDynamicFrame);
}

void UpdateRenderingData(LoopContext& loop)
{
    {
        SubsystemTime audio(kLoopSubsystemAudio);
        loop.audio.Update();
    }
    {
        SubsystemTime particles(kLoopSubsystemParticles);
        loop.particles.UpdateAllEmitters();
    }

    // The device state is asked again before each step that needs it, since the hook and the
    // scripts run in between.
    if (loop.performRendering && loop.Playing() && loop.device.IsValidState())
    {
        SubsystemTime physics(kLoopSubsystemPhysics);
        loop.physics.UpdateCloth();
    }

    {
        // Not tied to performRendering, unlike the skinned meshes below.
        SubsystemTime rendering(kLoopSubsystemRendering);
        loop.renderers.UpdateAllRenderers();
    }
    // First of two hook runs per loop; the second follows the script messages and component
    // updates, so a hook must bear being run twice a frame.
    loop.RunHook();

    if (loop.performRendering && loop.device.IsValidState())
    {
        SubsystemTime rendering(kLoopSubsystemRendering);
        loop.renderers.UpdateAllSkinnedMeshes();
    }

    {
        SubsystemTime scripts(kLoopSubsystemScripts);
        // Queued messages are delivered before the component updates, which therefore see their
        // effects in the same frame.
        GetScriptMessageQueueInterface().DispatchQueuedScriptMessages();
        UpdateBehaviours(GetUpdateManagerPtr());
    }
    loop.RunHook();

    if (loop.performRendering && loop.device.IsValidState())
        loop.device.UpdateAllVideoTextures();
}

void RenderFrame(LoopContext& loop)
{
    // Batch mode draws nothing but still runs the end-of-frame delayed calls when performRendering
    // is set. With performRendering false they are not run, in batch mode or out of it.
    if (!loop.batchMode && loop.performRendering)
    {
        if (loop.device.IsValidState())
        {
            RenderCamerasAndGUI(loop);
            RunDelayedCalls(kDelayedCallEndOfFrame);
            loop.renderManager.RunEndOfFrameCallbacks();
        }
        else
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
    }
    else if (loop.batchMode && loop.performRendering)
        RunDelayedCalls(kDelayedCallEndOfFrame);

    loop.device.EndFrame();
}

// The first loop shows its own frame at once and renders a second image for the next loop
// to present.
void PresentFirstFrame(LoopContext& loop)
{
    if (!g_Player.firstFramePending)
        return;
    // The order matters: RenderFrame has closed the first frame, so it can be shown, and a second
    // frame is opened, drawn and closed. Clearing the flag at the end makes the next BeginFrame
    // present that second image.
    loop.device.PresentFrame();
    loop.device.BeginFrame();
    if (loop.device.IsValidState())
        RenderCamerasAndGUI(loop);
    loop.device.EndFrame();
    g_Player.firstFramePending = false;
}

void EndFrame(LoopContext& loop)
{
    loop.screen.Update();
    loop.input.NewInputFrame();
    // Counted after rendering, so the whole first loop sees 0 and the second sees 1.
    g_Player.frameCount++;

    // True only on the change from off to on: a field focused this frame clears the input once,
    // and later frames with the same field leave it alone.
    if (loop.input.GetTextFieldInput() && !loop.textFieldInputBefore)
        loop.input.ResetInput();

    GetMemoryManager().FrameMaintenance();
    GetGameCenterInterface().RunOneGameCenterCallback();
}
}

uint32_t PlayerFrameCount() { return g_Player.frameCount; }
bool IsRenderingCameras() { return g_Player.renderingCameras; }

namespace
{
struct StepTiming
{
    bool on = false;
    uint64_t nanoseconds[kLoopStepCount] = {};
};
StepTiming g_StepTiming;

// Adds the time since the previous lap to a step's total, only while timing is on.
struct StepTimer
{
    std::chrono::steady_clock::time_point last = g_StepTiming.on ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    // Charges all time since the previous lap to the given step, so laps must follow the phases
    // directly and in order; work placed between two phases lands in the later one's total.
    void Lap(int step)
    {
        if (!g_StepTiming.on)
            return;
        const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
        g_StepTiming.nanoseconds[step] += (uint64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
        last = now;
    }
};
}

const char* PlayerLoopStepName(int step)
{
    // Indexed by PlayerLoopStep, so the texts must keep the order of that enum.
    static const char* const kNames[kLoopStepCount] = {"begin frame and present", "time", "loading", "axes and start-up calls",
                                                       "fixed steps", "update", "rendering data", "render", "end frame"};
    return step >= 0 && step < kLoopStepCount ? kNames[step] : "";
}

// Assigning fresh structures zeroes both sets of totals, whether timing is turned on or off; read
// the results before calling this.
void SetPlayerLoopStepTiming(bool on)
{
    g_StepTiming = StepTiming();
    g_StepTiming.on = on;
    g_SubsystemTiming = SubsystemTiming();
    g_SubsystemTiming.on = on;
}

// Points at the live array of kLoopStepCount totals, which later loops go on changing; copy it to
// keep a snapshot.
const uint64_t* PlayerLoopStepNanoseconds() { return g_StepTiming.nanoseconds; }

const char* PlayerLoopSubsystemName(int subsystem)
{
    static const char* const kNames[kLoopSubsystemCount] = {"scripts", "physics", "animation", "particles", "audio", "rendering", "widget panels"};
    return subsystem >= 0 && subsystem < kLoopSubsystemCount ? kNames[subsystem] : "";
}

const uint64_t* PlayerLoopSubsystemNanoseconds() { return g_SubsystemTiming.nanoseconds; }

bool PlayerLoop(bool batchMode, bool performRendering, PlayerLoopHook* hook)
{
    // A script or callback that calls back into the loop would disturb the frame in progress, so
    // the inner call does nothing but log.
    if (g_Player.insidePlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return true;
    }
    g_Player.insidePlayerLoop = true;

    LoopContext loop{batchMode,
                     performRendering,
                     hook,
                     GetGfxDeviceInterface(),
                     GetInputManagerInterface(),
                     GetScreenManagerInterface(),
                     GetGameObjectUtilityInterface(),
                     GetPhysicsManagerInterface(),
                     GetAudioManagerInterface(),
                     GetAnimationManagerInterface(),
                     GetRenderManagerInterface(),
                     GetGUIManagerInterface(),
                     GetParticleSystemInterface(),
                     GetRendererInterface(),
                     GetNetworkManagerInterface(),
                     GetPreloadManagerInterface(),
                     GetTimeManagerPtr(),
                     false};

    // The phases in the order every engine system expects: time before the fixed steps, the
    // scripts' updates before the renderers read the scene, rendering last.
    StepTimer timer;
    UpdateCursorInsideWindow(loop);
    BeginFrame(loop);
    timer.Lap(kLoopStepBeginFrameAndPresent);
    UpdateTime(loop);
    timer.Lap(kLoopStepTime);
    UpdateLoadingAndCaches(loop);
    timer.Lap(kLoopStepLoading);
    UpdateAxesAndStartupCalls(loop);
    timer.Lap(kLoopStepAxesAndStartupCalls);
    RunFixedSteps(loop);
    timer.Lap(kLoopStepFixedSteps);
    RunUpdate(loop);
    timer.Lap(kLoopStepUpdate);
    UpdateRenderingData(loop);
    timer.Lap(kLoopStepRenderingData);
    {
        // Covers all of the render step, including the end-of-frame delayed calls; samples opened
        // inside it take their own time out again.
        SubsystemTime rendering(kLoopSubsystemRendering);
        RenderFrame(loop);
        PresentFirstFrame(loop);
    }
    timer.Lap(kLoopStepRender);
    EndFrame(loop);
    timer.Lap(kLoopStepEndFrame);

    g_Player.insidePlayerLoop = false;
    return true;
}

// --- Pause and quit -------------------------------------------------------------------------------

int GetPlayerPauseState() { return g_Player.pauseState; }

// Audio and clocks are switched before the scripts hear of the change. A paused player that
// resumes goes through the same steps with the opposite values.
void ChangePlayerPauseState(int newState)
{
    if (newState == g_Player.pauseState)
        return;
    if (!GetSettingsManagersInterface().IsBuildSettingsLoaded())
        return;

    GetAudioManagerInterface().SetPause(newState != kPlayerRunning);
    // Flagged on pausing as well as on resuming, so the time manager is told at both ends of the
    // gap.
    if (TimeManager* time = GetTimeManagerPtr())
        time->FlagResetAfterPause();

    GameObjectUtilityInterface& world = GetGameObjectUtilityInterface();
    if (newState == kPlayerPaused)
    {
        ScreenManagerInterface& screen = GetScreenManagerInterface();
        screen.SetCursorInsideWindow(false);
        screen.SetAllowCursorLock(false);
        // Stored before the message goes out: a script that asks gets the new state, and one that
        // requests the same state again returns at the first check instead of recursing.
        g_Player.pauseState = kPlayerPaused;
        world.SendMessageToAllActiveGameObjects("OnApplicationPause", kPlayerMessageBoolParameter, 1);
    }
    else if (newState == kPlayerRunning)
    {
        GetTouchInputInterface().InputOnResume();
        g_Player.pauseState = kPlayerRunning;
        world.SendMessageToAllActiveGameObjects("OnApplicationPause", kPlayerMessageBoolParameter, 0);
    }
}

bool SendApplicationQuit(bool forced)
{
    SettingsManagersInterface& settings = GetSettingsManagersInterface();
    // Without player settings no script is asked, and the quit counts as accepted.
    if (!settings.IsPlayerSettingsLoaded())
        return true;

    InputManagerInterface& input = GetInputManagerInterface();
    // The request is raised first so that a script can withdraw it while handling the message; the
    // check below reads it back. A forced quit sends the message too but ignores the answer.
    input.SetQuitRequested(true);
    GetGameObjectUtilityInterface().SendMessageToAllActiveGameObjects("OnApplicationQuit", kPlayerMessageNoParameter, 0);
    if (!forced && !input.GetQuitRequested())
        return false;

    // Tear-down starts only once the quit is certain, so a cancelled one leaves video, network and
    // cursor as they were.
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
    // Written directly, not through ChangePlayerPauseState, so scripts get no pause message and
    // the audio is not paused; the rollback after a cancelled quit is just as quiet.
    g_Player.pauseState = kPlayerPaused;
    if (!SendApplicationQuit(forced))
    {
        g_Player.pauseState = kPlayerRunning;
        return false;
    }

    PreloadManagerInterface& loading = GetPreloadManagerInterface();
    loading.DeletePreloadManager();
    // Saved after the quit message, so preferences that scripts write while handling it are
    // included.
    GetPlayerPrefsInterface().Sync();

    if (unloadEverything)
    {
        EngineStartupInterface& startup = GetEngineStartupInterface();
        startup.CleanupEngine();
        startup.CleanupMono();
    }
    GetTouchInputInterface().InputShutdown();
    // Deleted last, after the engine clean-up and the input shutdown.
    loading.DeletePersistentManager();
    return true;
}

// --- Frame rate -----------------------------------------------------------------------------------

int GetTargetFrameRate() { return g_Player.targetFrameRate; }

void SetTargetFrameRate(int rate)
{
    g_Player.targetFrameRate = rate;
    // The rate is stored first, so a callback that reads GetTargetFrameRate gets the new value. It
    // is called even when the rate stays the same.
    if (g_Player.displayLinkCallback != nullptr)
        g_Player.displayLinkCallback();
}

void SetHostDisplayLinkCallback(HostDisplayLinkCallback callback) { g_Player.displayLinkCallback = callback; }

// Vertical sync wins over the target rate: at 60 Hz with a count of 2 the limit is 30, whatever
// the target. With a count of 0, a target of -1 gives 1000, 45 gives 45 and 5000 gives 1000.
int FramePacingLimit()
{
    int limit = g_Player.targetFrameRate;
    int vSyncCount = 0;
    if (GetSettingsManagersInterface().GetCurrentVSyncCount(vSyncCount) && vSyncCount > 0)
    {
        int refreshRate = GetScreenManagerInterface().GetCurrentRefreshRate();
        // An unknown refresh rate is taken as 60, so a count of 1 still paces the loop.
        if (refreshRate <= 0)
            refreshRate = 60;
        // Whole-number division rounds down: 75 Hz with a count of 2 gives 37.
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
    // Turning the setting off only stores it; the player is not paused here.
    settings.SetRunInBackground(run);
    if (run)
        ChangePlayerPauseState(kPlayerRunning);
}

// The step and subsystem timings live outside the player state and keep their totals; the
// display-link callback is dropped with the rest.
void ResetPlayerStateForTests()
{
    g_Player = PlayerState();
    ResetHostStateForTests();
}
