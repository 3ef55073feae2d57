// The touch table: 16 fixed slots scanned linearly, no allocation in the intake or the ageing.
// A slot is stamped with the input frame of its last update; scripts see the slots stamped in
// the frame the last input step closed (counter - 1). An end that arrives in the frame its touch
// began is deferred one frame, so scripts always see the began phase first. Platform touches are
// matched by address only. Everything runs on the main thread, so there are no locks.
#include "Runtime/Platform/iPhoneInputImpl.h"
#include <cstring>
#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
// Turns the platform's touch sets into a table that scripts read frame by frame, and keeps the
// accelerometer samples and received notifications beside it. ProcessTouches merges each platform
// event into slots stamped with the open input frame. AgeTouches then closes that frame: it
// releases deferred ends, turns slots without news stationary and advances the counter, after
// which GetTouchCount and GetTouch answer for the frame just closed. AgeTouches therefore has to
// run once per frame, after the frame's events.
constexpr int32_t kStaleTouchLine = 238;
const char* const kInputImplFile = "PlatformDependent/iPhonePlayer/iPhoneInputImpl";

struct InputState
{
    TouchSlot touches[kMaxTouchCount] = {};
    uint32_t inputFrameCounter = 1;
    float acceleration[3] = {0, 0, 0};
    uint32_t lastAccelerationFrame = 0;
    double previousAccelerationTimestamp = -1.0;
};
InputState g_Input;
// Kept apart from the state struct: the list owns memory and is only ever cleared.
dynamic_array<AccelerationEvent>* g_AccelerationEvents = nullptr;

// The received notifications, appended for the life of the process.
struct ReceivedNotifications
{
    dynamic_array<LocalNotificationEntry*> local;
    dynamic_array<RemoteNotificationRecord*> remote;
};
ReceivedNotifications* g_ReceivedNotifications = nullptr;

ReceivedNotifications& Received()
{
    // Made at first use, so asking for the lists before anything has arrived gives empty ones.
    if (g_ReceivedNotifications == nullptr)
        g_ReceivedNotifications = new ReceivedNotifications();
    return *g_ReceivedNotifications;
}

dynamic_array<AccelerationEvent>& AccelerationEvents()
{
    if (g_AccelerationEvents == nullptr)
        g_AccelerationEvents = new dynamic_array<AccelerationEvent>();
    return *g_AccelerationEvents;
}

bool IsEndPhase(int32_t phase) { return phase == kTouchPhaseEnded || phase == kTouchPhaseCanceled; }
// Both tests are needed: after a reset the stamp is 0 and the counter 1, so the stamp alone would
// make every empty slot visible.
bool IsVisible(const TouchSlot& slot) { return slot.platformTouch != nullptr && slot.frameStamp == g_Input.inputFrameCounter - 1; }
// A slot whose end is deferred still counts as active, because its phase stays at began until
// AgeTouches applies the end.
bool IsActive(const TouchSlot& slot) { return slot.platformTouch != nullptr && !IsEndPhase(slot.touch.phase); }

// Flips the vertical axis: with a screen height of 960, a y of 100 becomes 860. Expects pixels, so
// callers scale the platform's points first.
void TouchPointToScreen(float x, float y, float& outX, float& outY)
{
    outX = x;
    outY = (float)GetScreenManagerInterface().GetHeight() - y;
}

// Finds the slot that follows this touch or claims a free one; null when all slots are taken, and
// the caller then drops the update.
TouchSlot* FindSlot(const HostKit::Touch* touch, uint32_t frame)
{
    for (TouchSlot& slot : g_Input.touches)
    {
        // A slot with a waiting end is finished as far as the platform goes. If the same address
        // turns up again it is a new touch and gets a slot of its own.
        if (slot.platformTouch != touch || slot.deferredEnd != 0)
            continue;
        // The same holds for a slot that ended in this frame: reusing it would overwrite an end
        // that scripts have not seen yet.
        if (slot.frameStamp >= frame && IsEndPhase(slot.touch.phase))
            continue;
        return &slot;
    }
    for (TouchSlot& slot : g_Input.touches)
    {
        if (slot.platformTouch == nullptr)
        {
            slot.platformTouch = touch;
            return &slot;
        }
    }
    return nullptr;
}

void ResetSlotFrame(TouchSlot& slot, int32_t phase)
{
    slot.touch.tapCount = 0;
    slot.touch.deltaPosX = slot.touch.deltaPosY = 0;
    slot.touch.deltaTime = 0;
    slot.touch.phase = phase;
    slot.deferredEnd = 0;
}

// A second update within one input frame keeps the stronger phase; an end after a begin waits.
void MergePhase(TouchSlot& slot, int32_t phase)
{
    if (phase == kTouchPhaseMoved || phase == kTouchPhaseStationary)
    {
        // Movement only lifts a stationary phase; it does not replace a began phase, nor an end or
        // cancel.
        if (slot.touch.phase == kTouchPhaseStationary && phase == kTouchPhaseMoved)
            slot.touch.phase = kTouchPhaseMoved;
    }
    else if (slot.touch.phase == kTouchPhaseBegan)
        slot.deferredEnd = phase;
    else
        slot.touch.phase = phase;
}

// The first update of a frame starts the deltas from zero, later ones add to them. Two moves of 3
// and 4 pixels within one frame are thus reported as one delta of 7.
void UpdateSlot(TouchSlot& slot, const HostKit::Touch& touch, uint32_t frame)
{
    const int32_t phase = touch.phase;
    if (phase == kTouchPhaseBegan)
    {
        // Stored before the step below is computed, so a new touch does not measure its time from
        // the slot's previous user.
        slot.timestamp = (float)touch.timestamp;
        ResetSlotFrame(slot, phase);
    }
    else if (slot.frameStamp < frame)
        ResetSlotFrame(slot, phase);
    else
        MergePhase(slot, phase);

    const float scale = HostGetScreenScale();
    float x, y, previousX, previousY;
    TouchPointToScreen(touch.location.x * scale, touch.location.y * scale, x, y);
    TouchPointToScreen(touch.previousLocation.x * scale, touch.previousLocation.y * scale, previousX, previousY);
    slot.touch.posX = x;
    slot.touch.posY = y;
    slot.touch.deltaPosX += x - previousX;
    slot.touch.deltaPosY += y - previousY;
    slot.touch.tapCount = touch.tapCount;
    // The stored time is a float, and rounding can put it slightly above the exact time. A
    // negative step is therefore left out of the sum.
    const float step = (float)(touch.timestamp - (double)slot.timestamp);
    if (step >= 0)
        slot.touch.deltaTime += step;
    slot.frameStamp = frame;
    slot.timestamp = (float)touch.timestamp;
    if (slot.touch.deltaTime < 0)
        slot.touch.deltaTime = 0;
    if (slot.timestamp < 0)
        slot.timestamp = 0;
}

// Compares addresses without reading through the slot's pointer, which may belong to a touch the
// platform has already dropped.
bool ContainsTouch(const HostKit::TouchSet& set, const void* touch)
{
    for (const HostKit::Touch* candidate : set)
        if (candidate == touch)
            return true;
    return false;
}
}

// The id given here is the slot's index, and updates leave it alone. The table has to be reset
// once before the first touch, or the slots would share one id.
void ResetTouchTable()
{
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        TouchSlot& slot = g_Input.touches[i];
        slot.touch.id = i;
        slot.platformTouch = nullptr;
        slot.frameStamp = 0;
        slot.touch.phase = kTouchPhaseCanceled;
        slot.deferredEnd = 0;
    }
}

void InputReset()
{
    g_Input.inputFrameCounter = 1;
    ResetTouchTable();
    ClearAcceleration();
}

void InputShutdown()
{
    ResetTouchTable();
    ClearAcceleration();
    StopDeviceOrientationNotifications();
}

void ProcessTouches(const HostKit::TouchSet& changed, const HostKit::TouchSet& all)
{
    // Slots that ended in an earlier frame are freed before the lookup, so that FindSlot can
    // neither match them nor find the table full because of them.
    const uint32_t frame = g_Input.inputFrameCounter;
    // Slots that ended during this frame stay until they have been reported.
    for (TouchSlot& slot : g_Input.touches)
        if (slot.frameStamp < frame && (slot.platformTouch == nullptr || IsEndPhase(slot.touch.phase)))
            slot.platformTouch = nullptr;

    for (const HostKit::Touch* touch : changed)
    {
        if (touch == nullptr)
            continue;
        if (TouchSlot* slot = FindSlot(touch, frame))
            UpdateSlot(*slot, *touch, frame);
    }

    for (TouchSlot& slot : g_Input.touches)
    {
        // A deferred end is skipped because its touch may rightly be absent from the full set. Any
        // other active slot missing there is cancelled; otherwise AgeTouches would keep it
        // stationary for good.
        if (!IsActive(slot) || slot.deferredEnd != 0 || ContainsTouch(all, slot.platformTouch))
            continue;
        slot.touch.phase = kTouchPhaseCanceled;
        LogReport("Stale touch detected!", 0, kInputImplFile, kStaleTouchLine, kLogModeError, 0);
    }
}

// Example: a touch begins and ends in frame 5, so its slot is stamped 5 with the end waiting.
// Ageing frame 5 leaves it alone and scripts see began; ageing frame 6 applies the end and stamps
// 6, so scripts see the end next. The first ProcessTouches of frame 7 frees the slot.
void AgeTouches()
{
    const uint32_t frame = g_Input.inputFrameCounter;
    for (TouchSlot& slot : g_Input.touches)
    {
        if (slot.frameStamp >= frame || !IsActive(slot) || slot.deferredEnd == 0)
            continue;
        slot.touch.phase = slot.deferredEnd;
        slot.deferredEnd = 0;
        slot.touch.deltaPosX = slot.touch.deltaPosY = 0;
        slot.frameStamp = frame;
    }
    // Must come after the deferred ends. Run first, it would stamp the waiting slots with this
    // frame, the other loop would skip them, and their ends would be put off at each frame.
    for (TouchSlot& slot : g_Input.touches)
    {
        if (slot.frameStamp >= frame || !IsActive(slot))
            continue;
        slot.touch.phase = kTouchPhaseStationary;
        slot.touch.deltaPosX = slot.touch.deltaPosY = 0;
        slot.frameStamp = frame;
    }
    // Advanced before the mouse emulation, so the touches visible from here on are those of the
    // frame just closed.
    g_Input.inputFrameCounter = frame + 1;
    EmulateMouseFromTouches();
}

int32_t GetTouchCount()
{
    int32_t count = 0;
    for (const TouchSlot& slot : g_Input.touches)
        count += IsVisible(slot) ? 1 : 0;
    return count;
}

// The index counts visible slots in table order and is not the touch id: with only slots 0 and 3
// visible, index 1 gives slot 3. Past the last visible touch the output is left untouched.
bool GetTouch(uint32_t index, Touch& out)
{
    uint32_t visible = 0;
    for (const TouchSlot& slot : g_Input.touches)
    {
        if (!IsVisible(slot))
            continue;
        if (visible == index)
        {
            std::memcpy(&out, &slot.touch, sizeof(Touch));
            return true;
        }
        ++visible;
    }
    return false;
}

int32_t GetActiveTouchCount()
{
    int32_t count = 0;
    for (const TouchSlot& slot : g_Input.touches)
        count += IsActive(slot) ? 1 : 0;
    return count;
}

uint32_t GetInputFrameCounter() { return g_Input.inputFrameCounter; }
// An index out of range is clamped to the first or last slot.
const TouchSlot& GetTouchSlot(int index) { return g_Input.touches[index < 0 ? 0 : (index >= kMaxTouchCount ? kMaxTouchCount - 1 : index)]; }

void AddAccelerometerSample(float x, float y, float z, double timestamp)
{
    // The first sample of a new input frame drops those of the earlier one; without new samples
    // the old ones stay readable.
    if (g_Input.lastAccelerationFrame != g_Input.inputFrameCounter)
        ClearAcceleration();
    // The very first sample has no predecessor and gets 0; samples at 10.00 and 10.02 seconds give
    // 0 and about 0.02.
    const float deltaTime = g_Input.previousAccelerationTimestamp > 0 ? (float)(timestamp - g_Input.previousAccelerationTimestamp) : 0.0f;
    AccelerationEvents().push_back(AccelerationEvent{x, y, z, deltaTime});
    g_Input.acceleration[0] = x;
    g_Input.acceleration[1] = y;
    g_Input.acceleration[2] = z;
    g_Input.previousAccelerationTimestamp = timestamp;
    g_Input.lastAccelerationFrame = g_Input.inputFrameCounter;
}

// The previous timestamp is kept, since a frame's first sample measures its time step from the
// last sample before the clearing.
void ClearAcceleration()
{
    AccelerationEvents().clear();
    g_Input.acceleration[0] = g_Input.acceleration[1] = g_Input.acceleration[2] = 0;
}

void GetAcceleration(float& x, float& y, float& z)
{
    x = g_Input.acceleration[0];
    y = g_Input.acceleration[1];
    z = g_Input.acceleration[2];
}

int32_t GetAccelerationEventCount() { return (int32_t)AccelerationEvents().size(); }
// Points into the list, so it may no longer hold after the next sample or clearing.
const AccelerationEvent* GetAccelerationEvents() { return AccelerationEvents().data(); }

// The first query switches the platform's orientation notifications on; they stay on until
// StopDeviceOrientationNotifications, which InputShutdown calls.
int32_t GetDeviceOrientation()
{
    if (!HostKit::IsGeneratingDeviceOrientationNotifications())
        HostKit::BeginDeviceOrientationNotifications();
    return HostKit::DeviceOrientation();
}

void StopDeviceOrientationNotifications()
{
    if (HostKit::IsGeneratingDeviceOrientationNotifications())
        HostKit::EndDeviceOrientationNotifications();
}

void InputBeforeLevelLoad() {}
void InputOnResume() {}

void AddReceivedLocalNotification(const NotificationKit::LocalNotification& notification)
{
    Received().local.push_back(new LocalNotificationEntry(notification));
}

void AddReceivedRemoteNotification(const NotificationKit::Value& payload)
{
    const NotificationKit::Value copy(payload);
    Received().remote.push_back(new RemoteNotificationRecord(copy));
}

const dynamic_array<LocalNotificationEntry*>& GetReceivedLocalNotifications() { return Received().local; }
const dynamic_array<RemoteNotificationRecord*>& GetReceivedRemoteNotifications() { return Received().remote; }
void HandleRemoteDeviceToken(const NotificationKit::DeviceToken& token) { SetRemoteDeviceToken(token); }
void HandleRemoteRegistrationError(const DeviceError& error) { SetRemoteRegistrationError(error); }
