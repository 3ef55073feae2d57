#pragma once
// Implemented by PlatformDependent/iPhonePlayer/iPhoneInput.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include "Kits/Host/HostKit.h"
#include "Kits/Services/NotificationKit.h"

// The touch table and device input as the host functions and the player call them. By default
// each call reaches the touch table of iPhoneInputImpl.h; tests install fakes.
class TouchInputInterface
{
public:
    virtual ~TouchInputInterface() {}
    // The per-frame ageing of the touch table with the mouse emulation (AgeTouches).
    virtual void AgeTouches();
    // The touch intake of one GL-view callback (ProcessTouches).
    virtual void ProcessTouches(const HostKit::TouchSet& changed, const HostKit::TouchSet& all);
    virtual void AddAccelerometerSample(float x, float y, float z, double timestamp);
    // The input frame counter restarts at 1; touches and accelerometer samples are cleared.
    virtual void InputReset();
    virtual void InputOnResume();
    virtual void InputShutdown();
    // The notification intake of the application delegate.
    virtual void AddReceivedLocalNotification(const NotificationKit::LocalNotification& notification);
    virtual void AddReceivedRemoteNotification(const NotificationKit::Value& payload);
    virtual void HandleRemoteDeviceToken(const NotificationKit::DeviceToken& token);
    virtual void HandleRemoteRegistrationError(const DeviceError& error);
};

TouchInputInterface& GetTouchInputInterface();
void SetTouchInputInterface(TouchInputInterface* implementation);
