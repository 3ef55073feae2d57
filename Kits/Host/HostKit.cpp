#include "Kits/Host/HostKit.h"
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include "Kits/Host/HostBackend.h"
#include "Kits/Host/PngWriter.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace HostKit
{
namespace
{
const double kRefreshRate = 60.0;
const int32_t kMaxSamplesPerFrame = 16;

struct Timer
{
    double due;
    uint64_t order;
    std::function<void()> callback;
};

struct TouchRecord
{
    int32_t finger;
    Touch touch;
};

struct KitState
{
    bool started = false;
    Options options;
    HostBackendImpl* backend = nullptr;
    ClockMode clock = ClockMode::kVirtual;
    double virtualNow = 0;
    timespec realStart = {};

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

    // Frame driver.
    bool linkActive = false;
    bool linkPaused = false;
    int32_t linkInterval = 1;
    std::function<void()> linkCallback;
    double linkBase = 0;
    uint64_t linkTicks = 0;
    uint32_t frameCount = 0;

    // Touches.
    KitVector<TouchRecord*> touches;
    uintptr_t nextTouchIdentity = 1;

    // Accelerometer and gyroscope.
    AccelerometerDelegate* accelDelegate = nullptr;
    double accelInterval = 1.0 / 60.0;
    double accelNextSample = 0;
    float accel[3] = {0.0f, 0.0f, -1.0f};
    GyroscopeState gyro;

    bool orientationNotifications = false;
    int32_t deviceOrientation = 3;
    int32_t statusBarOrientation = 1;
    bool idleTimerDisabled = false;

    KeyboardDelegate* keyboardDelegate = nullptr;
    bool keyboardShown = false;
    KeyboardSettings keyboardSettings;
    std::string keyboardText;

    KitVector<Alert> alerts;
    int32_t nextAlertId = 1;

    View* keyWindow = nullptr;
    KitVector<GLContext*> contexts;
    GLContext* currentContext = nullptr;
    uint32_t presentCount = 0;
    bool captureFailed = false;
};

KitState& G()
{
    static KitState* state = VELTA_NEW(KitState, kMemDefault)();
    return *state;
}

double RealSeconds(const timespec& since)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - since.tv_sec) + static_cast<double>(now.tv_nsec - since.tv_nsec) * 1e-9;
}

void SleepReal(double seconds)
{
    if (seconds <= 0)
        return;
    timespec wait;
    wait.tv_sec = static_cast<time_t>(seconds);
    wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR)
    {
    }
}

bool MakeFolders(const std::string& path, std::string& reason)
{
    std::string partial;
    size_t position = 0;
    while (position <= path.size())
    {
        size_t slash = path.find('/', position);
        if (slash == std::string::npos)
            slash = path.size();
        partial = path.substr(0, slash);
        position = slash + 1;
        if (partial.empty())
            continue;
        if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
        {
            reason = strerror(errno);
            return false;
        }
    }
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        reason = "not a folder";
        return false;
    }
    return true;
}

bool CheckCaptureFolder(const std::string& path, std::string& reason)
{
    if (!MakeFolders(path, reason))
        return false;
    char probe[64];
    snprintf(probe, sizeof(probe), "/.capture-probe-%d", static_cast<int>(getpid()));
    const std::string probePath = path + probe;
    FILE* file = fopen(probePath.c_str(), "wb");
    if (file == nullptr)
    {
        reason = strerror(errno);
        return false;
    }
    const bool written = fputc('x', file) != EOF;
    const bool closed = fclose(file) == 0;
    remove(probePath.c_str());
    if (!written || !closed)
    {
        reason = "cannot write files there";
        return false;
    }
    return true;
}

View* FindGLView(View* view)
{
    if (view == nullptr)
        return nullptr;
    if (view->Kind() == ViewKind::kGLView)
        return view;
    for (View* child : view->Subviews())
        if (View* found = FindGLView(child))
            return found;
    return nullptr;
}

// ---- Input sources ----------------------------------------------------------------------------

void DeliverSample(const AccelerationSample& sample)
{
    if (G().accelDelegate != nullptr)
        G().accelDelegate->DidAccelerate(sample);
}

void DeliverTouch(const InputEvent& event)
{
    KitState& g = G();
    TouchRecord* record = nullptr;
    for (TouchRecord* r : g.touches)
        if (r->finger == event.finger)
            record = r;
    if (record == nullptr)
    {
        if (event.phase != kTouchBegan)
            return;
        record = VELTA_NEW(TouchRecord, kMemDefault)();
        record->finger = event.finger;
        record->touch.identity = g.nextTouchIdentity++;
        record->touch.location = {event.x, event.y};
        g.touches.push_back(record);
    }
    else if (event.phase == kTouchBegan)
        return;
    Touch& touch = record->touch;
    touch.previousLocation = event.phase == kTouchBegan ? Point{event.x, event.y} : touch.location;
    touch.location = {event.x, event.y};
    touch.phase = event.phase;
    touch.tapCount = 1;
    touch.timestamp = Now();

    TouchSet changed;
    changed.push_back(&touch);
    TouchSet all;
    for (TouchRecord* r : g.touches)
        all.push_back(&r->touch);

    View* view = FindGLView(g.keyWindow);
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
    if (event.phase == kTouchEnded || event.phase == kTouchCancelled)
    {
        g.touches.erase(std::find(g.touches.begin(), g.touches.end(), record));
        VELTA_DELETE(record, kMemDefault);
    }
}

void SetActive(bool active)
{
    KitState& g = G();
    if (g.active == active)
        return;
    g.active = active;
    if (g.app == nullptr)
        return;
    if (active)
        g.app->DidBecomeActive();
    else
        g.app->WillResignActive();
}

void Warn(const InputEvent& event, const char* what)
{
    char text[160];
    snprintf(text, sizeof(text), "input line %d: %s", event.line, what);
    WarningString(text);
}

void HandleInputEvent(const InputEvent& event)
{
    KitState& g = G();
    switch (event.kind)
    {
        case InputEventKind::kTouch:
            DeliverTouch(event);
            break;
        case InputEventKind::kAccelerometer:
            g.accel[0] = event.x;
            g.accel[1] = event.y;
            g.accel[2] = event.z;
            if (g.accelDelegate != nullptr)
            {
                DeliverSample({event.x, event.y, event.z, Now()});
                g.accelNextSample = Now() + g.accelInterval;
            }
            break;
        case InputEventKind::kGyroscope:
            g.gyro.rotationRateX = event.x;
            g.gyro.rotationRateY = event.y;
            g.gyro.rotationRateZ = event.z;
            break;
        case InputEventKind::kKeyText:
            if (g.keyboardShown)
                g.keyboardText += event.text;
            else
                Warn(event, "no keyboard is shown");
            break;
        case InputEventKind::kKeyReturn:
        case InputEventKind::kKeyDone:
            if (!g.keyboardShown)
                Warn(event, "no keyboard is shown");
            else if (g.keyboardDelegate != nullptr)
                g.keyboardDelegate->KeyboardDone(event.kind == InputEventKind::kKeyReturn);
            break;
        case InputEventKind::kPause: SetActive(false); break;
        case InputEventKind::kResume: SetActive(true); break;
        case InputEventKind::kBackground:
            if (g.app)
                g.app->DidEnterBackground();
            break;
        case InputEventKind::kForeground:
            if (g.app)
                g.app->WillEnterForeground();
            break;
        case InputEventKind::kMemoryWarning:
            if (g.app)
                g.app->DidReceiveMemoryWarning();
            break;
        case InputEventKind::kTerminate:
            g.terminateRequested = true;
            break;
        case InputEventKind::kOrientation:
            g.deviceOrientation = event.value;
            if (g.orientationNotifications)
                PostDeviceOrientationChanged();
            break;
        case InputEventKind::kAlertButton:
            if (!DismissAlert(event.value))
                Warn(event, "no alert with that button is shown");
            break;
    }
}

void QueueInputEvent(const InputEvent& event)
{
    G().pending.push_back([event]() { HandleInputEvent(event); });
}

void PollBackend()
{
    KitState& g = G();
    if (g.backend == nullptr)
        return;
    InputEventList events;
    g.backend->PollEvents(events);
    for (const InputEvent& event : events)
        QueueInputEvent(event);
}

void QueueScriptEvents(uint32_t frame)
{
    KitState& g = G();
    while (g.scriptNext < g.script.size() && g.script[g.scriptNext].frame <= frame)
        QueueInputEvent(g.script[g.scriptNext++]);
}

void QueueAccelerometerSamples()
{
    KitState& g = G();
    if (g.accelDelegate == nullptr)
        return;
    const double now = Now();
    int32_t count = 0;
    while (g.accelNextSample <= now && count < kMaxSamplesPerFrame)
    {
        const AccelerationSample sample = {g.accel[0], g.accel[1], g.accel[2], g.accelNextSample};
        g.pending.push_back([sample]() { DeliverSample(sample); });
        g.accelNextSample += g.accelInterval;
        ++count;
    }
    if (g.accelNextSample <= now)
        g.accelNextSample = now + g.accelInterval;   // fell far behind: do not burst
}

bool RunOnePending()
{
    KitState& g = G();
    if (g.pending.empty())
        return false;
    std::function<void()> source = std::move(g.pending.front());
    g.pending.erase(g.pending.begin());
    source();
    return true;
}

double LinkStep()
{
    return static_cast<double>(G().linkInterval) / kRefreshRate;
}

double NextTickTime()
{
    KitState& g = G();
    return g.linkBase + static_cast<double>(g.linkTicks + 1) * LinkStep();
}

void AdvanceTo(double time)
{
    KitState& g = G();
    if (g.clock == ClockMode::kVirtual)
    {
        if (time > g.virtualNow)
            g.virtualNow = time;
        return;
    }
    for (;;)
    {
        const double remaining = time - Now();
        if (remaining <= 0)
            return;
        if (g.backend != nullptr)
            g.backend->WaitForEvents(remaining);
        else
            SleepReal(remaining);
        PollBackend();
        while (RunOnePending())
        {
        }
        if (g.stopRequested || g.terminateRequested)
            return;
    }
}

void FireTick()
{
    KitState& g = G();
    const double step = LinkStep();
    uint64_t ticks = g.linkTicks + 1;
    if (g.clock == ClockMode::kReal)
    {
        // A late frame does not bring the missed ones back.
        const double elapsed = (Now() - g.linkBase) / step;
        if (elapsed > static_cast<double>(ticks))
            ticks = static_cast<uint64_t>(elapsed);
    }
    g.linkTicks = ticks;
    ++g.frameCount;
    QueueAccelerometerSamples();
    QueueScriptEvents(g.frameCount);
    PollBackend();
    std::function<void()> callback = g.linkCallback;
    if (callback)
        callback();
    while (RunOnePending())
    {
    }
    if (g.options.frames != 0 && g.frameCount >= g.options.frames)
        g.terminateRequested = true;
}

void ReportError(const std::string& text, std::string* error)
{
    ErrorString(text);
    if (error)
        *error = text;
}

struct ModelEntry
{
    const char* name;
    bool prefix;
    int32_t width, height;
    float scale;
};
const ModelEntry kModels[] = {
    {"iPhone1,1", false, 480, 320, 1.0f}, {"iPhone1,2", false, 480, 320, 1.0f}, {"iPhone2,1", false, 480, 320, 1.0f},
    {"iPhone3,1", false, 960, 640, 2.0f}, {"iPhone3,2", false, 960, 640, 2.0f}, {"iPhone3,3", false, 960, 640, 2.0f},
    {"iPhone4,1", false, 960, 640, 2.0f}, {"iPod1,1", false, 480, 320, 1.0f},   {"iPod2,1", false, 480, 320, 1.0f},
    {"iPod3,1", false, 480, 320, 1.0f},   {"iPod4,1", false, 960, 640, 2.0f},   {"iPad1,1", false, 1024, 768, 1.0f},
    {"iPad2,", true, 1024, 768, 1.0f},    {"iPad3,", true, 2048, 1536, 2.0f},
};
}

// ---- Options and start-up ---------------------------------------------------------------------

bool DeviceFactsForModel(const std::string& model, DeviceFacts& facts)
{
    for (const ModelEntry& entry : kModels)
    {
        const bool match = entry.prefix ? model.compare(0, strlen(entry.name), entry.name) == 0 : model == entry.name;
        if (match)
        {
            facts.model = model;
            facts.pixelWidth = entry.width;
            facts.pixelHeight = entry.height;
            facts.scale = entry.scale;
            return true;
        }
    }
    return false;
}

bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error, KitVector<std::string>* others)
{
    bool sizeSet = false;
    int32_t width = 0, height = 0;
    std::string model;
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        const bool hostOption = name == "--backend" || name == "--frames" || name == "--input" || name == "--clock" ||
                                name == "--size" || name == "--device" || name == "--capture";
        if (!hostOption)
        {
            if (others)
                others->push_back(name);
            continue;
        }
        if (i + 1 >= argc)
        {
            error = name + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (name == "--backend")
        {
            if (value == "headless")
                options.backend = BackendKind::kHeadless;
            else if (value == "window")
                options.backend = BackendKind::kWindow;
            else if (value == "nogfx")
                options.backend = BackendKind::kNoGfx;
            else
            {
                error = "--backend must be headless, window or nogfx, not '" + value + "'";
                return false;
            }
        }
        else if (name == "--frames")
        {
            char* end = nullptr;
            errno = 0;
            const unsigned long long frames = strtoull(value.c_str(), &end, 10);
            if (value.empty() || value[0] == '-' || *end != '\0' || errno != 0 || frames > 0xffffffffull)
            {
                error = "--frames needs a number of frames, not '" + value + "'";
                return false;
            }
            options.frames = static_cast<uint32_t>(frames);
        }
        else if (name == "--input")
            options.inputPath = value;
        else if (name == "--capture")
            options.capturePath = value;
        else if (name == "--clock")
        {
            if (value != "virtual" && value != "real")
            {
                error = "--clock must be virtual or real, not '" + value + "'";
                return false;
            }
            options.clockSet = true;
            options.clock = value == "virtual" ? ClockMode::kVirtual : ClockMode::kReal;
        }
        else if (name == "--size")
        {
            int consumed = 0;
            if (sscanf(value.c_str(), "%dx%d%n", &width, &height, &consumed) != 2 ||
                consumed != static_cast<int>(value.size()) || width < 1 || height < 1 || width > 16384 || height > 16384)
            {
                error = "--size needs WIDTHxHEIGHT in pixels (1 to 16384), not '" + value + "'";
                return false;
            }
            sizeSet = true;
        }
        else if (name == "--device")
        {
            if (value.empty())
            {
                error = "--device needs a model name";
                return false;
            }
            model = value;
        }
    }
    if (!model.empty() && !DeviceFactsForModel(model, options.device))
        options.device.model = model;   // an unknown machine keeps the default screen
    if (sizeSet)
    {
        options.device.pixelWidth = width;
        options.device.pixelHeight = height;
    }
    return true;
}

bool Start(const Options& options, std::string* error)
{
    KitState& g = G();
    if (g.started)
    {
        ReportError("The host is already started", error);
        return false;
    }
    InputEventList script;
    if (!options.inputPath.empty())
    {
        if (options.backend == BackendKind::kWindow)
        {
            ReportError("--input is for the headless and nogfx backends; the window takes its input from the user", error);
            return false;
        }
        std::string reason;
        if (!LoadInputScript(options.inputPath, script, reason))
        {
            ReportError("Bad input script " + reason, error);
            return false;
        }
    }
    if (!options.capturePath.empty())
    {
        std::string reason;
        if (options.backend == BackendKind::kNoGfx)
        {
            ReportError("--capture needs a backend with graphics", error);
            return false;
        }
        if (!CheckCaptureFolder(options.capturePath, reason))
        {
            ReportError("Capture folder " + options.capturePath + " cannot be written: " + reason, error);
            return false;
        }
    }
    HostBackendImpl* backend = options.backend == BackendKind::kWindow ? CreateWindowBackend()
                                                                        : CreateHeadlessBackend(options.backend == BackendKind::kHeadless);
    std::string reason;
    if (!backend->Start(options, reason))
    {
        DestroyBackend(backend);
        ReportError(reason, error);
        return false;
    }
    g.options = options;
    g.backend = backend;
    g.clock = options.clockSet ? options.clock : (options.backend == BackendKind::kWindow ? ClockMode::kReal : ClockMode::kVirtual);
    g.virtualNow = 0;
    clock_gettime(CLOCK_MONOTONIC, &g.realStart);
    g.script = std::move(script);
    g.scriptNext = 0;
    g.deviceOrientation = options.device.deviceOrientation;
    g.started = true;
    return true;
}

void Shutdown()
{
    KitState& g = G();
    if (!g.started)
        return;
    for (GLContext* context : g.contexts)
    {
        g.backend->DestroyContext(context->native);
        VELTA_DELETE(context, kMemDefault);
    }
    g.contexts.clear();
    for (TouchRecord* record : g.touches)
        VELTA_DELETE(record, kMemDefault);
    g.touches.clear();
    g.backend->Stop();
    DestroyBackend(g.backend);
    // Views belong to their creators; the key window is forgotten, not destroyed.
    KitState fresh;
    std::swap(g, fresh);
}

bool IsStarted() { return G().started; }
BackendKind Backend() { return G().options.backend; }
const DeviceFacts& Device() { return G().options.device; }

// ---- Views ------------------------------------------------------------------------------------

Rect MainScreenBounds()
{
    const DeviceFacts& d = Device();
    const float scale = d.scale > 0 ? d.scale : 1.0f;
    const float a = static_cast<float>(std::min(d.pixelWidth, d.pixelHeight)) / scale;
    const float b = static_cast<float>(std::max(d.pixelWidth, d.pixelHeight)) / scale;
    return Rect{0, 0, a, b};
}

float MainScreenScale() { return Device().scale; }

int32_t GLLayer::PixelWidth() const
{
    return view ? static_cast<int32_t>(std::lround(view->bounds.width * view->contentScaleFactor)) : 0;
}

int32_t GLLayer::PixelHeight() const
{
    return view ? static_cast<int32_t>(std::lround(view->bounds.height * view->contentScaleFactor)) : 0;
}

View::View(ViewKind kind, const Rect& frame) : m_Kind(kind)
{
    SetFrame(frame);
    m_Layer.view = this;
}

View::~View()
{
    RemoveFromSuperview();
    for (View* child : m_Subviews)
        child->m_Superview = nullptr;
    if (G().keyWindow == this)
        G().keyWindow = nullptr;
}

Rect View::Frame() const
{
    return Rect{center.x - bounds.width * 0.5f, center.y - bounds.height * 0.5f, bounds.width, bounds.height};
}

void View::SetFrame(const Rect& frame)
{
    bounds = Rect{0, 0, frame.width, frame.height};
    center = Point{frame.x + frame.width * 0.5f, frame.y + frame.height * 0.5f};
}

void View::AddSubview(View* child)
{
    if (child == nullptr || child == this)
        return;
    child->RemoveFromSuperview();
    child->m_Superview = this;
    m_Subviews.push_back(child);
}

void View::RemoveFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    KitVector<View*>& siblings = m_Superview->m_Subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
}

void View::BringSubviewToFront(View* child)
{
    if (child != nullptr && child->m_Superview == this)
        AddSubview(child);
}

void View::MakeKeyAndVisible()
{
    hidden = false;
    if (m_Kind == ViewKind::kWindow)
        G().keyWindow = this;
}

View* CreateView(ViewKind kind, const Rect& frame) { return VELTA_NEW(View, kMemDefault)(kind, frame); }
void DestroyView(View* view) { VELTA_DELETE(view, kMemDefault); }
View* KeyWindow() { return G().keyWindow; }
View* MainGLView() { return FindGLView(G().keyWindow); }

// ---- Application and run loop -----------------------------------------------------------------

int RunApplication(ApplicationDelegate* delegate)
{
    KitState& g = G();
    if (!g.started)
    {
        ErrorString("RunApplication needs a started host");
        return 1;
    }
    g.app = delegate;
    g.running = true;
    g.stopRequested = false;
    g.terminateRequested = false;
    if (delegate)
        delegate->DidFinishLaunching();
    SetActive(true);
    QueueScriptEvents(0);
    PollBackend();
    while (RunOnePending())
    {
    }
    while (!g.stopRequested && !g.terminateRequested)
    {
        double next = 0;
        bool haveNext = false;
        bool tick = false;
        for (const Timer& timer : g.timers)
        {
            if (!haveNext || timer.due < next)
            {
                next = timer.due;
                haveNext = true;
            }
        }
        if (g.linkActive && !g.linkPaused && (!haveNext || NextTickTime() < next))
        {
            next = NextTickTime();
            haveNext = true;
            tick = true;
        }
        if (!haveNext)
        {
            // Nothing is due. A window still gets input; elsewhere nothing can happen any more.
            if (g.options.backend != BackendKind::kWindow || g.clock == ClockMode::kVirtual)
                break;
            AdvanceTo(Now() + 0.05);
            continue;
        }
        AdvanceTo(next);
        if (g.stopRequested || g.terminateRequested)
            break;
        if (tick)
        {
            FireTick();
            continue;
        }
        // The earliest timer, first scheduled first among equals.
        auto earliest = std::min_element(g.timers.begin(), g.timers.end(), [](const Timer& a, const Timer& b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        std::function<void()> callback = std::move(earliest->callback);
        g.timers.erase(earliest);
        if (callback)
            callback();
        while (RunOnePending())
        {
        }
    }
    g.running = false;
    if (!g.stopRequested && delegate)
        delegate->WillTerminate();
    g.app = nullptr;
    return 0;
}

double Now()
{
    KitState& g = G();
    return g.clock == ClockMode::kVirtual ? g.virtualNow : RealSeconds(g.realStart);
}

void SleepFor(double seconds)
{
    if (!(seconds > 0))
        return;
    KitState& g = G();
    if (g.clock == ClockMode::kVirtual)
        g.virtualNow += seconds;
    else
        SleepReal(seconds);
}

void PerformAfterDelay(double seconds, std::function<void()> callback)
{
    KitState& g = G();
    g.timers.push_back(Timer{Now() + std::max(0.0, seconds), g.timerOrder++, std::move(callback)});
}

bool RunLoopRunOnce(double timeoutSeconds)
{
    KitState& g = G();
    PollBackend();
    if (RunOnePending())
        return true;
    if (g.clock == ClockMode::kReal && timeoutSeconds > 0 && g.backend != nullptr)
    {
        g.backend->WaitForEvents(timeoutSeconds);
        PollBackend();
        return RunOnePending();
    }
    return false;
}

void StopRunLoop() { G().stopRequested = true; }

void StartDisplayLink(std::function<void()> callback, int32_t interval)
{
    KitState& g = G();
    g.linkCallback = std::move(callback);
    g.linkActive = true;
    g.linkPaused = false;
    g.linkInterval = std::max(1, interval);
    g.linkBase = Now();
    g.linkTicks = 0;
}

void SetDisplayLinkFrameInterval(int32_t interval)
{
    KitState& g = G();
    interval = std::max(1, interval);
    if (interval == g.linkInterval)
        return;
    // The next frame comes one new interval after the last one.
    g.linkBase = g.linkBase + static_cast<double>(g.linkTicks) * LinkStep();
    g.linkTicks = 0;
    g.linkInterval = interval;
}

int32_t DisplayLinkFrameInterval() { return G().linkInterval; }

void SetDisplayLinkPaused(bool paused)
{
    KitState& g = G();
    if (g.linkPaused == paused)
        return;
    g.linkPaused = paused;
    if (!paused && g.linkActive)
    {
        // Refreshes that passed while paused are skipped.
        while (NextTickTime() < Now())
            ++g.linkTicks;
    }
}

bool IsDisplayLinkPaused() { return G().linkPaused; }

void StopDisplayLink()
{
    KitState& g = G();
    g.linkActive = false;
    g.linkCallback = nullptr;
}

bool HasDisplayLink() { return G().linkActive; }
uint32_t FrameCount() { return G().frameCount; }

// ---- Accelerometer, gyroscope, orientation ----------------------------------------------------

void SetAccelerometerDelegate(AccelerometerDelegate* delegate)
{
    KitState& g = G();
    if (delegate != nullptr && g.accelDelegate == nullptr)
        g.accelNextSample = Now() + g.accelInterval;
    g.accelDelegate = delegate;
}

AccelerometerDelegate* GetAccelerometerDelegate() { return G().accelDelegate; }

void SetAccelerometerUpdateInterval(double seconds)
{
    // The sensor delivers at most 100 samples a second.
    KitState& g = G();
    g.accelInterval = std::isfinite(seconds) ? std::max(0.01, seconds) : 0.01;
    g.accelNextSample = Now() + g.accelInterval;
}

double AccelerometerUpdateInterval() { return G().accelInterval; }

void StartGyroscope(double updateInterval)
{
    GyroscopeState& gyro = G().gyro;
    gyro.active = true;
    gyro.updateInterval = std::isfinite(updateInterval) ? std::max(0.01, updateInterval) : 0.01;
}

void StopGyroscope() { G().gyro.active = false; }
GyroscopeState Gyroscope() { return G().gyro; }

void BeginDeviceOrientationNotifications() { G().orientationNotifications = true; }
void EndDeviceOrientationNotifications() { G().orientationNotifications = false; }
bool IsGeneratingDeviceOrientationNotifications() { return G().orientationNotifications; }
int32_t DeviceOrientation() { return G().deviceOrientation; }

void PostDeviceOrientationChanged()
{
    KitState& g = G();
    if (g.app)
        g.app->DeviceOrientationDidChange(g.deviceOrientation);
}

void SetStatusBarOrientation(int32_t orientation) { G().statusBarOrientation = orientation; }
int32_t StatusBarOrientation() { return G().statusBarOrientation; }
void SetIdleTimerDisabled(bool disabled) { G().idleTimerDisabled = disabled; }
bool IsIdleTimerDisabled() { return G().idleTimerDisabled; }

// ---- Keyboard ---------------------------------------------------------------------------------

void SetKeyboardDelegate(KeyboardDelegate* delegate) { G().keyboardDelegate = delegate; }

static Rect KeyboardFrame()
{
    View* view = FindGLView(G().keyWindow);
    const Rect screen = MainScreenBounds();
    const float width = view ? view->bounds.width : screen.width;
    const float height = view ? view->bounds.height : screen.height;
    const bool landscape = width > height;
    const float keyboard = Device().IsTablet() ? (landscape ? 352.0f : 264.0f) : (landscape ? 162.0f : 216.0f);
    return Rect{0, height - keyboard, width, keyboard};
}

void ShowKeyboard(const KeyboardSettings& settings, const std::string& text)
{
    KitState& g = G();
    g.keyboardSettings = settings;
    g.keyboardText = text;
    if (g.keyboardShown)
        return;
    g.keyboardShown = true;
    g.pending.push_back([]() {
        KitState& state = G();
        if (state.keyboardShown && state.keyboardDelegate)
            state.keyboardDelegate->KeyboardDidShow(KeyboardFrame());
    });
}

void HideKeyboard()
{
    KitState& g = G();
    if (!g.keyboardShown)
        return;
    g.keyboardShown = false;
    if (g.keyboardDelegate)
        g.keyboardDelegate->KeyboardWillHide();
}

bool IsKeyboardShown() { return G().keyboardShown; }
KeyboardSettings CurrentKeyboardSettings() { return G().keyboardSettings; }
std::string KeyboardText() { return G().keyboardText; }
void SetKeyboardText(const std::string& text) { G().keyboardText = text; }

// ---- Alerts -----------------------------------------------------------------------------------

int32_t ShowAlert(const std::string& title, const std::string& message, const KitVector<std::string>& buttons,
                  std::function<void(int32_t)> onDismiss)
{
    KitState& g = G();
    Alert alert;
    alert.id = g.nextAlertId++;
    alert.title = title;
    alert.message = message;
    alert.buttons = buttons;
    alert.onDismiss = std::move(onDismiss);
    g.alerts.push_back(std::move(alert));
    return g.alerts.back().id;
}

const KitVector<Alert>& VisibleAlerts() { return G().alerts; }

bool DismissAlert(int32_t buttonIndex)
{
    KitState& g = G();
    if (g.alerts.empty() || buttonIndex < 0 || static_cast<size_t>(buttonIndex) >= g.alerts.front().buttons.size())
        return false;
    Alert alert = std::move(g.alerts.front());
    g.alerts.erase(g.alerts.begin());
    if (alert.onDismiss)
        alert.onDismiss(buttonIndex);
    return true;
}

// ---- OpenGL ES --------------------------------------------------------------------------------

GLContext* CreateGLContext(int32_t apiVersion)
{
    KitState& g = G();
    if (!g.started || apiVersion != 1 || !g.backend->HasGL())
        return nullptr;
    void* share = g.contexts.empty() ? nullptr : g.contexts.front()->native;
    void* native = g.backend->CreateContext(share);
    if (native == nullptr)
        return nullptr;
    GLContext* context = VELTA_NEW(GLContext, kMemDefault)();
    context->native = native;
    context->apiVersion = apiVersion;
    // The table is read from the new context; the caller's context is current again afterwards.
    if (!g.backend->MakeCurrent(native))
    {
        g.backend->DestroyContext(native);
        VELTA_DELETE(context, kMemDefault);
        g.backend->MakeCurrent(g.currentContext ? g.currentContext->native : nullptr);
        return nullptr;
    }
    LoadGLExtensionFunctions(context->extensions, [](const char* name) { return G().backend->GetProcAddress(name); });
    g.backend->MakeCurrent(g.currentContext ? g.currentContext->native : nullptr);
    g.contexts.push_back(context);
    return context;
}

void DestroyGLContext(GLContext* context)
{
    KitState& g = G();
    auto it = std::find(g.contexts.begin(), g.contexts.end(), context);
    if (it == g.contexts.end())
        return;
    if (g.currentContext == context)
    {
        g.backend->MakeCurrent(nullptr);
        g.currentContext = nullptr;
    }
    g.backend->DestroyContext(context->native);
    g.contexts.erase(it);
    VELTA_DELETE(context, kMemDefault);
}

int32_t GLContextAPIVersion(const GLContext* context) { return context ? context->apiVersion : 0; }

bool SetCurrentGLContext(GLContext* context)
{
    KitState& g = G();
    if (!g.started)
        return context == nullptr;
    if (context != nullptr && std::find(g.contexts.begin(), g.contexts.end(), context) == g.contexts.end())
        return false;
    if (!g.backend->MakeCurrent(context ? context->native : nullptr))
        return false;
    g.currentContext = context;
    return true;
}

GLContext* CurrentGLContext() { return G().currentContext; }

const GLExtensionFunctions& GLExtensions()
{
    static const GLExtensionFunctions none;
    GLContext* context = G().currentContext;
    return context ? context->extensions : none;
}

void* GetGLProcAddress(const char* name)
{
    KitState& g = G();
    return g.started ? g.backend->GetProcAddress(name) : nullptr;
}

namespace
{
// Makes `context` current for the length of a call and restores the caller's context.
class ScopedContext
{
public:
    explicit ScopedContext(GLContext* context) : m_Previous(G().currentContext)
    {
        m_Ok = context != nullptr && (context == m_Previous || SetCurrentGLContext(context));
    }
    ~ScopedContext()
    {
        if (G().currentContext != m_Previous)
            SetCurrentGLContext(m_Previous);
    }
    bool Ok() const { return m_Ok; }

private:
    GLContext* m_Previous;
    bool m_Ok;
};

bool BoundRenderbufferSize(const GLExtensionFunctions& ext, GLint& renderbuffer, GLint& width, GLint& height)
{
    renderbuffer = 0;
    width = height = 0;
    if (!ext.hasFramebufferObject)
        return false;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &renderbuffer);
    if (renderbuffer == 0)
        return false;
    ext.GetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &width);
    ext.GetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &height);
    return width > 0 && height > 0;
}
}

bool BindReadFramebuffer(GLContext& context, GLuint renderbuffer, GLint& previous)
{
    const GLExtensionFunctions& ext = context.extensions;
    previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    if (context.readFramebuffer == 0)
        ext.GenFramebuffersOES(1, &context.readFramebuffer);
    ext.BindFramebufferOES(GL_FRAMEBUFFER_OES, context.readFramebuffer);
    ext.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer);
    if (ext.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES)
    {
        UnbindReadFramebuffer(context, previous);
        return false;
    }
    return true;
}

void UnbindReadFramebuffer(GLContext& context, GLint previous)
{
    // Detached again so that the host's framebuffer keeps no deleted renderbuffer alive.
    context.extensions.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, 0);
    context.extensions.BindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
}

bool RenderbufferStorageFromLayer(GLContext* context, GLLayer* layer)
{
    if (context == nullptr || layer == nullptr)
        return false;
    ScopedContext scope(context);
    const GLExtensionFunctions& ext = context->extensions;
    if (!scope.Ok() || !ext.hasFramebufferObject)
        return false;
    const GLint width = layer->PixelWidth();
    const GLint height = layer->PixelHeight();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_OES, &maxSize);
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &bound);
    if (width < 1 || height < 1 || width > maxSize || height > maxSize || bound == 0)
        return false;
    while (glGetError() != GL_NO_ERROR)
    {
    }
    ext.RenderbufferStorageOES(GL_RENDERBUFFER_OES, layer->colorRGBA8 ? GL_RGBA8_OES : GL_RGB565_OES, width, height);
    return glGetError() == GL_NO_ERROR;
}

bool ReadBoundRenderbuffer(KitVector<uint8_t>& rgba, int32_t& width, int32_t& height)
{
    GLContext* context = G().currentContext;
    width = height = 0;
    if (context == nullptr)
        return false;
    GLint renderbuffer, w, h;
    if (!BoundRenderbufferSize(context->extensions, renderbuffer, w, h))
        return false;
    GLint previous = 0;
    if (!BindReadFramebuffer(*context, static_cast<GLuint>(renderbuffer), previous))
        return false;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    rgba.resize(rowBytes * static_cast<size_t>(h));
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    UnbindReadFramebuffer(*context, previous);
    // GL rows start at the bottom.
    KitVector<uint8_t> row(rowBytes);
    for (GLint y = 0; y < h / 2; ++y)
    {
        uint8_t* top = rgba.data() + static_cast<size_t>(y) * rowBytes;
        uint8_t* bottom = rgba.data() + static_cast<size_t>(h - 1 - y) * rowBytes;
        memcpy(row.data(), top, rowBytes);
        memcpy(top, bottom, rowBytes);
        memcpy(bottom, row.data(), rowBytes);
    }
    width = w;
    height = h;
    return true;
}

bool PresentRenderbuffer(GLContext* context)
{
    KitState& g = G();
    if (context == nullptr)
        return false;
    ScopedContext scope(context);
    GLint renderbuffer, width, height;
    if (!scope.Ok() || !BoundRenderbufferSize(context->extensions, renderbuffer, width, height))
        return false;
    ++g.presentCount;
    if (!g.options.capturePath.empty() && !g.captureFailed)
    {
        KitVector<uint8_t> pixels;
        int32_t w = 0, h = 0;
        std::string reason;
        char name[32];
        snprintf(name, sizeof(name), "/frame-%06u.png", g.presentCount);
        if (!ReadBoundRenderbuffer(pixels, w, h))
            reason = "the presented renderbuffer cannot be read";
        else
            WritePNG(g.options.capturePath + name, static_cast<uint32_t>(w), static_cast<uint32_t>(h), pixels.data(),
                     static_cast<size_t>(w) * 4, &reason);
        if (!reason.empty())
        {
            // Reported once; the run goes on without captures.
            g.captureFailed = true;
            ErrorString("Frame capture stopped: " + reason);
        }
    }
    return g.backend->ShowFrame(*context, static_cast<GLuint>(renderbuffer), width, height);
}

uint32_t PresentCount() { return G().presentCount; }

void HostBackendImpl::WaitForEvents(double seconds) { SleepReal(seconds); }

void DestroyBackend(HostBackendImpl* backend) { VELTA_DELETE(backend, kMemDefault); }
}
