// The touch input interface's default, which forwards to the touch and sensor code.
#include "Runtime/Platform/iPhoneInput.h"
#include "Runtime/Platform/iPhoneInputImpl.h"

namespace
{
    // Forwards touch, sensor and notification calls to the free functions of the same names
    // through an interface pointer that can be replaced. The pointer starts at a static default
    // object, so calls work before anything is installed.
    TouchInputInterface g_DefaultTouchInputInterface;
    TouchInputInterface* g_TouchInputInterface = &g_DefaultTouchInputInterface;
}

// The leading :: picks the free function; without it the name would resolve to this member and
// call itself without end.
void TouchInputInterface::AgeTouches() { ::AgeTouches(); }
void TouchInputInterface::ProcessTouches(const HostKit::TouchSet& changed, const HostKit::TouchSet& all) { ::ProcessTouches(changed, all); }
void TouchInputInterface::AddAccelerometerSample(float x, float y, float z, double timestamp)
{
    ::AddAccelerometerSample(x, y, z, timestamp);
}
void TouchInputInterface::InputReset() { ::InputReset(); }
void TouchInputInterface::InputOnResume() { ::InputOnResume(); }
void TouchInputInterface::InputShutdown() { ::InputShutdown(); }
void TouchInputInterface::AddReceivedLocalNotification(const NotificationKit::LocalNotification& notification)
{
    ::AddReceivedLocalNotification(notification);
}
void TouchInputInterface::AddReceivedRemoteNotification(const NotificationKit::Value& payload) { ::AddReceivedRemoteNotification(payload); }
void TouchInputInterface::HandleRemoteDeviceToken(const NotificationKit::DeviceToken& token) { ::HandleRemoteDeviceToken(token); }
void TouchInputInterface::HandleRemoteRegistrationError(const DeviceError& error) { ::HandleRemoteRegistrationError(error); }

TouchInputInterface& GetTouchInputInterface() { return *g_TouchInputInterface; }
// Null puts the default back, so the getter has an object to dereference. The replaced object is
// not deleted, and an installed one must outlive its use.
void SetTouchInputInterface(TouchInputInterface* implementation) { g_TouchInputInterface = implementation != nullptr ? implementation : &g_DefaultTouchInputInterface; }
