#pragma once
// The player: the per-frame PlayerLoop, the pause state with its "OnApplicationPause" messages,
// the orderly shut-down with "OnApplicationQuit", the target frame rate and frame pacing. The
// flat host-to-engine functions the application shell calls are in
// Runtime/Platform/HostToEngine.h. Main thread only.
#include <chrono>
#include <cstdint>
#include "Runtime/Misc/PlayerLoopSubsystems.h"

// --- Player loop ------------------------------------------------------------------------------------

// An object whose one operation PlayerLoop runs after the renderers' and the components' updates.
class PlayerLoopHook
{
public:
    virtual ~PlayerLoopHook() {}
    virtual void Run() = 0;
};

// One frame. Batch mode skips the cursor update, camera and GUI rendering; performRendering false
// skips the rendering steps. A recursive call is refused with an error. Always returns true.
bool PlayerLoop(bool batchMode, bool performRendering, PlayerLoopHook* hook);

// The steps of PlayerLoop whose times the player's frame report adds up: BeginFrame presents
// the previous loop's frame.
enum PlayerLoopStep
{
    kLoopStepBeginFrameAndPresent,
    kLoopStepTime,
    kLoopStepLoading,
    kLoopStepAxesAndStartupCalls,
    kLoopStepFixedSteps,
    kLoopStepUpdate,
    kLoopStepRenderingData,
    kLoopStepRender,
    kLoopStepEndFrame,
    kLoopStepCount
};
// The step's name as the report prints it.
const char* PlayerLoopStepName(int step);
// While on, every PlayerLoop adds each step's steady-clock time (in nanoseconds) to the totals.
void SetPlayerLoopStepTiming(bool on);
const uint64_t* PlayerLoopStepNanoseconds();

// The subsystems the loop times (PlayerLoopSubsystems.h): a subsystem may time its own calls.

// Incremented once per loop; the font glyph caches stamp entries with it.
uint32_t PlayerFrameCount();
// Set while the loop renders cameras and the GUI; the texture read-back code reads it.
bool IsRenderingCameras();

// --- Pause and quit -------------------------------------------------------------------------------

enum PlayerPauseState
{
    kPlayerRunning = 0,
    kPlayerPaused = 2
};
int GetPlayerPauseState();
// Nothing happens when the state does not change or the build settings are not loaded.
void ChangePlayerPauseState(int newState);

// The quit notification; false when a script cancelled a quit that was not forced.
bool SendApplicationQuit(bool forced);
// Pauses for good, quits, cleans up; false (and running again) when a script cancelled the quit.
bool ShutdownPlayer(bool unloadEverything, bool forced);

// --- Frame rate -----------------------------------------------------------------------------------

// -1 until the game sets one.
int GetTargetFrameRate();
// Stores the rate and tells the host, which adjusts its frame driver.
void SetTargetFrameRate(int rate);
// Frames per second for the time manager's wait: from the vertical sync count when the quality
// settings ask for one, else the target frame rate; 1000 (no wait) below 1, at most 1000.
int FramePacingLimit();

// The player setting runInBackground; turning it on resumes a paused player.
bool GetRunInBackground();
void SetRunInBackground(bool run);

// Called when the target frame rate changes (the host's display-link interval update).
typedef void (*HostDisplayLinkCallback)();
void SetHostDisplayLinkCallback(HostDisplayLinkCallback callback);

// Back to the state of process start (tests): running, no target frame rate, first frame pending,
// first level not loaded, screen scale 1.
void ResetPlayerStateForTests();
