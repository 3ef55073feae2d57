// The host-to-engine functions. They keep only two values of their own (whether the first level
// is loaded, the screen scale); everything else is asked of the player and the subsystems. Start-up
// failures and the quit after a loop step end the process through EndProcess, the one exit.
#include "Runtime/Platform/HostToEngine.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "Kits/Host/HostKit.h"
#include "PlatformDependent/iPhonePlayer/HostAudio.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/iPhoneInput.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/EngineStartup.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/SettingsManagers.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// A startLevel of 0 means that no further level is loaded after the first one.
struct HostState
{
    bool firstLevelLoaded = false;
    float screenScale = 1.0f;
    int startLevel = 0;
};
HostState g_Host;

// The platform's interface orientations.
enum InterfaceOrientation
{
    kInterfacePortraitUpsideDown = 2,
    kInterfaceLandscapeLeft = 3,
    kInterfaceLandscapeRight = 4
};

// The player setting defaultScreenOrientation numbers orientations its own way: by index.
const ScreenOrientation kDefaultOrientationSetting[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft, kAutoRotation};

const int kMaxAntiAliasingSamples = 4;

// std::exit runs the destructors of statics but does not unwind the stack, so locals of the
// calling functions are not destroyed.
[[noreturn]] void EndProcess(int status) { std::exit(status); }

// Does not return, so the start-up steps after a failed check can rely on the earlier ones having
// succeeded.
[[noreturn]] void FailStartup(const char* line)
{
    PrintConsole(line);
    EndProcess(1);
}

void ApplyOrientationSettings(SettingsManagersInterface& settings, ScreenManagerInterface& screen)
{
    screen.SetIsOrientationEnabled(OrientationMaskBit(kPortrait), settings.GetAllowedAutorotateToPortrait());
    screen.SetIsOrientationEnabled(OrientationMaskBit(kPortraitUpsideDown), settings.GetAllowedAutorotateToPortraitUpsideDown());
    screen.SetIsOrientationEnabled(OrientationMaskBit(kLandscapeRight), settings.GetAllowedAutorotateToLandscapeRight());
    screen.SetIsOrientationEnabled(OrientationMaskBit(kLandscapeLeft), settings.GetAllowedAutorotateToLandscapeLeft());

    int setting = settings.GetDefaultScreenOrientation();
    int count = (int)(sizeof(kDefaultOrientationSetting) / sizeof(kDefaultOrientationSetting[0]));
    // The setting is checked before it is used as an index: 2 gives kLandscapeRight and 4 gives
    // kAutoRotation, while -1 or 5 would lie outside the table and give kOrientationUnknown.
    screen.RequestOrientation(setting >= 0 && setting < count ? kDefaultOrientationSetting[setting] : kOrientationUnknown);
}
}

void HostSetProcessArguments(int argc, char** argv) {}

// Starts the parts in order of need: audio output choice, script runtime, engine without graphics,
// orientations, graphics device, engine graphics, touch input. The first step that reports failure
// ends the process with status 1.
void HostInitializePlayer(const char* bundlePath)
{
    // A std::string must not be built from a null pointer, so a null path becomes an empty one.
    std::string bundle = bundlePath != nullptr ? bundlePath : "";
    std::string dataFolder = AppendPathName(bundle, "Data");
    std::string managedFolder = AppendPathName(dataFolder, "Managed");
    EngineStartupInterface& startup = GetEngineStartupInterface();
    // The output has to be chosen before the audio manager starts, so this precedes the engine
    // steps.
    HostAudioSelectOutput();

    std::vector<std::string> searchFolders(1, managedFolder);
    if (!startup.InitializeMonoRuntime(searchFolders, managedFolder))
        FailStartup("   mono intialization failed\n");
    if (!startup.PlayerInitEngineNoGraphics(dataFolder, bundle))
        FailStartup("   engine intialization failed\n");

    ApplyOrientationSettings(GetSettingsManagersInterface(), GetScreenManagerInterface());

    if (!GetGfxDeviceInterface().InitializeGfxDevice())
        FailStartup("   gfx device intialization failed\n");
    if (!startup.PlayerInitEngineGraphics())
        FailStartup("   gfx intialization failed\n");
    GetTouchInputInterface().InputReset();
}

void HostLoadFirstLevel()
{
    EngineStartupInterface& startup = GetEngineStartupInterface();
    startup.PlayerLoadFirstLevel();
    // The first level is loaded in any case, and the start level comes on top of it. An index that
    // cannot be loaded ends the process instead of going on in the first level.
    if (g_Host.startLevel != 0 && !startup.PlayerLoadStartLevel(g_Host.startLevel))
        FailStartup("   start level not in the build\n");
    // Clears what was gathered during loading, so that it does not count towards the frames that
    // follow.
    GetGfxDeviceInterface().ClearFrameStats();
    // Set last. From here on HostAntiAliasingSamples answers from the settings instead of the
    // caller's default.
    g_Host.firstLevelLoaded = true;
}

// Read only by HostLoadFirstLevel, so it has no effect once that has run.
void HostSetStartLevel(int index) { g_Host.startLevel = index; }

bool HostIsFirstLevelLoaded() { return g_Host.firstLevelLoaded; }

void HostProcessInput()
{
    // Touches do not age while the player is paused, because no frame runs that could see them.
    if (GetPlayerPauseState() != kPlayerRunning)
        return;
    GetTouchInputInterface().AgeTouches();
}

// One frame: count it, run the loop, mix its sound, then look for a quit. While paused none of
// this happens, so a quit request waits until the player runs again.
void HostPlayerLoopStep()
{
    if (GetPlayerPauseState() != kPlayerRunning)
        return;
    // The host counts frames by updates: what --frames and input scripts number.
    HostKit::NoteFrame();
    PlayerLoop(false, true, nullptr);
    // Comes after the loop so that sounds started in this frame are part of its mix.
    HostAudioRenderFrame();
    if (GetInputManagerInterface().GetQuitRequested())
    {
        // EndProcess does not return, so the player must be shut down and the sound capture closed
        // before it.
        HostCleanup();
        EndProcess(0);
    }
}

void HostSetPaused(bool paused)
{
    ChangePlayerPauseState(paused ? kPlayerPaused : kPlayerRunning);
    // Written out on both changes. The pause is the important one, since the platform may end a
    // suspended application without further notice.
    GetPlayerPrefsInterface().Sync();
}

void HostCleanup()
{
    ShutdownPlayer(true, true);
    // Finishes the capture file, after the player has been shut down.
    HostAudioShutdown();
}

// An inactive session closes the sound system entirely instead of pausing it; becoming active
// loads it again.
void HostSetAudioSessionActive(bool active)
{
    if (active)
        GetAudioManagerInterface().ReloadFMOD();
    else
        GetAudioManagerInterface().CloseFMOD();
}

// The result lies between 1 and 60. A rate below 1 counts as not set and gives 30, so -1 gives 30,
// 45 stays 45 and 120 gives 60.
int HostTargetFrameRate()
{
    int rate = GetTargetFrameRate();
    if (rate < 1)
        return 30;
    return rate > 60 ? 60 : rate;
}

void HostFinishRendering() { GetGfxDeviceInterface().FinishRendering(); }

void HostAccelerometerSample(float x, float y, float z, double timestamp)
{
    GetTouchInputInterface().AddAccelerometerSample(x, y, z, timestamp);
}

void HostProcessTouches(const HostKit::TouchSet& changed, const HostKit::TouchSet& all)
{
    GetTouchInputInterface().ProcessTouches(changed, all);
}

void HostLocalNotificationReceived(const NotificationKit::LocalNotification& notification)
{
    GetTouchInputInterface().AddReceivedLocalNotification(notification);
}

void HostRemoteNotificationReceived(const NotificationKit::Value& payload) { GetTouchInputInterface().AddReceivedRemoteNotification(payload); }
void HostRemoteNotificationsRegistered(const NotificationKit::DeviceToken& token) { GetTouchInputInterface().HandleRemoteDeviceToken(token); }
void HostRemoteNotificationsFailed(const DeviceError& error) { GetTouchInputInterface().HandleRemoteRegistrationError(error); }

// Translates the platform's number into the engine's orientation and, if asked, its mask bit.
// Every value without a case of its own, 1 included, counts as portrait; maskBit may be null.
int HostMapInterfaceOrientation(int interfaceOrientation, int* maskBit)
{
    ScreenOrientation orientation;
    switch (interfaceOrientation)
    {
        case kInterfacePortraitUpsideDown: orientation = kPortraitUpsideDown; break;
        case kInterfaceLandscapeLeft: orientation = kLandscapeLeft; break;
        case kInterfaceLandscapeRight: orientation = kLandscapeRight; break;
        default: orientation = kPortrait; break;
    }
    if (maskBit != nullptr)
        *maskBit = OrientationMaskBit(orientation);
    return orientation;
}

int HostGetRequestedOrientation() { return GetScreenManagerInterface().GetRequestedOrientation(); }
void HostSetOrientation(int orientation) { GetScreenManagerInterface().SetScreenOrientation(orientation); }
// Takes a mask bit, such as HostMapInterfaceOrientation gives through its second parameter, and
// not an orientation number.
bool HostIsOrientationAllowed(int maskBit) { return GetScreenManagerInterface().IsOrientationEnabled(maskBit); }
int HostAccelerometerFrequency() { return GetSettingsManagersInterface().GetAccelerometerFrequency(); }
int HostActivityIndicatorStyle() { return GetSettingsManagersInterface().GetActivityIndicatorStyle(); }
bool HostUseOSAutorotation() { return GetSettingsManagersInterface().GetUseOSAutorotation(); }
bool HostUse32BitDisplayBuffer() { return GetSettingsManagersInterface().GetUse32BitDisplayBuffer(); }
int HostTargetResolution() { return GetSettingsManagersInterface().GetTargetResolution(); }

// The caller's default is returned until the first level is loaded, and also when the settings
// have no current value. Otherwise the value is kept within 0 to 4: -1 gives 0, 2 stays 2 and 8
// gives 4.
int HostAntiAliasingSamples(int defaultSamples)
{
    if (!g_Host.firstLevelLoaded)
        return defaultSamples;
    int samples = 0;
    if (!GetSettingsManagersInterface().GetCurrentAntiAliasing(samples))
        return defaultSamples;
    return samples < 0 ? 0 : (samples > kMaxAntiAliasingSamples ? kMaxAntiAliasingSamples : samples);
}

bool HostIsGLESAPISupported(int apiVersion) { return apiVersion == 1; }
void HostSetScreenScale(float scale) { g_Host.screenScale = scale; }
float HostGetScreenScale() { return g_Host.screenScale; }

// Resets only the values kept here; the player and the subsystems keep their state.
void ResetHostStateForTests() { g_Host = HostState(); }
