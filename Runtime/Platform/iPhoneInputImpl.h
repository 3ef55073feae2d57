#pragma once
// Implemented by PlatformDependent/iPhonePlayer/iPhoneInputImpl.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include <cstdint>
#include "Kits/Host/HostKit.h"
#include "Runtime/Platform/iPhoneNotifications.h"
#include "Runtime/Utilities/dynamic_array.h"

// The touch table and the device input of the player: what the platform reports about fingers,
// the accelerometer and the device orientation, kept so that one engine frame reads it
// consistently. Fed by the GL view's touch callbacks and the accelerometer delegate, aged by the
// input step before each PlayerLoop, read by the mouse emulation and the Input script calls.
// Main thread only.

enum TouchPhaseValue : int32_t
{
    kTouchPhaseBegan = 0,
    kTouchPhaseMoved = 1,
    kTouchPhaseStationary = 2,
    kTouchPhaseEnded = 3,
    kTouchPhaseCanceled = 4
};

constexpr int kMaxTouchCount = 16;

// The script-visible part of a slot, copied out as one block (the managed Touch's layout).
struct Touch
{
    int32_t id;
    float posX, posY;   // surface pixels, origin bottom-left
    float deltaPosX, deltaPosY;
    float deltaTime;   // seconds
    int32_t tapCount;
    int32_t phase;   // TouchPhaseValue
};
static_assert(sizeof(Touch) == 32, "Touch is copied into the managed Touch as one block");

struct TouchSlot
{
    Touch touch;
    const void* platformTouch;   // identity only, never dereferenced; null: slot free
    uint32_t frameStamp;
    float timestamp;
    int32_t deferredEnd;   // 0, or the end phase reported one frame late
};

struct AccelerationEvent
{
    float x, y, z;
    float deltaTime;
};

void InputReset();
void InputShutdown();
void ResetTouchTable();
// The touch intake of one GL-view callback: the changed touches and the event's complete set.
void ProcessTouches(const HostKit::TouchSet& changed, const HostKit::TouchSet& all);
// The per-frame ageing; ends with the mouse emulation of the input manager.
void AgeTouches();
int32_t GetTouchCount();
// Copies the index-th visible touch; false (out untouched) when there are not that many.
bool GetTouch(uint32_t index, Touch& out);
int32_t GetActiveTouchCount();
uint32_t GetInputFrameCounter();

void AddAccelerometerSample(float x, float y, float z, double timestamp);
void ClearAcceleration();
void GetAcceleration(float& x, float& y, float& z);
int32_t GetAccelerationEventCount();
const AccelerationEvent* GetAccelerationEvents();

// Starts the device's orientation notifications if they are off; the current orientation 0..6.
int32_t GetDeviceOrientation();
void StopDeviceOrientationNotifications();

// No effect on this platform; the level loader and the resume step call them.
void InputBeforeLevelLoad();
void InputOnResume();

// Notifications received while the game runs, kept for the life of the process; nothing in the
// player removes or reads them. The application delegate's callbacks feed them.
void AddReceivedLocalNotification(const NotificationKit::LocalNotification& notification);
// Builds the record from a copy of the payload.
void AddReceivedRemoteNotification(const NotificationKit::Value& payload);
const dynamic_array<LocalNotificationEntry*>& GetReceivedLocalNotifications();
const dynamic_array<RemoteNotificationRecord*>& GetReceivedRemoteNotifications();
// The registration result of remote notifications, handed to the notification records.
void HandleRemoteDeviceToken(const NotificationKit::DeviceToken& token);
void HandleRemoteRegistrationError(const DeviceError& error);

// Read-only view of the table, for tests and diagnostics.
const TouchSlot& GetTouchSlot(int index);
