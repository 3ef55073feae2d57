// The run loop, the clock in its virtual and real forms, timers and the display link. With the
// virtual clock time moves only when the loop jumps to the next due event (or SleepFor asks),
// which makes headless runs deterministic; with the real clock the loop waits for the backend's
// events until the next one is due.
#include <algorithm>
#include <cerrno>
#include <ctime>
#include "Kits/Host/HostKitLocal.h"
#include "Runtime/Utilities/LogAssert.h"

namespace HostKit
{
namespace
{
const double kRefreshRate = 60.0;

// Seconds between ticks: an interval of 2 gives 2 / 60, or 30 ticks a second.
double LinkStep() { return static_cast<double>(G().link.interval) / kRefreshRate; }

double NextTickTime()
{
    KitState& g = G();
    // Worked out from the base and the tick count, not by adding up steps, so rounding errors do
    // not pile up over a long run.
    return g.link.base + static_cast<double>(g.link.ticks + 1) * LinkStep();
}

// Virtual time jumps straight to the target and never goes back. Real time is waited out while
// events are polled and handled, and a stop request ends the wait before the target is reached.
void AdvanceTo(double time)
{
    KitState& g = G();
    if (g.clock.mode == ClockMode::kVirtual)
    {
        if (time > g.clock.virtualNow)
            g.clock.virtualNow = time;
        return;
    }
    for (;;)
    {
        // Computed anew each round, as a wait may end early and the handlers themselves take time.
        const double remaining = time - Now();
        if (remaining <= 0)
            return;
        if (g.backend != nullptr)
            g.backend->WaitForEvents(remaining);
        else
            SleepReal(remaining);
        PollBackend();
        while (RunOnePending())
        {}
        if (g.loop.stopRequested || g.loop.terminateRequested)
            return;
    }
}

void StopAtFrameLimit();

// Runs one frame: counts it, queues its input, calls the application, drains the queue and checks
// the frame limit. Input is queued before the callback so that the callback can already fetch it
// with RunLoopRunOnce.
void FireTick()
{
    KitState& g = G();
    const double step = LinkStep();
    uint64_t ticks = g.link.ticks + 1;
    if (g.clock.mode == ClockMode::kReal)
    {
        // A late frame does not bring the missed ones back.
        const double elapsed = (Now() - g.link.base) / step;
        // With base 0, interval 1 and 3 ticks done, a call at 0.11 s gives 6.6 elapsed steps, so
        // the count goes from 3 to 6 and the next tick is due at 7 / 60 s.
        if (elapsed > static_cast<double>(ticks))
            ticks = static_cast<uint64_t>(elapsed);
    }
    g.link.ticks = ticks;
    // Goes up by one however many ticks were skipped, so script events and the frame limit follow
    // frames, not time.
    ++g.link.frameCount;
    QueueAccelerometerSamples();
    QueueScriptEvents(g.link.frameCount);
    PollBackend(true);
    // A copy, because the callback may stop or restart the display link, which replaces the stored
    // function while it is running.
    std::function<void()> callback = g.link.callback;
    g.link.inTick = true;
    g.link.tickNoted = false;
    if (callback)
        callback();
    g.link.inTick = false;
    while (RunOnePending())
    {}
    StopAtFrameLimit();
}

void StopAtFrameLimit()
{
    KitState& g = G();
    // 0 means no limit. Asking for termination rather than a stop lets WillTerminate still be
    // called.
    if (g.options.frames != 0 && g.link.frameCount >= g.options.frames)
        g.loop.terminateRequested = true;
}
}

double RealSeconds(const timespec& since)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative and still add up: from 1.9 s to 3.1 s gives 2 - 0.8 =
    // 1.2.
    return static_cast<double>(now.tv_sec - since.tv_sec) + static_cast<double>(now.tv_nsec - since.tv_nsec) * 1e-9;
}

void SleepReal(double seconds)
{
    if (seconds <= 0)
        return;
    timespec wait;
    wait.tv_sec = static_cast<time_t>(seconds);
    // Only the fraction goes here, as nanosleep needs less than 1e9: 1.25 s becomes 1 s and
    // 250000000 ns.
    wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
    // When a signal interrupts it, nanosleep stores the unslept rest in `wait`, so the next call
    // finishes the sleep.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR)
    {}
}

bool RunOnePending()
{
    KitState& g = G();
    if (g.loop.pending.empty())
        return false;
    std::function<void()> source = std::move(g.loop.pending.front());
    // Removed before it runs, since the source may queue more or call RunOnePending itself. Loops
    // that drain the queue also run what is added meanwhile.
    g.loop.pending.erase(g.loop.pending.begin());
    source();
    return true;
}

int RunApplication(ApplicationDelegate* delegate)
{
    KitState& g = G();
    if (!g.started)
    {
        ErrorString("RunApplication needs a started host");
        return 1;
    }
    g.loop.app = delegate;
    g.loop.running = true;
    // Reset before DidFinishLaunching, so a stop asked for during launch still counts while an
    // older one does not.
    g.loop.stopRequested = false;
    g.loop.terminateRequested = false;
    if (delegate)
        delegate->DidFinishLaunching();
    SetActive(true);
    // The launch's own frames have run; the events of the frames up to here come before the
    // first callback's.
    QueueScriptEvents(g.link.frameCount);
    PollBackend();
    while (RunOnePending())
    {}
    // Frames noted during launch count too and may already have reached the limit.
    StopAtFrameLimit();
    while (!g.loop.stopRequested && !g.loop.terminateRequested)
    {
        double next = 0;
        bool haveNext = false;
        bool tick = false;
        for (const Timer& timer : g.loop.timers)
        {
            if (!haveNext || timer.due < next)
            {
                next = timer.due;
                haveNext = true;
            }
        }
        // A timer due at the same moment as a tick goes first, because the tick must be strictly
        // earlier.
        if (g.link.active && !g.link.paused && (!haveNext || NextTickTime() < next))
        {
            next = NextTickTime();
            haveNext = true;
            tick = true;
        }
        if (!haveNext)
        {
            // Nothing is due. A window still gets input; elsewhere nothing can happen any more.
            if (g.options.backend != BackendKind::kWindow || g.clock.mode == ClockMode::kVirtual)
                break;
            // Waits in short slices, so a timer or display link started by an event handler is
            // noticed when the slice ends.
            AdvanceTo(Now() + 0.05);
            continue;
        }
        AdvanceTo(next);
        // AdvanceTo may have returned early, with `next` not yet due.
        if (g.loop.stopRequested || g.loop.terminateRequested)
            break;
        if (tick)
        {
            FireTick();
            continue;
        }
        // The earliest timer, first scheduled first among equals.
        auto earliest = std::min_element(g.loop.timers.begin(), g.loop.timers.end(), [](const Timer& a, const Timer& b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        std::function<void()> callback = std::move(earliest->callback);
        // Erased before the call, as the callback may add timers and so invalidate the iterator.
        g.loop.timers.erase(earliest);
        if (callback)
            callback();
        while (RunOnePending())
        {}
    }
    g.loop.running = false;
    // StopRunLoop leaves without this call; termination or running out of events makes it.
    if (!g.loop.stopRequested && delegate)
        delegate->WillTerminate();
    g.loop.app = nullptr;
    return 0;
}

double Now()
{
    KitState& g = G();
    return g.clock.mode == ClockMode::kVirtual ? g.clock.virtualNow : RealSeconds(g.clock.realStart);
}

ClockMode Clock() { return G().clock.mode; }

void SleepFor(double seconds)
{
    // Written this way so that NaN is turned away along with zero and negative values.
    if (!(seconds > 0))
        return;
    KitState& g = G();
    if (g.clock.mode == ClockMode::kVirtual)
        g.clock.virtualNow += seconds;
    else
        SleepReal(seconds);
}

// Never calls back at once: even a zero or negative delay only makes the timer due now. The order
// number keeps timers with equal due times in the order they were scheduled.
void PerformAfterDelay(double seconds, std::function<void()> callback)
{
    KitState& g = G();
    g.loop.timers.push_back(Timer{Now() + std::max(0.0, seconds), g.loop.timerOrder++, std::move(callback)});
}

// Runs timers only, without ticks, polling or queued sources. Timers added by a callback are
// included if due by `time`. With the real clock it does not wait, but runs just those already
// due.
void RunTimersUntil(double time)
{
    KitState& g = G();
    for (;;)
    {
        auto earliest = std::min_element(g.loop.timers.begin(), g.loop.timers.end(), [](const Timer& a, const Timer& b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        if (earliest == g.loop.timers.end() || earliest->due > time || (g.clock.mode == ClockMode::kReal && earliest->due > Now()))
            break;
        // Each callback sees its own due time: from 1.0 to 2.0 with timers at 1.2 and 1.5, Now()
        // gives 1.2, then 1.5, and 2.0 after the loop.
        if (g.clock.mode == ClockMode::kVirtual && earliest->due > g.clock.virtualNow)
            g.clock.virtualNow = earliest->due;
        std::function<void()> callback = std::move(earliest->callback);
        g.loop.timers.erase(earliest);
        if (callback)
            callback();
    }
    if (g.clock.mode == ClockMode::kVirtual && time > g.clock.virtualNow)
        g.clock.virtualNow = time;
}

// Runs at most one queued source and tells whether it did. The timeout matters only with the real
// clock and a backend; virtual time is not moved.
bool RunLoopRunOnce(double timeoutSeconds)
{
    KitState& g = G();
    PollBackend();
    if (RunOnePending())
        return true;
    if (g.clock.mode == ClockMode::kReal && timeoutSeconds > 0 && g.backend != nullptr)
    {
        g.backend->WaitForEvents(timeoutSeconds);
        PollBackend();
        return RunOnePending();
    }
    return false;
}

void StopRunLoop() { G().loop.stopRequested = true; }

void StartDisplayLink(std::function<void()> callback, int32_t interval)
{
    KitState& g = G();
    g.link.callback = std::move(callback);
    g.link.active = true;
    g.link.paused = false;
    // At least 1, since FireTick divides by the step.
    g.link.interval = std::max(1, interval);
    g.link.base = Now();
    g.link.ticks = 0;
}

void SetDisplayLinkFrameInterval(int32_t interval)
{
    KitState& g = G();
    interval = std::max(1, interval);
    if (interval == g.link.interval)
        return;
    // The next frame comes one new interval after the last one.
    g.link.base = g.link.base + static_cast<double>(g.link.ticks) * LinkStep();
    // With interval 1, base 0 and 30 ticks the base moves to 0.5 s. The new interval is stored
    // last because LinkStep above still needs the old one.
    g.link.ticks = 0;
    g.link.interval = interval;
}

int32_t DisplayLinkFrameInterval() { return G().link.interval; }

void SetDisplayLinkPaused(bool paused)
{
    KitState& g = G();
    if (g.link.paused == paused)
        return;
    g.link.paused = paused;
    if (!paused && g.link.active)
    {
        // Refreshes that passed while paused are skipped.
        while (NextTickTime() < Now())
            ++g.link.ticks;
    }
}

bool IsDisplayLinkPaused() { return G().link.paused; }

void StopDisplayLink()
{
    KitState& g = G();
    g.link.active = false;
    g.link.callback = nullptr;
}

bool HasDisplayLink() { return G().link.active; }
uint32_t FrameCount() { return G().link.frameCount; }

// FireTick has already counted the frame, so the first call inside a tick adds nothing. Three
// calls in one callback make three frames: one from the tick and two from here.
void NoteFrame()
{
    DisplayLinkState& link = G().link;
    if (link.inTick && !link.tickNoted)
        link.tickNoted = true;
    else
        ++link.frameCount;
}

void HostBackendImpl::WaitForEvents(double seconds) { SleepReal(seconds); }
}
