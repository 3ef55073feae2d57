#pragma once
// Implemented by PlatformDependent/iPhonePlayer/HostToEngine.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include "Kits/Host/HostKit.h"
#include "Kits/Services/NotificationKit.h"

// The flat host-to-engine functions: the only road between the application shell and the engine.
// The shell calls them to start the player, run a frame's input and loop steps, pause and quit,
// and to hand over events; engine code calls back through the engine callbacks. Main thread only.

// Engine screen orientations, as the screen manager numbers them.
enum ScreenOrientation
{
    kOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5
};

// The bit of an orientation in the mask of orientations allowed for automatic rotation.
constexpr int OrientationMaskBit(ScreenOrientation orientation) { return 1 << (orientation - 1); }

// Start-up and frames.
void HostSetProcessArguments(int argc, char** argv);
// Starts the script runtime, the engine, the graphics device and graphics; any failure prints its
// line and ends the process with status 1.
void HostInitializePlayer(const char* bundlePath);
// Loads the first level, or the level HostSetStartLevel named (a level the build does not have
// ends the process with status 1).
void HostLoadFirstLevel();
void HostSetStartLevel(int index);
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
// One touch callback of the GL view: the changed touches and the event's complete set.
void HostProcessTouches(const HostKit::TouchSet& changed, const HostKit::TouchSet& all);
// The application delegate's notification callbacks, stored by the input layer.
void HostLocalNotificationReceived(const NotificationKit::LocalNotification& notification);
void HostRemoteNotificationReceived(const NotificationKit::Value& payload);
void HostRemoteNotificationsRegistered(const NotificationKit::DeviceToken& token);
void HostRemoteNotificationsFailed(const DeviceError& error);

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

// Back to process start: first level not loaded, screen scale 1 (ResetPlayerStateForTests).
void ResetHostStateForTests();
