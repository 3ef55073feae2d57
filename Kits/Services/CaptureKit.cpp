// The capture simulator. Each running session owns one thread, named after its output's queue,
// that makes the frames and calls the delegate; the session's own lock guards the delivery
// counters and commands but is never held while the delegate runs, so a delegate may take locks
// of its own that the main thread holds while it stops the session (StopRunning joins the queue
// without holding anything).
#include "Kits/Services/CaptureKit.h"

#include <pthread.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include "Runtime/Threads/Thread.h"

namespace CaptureKit
{
// Plays the part of a camera session for tests. A shared configuration lists devices and usable
// presets, and StartRunning copies it into the session and starts the thread. Queue::Run then
// loops: wait for the next frame time or request, paint a frame in Deliver, hand it to the
// delegate, count it and wake the waiters. The thread reads the session's output and preset
// without a lock, so AddInput, AddOutput and SetSessionPreset belong before StartRunning.
const char* const kPresetLow = "AVCaptureSessionPresetLow";
const char* const kPresetMedium = "AVCaptureSessionPresetMedium";
const char* const kPreset640x480 = "AVCaptureSessionPreset640x480";
const char* const kPreset1280x720 = "AVCaptureSessionPreset1280x720";
const char* const kPresetHigh = "AVCaptureSessionPresetHigh";

namespace
{
const double kDefaultFrameDuration = 1.0 / 30.0;
const size_t kRowPadding = 32;

struct CaptureState
{
    Configuration configuration;
    // Plain pointers, not owned: the constructor appends a session and the destructor takes it
    // out.
    HostKit::KitVector<CaptureSession*> sessions;   // alive, oldest first
};
std::mutex g_StateMutex;   // sessions may be made and inspected from tests' threads
CaptureState& State()
{
    // Built on the first call. Callers hold g_StateMutex for as long as they use the reference.
    static CaptureState state;
    return state;
}
}

// The part of a session shared with its thread. The mutex guards running, quit, pending and
// delivered; pixels is touched only by the thread, and configuration is written before the thread
// starts.
struct CaptureSession::Queue
{
    mutable std::mutex mutex;
    // Carries both commands to the thread and progress to waiters, so it is signalled with
    // notify_all.
    mutable std::condition_variable changed;
    Thread thread;
    bool running = false;
    bool quit = false;
    int32_t pending = 0;
    // Not reset by StartRunning, so frame numbers carry on across a stop and restart.
    uint64_t delivered = 0;
    CaptureSession* session = nullptr;
    Configuration configuration;
    HostKit::KitVector<uint8_t> pixels;

    static void* Run(void* self);
    void Deliver(uint64_t frameNumber);
};

void Configure(const Configuration& configuration)
{
    std::lock_guard<std::mutex> lock(g_StateMutex);
    State().configuration = configuration;
}

bool HasClass(const char* className)
{
    std::lock_guard<std::mutex> lock(g_StateMutex);
    return className != nullptr && std::strcmp(className, "AVCaptureDevice") == 0 && State().configuration.hasCaptureDeviceClass;
}

int32_t VideoDeviceCount()
{
    std::lock_guard<std::mutex> lock(g_StateMutex);
    return State().configuration.hasCaptureDeviceClass ? (int32_t)State().configuration.devices.size() : 0;
}

std::string DeviceLocalizedName(int32_t index)
{
    std::lock_guard<std::mutex> lock(g_StateMutex);
    const auto& devices = State().configuration.devices;
    return index >= 0 && (size_t)index < devices.size() ? devices[index].localizedName : std::string();
}

int32_t DevicePosition(int32_t index)
{
    std::lock_guard<std::mutex> lock(g_StateMutex);
    const auto& devices = State().configuration.devices;
    // 0 is neither of the position constants.
    if (index < 0 || (size_t)index >= devices.size())
        return 0;
    return devices[index].front ? kPositionFront : kPositionBack;
}

void PresetFrameSize(const std::string& preset, int32_t& width, int32_t& height)
{
    struct Size
    {
        const char* preset;
        int32_t width, height;
    };
    const Size sizes[] = {{kPresetLow, 192, 144},
                          {kPresetMedium, 480, 360},
                          {kPreset640x480, 640, 480},
                          {kPreset1280x720, 1280, 720},
                          {kPresetHigh, 1280, 720}};
    width = height = 0;
    for (const Size& size : sizes)
        if (preset == size.preset)
        {
            width = size.width;
            height = size.height;
        }
}

CaptureSession::CaptureSession() : m_Preset(kPresetHigh), m_Queue(std::make_unique<Queue>())
{
    m_Queue->session = this;
    std::lock_guard<std::mutex> lock(g_StateMutex);
    State().sessions.push_back(this);
}

CaptureSession::~CaptureSession()
{
    // The thread reaches m_Output and m_Preset through its session pointer, so it has to end
    // before the members are destroyed.
    StopRunning();
    std::lock_guard<std::mutex> lock(g_StateMutex);
    auto& sessions = State().sessions;
    sessions.erase(std::remove(sessions.begin(), sessions.end(), this), sessions.end());
}

bool CaptureSession::AddInput(int32_t deviceIndex)
{
    // The count is 0 when the capture class is configured away, so then every index is refused.
    if (deviceIndex < 0 || deviceIndex >= VideoDeviceCount())
        return false;
    m_Device = deviceIndex;
    return true;
}

void CaptureSession::AddOutput(const VideoDataOutput& output)
{
    m_Output = output;
    m_HasOutput = true;
}

bool CaptureSession::CanSetSessionPreset(const std::string& preset) const
{
    std::lock_guard<std::mutex> lock(g_StateMutex);
    const auto& usable = State().configuration.usablePresets;
    return std::find(usable.begin(), usable.end(), preset) != usable.end();
}

void CaptureSession::SetSessionPreset(const std::string& preset)
{
    // A preset that can't be used is ignored and the old one stays.
    if (CanSetSessionPreset(preset))
        m_Preset = preset;
}

void CaptureSession::StartRunning()
{
    Queue& queue = *m_Queue;
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (queue.running)
        return;
    {
        // Taken inside the session's lock; no code here takes the two in the opposite order.
        // Because of the copy, a later Configure reaches this session only at its next start.
        std::lock_guard<std::mutex> stateLock(g_StateMutex);
        queue.configuration = State().configuration;
    }
    queue.running = true;
    queue.quit = false;
    queue.pending = 0;
    // Without a device, an output and a delegate the session still counts as running, but no
    // thread is started and no frame comes.
    if (m_HasOutput && m_Output.delegate != nullptr && m_Device >= 0)
        queue.thread.Run(&Queue::Run, &queue);
}

void CaptureSession::StopRunning()
{
    Queue& queue = *m_Queue;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (!queue.running)
            return;
        // Set under the lock, so the thread can't miss the signal between testing quit and going
        // to sleep.
        queue.quit = true;
        queue.changed.notify_all();
    }
    // Joined without the lock: the delivery of a frame in progress finishes first.
    queue.thread.WaitForExit(false);
    // running stays true until the join is over, so a StartRunning in the meantime returns without
    // starting a second thread.
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.running = false;
    queue.pending = 0;
    queue.changed.notify_all();
}

bool CaptureSession::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_Queue->mutex);
    return m_Queue->running;
}

bool CaptureSession::DeliverFrames(int32_t count)
{
    Queue& queue = *m_Queue;
    std::unique_lock<std::mutex> lock(queue.mutex);
    if (!queue.running || !queue.thread.IsRunning())
        return false;
    // With 5 frames delivered and a count of 3 the target is 8. A negative count is taken as 0,
    // which is met at once.
    const uint64_t target = queue.delivered + (uint64_t)std::max(0, count);
    queue.pending += std::max(0, count);
    queue.changed.notify_all();
    // A stop ends the wait too, so the return value checks the count again.
    queue.changed.wait(lock, [&] { return queue.delivered >= target || !queue.running || queue.quit; });
    return queue.delivered >= target;
}

uint64_t CaptureSession::FramesDelivered() const
{
    std::lock_guard<std::mutex> lock(m_Queue->mutex);
    return m_Queue->delivered;
}

bool CaptureSession::WaitForFrames(uint64_t count, double timeoutSeconds) const
{
    std::unique_lock<std::mutex> lock(m_Queue->mutex);
    return m_Queue->changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return m_Queue->delivered >= count; });
}

void* CaptureSession::Queue::Run(void* self)
{
    Queue& queue = *static_cast<Queue*>(self);
    // Linux refuses thread names longer than 15 characters, so a longer queue name is cut.
    const std::string name = queue.session->m_Output.queueName.substr(0, 15);
    pthread_setname_np(pthread_self(), name.c_str());
    const double duration = queue.session->m_Output.minFrameDuration > 0 ? queue.session->m_Output.minFrameDuration : kDefaultFrameDuration;
    std::unique_lock<std::mutex> lock(queue.mutex);
    for (;;)
    {
        // In manual mode the thread sleeps until a frame is asked for. Otherwise the timeout is
        // the frame interval, and since only quit ends it early, other signals don't hurry a
        // frame. The interval starts after the previous delivery, so the delegate's time adds to
        // it.
        if (queue.configuration.manualFrames)
            queue.changed.wait(lock, [&] { return queue.quit || queue.pending > 0; });
        else
            queue.changed.wait_for(lock, std::chrono::duration<double>(duration), [&] { return queue.quit; });
        // Tested before any delivery, so frames still pending at a stop are dropped.
        if (queue.quit)
            break;
        const uint64_t frameNumber = queue.delivered + 1;
        lock.unlock();
        queue.Deliver(frameNumber);
        lock.lock();
        // Counted after the delegate returns, so whoever waits on the count knows the callback has
        // finished.
        ++queue.delivered;
        if (queue.pending > 0)
            --queue.pending;
        queue.changed.notify_all();
    }
    return nullptr;
}

void CaptureSession::Queue::Deliver(uint64_t frameNumber)
{
    // Both overrides must be positive to apply; 640 by 0 falls back to the preset's size.
    int32_t width = configuration.frameWidthOverride, height = configuration.frameHeightOverride;
    if (width <= 0 || height <= 0)
        PresetFrameSize(session->m_Preset, width, height);
    // A 480-pixel row takes 480 * 4 + 32 = 1952 bytes, so a delegate must step by bytesPerRow and
    // not by width * 4.
    const size_t rowBytes = (size_t)width * 4 + kRowPadding;
    // The buffer is reused, so the next frame overwrites this one.
    pixels.resize(rowBytes * (size_t)height);
    for (int32_t y = 0; y < height; ++y)
    {
        uint8_t* row = pixels.data() + rowBytes * (size_t)y;
        for (int32_t x = 0; x < width; ++x)
        {
            // The casts keep the low byte: x = 300 gives blue 44.
            row[x * 4 + 0] = (uint8_t)x;
            row[x * 4 + 1] = (uint8_t)y;
            row[x * 4 + 2] = (uint8_t)frameNumber;
            row[x * 4 + 3] = 0xFF;
        }
    }
    PixelBuffer frame;
    frame.width = width;
    frame.height = height;
    frame.bytesPerRow = rowBytes;
    frame.baseAddress = pixels.data();
    session->m_Output.delegate->CaptureOutput(frame);
}

CaptureSession* NewestSession()
{
    std::lock_guard<std::mutex> lock(g_StateMutex);
    return State().sessions.empty() ? nullptr : State().sessions.back();
}
}
