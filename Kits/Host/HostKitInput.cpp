// Input sources: script lines, backend events and accelerometer samples become queued sources
// that the run loop delivers one by one; touches, sensors and orientation state live here.
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "Kits/Host/AlertOverlay.h"
#include "Kits/Host/HostKitLocal.h"
#include "Runtime/Utilities/LogAssert.h"

namespace HostKit
{
namespace
{
// Limits the catch-up of one QueueAccelerometerSamples call: at the shortest interval of 0.01 s,
// 16 samples cover 0.16 s.
const int32_t kMaxSamplesPerFrame = 16;

void DeliverSample(const AccelerationSample& sample)
{
    // Checked on delivery as well as on queueing, because the delegate can be cleared while a
    // sample waits in the queue.
    if (G().input.accelDelegate != nullptr)
        G().input.accelDelegate->DidAccelerate(sample);
}

// A shown alert is modal: a finger that goes down while it is shown touches the alert alone, and
// lifted over a button it presses that button. Fingers already down keep reaching the view.
bool AlertTakesTouch(const InputEvent& event)
{
    KitState& g = G();
    // Holds the fingers that went down on an alert. True means the event is used up here, so such
    // a finger gets no TouchRecord and the view hears nothing of it.
    KitVector<int32_t>& held = g.alerts.heldFingers;
    auto finger = std::find(held.begin(), held.end(), event.finger);
    if (finger == held.end())
    {
        if (event.phase != kTouchBegan || g.alerts.list.empty())
            return false;
        // A finger the view already tracks is not taken over by a repeated began event;
        // DeliverTouch then drops the repeat.
        for (const KitOwned<TouchRecord>& r : g.input.touches)
            if (r->finger == event.finger)
                return false;
        held.push_back(event.finger);
        return true;
    }
    // A held finger stays swallowed until it lifts, even if the alert has gone in the meantime.
    // Otherwise the view would get moves for a touch it never saw begin.
    if (event.phase != kTouchEnded && event.phase != kTouchCancelled)
        return true;
    // Erased before DismissAlert runs, so the iterator is no longer needed if the dismissal
    // changes the list. A cancelled touch is released without pressing a button.
    held.erase(finger);
    if (event.phase == kTouchEnded && !g.alerts.list.empty())
    {
        const DeviceFacts& device = Device();
        // Laid out in points, the unit of touch locations: 960 x 640 pixels at scale 2 give 480 x
        // 320. The front alert is the oldest, the one DismissAlert acts on.
        const AlertLayout layout = LayOutAlert(g.alerts.list.front(), device.pixelWidth / device.scale, device.pixelHeight / device.scale);
        const int32_t button = AlertButtonAt(layout, event.x, event.y);
        if (button >= 0)
            DismissAlert(button);
    }
    return true;
}

void DeliverTouch(const InputEvent& event)
{
    KitState& g = G();
    if (AlertTakesTouch(event))
        return;
    TouchRecord* record = nullptr;
    for (const KitOwned<TouchRecord>& r : g.input.touches)
        if (r->finger == event.finger)
            record = r.get();
    if (record == nullptr)
    {
        // Moves and lifts of an unknown finger are dropped, so a delegate does not see a touch
        // without its beginning.
        if (event.phase != kTouchBegan)
            return;
        record = VELTA_NEW(TouchRecord, kMemDefault)();
        record->finger = event.finger;
        // Finger numbers come back when a finger goes down again, so each new touch takes the next
        // identity.
        record->touch.identity = g.input.nextTouchIdentity++;
        record->touch.location = {event.x, event.y};
        g.input.touches.emplace_back(record);
    }
    else if (event.phase == kTouchBegan)
        return;
    Touch& touch = record->touch;
    // A new touch has no movement, so both locations are the same. Later the last location moves
    // over: from x = 10 to x = 15, previousLocation.x is 10 and location.x is 15.
    touch.previousLocation = event.phase == kTouchBegan ? Point{event.x, event.y} : touch.location;
    touch.location = {event.x, event.y};
    // Only this finger's phase changes. The other touches in `all` keep the phase of their own
    // last event, so a resting finger may still read kTouchBegan there.
    touch.phase = event.phase;
    touch.tapCount = 1;
    touch.timestamp = Now();

    // Both sets point into the live records. A delegate must not keep the pointers, since a lifted
    // finger's record is freed at the end of this function.
    TouchSet changed;
    changed.push_back(&touch);
    TouchSet all;
    for (const KitOwned<TouchRecord>& r : g.input.touches)
        all.push_back(&r->touch);

    // Looked up for each event, so a replaced GL view or delegate receives the rest of a touch in
    // progress. With neither, the finger is still tracked.
    View* view = FindGLView(g.views.keyWindow);
    TouchDelegate* delegate = view != nullptr ? view->GetTouchDelegate() : nullptr;
    if (delegate != nullptr)
    {
        switch (event.phase)
        {
            case kTouchBegan: delegate->TouchesBegan(changed, all); break;
            case kTouchMoved:
            case kTouchStationary: delegate->TouchesMoved(changed, all); break;
            case kTouchEnded: delegate->TouchesEnded(changed, all); break;
            case kTouchCancelled: delegate->TouchesCancelled(changed, all); break;
        }
    }
    // Removed after the delegate has run, so `all` still contains the finger that was lifted or
    // cancelled.
    if (event.phase == kTouchEnded || event.phase == kTouchCancelled)
    {
        g.input.touches.erase(std::find_if(g.input.touches.begin(), g.input.touches.end(),
                                           [record](const KitOwned<TouchRecord>& r) { return r.get() == record; }));
    }
}
}

// Repeated requests for the same state are ignored, so two pause lines in a row give one
// WillResignActive. The state changes before the delegate is told, and without an application it
// is only remembered.
void SetActive(bool active)
{
    KitState& g = G();
    if (g.loop.active == active)
        return;
    g.loop.active = active;
    if (g.loop.app == nullptr)
        return;
    if (active)
        g.loop.app->DidBecomeActive();
    else
        g.loop.app->WillResignActive();
}

namespace
{
// Kept outside KitState and built at first use, so a handler can be installed whether or not the
// host is started.
std::function<void(const InputEvent&)>& NetworkHandler()
{
    static std::function<void(const InputEvent&)> handler;
    return handler;
}

void Warn(const InputEvent& event, const char* what)
{
    char text[160];
    // A longer message is cut to fit the buffer, not written past it.
    snprintf(text, sizeof(text), "input line %d: %s", event.line, what);
    WarningString(text);
}

void HandleInputEvent(const InputEvent& event)
{
    KitState& g = G();
    switch (event.kind)
    {
        case InputEventKind::kTouch: DeliverTouch(event); break;
        case InputEventKind::kAccelerometer:
            // Stored even without a delegate, because QueueAccelerometerSamples repeats these
            // values until the next change.
            g.input.accel[0] = event.x;
            g.input.accel[1] = event.y;
            g.input.accel[2] = event.z;
            if (g.input.accelDelegate != nullptr)
            {
                DeliverSample({event.x, event.y, event.z, Now()});
                // The periodic schedule restarts from the immediate sample. With an interval of
                // 0.1 s, a change at 2.05 s puts the next sample at 2.15 s.
                g.input.accelNextSample = Now() + g.input.accelInterval;
            }
            break;
        case InputEventKind::kGyroscope:
            // The rates are only stored, whether or not the gyroscope is active; readers poll them
            // through Gyroscope().
            g.input.gyro.rotationRateX = event.x;
            g.input.gyro.rotationRateY = event.y;
            g.input.gyro.rotationRateZ = event.z;
            break;
        case InputEventKind::kKeyText:
            if (g.keyboard.shown)
                SetKeyboardText(KeyboardText() + event.text);
            else
                Warn(event, "no keyboard is shown");
            break;
        case InputEventKind::kKeyReturn:
        case InputEventKind::kKeyDone:
            if (!g.keyboard.shown)
                Warn(event, "no keyboard is shown");
            else if (g.keyboard.delegate != nullptr)
                g.keyboard.delegate->KeyboardDone(event.kind == InputEventKind::kKeyReturn);
            break;
        case InputEventKind::kPause: SetActive(false); break;
        case InputEventKind::kResume: SetActive(true); break;
        case InputEventKind::kBackground:
            if (g.loop.app)
                g.loop.app->DidEnterBackground();
            break;
        case InputEventKind::kForeground:
            if (g.loop.app)
                g.loop.app->WillEnterForeground();
            break;
        case InputEventKind::kMemoryWarning:
            if (g.loop.app)
                g.loop.app->DidReceiveMemoryWarning();
            break;
        case InputEventKind::kTerminate: g.loop.terminateRequested = true; break;
        case InputEventKind::kOrientation:
            // Recorded even while notifications are off, so DeviceOrientation() stays up to date.
            g.input.deviceOrientation = event.value;
            if (g.input.orientationNotifications)
                PostDeviceOrientationChanged();
            break;
        case InputEventKind::kAlertButton:
            if (!DismissAlert(event.value))
                Warn(event, "no alert with that button is shown");
            break;
        case InputEventKind::kNetworkServer:
        case InputEventKind::kNetworkConnect:
        case InputEventKind::kNetworkDisconnect:
            // An empty std::function throws when called, so it is tested first.
            if (NetworkHandler())
                NetworkHandler()(event);
            else
                Warn(event, "no network peer can be started in this player");
            break;
    }
}

}

namespace
{
// Each line is flushed, so that a window closed by force still leaves the run so far.
void RecordInputEvent(const InputEvent& event)
{
    RecordState& record = G().record;
    if (record.file == nullptr || record.failed)
        return;
    // An event that formats to an empty line is left out of the recording.
    const std::string line = FormatInputEvent(event);
    if (line.empty())
        return;
    if (fprintf(record.file.get(), "%s\n", line.c_str()) < 0 || fflush(record.file.get()) != 0)
    {
        // Stops further writes, so the error is reported once and the run continues without
        // recording.
        record.failed = true;
        ErrorString("The input recording " + G().options.recordPath + " cannot be written: " + strerror(errno));
    }
}
}

void SetNetworkCommandHandler(std::function<void(const InputEvent&)> handler) { NetworkHandler() = std::move(handler); }

void QueueInputEvent(const InputEvent& event)
{
    // The event is captured by value because the callback runs later, when PollBackend's local
    // list is gone.
    G().loop.pending.push_back([event]() { HandleInputEvent(event); });
}

void PollBackend(bool inTick)
{
    KitState& g = G();
    if (g.backend == nullptr)
        return;
    InputEventList events;
    g.backend->PollEvents(events);
    for (InputEvent& event : events)
    {
        // A script delivers frame F's events just before the F-th callback: those taken in a
        // tick belong to it, the others to the next.
        event.frame = g.link.frameCount + (inTick ? 0u : 1u);
        RecordInputEvent(event);
        QueueInputEvent(event);
    }
}

void QueueScriptEvents(uint32_t frame)
{
    KitState& g = G();
    // Stops at the first line meant for a later frame, so the script has to be in frame order.
    // With lines for frames 3, 3 and 5, frame 3 queues two and leaves the third. scriptNext only
    // moves forward here, so no line is queued twice.
    while (g.loop.scriptNext < g.loop.script.size() && g.loop.script[g.loop.scriptNext].frame <= frame)
        QueueInputEvent(g.loop.script[g.loop.scriptNext++]);
}

void QueueAccelerometerSamples()
{
    KitState& g = G();
    if (g.input.accelDelegate == nullptr)
        return;
    const double now = Now();
    int32_t count = 0;
    // Each sample carries the time it was due, not the time of queueing. With an interval of 0.1
    // s, the next sample due at 1.0 and now at 1.35, samples for 1.0, 1.1, 1.2 and 1.3 are queued
    // and 1.4 is next.
    while (g.input.accelNextSample <= now && count < kMaxSamplesPerFrame)
    {
        const AccelerationSample sample = {g.input.accel[0], g.input.accel[1], g.input.accel[2], g.input.accelNextSample};
        g.loop.pending.push_back([sample]() { DeliverSample(sample); });
        g.input.accelNextSample += g.input.accelInterval;
        ++count;
    }
    // Reached only when the cap ended the loop: the samples still owed are dropped and the
    // schedule restarts from now.
    if (g.input.accelNextSample <= now)
        g.input.accelNextSample = now + g.input.accelInterval;   // fell far behind: do not burst
}

// ---- Accelerometer, gyroscope, orientation ----------------------------------------------------

void SetAccelerometerDelegate(AccelerometerDelegate* delegate)
{
    KitState& g = G();
    // The schedule starts afresh only when there was no delegate, so the time without one does not
    // count as a backlog. Replacing one delegate by another keeps the rhythm.
    if (delegate != nullptr && g.input.accelDelegate == nullptr)
        g.input.accelNextSample = Now() + g.input.accelInterval;
    g.input.accelDelegate = delegate;
}

AccelerometerDelegate* GetAccelerometerDelegate() { return G().input.accelDelegate; }

void SetAccelerometerUpdateInterval(double seconds)
{
    // The sensor delivers at most 100 samples a second.
    KitState& g = G();
    // Zero, negative and non-finite values all become 0.01. A positive interval is also what lets
    // the loop in QueueAccelerometerSamples move forward.
    g.input.accelInterval = std::isfinite(seconds) ? std::max(0.01, seconds) : 0.01;
    g.input.accelNextSample = Now() + g.input.accelInterval;
}

double AccelerometerUpdateInterval() { return G().input.accelInterval; }

void StartGyroscope(double updateInterval)
{
    GyroscopeState& gyro = G().input.gyro;
    gyro.active = true;
    gyro.updateInterval = std::isfinite(updateInterval) ? std::max(0.01, updateInterval) : 0.01;
}

void StopGyroscope() { G().input.gyro.active = false; }
GyroscopeState Gyroscope() { return G().input.gyro; }

void BeginDeviceOrientationNotifications() { G().input.orientationNotifications = true; }
void EndDeviceOrientationNotifications() { G().input.orientationNotifications = false; }
bool IsGeneratingDeviceOrientationNotifications() { return G().input.orientationNotifications; }
int32_t DeviceOrientation() { return G().input.deviceOrientation; }

// Sends the stored orientation even if it has not changed, and does not look at
// orientationNotifications; HandleInputEvent makes that check for script lines.
void PostDeviceOrientationChanged()
{
    KitState& g = G();
    if (g.loop.app)
        g.loop.app->DeviceOrientationDidChange(g.input.deviceOrientation);
}

void SetStatusBarOrientation(int32_t orientation) { G().input.statusBarOrientation = orientation; }
int32_t StatusBarOrientation() { return G().input.statusBarOrientation; }
void SetIdleTimerDisabled(bool disabled) { G().input.idleTimerDisabled = disabled; }
bool IsIdleTimerDisabled() { return G().input.idleTimerDisabled; }
void SetStatusBarHidden(bool hidden) { G().input.statusBarHidden = hidden; }
bool IsStatusBarHidden() { return G().input.statusBarHidden; }

Rect StatusBarFrame()
{
    const float kStatusBarPoints = 20.0f;
    if (G().input.statusBarHidden)
        return Rect();
    const Rect screen = MainScreenBounds();
    // The frame stays in portrait points while the bar moves to another edge. On a 320 x 480
    // screen, orientation 2 gives y = 460 at full width, 3 a strip 20 wide at x = 0, and 4 the
    // same strip at x = 300. Any other value puts the bar at the top.
    switch (G().input.statusBarOrientation)
    {
        case 2: return Rect{0, screen.height - kStatusBarPoints, screen.width, kStatusBarPoints};
        case 3: return Rect{0, 0, kStatusBarPoints, screen.height};
        case 4: return Rect{screen.width - kStatusBarPoints, 0, kStatusBarPoints, screen.height};
        default: return Rect{0, 0, screen.width, kStatusBarPoints};
    }
}
}
