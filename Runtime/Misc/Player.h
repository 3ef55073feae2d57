#pragma once
#include <cstdint>

// The player: the per-frame PlayerLoop, the pause state with its "OnApplicationPause" messages,
// the orderly shut-down with "OnApplicationQuit", the target frame rate and frame pacing, and the
// flat host-to-engine functions the application shell calls. Main thread only.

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

// --- Host-to-engine functions ---------------------------------------------------------------------

// Start-up and frames.
void HostSetProcessArguments(int argc, char** argv);
// Starts the script runtime, the engine, the graphics device and graphics; any failure prints its
// line and ends the process with status 1.
void HostInitializePlayer(const char* bundlePath);
void HostLoadFirstLevel();
bool HostIsFirstLevelLoaded();
void HostProcessInput();
// Runs PlayerLoop unless paused; a quit request then cleans up and ends the process with status 0.
void HostPlayerLoopStep();
void HostSetPaused(bool paused);
void HostCleanup();
void HostSetAudioSessionActive(bool active);
// The target frame rate: 30 when not set (below 1), at most 60.
int HostTargetFrameRate();
void HostFinishRendering();

// Events.
void HostAccelerometerSample(float x, float y, float z, double timestamp);

// Orientation and settings.
// The engine orientation of a platform interface orientation, with its allowed-rotation mask bit.
int HostMapInterfaceOrientation(int interfaceOrientation, int* maskBit);
int HostGetRequestedOrientation();
void HostSetOrientation(int orientation);
bool HostIsOrientationAllowed(int maskBit);
int HostAccelerometerFrequency();
int HostActivityIndicatorStyle();
bool HostUseOSAutorotation();
bool HostUse32BitDisplayBuffer();
int HostTargetResolution();
// The default before the first level is loaded, afterwards the quality level's anti-aliasing
// clamped to 0..4.
int HostAntiAliasingSamples(int defaultSamples);

// Engine callbacks.
bool HostIsGLESAPISupported(int apiVersion);
void HostSetScreenScale(float scale);
float HostGetScreenScale();
