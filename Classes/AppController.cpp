// The application delegate: start-up through the host functions, one frame per display-link
// callback, pause, resume and quit, the orientation asked for and the accelerometer.
#include "Classes/AppController.h"
#include "Classes/FrameTimes.h"

#include <cmath>
#include <cstdio>

#include "Classes/EAGLView.h"
#include "Classes/RenderSurface.h"
#include "Classes/VeltaViewController.h"
#include "Runtime/Platform/BundlePath.h"
#include "Runtime/Platform/GameCenterBackend.h"
#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/KeyboardOnScreen.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/iPhoneWWW.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Set by the constructor and cleared by the destructor. The free accessors return null outside
    // that span, so callers must be ready for it.
    AppController* g_AppController = nullptr;

    const float kPi = 3.14159265358979323846f;

    // The callback carries no value, so the rate is read again at the moment of the change.
    void DisplayLinkRateChanged() { UpdateDisplayLinkInterval(GetTargetFrameRate()); }

    bool ListHas(const HostKit::KitVector<std::string>& list, const char* name)
    {
        for (const std::string& entry : list)
            if (entry == name)
                return true;
        return false;
    }
}

AppController* GetAppController() { return g_AppController; }
VeltaViewController* HostGetViewController() { return g_AppController != nullptr ? g_AppController->viewController : nullptr; }
EAGLView* HostGetGLView() { return g_AppController != nullptr ? g_AppController->glView : nullptr; }

// Only raises a flag. The rotation itself is tried from OrientationUpdate in a later Repaint, and
// only while the requested orientation is 5.
void RequestOrientationUpdate()
{
    if (g_AppController != nullptr)
        g_AppController->orientationChangeRequested = true;
}

int DisplayLinkIntervalForFrameRate(int targetFrameRate)
{
    // The division is cut to a whole number of refreshes: 30 gives 2, 25 gives 2.4 and so 2, and
    // 45 gives 1. A rate of 120 gives 0.5, cut to 0 and raised to 1. A rate of -1 counts as 60 and
    // also gives 1.
    const int rate = targetFrameRate < 1 ? 60 : targetFrameRate;
    const int interval = (int)(60.0 / rate);
    return interval < 1 ? 1 : interval;
}

void UpdateDisplayLinkInterval(int targetFrameRate)
{
    // Without a link there is nothing to set; PrepareRunLoop works out the interval itself when it
    // starts one.
    if (HostKit::HasDisplayLink())
        HostKit::SetDisplayLinkFrameInterval(DisplayLinkIntervalForFrameRate(targetFrameRate));
}

std::string SplashImageName(int orientation)
{
    const char* scaleSuffix = HostKit::MainScreenScale() > 1.0f ? "@2x" : "";
    const char* orientationSuffix = "";
    const HostKit::DeviceFacts& device = HostKit::Device();
    if (device.IsTablet())
    {
        const HostKit::KitVector<std::string>& supported = device.supportedOrientations;
        const bool portrait = ListHas(supported, "UIInterfaceOrientationPortrait") || ListHas(supported, "UIInterfaceOrientationPortraitUpsideDown");
        const bool landscape = ListHas(supported, "UIInterfaceOrientationLandscapeLeft") || ListHas(supported, "UIInterfaceOrientationLandscapeRight");
        const bool portraitOrientation = orientation == 1 || orientation == 2;
        const bool landscapeOrientation = orientation == 3 || orientation == 4;
        // Portrait wins when it is supported, unless the orientation is landscape and landscape is
        // supported too. With both supported, 3 gives "-Landscape" and 0 gives "-Portrait". With
        // portrait alone, 3 still gives "-Portrait". A device that lists no portrait entry gets
        // "-Landscape" for every orientation.
        const bool usePortrait = (portraitOrientation && portrait) || ((!landscapeOrientation || !landscape) && portrait);
        orientationSuffix = usePortrait ? "-Portrait" : "-Landscape";
    }
    char name[64];
    std::snprintf(name, sizeof(name), "Default%s%s", orientationSuffix, scaleSuffix);
    return name;
}

float ViewRotationForOrientation(int orientation)
{
    switch (orientation)
    {
        case 2: return kPi;
        case 3: return kPi / 2;
        case 4: return -kPi / 2;
        default: return 0.0f;
    }
}

HostKit::Rect ViewBoundsForOrientation(int orientation)
{
    HostKit::Rect bounds = HostKit::MainScreenBounds();
    // The side orientations swap width with height and x with y: a 320 by 480 screen gives bounds
    // of 480 by 320.
    if (orientation == 3 || orientation == 4)
        return HostKit::Rect{bounds.y, bounds.x, bounds.height, bounds.width};
    return bounds;
}

void ApplyViewOrientation(HostKit::View* view, int orientation)
{
    // A null view or a value outside 1 to 4 changes nothing, so the view keeps its last rotation
    // and bounds.
    if (view == nullptr || orientation < 1 || orientation > 4)
        return;
    view->rotation = ViewRotationForOrientation(orientation);
    view->bounds = ViewBoundsForOrientation(orientation);
}

bool IsLandscapeOrientation(int orientation) { return orientation == 3 || orientation == 4; }

AppController::AppController()
{
    // The hooks set here lead back to this object through the global pointer or directly, so the
    // destructor has to undo each of them.
    g_AppController = this;
    SetHostDisplayLinkCallback(DisplayLinkRateChanged);
    SetOrientationUpdateRequest(&RequestOrientationUpdate);
    NotificationKit::SetNotificationDelegate(this);
}

AppController::~AppController()
{
    // Cleared only while it is still this object, so that a delegate set by someone else in the
    // meantime stays in place.
    if (HostKit::GetAccelerometerDelegate() == this)
        HostKit::SetAccelerometerDelegate(nullptr);
    SetHostDisplayLinkCallback(nullptr);
    SetOrientationUpdateRequest(nullptr);
    if (NotificationKit::GetNotificationDelegate() == this)
        NotificationKit::SetNotificationDelegate(nullptr);
    // Runs before the global pointer is cleared, so HostGetGLView and HostGetViewController can
    // still reach this object during the release.
    ReleaseWindowAndGLContext();
    if (g_AppController == this)
        g_AppController = nullptr;
}

void AppController::DidFinishLaunching()
{
    PrintConsole("-> applicationDidFinishLaunching()\n");
    // No launch options reach this platform: no notification starts the application.
    if (!HostKit::IsGeneratingDeviceOrientationNotifications())
        HostKit::BeginDeviceOrientationNotifications();
    StartVelta();
}

void AppController::DidReceiveLocalNotification(const NotificationKit::LocalNotification& notification)
{
    HostLocalNotificationReceived(notification);
}

void AppController::DidReceiveRemoteNotification(const NotificationKit::Value& payload) { HostRemoteNotificationReceived(payload); }
void AppController::DidRegisterForRemoteNotifications(const NotificationKit::DeviceToken& token) { HostRemoteNotificationsRegistered(token); }
void AppController::DidFailToRegisterForRemoteNotifications(const DeviceError& error) { HostRemoteNotificationsFailed(error); }

void AppController::StartVelta()
{
    int major = 0, minor = 0;
    std::sscanf(HostKit::Device().osVersion.c_str(), "%d.%d", &major, &minor);
    // Packs the version into one number that can be compared: "4.3.1" gives 403, which sets isOS43
    // but not isOS50. Text that cannot be parsed leaves 0 and every flag false, and then
    // PrepareRunLoop starts no display link.
    const int version = major * 100 + minor;
    isOS30 = version >= 300;
    isOS31 = version >= 301;
    isOS43 = version >= 403;
    isOS50 = version >= 500;

    HostInitializePlayer(GetBundlePath().c_str());
    if (activityIndicator != nullptr)
        activityIndicator->animating = true;
    // The delay lets the launch callback return before the first level loads. The lambda holds a
    // bare this, so the controller must still exist when it runs.
    HostKit::PerformAfterDelay(0.1, [this] { PrepareRunLoop(); });
}

void AppController::PrepareRunLoop()
{
    HostLoadFirstLevel();
    ProbeGLExtensions();
    runLoopPrepared = true;

    // The indicator and the splash stay up until the level has loaded. Their pointers are nulled
    // because the views are destroyed here.
    if (activityIndicator != nullptr)
    {
        activityIndicator->animating = false;
        HostKit::DestroyView(activityIndicator);
        activityIndicator = nullptr;
    }
    if (splashView != nullptr)
    {
        splashView->RemoveFromSuperview();
        HostKit::DestroyView(splashView);
        splashView = nullptr;
    }

    HostKit::PostDeviceOrientationChanged();

    // Systems before 3.1 paced frames from a thread of their own; every system this player
    // emulates has the display link.
    if (isOS31)
        HostKit::StartDisplayLink([this] { RepaintDisplayLink(); }, DisplayLinkIntervalForFrameRate(HostTargetFrameRate()));
    RegisterAccelerometer();
    CreateKeyboardDelegate();

    // Two frames are run directly, without waiting for the display link. The start-up time is
    // noted between them, so it covers the first frame alone.
    Repaint();
    FrameTimes::NoteFirstFrame();
    Repaint();
}

void AppController::RepaintDisplayLink()
{
    FrameTimes::BeginFrame();
    // Pausing the link keeps its callback from firing inside the run-loop slices below, which
    // would start one frame within another. BeginFrame comes earlier, so the time spent in these
    // slices counts towards the frame.
    HostKit::SetDisplayLinkPaused(true);
    while (HostKit::RunLoopRunOnce(0.001))
    {
    }
    // HTTP transfers and the game services deliver their answers in the run-loop slices before
    // the frame, so a coroutine waiting on a transfer sees it done in this frame.
    PollWWWTransfers(0.0);
    RunGameServicesCompletions();
    HostKit::SetDisplayLinkPaused(false);
    Repaint();
    FrameTimes::EndFrame();
}

void AppController::Repaint()
{
    // While paused, the display link still drains the run loop and polls transfers, but no input
    // is processed, the player does not step and repaintCount stands still.
    if (paused)
        return;
    ++repaintCount;

    RenderSurface& surface = GetRenderSurface();
    // Builds the surface on the first repaint that finds a context and a view but no colour
    // renderbuffer. The extra step draws into the new surface, so the player steps twice in such a
    // repaint.
    if (surface.colorRenderbuffer == 0 && GetHostGLContext() != nullptr && glView != nullptr)
    {
        CreateSurface(glView, surface);
        inSurfaceRecreation = true;
        HostPlayerLoopStep();
        HostFinishRendering();
        inSurfaceRecreation = false;
    }

    HostProcessInput();
    HostPlayerLoopStep();

    // Comes after the player step, so an orientation that a script requests in this frame is
    // applied before the frame ends.
    OrientationUpdate();

    // The accelerometer watchdog.
    if (HostAccelerometerFrequency() < 1)
        return;
    if (accelerometerEventSeen && HostKit::GetAccelerometerDelegate() == this)
        return;
    // The counter spaces out the attempts. At 0 it registers, is set to 90 and drops to 89, so the
    // next attempt comes 90 repaints later, about 1.5 seconds at 60 frames a second.
    if (watchdogCounter < 1)
    {
        PrintConsole("-> force accelerometer registration\n");
        RegisterAccelerometer();
        watchdogCounter = 90;
    }
    --watchdogCounter;
}

void AppController::OrientationUpdate()
{
    const int requested = HostGetRequestedOrientation();
    // Scripts may request any value; only 1-5 are orientations (the rotation tables cover 1-4).
    if (requested < 1 || requested > 5)
        return;
    if (requested == 5)
    {
        // A request of 5 leaves the turn to the view controller and does not touch
        // currentViewOrientation. The flag is cleared even when no attempt could be made, so one
        // mask change leads to one attempt at most.
        if (isOS50 && orientationChangeRequested && viewController != nullptr)
            viewController->AttemptRotationToDeviceOrientation();
        orientationChangeRequested = false;
        return;
    }
    if (requested == currentViewOrientation)
        return;

    // Pending drawing is finished and the keyboard views hidden before the view's geometry
    // changes; the keyboard comes back once the surface is settled.
    HostFinishRendering();
    HideKeyboardViewsForRotation();
    if (glView != nullptr)
        ApplyViewOrientation(glView->View(), requested);
    if (viewController != nullptr && requested >= 1 && requested <= 4)
        viewController->SetInterfaceOrientation(requested);
    HostKit::SetStatusBarOrientation(requested >= 1 && requested <= 4 ? requested : 1);
    HostSetOrientation(requested);

    // Without graphics the surface is rebuilt too (its size alone): the loop steps in between are
    // frames the scripts see.
    if (IsLandscapeOrientation(requested) != IsLandscapeOrientation(currentViewOrientation) && glView != nullptr && IsSurfaceCreated())
    {
        RenderSurface& surface = GetRenderSurface();
        DestroySurface(surface);
        CreateSurface(glView, surface);
        inSurfaceRecreation = true;
        // These two steps come on top of the one Repaint has just run, so a rebuilding turn steps
        // the player three times in one repaint.
        HostPlayerLoopStep();
        HostPlayerLoopStep();
        HostFinishRendering();
        inSurfaceRecreation = false;
        PresentSurface(surface);
    }
    RestoreKeyboardAfterRotation();
    currentViewOrientation = requested;
}

void AppController::RegisterAccelerometer()
{
    // Clearing first means that a frequency of 0 leaves the accelerometer unregistered. Otherwise
    // the interval is set before the delegate: 50 per second gives 0.02 seconds.
    HostKit::SetAccelerometerDelegate(nullptr);
    const int frequency = HostAccelerometerFrequency();
    if (frequency > 0)
    {
        HostKit::SetAccelerometerUpdateInterval(1.0 / frequency);
        HostKit::SetAccelerometerDelegate(this);
    }
}

void AppController::DidAccelerate(const HostKit::AccelerationSample& sample)
{
    HostAccelerometerSample(sample.x, sample.y * accelerometerYFactor, sample.z, sample.timestamp);
    // Nothing in this class resets the flag, so after the first sample the watchdog acts only when
    // the delegate is no longer this object.
    accelerometerEventSeen = true;
}

void AppController::WillResignActive()
{
    PrintConsole("-> applicationWillResignActive()\n");
    HostSetPaused(true);
    paused = true;
}

void AppController::DidBecomeActive()
{
    PrintConsole("-> applicationDidBecomeActive()\n");
    // Becoming active without an earlier pause, as can happen at launch, sends the player no
    // resume.
    if (paused)
        HostSetPaused(false);
    paused = false;
}

void AppController::DidEnterBackground() { PrintConsole("-> applicationDidEnterBackground()\n"); }
void AppController::WillEnterForeground() { PrintConsole("-> applicationWillEnterForeground()\n"); }

void AppController::WillTerminate()
{
    PrintConsole("-> applicationWillTerminate()\n");
    HostCleanup();
}

void AppController::DidReceiveMemoryWarning() { ShowLowMemoryAlert(); }

void AppController::ShowLowMemoryAlert()
{
    HostKit::ShowAlert("LOW MEMORY", "WARNING: Your device is running low on memory, restart/reset the device to recover memory!", {"Ok"});
}

void AppController::DeviceOrientationDidChange(int32_t orientation)
{
    // The reported orientation is not passed on. Unlike the attempt in OrientationUpdate, this one
    // depends on neither the system version nor the request flag.
    if (viewController != nullptr)
        viewController->AttemptRotationToDeviceOrientation();
}
