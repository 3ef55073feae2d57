#pragma once
// The host kit's state, shared by its sources (HostKit.cpp: start and shut-down; HostKitOptions,
// HostKitRunLoop: the clock, timers and display link; HostKitInput: touches and sensors;
// HostKitKeyboard: keyboard and alerts; HostKitViews; HostKitGL). Not for use outside Kits/Host.
// Each part of the state owns what it holds, so that assigning a fresh one releases it.
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include "Kits/Host/HostBackend.h"
#include "Kits/Host/HostKit.h"
#include "Kits/Host/InputScript.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace HostKit
{
template<class T> struct KitDeleter
{
    void operator()(T* object) const { VELTA_DELETE(object, kMemDefault); }
};
template<class T> using KitOwned = std::unique_ptr<T, KitDeleter<T>>;

// Hands a context's native handle back to the running backend before freeing the record.
struct ContextDeleter
{
    void operator()(GLContext* context) const;
};
// Stops the backend and frees it.
struct BackendDeleter
{
    void operator()(HostBackendImpl* backend) const;
};

struct ClockState
{
    ClockMode mode = ClockMode::kVirtual;
    double virtualNow = 0;
    timespec realStart = {};
};

struct Timer
{
    double due;
    uint64_t order;
    std::function<void()> callback;
};

struct RunLoopState
{
    InputEventList script;
    size_t scriptNext = 0;
    KitVector<std::function<void()>> pending;   // input sources, oldest first
    KitVector<Timer> timers;
    uint64_t timerOrder = 0;
    bool running = false;
    bool stopRequested = false;
    bool terminateRequested = false;
    ApplicationDelegate* app = nullptr;
    bool active = false;
};

// The frame driver.
struct DisplayLinkState
{
    bool active = false;
    bool paused = false;
    int32_t interval = 1;
    std::function<void()> callback;
    double base = 0;
    uint64_t ticks = 0;
    uint32_t frameCount = 0;
    bool inTick = false;       // a callback is running
    bool tickNoted = false;    // and its application noted its first update
};

struct TouchRecord
{
    int32_t finger;
    Touch touch;
};

// Touches, accelerometer, gyroscope, orientation and the platform state the shell sets.
struct InputState
{
    KitVector<KitOwned<TouchRecord>> touches;
    uintptr_t nextTouchIdentity = 1;
    AccelerometerDelegate* accelDelegate = nullptr;
    double accelInterval = 1.0 / 60.0;
    double accelNextSample = 0;
    float accel[3] = {0.0f, 0.0f, -1.0f};
    GyroscopeState gyro;
    bool orientationNotifications = false;
    int32_t deviceOrientation = 3;
    int32_t statusBarOrientation = 1;
    bool idleTimerDisabled = false;
    bool statusBarHidden = true;
};

struct KeyboardState
{
    KeyboardDelegate* delegate = nullptr;
    bool shown = false;
    KeyboardSettings settings;
    std::string text;
    View* responder = nullptr;   // the text control the keyboard types into, if any
};

struct AlertState
{
    KitVector<Alert> list;
    int32_t nextId = 1;
    // Fingers that went down while an alert was shown: the alert takes their touches, and a
    // finger lifted over one of its buttons presses it.
    KitVector<int32_t> heldFingers;
};

// Views belong to their creators; the key window is only remembered.
struct ViewState
{
    View* keyWindow = nullptr;
    KitVector<View*> windows;   // live windows, oldest first
};

struct GLState
{
    KitVector<std::unique_ptr<GLContext, ContextDeleter>> contexts;
    GLContext* current = nullptr;
    uint32_t presentCount = 0;
    bool captureFailed = false;
};

struct URLState
{
    KitVector<std::string> opened;
};

// --record: the window's input as it is handed to the run loop, one script line each.
struct FileCloser
{
    void operator()(FILE* file) const { fclose(file); }
};
struct RecordState
{
    std::unique_ptr<FILE, FileCloser> file;
    bool failed = false;   // reported once
};

struct KitState
{
    bool started = false;
    Options options;
    std::unique_ptr<HostBackendImpl, BackendDeleter> backend;
    ClockState clock;
    RunLoopState loop;
    DisplayLinkState link;
    InputState input;
    KeyboardState keyboard;
    AlertState alerts;
    ViewState views;
    GLState gl;
    RecordState record;
};

// Survives Shutdown: what was opened stays readable after the run.
URLState& OpenedURLState();

KitState& G();

// Clock.
double RealSeconds(const timespec& since);
void SleepReal(double seconds);

// Input sources, queued for the run loop.
void QueueInputEvent(const InputEvent& event);
void QueueScriptEvents(uint32_t frame);
void QueueAccelerometerSamples();
// Takes the backend's events into the run loop (and the recording). `inTick`: called inside the
// display link's tick, before its callback, so the events belong to the current frame, not the next.
void PollBackend(bool inTick = false);
bool RunOnePending();
void SetActive(bool active);

View* FindGLView(View* view);
void ReportError(const std::string& text, std::string* error);
}
