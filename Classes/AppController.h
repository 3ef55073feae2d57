#pragma once
// The application delegate: starts the engine through the host functions, drives one frame per
// display-link callback, turns the life-cycle callbacks into pause, resume and quit, applies the
// orientation the game asks for and keeps the accelerometer registered. Main thread only; one for
// the process (GetAppController).
#include <cstdint>
#include <string>
#include "Kits/Host/HostKit.h"
#include "Kits/Services/NotificationKit.h"
#include "Runtime/Platform/PlatformInfo.h"

class EAGLView;
class VeltaViewController;

class AppController : public HostKit::ApplicationDelegate, public HostKit::AccelerometerDelegate, public NotificationKit::NotificationDelegate
{
public:
    AppController();
    ~AppController() override;   // the controller's release: surface, context and window go

    // Platform callbacks.
    void DidFinishLaunching() override;   // application:didFinishLaunchingWithOptions:
    void WillResignActive() override;
    void DidBecomeActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void WillTerminate() override;
    void DidReceiveMemoryWarning() override;
    void DeviceOrientationDidChange(int32_t orientation) override;
    void DidAccelerate(const HostKit::AccelerationSample& sample) override;
    // Notifications and the registration for remote ones go to the host functions.
    void DidReceiveLocalNotification(const NotificationKit::LocalNotification& notification) override;
    void DidReceiveRemoteNotification(const NotificationKit::Value& payload) override;
    void DidRegisterForRemoteNotifications(const NotificationKit::DeviceToken& token) override;
    void DidFailToRegisterForRemoteNotifications(const DeviceError& error) override;

    void StartVelta();
    void PrepareRunLoop();
    void RepaintDisplayLink();
    void Repaint();
    void RegisterAccelerometer();
    void OrientationUpdate();
    void ShowLowMemoryAlert();

    // Operating-system flags, from the device's version.
    bool isOS30 = false, isOS31 = false, isOS43 = false, isOS50 = false;

    // Process-wide host state.
    HostKit::View* window = nullptr;
    EAGLView* glView = nullptr;
    VeltaViewController* viewController = nullptr;
    HostKit::View* splashView = nullptr;
    HostKit::View* activityIndicator = nullptr;
    bool paused = false;
    bool accelerometerEventSeen = false;
    int watchdogCounter = 0;
    int currentViewOrientation = 1;
    bool orientationChangeRequested = false;
    float accelerometerYFactor = 1.0f;
    bool runLoopPrepared = false;
    bool inSurfaceRecreation = false;
    // Repaints run (display-link callbacks and the two at start); tests read it.
    uint32_t repaintCount = 0;
};

AppController* GetAppController();

// Accessors for device services and plug-ins.
VeltaViewController* HostGetViewController();
EAGLView* HostGetGLView();

// The screen manager's allowed-orientation mask changed.
void RequestOrientationUpdate();
// The game set its target frame rate: the display link's frame interval follows.
void UpdateDisplayLinkInterval(int targetFrameRate);
// (int)(60 / rate), the rate taken as 60 below 1; at least 1.
int DisplayLinkIntervalForFrameRate(int targetFrameRate);

// "Default" with the tablet's orientation suffix and "@2x" on a screen of scale above 1.
std::string SplashImageName(int orientation);

// The rotation tables: the view transform (radians) and bounds of engine orientations 1..4.
float ViewRotationForOrientation(int orientation);
HostKit::Rect ViewBoundsForOrientation(int orientation);
// Gives a view the transform and bounds of the orientation.
void ApplyViewOrientation(HostKit::View* view, int orientation);
bool IsLandscapeOrientation(int orientation);

// The engine's monotonic clock read from the host kit's clock (virtual in headless runs).
class HostKitMonotonicClock : public MonotonicClock
{
public:
    double Now() override { return HostKit::Now(); }
    void Sleep(double seconds) override { HostKit::SleepFor(seconds); }
    bool IsVirtual() const override { return HostKit::Clock() == HostKit::ClockMode::kVirtual; }
};
