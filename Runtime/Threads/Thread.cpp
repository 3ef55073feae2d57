// Threads over pthreads: start, join, priorities, sleeping, and which thread is the main one.
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <sched.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Runs a function on a joinable pthread and tracks it through two flags: m_Running, which the new
// thread clears once the function returns, and m_HasThread, which stays set until the handle is
// joined. Run starts the thread, WaitForExit can ask it to stop and joins it, and the destructor
// does both for an object left unjoined. A recorded main-thread ID with a counter lets each thread
// cache whether it is the main one.
ThreadID g_MainThreadID = pthread_self();
const char* const kThreadFile = "Runtime/Threads/Thread";

void ReportThreadError(const std::string& message, int line)
{
    LogReportString(message, 0, kThreadFile, line, kLogModeError, 0);
}
}

ThreadID Thread::GetCurrentThreadID() { return pthread_self(); }
bool Thread::IsCurrentThread(ThreadID id) { return pthread_equal(pthread_self(), id) != 0; }
ThreadID Thread::GetMainThreadID() { return g_MainThreadID; }
void Thread::RecordMainThread()
{
    g_MainThreadID = pthread_self();
    // The ID is stored before the counter moves, so a thread that sees the new number also sees
    // the new ID.
    s_MainThreadRecord.fetch_add(1, std::memory_order_acq_rel);
}
bool Thread::RecheckMainThread()
{
    // The number is read before the comparison: if the main thread is recorded in between, the
    // older number is kept and the next query checks again.
    const uint32_t record = s_MainThreadRecord.load(std::memory_order_acquire);
    t_IsMainThread = IsCurrentThread(g_MainThreadID);
    t_CheckedMainThreadRecord = record;
    return t_IsMainThread;
}

Thread::Thread()
    : m_Thread()
    , m_HasThread(false)
    , m_DefaultPriority(0)
    , m_UserData(nullptr)
    , m_Function(nullptr)
    , m_Running(false)
    , m_QuitSignaled(false)
    , m_Priority(kNormalPriority)
    , m_Processor(-1)
{
}

Thread::~Thread()
{
    if (m_Running.load() || m_HasThread)
    {
        ReportThreadError("***Thread was not cleaned up!***", 400);
        // Join all the same: the thread body still writes to this object when it finishes, and
        // an unjoined handle would never be released.
        WaitForExit(true);
    }
}

void* Thread::RunThreadWrapper(void* self)
{
    Thread& thread = *static_cast<Thread*>(self);
    MemoryManager::ThreadInitialize(kTemporaryStackSize);
    void* result = thread.m_Function(thread.m_UserData);
    // Cleared before the thread's memory cleanup, so a false IsRunning does not mean the thread
    // has ended; the join settles that.
    thread.m_Running.store(false);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    MemoryManager::ThreadCleanup();
    return result;
}

void Thread::Run(ThreadFunction function, void* userData, size_t stackSize, int processor)
{
    m_Function = function;
    m_UserData = userData;
    m_Processor = processor;
    m_QuitSignaled.store(false);
    // Set before pthread_create: a short function could finish and clear the flag first, and a
    // later store would then show a finished thread as running.
    m_Running.store(true);

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stackSize != 0)
    {
        int err = pthread_attr_setstacksize(&attr, stackSize);
        if (err != 0)
            ReportThreadError(Format("pthread_attr_setstacksize(&attr, stackSize) failed: %d", err), __LINE__);
    }
    int err = pthread_create(&m_Thread, &attr, RunThreadWrapper, this);
    pthread_attr_destroy(&attr);
    if (err != 0)
    {
        // No thread will ever clear the flag.
        m_Running.store(false);
        ReportThreadError(Format("pthread_create(&m_Thread, &attr, RunThreadWrapper, this) failed: %d", err), __LINE__);
        return;
    }
    m_HasThread = true;

    int policy = 0;
    sched_param param = {};
    // Read before another priority is applied, because MapPriority measures from the priority the
    // thread started with.
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;

    if (m_Priority != kNormalPriority)
        ApplyPriority(m_Priority);
}

void Thread::WaitForExit(bool signalQuit)
{
    if (m_Running.load() && signalQuit)
        m_QuitSignaled.store(true);
    if (m_HasThread)
    {
        int err = pthread_join(m_Thread, nullptr);
        if (err != 0)
            ReportThreadError(Format("Error joining threads: %d", err), 458);
        // Dropped even when the join failed, so the destructor does not join the same handle
        // again.
        m_HasThread = false;
        m_Thread = pthread_t();
    }
    if (m_Running.load())
        ReportThreadError("Thread shouldn't be running anymore", 464);
    m_Running.store(false);
}

// With a range of 0 to 10 and a default of 4, below normal gives 0 + (4 - 0) / 2 = 2, high gives
// 10, and low or an unlisted value gives 0.
int Thread::MapPriority(int priority, int minimum, int maximum, int defaultPriority)
{
    switch (priority)
    {
    case kBelowNormalPriority: return minimum + (defaultPriority - minimum) / 2;
    case kNormalPriority: return defaultPriority;
    case kHighPriority: return maximum;
    default: return minimum;
    }
}

void Thread::ApplyPriority(ThreadPriority priority)
{
    int policy = 0;
    sched_param param = {};
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
    {
        ReportThreadError("pthread_getschedparam(m_Thread, &policy, &param)", 139);
        return;
    }
    param.sched_priority = MapPriority(priority, sched_get_priority_min(policy), sched_get_priority_max(policy), m_DefaultPriority);
    if (pthread_setschedparam(m_Thread, policy, &param) != 0)
        ReportThreadError("pthread_setschedparam(m_Thread, policy, &param)", 172);
}

void Thread::SetPriority(ThreadPriority priority)
{
    if (m_Running.load() && m_HasThread && priority != m_Priority)
        ApplyPriority(priority);
    m_Priority = priority;
}

timespec Thread::SleepInterval(double seconds)
{
    timespec ts;
    float whole = std::floor((float)seconds);
    ts.tv_sec = (time_t)whole;
    // The fraction is cut to whole microseconds before scaling: 1.25 gives 1 second and 250000 *
    // 1000 = 250000000 nanoseconds.
    ts.tv_nsec = (long)((seconds - whole) * 1000000.0) * 1000;
    // A value just below a whole second rounds up as a float; never ask for a negative part.
    if (ts.tv_nsec < 0)
        ts.tv_nsec = 0;
    return ts;
}

void Thread::Sleep(double seconds)
{
    timespec request = SleepInterval(seconds);
    timespec remaining;
    // An interrupted nanosleep reports the time left, so the loop sleeps the rest and does not
    // start over.
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}
