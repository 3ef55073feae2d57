/*
 * Lets a test drive the player loop and check which subsystem calls it makes and in what order.
 * One object implements most of the subsystem interfaces and appends a name to a shared list
 * whenever an action is called, while plain fields set by the test supply the answers to queries.
 * Calls from the update lists and the delayed-call passes reach that same list through static
 * callbacks. The fixture installs the object before the test body and uninstalls it afterwards,
 * while the object still exists, because the engine holds raw pointers into it in between.
 */
#pragma once
// The player test fixture: recording behaviours and subsystems around the player loop.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Platform/GameCenter.h"
#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/ScriptMessageQueue.h"
#include "Runtime/Platform/iPhoneInput.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/ParticleSystem.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/EngineStartup.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/SettingsManagers.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

// A behaviour that records one name whenever one of the update lists calls it.
class RecordingBehaviour : public Behaviour
{
public:
    enum Member { kUpdate, kFixedUpdate, kLateUpdate };
    // The list node is built around this behaviour, and a list links the node rather than the
    // behaviour. The behaviour must therefore outlive its membership in the list.
    RecordingBehaviour(Member member, const char* name) : Behaviour(kMemBaseObject, kCreateObjectDefault), m_Node(this), m_Member(member), m_Name(name) {}
    virtual ~RecordingBehaviour() override {}

    // A plain function pointer carries no object with it, so the receiver has to find its target
    // through static state. While this is null, updates are dropped silently.
    void (*sink)(const std::string& name) = nullptr;
    BehaviourListNode& GetNode() { return m_Node; }

    // All three update methods are overridden and each reports its own kind. Record then drops the
    // kinds this behaviour was not built for, so one class serves every list.
    virtual void Update() override { Record(kUpdate); }
    virtual void FixedUpdate() override { Record(kFixedUpdate); }
    virtual void LateUpdate() override { Record(kLateUpdate); }

private:
    void Record(Member member)
    {
        // A behaviour built with kFixedUpdate ignores a call to Update or LateUpdate, so a list
        // calling the wrong method shows up as a missing name rather than a misleading one.
        if (member == m_Member && sink != nullptr)
            sink(m_Name);
    }
    BehaviourListNode m_Node;
    Member m_Member;
    std::string m_Name;
};

// Stands in for every subsystem the player calls and records each call by name, in order. The
// update lists and the delayed-call passes are the real ones: a recording behaviour sits in each
// list, and one repeating call per pass records the pass.
class RecordingSubsystems
    : public PhysicsManagerInterface,
      public GUIManagerInterface, public RendererInterface, public ParticleSystemInterface,
      public RenderManagerInterface, public GfxDeviceInterface, public NetworkManagerInterface,
      public PreloadManagerInterface, public SettingsManagersInterface, public GameObjectUtilityInterface,
      public EngineStartupInterface, public InputManagerInterface, public TouchInputInterface,
      public ScriptMessageQueueInterface, public PlayerPrefsInterface,
      public GameCenterInterface, public PlayerLoopHook
{
public:
    // Oldest call first. Nothing here clears it. Each test starts with an empty list because the
    // test framework builds a new fixture object per test.
    std::vector<std::string> calls;

    // Answers.
    bool playing = true;
    bool validDevice = true;
    bool gfxDeviceCreated = true;
    bool settingsLoaded = true;
    // When set, the OnApplicationQuit message withdraws the quit request, as a script refusing to
    // quit would.
    bool cancelQuit = false;
    // The return value of both quality queries below. It does not stop them from writing their
    // output values.
    bool qualitySettings = false;
    int vSyncCount = 0;
    int antiAliasing = 0;
    int refreshRate = 0;
    int width = 960;
    int height = 640;
    float mouseX = 10.0f;
    float mouseY = 10.0f;
    bool textFieldInput = false;
    // Makes the text field become active as a side effect of the first query, so a test can see a
    // change in the middle of a frame.
    bool textFieldInputAfterUpdate = false;
    int defaultOrientation = 0;
    // Indexed in the order portrait, portrait upside down, landscape right, landscape left. The
    // default allows everything except upside down.
    bool autorotate[4] = { true, false, true, true };
    bool monoStarts = true;
    bool engineStarts = true;
    bool graphicsStarts = true;
    // Runs inside the behaviour update, just after its name is recorded, so a test can change
    // player state in the middle of a frame.
    void (*onBehaviourUpdate)() = nullptr;
    // Gets one entry per RenderCameras call, holding what IsRenderingCameras returned during that
    // call.
    std::vector<bool> renderingFlagInCameras;


    // Animation, audio and screen each declare an Update with the same signature. A single class
    // could override them with only one function and could not tell them apart, so each gets its
    // own object that reports back through r.
    struct Animation : AnimationManagerInterface
    {
        RecordingSubsystems* r;
        void Update() override { r->Record("AnimationUpdate"); }
    } animation;
    struct Audio : AudioManagerInterface
    {
        RecordingSubsystems* r;
        void FixedUpdate() override { r->Record("AudioFixedUpdate"); }
        void Update() override { r->Record("AudioUpdate"); }
        void SetPause(bool paused) override { r->Record(paused ? "AudioPause" : "AudioResume"); }
        void ReloadFMOD() override { r->Record("ReloadFMOD"); }
        void CloseFMOD() override { r->Record("CloseFMOD"); }
    } audio;
    // Sizes and refresh rate come from the owner's fields and are not recorded. The two
    // orientation setters also forward to the base class, so its own handling still takes place
    // after the call is recorded.
    struct Screen : ScreenManagerInterface
    {
        RecordingSubsystems* r;
        int GetWidth() override { return r->width; }
        int GetHeight() override { return r->height; }
        int GetCurrentRefreshRate() override { return r->refreshRate; }
        // The flag is printed as a number: true gives "SetCursorInsideWindow:1" and false gives
        // "SetCursorInsideWindow:0".
        void SetCursorInsideWindow(bool inside) override { r->Record(Format("SetCursorInsideWindow:%d", inside)); }
        void SetAllowCursorLock(bool allow) override { r->Record(Format("SetAllowCursorLock:%d", allow)); }
        void SetShowCursor(bool show) override { r->Record(Format("SetShowCursor:%d", show)); }
        void SetLockCursor(bool lock) override { r->Record(Format("SetLockCursor:%d", lock)); }
        void Update() override { r->Record("ScreenUpdate"); }
        void RequestOrientation(int orientation) override
        {
            r->Record(Format("RequestOrientation:%d", orientation));
            ScreenManagerInterface::RequestOrientation(orientation);
        }
        void SetIsOrientationEnabled(int bit, bool enabled) override
        {
            r->Record(Format("SetIsOrientationEnabled:%d:%d", bit, enabled));
            ScreenManagerInterface::SetIsOrientationEnabled(bit, enabled);
        }
    } screen;

    RecordingBehaviour behaviourUpdate{ RecordingBehaviour::kUpdate, "BehaviourUpdate" };
    RecordingBehaviour fixedBehaviourUpdate{ RecordingBehaviour::kFixedUpdate, "FixedBehaviourUpdate" };
    RecordingBehaviour lateBehaviourUpdate{ RecordingBehaviour::kLateUpdate, "LateBehaviourUpdate" };
    // Also listens for Update, but sits in a different list from behaviourUpdate. The separate
    // name shows which of the two lists ran.
    RecordingBehaviour updateManagerUpdate{ RecordingBehaviour::kUpdate, "UpdateManagerUpdate" };
    // Handed to the delayed-call manager by address as user data, so an entry must stay in place
    // until that manager is destroyed.
    struct PassRecorder
    {
        RecordingSubsystems* r;
        std::string name;
    } passRecorders[4];

    RecordingSubsystems()
    {
        // The nested objects use r without a check, so it has to be set before any of them can be
        // called.
        animation.r = this;
        audio.r = this;
        screen.r = this;
        // Only pointers are wired here. The fixture constructs this object before SetUp has
        // initialised the engine classes, so registration waits for Install.
        RecordingBehaviour* behaviours[] = { &behaviourUpdate, &fixedBehaviourUpdate, &lateBehaviourUpdate, &updateManagerUpdate };
        for (RecordingBehaviour* behaviour : behaviours)
            behaviour->sink = &RecordForInstalled;
    }
    // Static so that it can serve as a plain callback. The user data leads back to the recorder,
    // and from there to the owning object.
    static void RecordPass(Object*, void* userData)
    {
        PassRecorder* recorder = static_cast<PassRecorder*>(userData);
        recorder->r->Record(recorder->name);
    }
    // The sink receives only a name, so the target comes from s_Installed. A behaviour called
    // before Install or after Uninstall records nothing.
    static void RecordForInstalled(const std::string& name)
    {
        if (s_Installed == nullptr)
            return;
        s_Installed->Record(name);
        // Recording comes first, so anything the hook triggers appears after "BehaviourUpdate" in
        // the list. The update manager's behaviour has another name and does not fire the hook.
        if (name == "BehaviourUpdate" && s_Installed->onBehaviourUpdate != nullptr)
            s_Installed->onBehaviourUpdate();
    }
    // Inline lets this header be included by several test files while they share one pointer. Only
    // one object can be installed at a time.
    static inline RecordingSubsystems* s_Installed = nullptr;
    // A copy would carry r pointers that still lead to the original object, so copying is ruled
    // out.
    RecordingSubsystems(const RecordingSubsystems&) = delete;
    RecordingSubsystems& operator=(const RecordingSubsystems&) = delete;

    void Install()
    {
        // The real update lists, each holding one recording behaviour.
        CreateBehaviourManagers();
        // The nodes live inside this object and the lists refer to them, which is why Uninstall
        // must destroy the managers before this object goes away.
        GetBehaviourManager().AddBehaviour(behaviourUpdate.GetNode(), 0);
        GetFixedBehaviourManager().AddBehaviour(fixedBehaviourUpdate.GetNode(), 0);
        GetLateBehaviourManager().AddBehaviour(lateBehaviourUpdate.GetNode(), 0);
        GetUpdateManager().AddBehaviour(updateManagerUpdate.GetNode(), 0);
        s_Installed = this;
        // The real delayed-call manager with one call per pass that stays due (repeat rate -1).
        if (GetDelayedCallManagerPtr() == nullptr)
            SetManagerInContext(kDelayedCallManagerSlot, static_cast<GameManager*>(ProduceObject(DelayedCallManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
        // The pass constant becomes part of the recorded name: a pass whose constant is 4 would
        // record "DelayedCalls4". Tests should build the expected name from the constant, not from
        // the array index.
        const int passes[4] = { kDelayedCallFixedStep, kDelayedCallDynamicFrame, kDelayedCallStartupFrame, kDelayedCallEndOfFrame };
        for (int i = 0; i < 4; i++)
        {
            // The recorder is filled in before its address is registered, because RecordPass uses
            // both fields without checking them.
            passRecorders[i].r = this;
            passRecorders[i].name = Format("DelayedCalls%d", passes[i]);
            CallDelayed(&RecordPass, PPtr<Object>(), -1.0f, &passRecorders[i], -1.0f, nullptr, passes[i]);
        }

        // The same object is passed to many setters, and each call converts it to the matching
        // base interface. The three nested objects are passed separately.
        SetPhysicsManagerInterface(this);
        SetAnimationManagerInterface(&animation); SetAudioManagerInterface(&audio);
        SetGUIManagerInterface(this); SetRendererInterface(this); SetParticleSystemInterface(this);
        SetRenderManagerInterface(this); SetGfxDeviceInterface(this); SetNetworkManagerInterface(this);
        SetPreloadManagerInterface(this); SetSettingsManagersInterface(this); SetGameObjectUtilityInterface(this);
        SetEngineStartupInterface(this); SetInputManagerInterface(this); SetTouchInputInterface(this);
        SetScreenManagerInterface(&screen); SetScriptMessageQueueInterface(this); SetPlayerPrefsInterface(this);
        // The PlayerLoopHook base is not registered here, so "Hook" appears only if a test
        // installs this object as the hook itself.
        SetGameCenterInterface(this);
    }
    // Static because it touches only global registrations. The managers go first, since they hold
    // pointers into the recording object, and then every interface set by Install is cleared.
    static void Uninstall()
    {
        // The manager may be absent, for instance if a test destroyed it, and then there is
        // nothing to release.
        if (DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr())
            DestroySingleObject(delayedCalls);
        DestroyBehaviourManagers();
        s_Installed = nullptr;
        SetPhysicsManagerInterface(nullptr);
        SetAnimationManagerInterface(nullptr); SetAudioManagerInterface(nullptr);
        SetGUIManagerInterface(nullptr); SetRendererInterface(nullptr); SetParticleSystemInterface(nullptr);
        SetRenderManagerInterface(nullptr); SetGfxDeviceInterface(nullptr); SetNetworkManagerInterface(nullptr);
        SetPreloadManagerInterface(nullptr); SetSettingsManagersInterface(nullptr); SetGameObjectUtilityInterface(nullptr);
        SetEngineStartupInterface(nullptr); SetInputManagerInterface(nullptr); SetTouchInputInterface(nullptr);
        SetScreenManagerInterface(nullptr); SetScriptMessageQueueInterface(nullptr); SetPlayerPrefsInterface(nullptr);
        SetGameCenterInterface(nullptr);
    }
    // Matches whole names, including any values after a colon. With "AudioPause", "AudioResume",
    // "AudioPause" recorded, Count("AudioPause") is 2, but Count("SetLockCursor") is 0 when the
    // entry reads "SetLockCursor:1".
    int Count(const std::string& name) const
    {
        int n = 0;
        // The comparison yields 0 or 1, so adding it counts the matches.
        for (const std::string& call : calls)
            n += call == name;
        return n;
    }
    // Every recorded name passes through here, so the order of the list is the order of the calls
    // across all subsystems.
    void Record(const std::string& name)
    {
        calls.push_back(name);
        if (echoToStandardError)
            fprintf(stderr, "%s\n", name.c_str());
    }
    // For death tests, whose matcher reads the child's standard error.
    bool echoToStandardError = false;

    // Physics and navigation.
    void SimulateZeroStep() override { Record("SimulateZeroStep"); }
    void ResetInterpolatedTransforms() override { Record("ResetInterpolatedTransforms"); }
    void Simulate() override { Record("Simulate"); }
    void InterpolateRigidbodies() override { Record("InterpolateRigidbodies"); }
    void UpdateCharacterControllers() override { Record("UpdateCharacterControllers"); }
    void UpdateCloth() override { Record("UpdateCloth"); }
    // GUI.
    void ProcessInputEvents() override { Record("ProcessInputEvents"); }
    void Repaint() override { Record("GUIRepaint"); }
    void AgeTextMeshCache() override { Record("AgeTextMeshCache"); }
    // Renderers and particles.
    void UpdateAllRenderers() override { Record("UpdateAllRenderers"); }
    void UpdateAllSkinnedMeshes() override { Record("UpdateAllSkinnedMeshes"); }
    // The time step is not recorded, so this entry cannot show which delta the player passed.
    void UpdateAll(float deltaTime) override { Record("ParticleSystemUpdateAll"); }
    void UpdateAllEmitters() override { Record("UpdateAllEmitters"); }
    // Render manager and scene.
    void RenderOffscreenCameras() override { Record("RenderOffscreenCameras"); }
    // The flag is sampled while the player is still inside the call. Reading it after the frame
    // would not show whether it was set during rendering.
    void RenderCameras() override { Record("RenderCameras"); renderingFlagInCameras.push_back(IsRenderingCameras()); }
    void UpdateVisibilityStates() override { Record("UpdateVisibilityStates"); }
    void RunEndOfFrameCallbacks() override { Record("RunEndOfFrameCallbacks"); }
    // Graphics device.
    bool InitializeGfxDevice() override { Record("InitializeGfxDevice"); return gfxDeviceCreated; }
    void BeginFrame() override { Record("BeginFrame"); }
    void EndFrame() override { Record("EndFrame"); }
    void PresentFrame() override { Record("PresentFrame"); }
    // Queries like this one are answered without being recorded, so expected call lists contain
    // actions only and do not change when the player asks more often.
    bool IsValidState() override { return validDevice; }
    void BeginFrameStats() override { Record("BeginFrameStats"); }
    void ClearFrameStats() override { Record("ClearFrameStats"); }
    void FinishRendering() override { Record("FinishRendering"); }
    void ExecuteDeferredReadPixels() override { Record("ExecuteDeferredReadPixels"); }
    void GarbageCollectRenderBuffers() override { Record("GarbageCollectRenderBuffers"); }
    void UpdateAllVideoTextures() override { Record("UpdateAllVideoTextures"); }
    void StopAllVideoTextures() override { Record("StopAllVideoTextures"); }
    // Networking.
    void NetworkUpdate() override { Record("NetworkUpdate"); }
    void MasterServerUpdate() override { Record("MasterServerUpdate"); }
    void NetworkDisconnect() override { Record("NetworkDisconnect"); }
    void MasterServerDisconnect() override { Record("MasterServerDisconnect"); }
    // Loading.
    void UpdateStreamDownloads() override { Record("UpdateStreamDownloads"); }
    void UpdatePreloading() override { Record("UpdatePreloading"); }
    void HaltPreloadManager() override { Record("HaltPreloadManager"); }
    void DeletePreloadManager() override { Record("DeletePreloadManager"); }
    void DeletePersistentManager() override { Record("DeletePersistentManager"); }
    // Settings.
    bool IsPlayerSettingsLoaded() override { return settingsLoaded; }
    // Shares one flag with the player settings, so a test cannot make just one of the two appear
    // loaded.
    bool IsBuildSettingsLoaded() override { return settingsLoaded; }
    int GetDefaultScreenOrientation() override { return defaultOrientation; }
    bool GetAllowedAutorotateToPortrait() override { return autorotate[0]; }
    bool GetAllowedAutorotateToPortraitUpsideDown() override { return autorotate[1]; }
    bool GetAllowedAutorotateToLandscapeRight() override { return autorotate[2]; }
    bool GetAllowedAutorotateToLandscapeLeft() override { return autorotate[3]; }
    // The count is written even when the result is false, so a caller that ignores the result
    // still sees vSyncCount.
    bool GetCurrentVSyncCount(int& count) override { count = vSyncCount; return qualitySettings; }
    bool GetCurrentAntiAliasing(int& samples) override { samples = antiAliasing; return qualitySettings; }
    // Game objects.
    bool IsWorldPlaying() override { return playing; }
    void SendMessageToAllActiveGameObjects(const char* message, int parameterType, int value) override
    {
        // The entry joins message, parameter type and value: "Msg" with type 2 and value 7 becomes
        // "Msg:2:7".
        Record(Format("%s:%d:%d", message, parameterType, value));
        // The message is wrapped in a string because comparing two character pointers would
        // compare addresses, not text. The request is withdrawn during the message, so the player
        // sees the change as soon as the call returns.
        if (cancelQuit && std::string(message) == "OnApplicationQuit")
            SetQuitRequested(false);
    }
    // Start-up.
    bool InitializeMonoRuntime(const std::vector<std::string>& folders, const std::string& config) override
    {
        // Expects exactly one folder. Folders {"A"} with config "B" record
        // "InitializeMonoRuntime:A:B", while no folder or several record "?" in place of the name
        // and so fail an exact comparison.
        Record("InitializeMonoRuntime:" + (folders.size() == 1 ? folders[0] : std::string("?")) + ":" + config);
        // The call is recorded before the answer is given, so a start-up step told to fail still
        // appears in the list. The engine and graphics steps below work the same way.
        return monoStarts;
    }
    bool PlayerInitEngineNoGraphics(const std::string& data, const std::string& bundle) override
    {
        Record("PlayerInitEngineNoGraphics:" + data + ":" + bundle);
        return engineStarts;
    }
    bool PlayerInitEngineGraphics() override { Record("PlayerInitEngineGraphics"); return graphicsStarts; }
    void PlayerLoadFirstLevel() override { Record("PlayerLoadFirstLevel"); }
    void CleanupEngine() override { Record("CleanupEngine"); }
    void CleanupMono() override { Record("CleanupMono"); }
    // Input.
    void GetMousePosition(float& x, float& y) override { x = mouseX; y = mouseY; }
    void UpdateAxes() override { Record("UpdateAxes"); }
    void NewInputFrame() override { Record("NewInputFrame"); }
    void ResetInput() override { Record("ResetInput"); }
    bool GetTextFieldInput() override
    {
        // Becomes active during the frame when asked to.
        bool before = textFieldInput;
        // With textFieldInput false and this flag set, the first query returns false and later
        // ones return true. The old value is saved first so that the change shows only from the
        // next query on.
        if (textFieldInputAfterUpdate)
            textFieldInput = true;
        return before;
    }
    void AgeTouches() override { Record("AgeTouches"); }
    // %g drops trailing zeros and keeps six significant digits: 0.5, 0, -1 and 2.0 give
    // "Accelerometer:0.5:0:-1:2". Sample times needing more digits are rounded in the entry.
    void AddAccelerometerSample(float x, float y, float z, double t) override { Record(Format("Accelerometer:%g:%g:%g:%g", x, y, z, t)); }
    void InputReset() override { Record("InputReset"); }
    void InputOnResume() override { Record("InputOnResume"); }
    void InputShutdown() override { Record("InputShutdown"); }
    // Message queue, preferences, game services, hook.
    void DispatchQueuedScriptMessages() override { Record("DispatchQueuedScriptMessages"); }
    void Sync() override { Record("PrefsSync"); }
    void RunOneGameCenterCallback() override { Record("RunOneGameCenterCallback"); }
    void Run() override { Record("Hook"); }
};

// The player with every subsystem recorded, a virtual clock and a time manager, reset around
// each test.
class PlayerTestFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because the later steps produce engine objects by class.
        EnsureEngineClassesInitialized();
        // The virtual clock is in place before the player state is reset, so any time read from
        // here on comes from the test's clock.
        SetMonotonicClock(&clock);
        ResetPlayerStateForTests();
        fake.Install();
        time = ObjectCast<TimeManager>(ProduceObject(5, 0, kMemBaseObject, kCreateObjectDefault));
        // A fatal failure here skips the test body, but TearDown still runs, which is why it
        // checks time for null.
        ASSERT_NE(nullptr, time);
    }
    void TearDown() override
    {
        // Detaches the recorder before the time manager is destroyed, so calls made during that
        // destruction are not sent to it.
        RecordingSubsystems::Uninstall();
        if (time != nullptr)
            DestroySingleObject(time);
        // The clock is a member of this fixture, so the global pointer must be dropped before the
        // fixture is destroyed.
        SetMonotonicClock(nullptr);
        // Resets a second time so that state left by this test cannot reach a later test that does
        // not use this fixture.
        ResetPlayerStateForTests();
    }

    VirtualClock clock;
    RecordingSubsystems fake;
    // Produced in SetUp and destroyed in TearDown. A test must not destroy it itself, or TearDown
    // would do so a second time.
    TimeManager* time = nullptr;
};
