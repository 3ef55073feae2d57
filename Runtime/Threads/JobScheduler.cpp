// The job scheduler: job groups, the worker loop, spinning before sleeping, and waiting.
#include "Runtime/Threads/JobScheduler.h"

// Dispatch cost decides how small a job may be. Every list and the sequence counter stay under
// the one job mutex, but threads avoid fighting over it, since on a machine of many cores each
// hand-over of a contended line costs more than a short job:
// - One idle worker at a time watches an atomic count of pending jobs for a few tens of
//   microseconds before it sleeps (so bursts of jobs pay no wake-up each); the other idle
//   workers sleep on the job semaphore, except while long jobs have been running lately,
//   when they all watch. A worker that takes jobs while more are pending wakes
//   one more when the pending jobs, at the jobs' recent mean run time, take longer than a
//   wake-up: the number of busy workers follows the work instead of every worker fighting over
//   jobs shorter than the hand-over of one.
// - A worker takes its share of the pending jobs per hold of the mutex, in fetch order.
// - Spinning threads look at shared lines with growing pauses, so they do not take the line
//   from the thread that writes it on every look.
// - WaitForGroup spins as long before it sleeps on the group's semaphore: the last running
//   jobs of a group of short jobs end within that time.
#include <chrono>
#include <thread>
#include <new>
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/LogAssert.h"

struct Job
{
    ListNode<Job> node;
    JobScheduler::JobFunction function;
    void* userData;
    uint32_t* result;
    JobGroup* group;
    int32_t sequence;
    Job* nextFree;

    Job() : node(this), function(nullptr), userData(nullptr), result(nullptr), group(nullptr), sequence(0), nextFree(nullptr) {}
};

struct JobGroup
{
    uint8_t free = 1;
    int16_t priority = 0;
    List<Job> pending;
    List<Job> running;
    // Signalled when the last running job finishes while WaitForGroup sleeps on it; a job
    // that finishes with nobody waiting signals nothing.
    Semaphore finished;
    bool waiting = false;
    // Jobs submitted and not yet finished; read without the mutex while WaitForGroup spins.
    std::atomic<int> unfinished{0};
};

namespace
{
const char* const kSchedulerFile = "Runtime/Threads/JobScheduler";

// Process-wide, like the scheduler: guards every group, list and the sequence counter.
Mutex g_JobMutex;
// Wakes sleeping workers. Workers keep fetching while jobs are pending and sleep only when
// none are, so a submission signals only when a worker sleeps.
Semaphore g_JobSemaphore;

JobScheduler* g_Scheduler = nullptr;
// Set by the platform layer: the foundation does not include it.
ProcessorCountHook g_ProcessorCountHook = nullptr;

// Set while a thread holds the job mutex. Waiters read it (the cache line stays shared) and try
// the lock only when it is clear, so spinning threads do not take the line from the holder.
std::atomic<bool> g_JobMutexHeld{false};

// A worker takes up to this many jobs per hold of the mutex (its share of what is pending).
const int kMaxJobBatch = 16;

// Pending work per thread already on it (the awake workers and the waiting thread) worth waking
// one more worker for: about a wake-up's latency on a busy machine. And the mean job time
// assumed before any job was timed.
const int64_t kWakeWorthNanoseconds = 50000;
const int64_t kInitialJobNanoseconds = 100000;

// While some worker has run jobs at least this long on average within the window, every idle
// worker watches for more, not only one: jobs that long come in parallel loops (a frame's
// particles), whose next loop follows within the spin and would otherwise pay a wake-up per
// worker, a system call each on the submitting thread, and find the workers late. (A worker
// that came late and found its loop done ran only a short job: the window, not its own jobs,
// keeps it watching.) Tiny jobs keep a single watcher, which they do not outrun.
const int64_t kLongJobNanoseconds = 2000;
const int64_t kLongJobWindowNanoseconds = 2000000;

int64_t NanosecondsOf(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// How long an idle worker, or a thread waiting for its group, spins before it sleeps.
const std::chrono::microseconds kSpinBeforeSleep(50);

inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}

// Jobs hold the mutex only for a few list operations: a short spin is cheaper than sleeping
// in the kernel when another thread has it.
// Pauses between two looks grow up to this many, so a spinning thread reads a line the
// holder writes at most about once a microsecond instead of taking it from the holder on
// every look.
const int kMaxBackoffPauses = 64;

void Backoff(int& pauses)
{
    for (int i = 0; i < pauses; ++i)
        CpuRelax();
    if (pauses < kMaxBackoffPauses)
        pauses *= 2;
}

void LockJobs()
{
    int pauses = 1;
    for (int spent = 0; spent < 4000; spent += pauses)
    {
        if (!g_JobMutexHeld.load(std::memory_order_relaxed) && g_JobMutex.TryLock())
        {
            g_JobMutexHeld.store(true, std::memory_order_relaxed);
            return;
        }
        Backoff(pauses);
    }
    g_JobMutex.Lock();
    g_JobMutexHeld.store(true, std::memory_order_relaxed);
}

void UnlockJobs()
{
    g_JobMutexHeld.store(false, std::memory_order_relaxed);
    g_JobMutex.Unlock();
}

// Spins until done() holds or the spin time is over; true when it holds.
template<class Done>
bool SpinUntil(Done done)
{
    const auto end = std::chrono::steady_clock::now() + kSpinBeforeSleep;
    int pauses = 1;
    for (;;)
    {
        for (int i = 0; i < 8; ++i)
        {
            if (done())
                return true;
            Backoff(pauses);
        }
        if (std::chrono::steady_clock::now() >= end)
            return done();
        // With more runnable threads than cores, the thread this one waits for may be queued
        // behind it on this core.
        std::this_thread::yield();
    }
}

struct JobLock
{
    JobLock() { LockJobs(); }
    ~JobLock() { UnlockJobs(); }
    JobLock(const JobLock&) = delete;
    JobLock& operator=(const JobLock&) = delete;
};

void ReportInvalidGroup(int line)
{
    LogReportString("Invalid job group ID", 0, kSchedulerFile, line, kLogModeError, 0);
}

void DeleteJobs(List<Job>& list)
{
    while (!list.empty())
    {
        Job* job = list.front().GetData();
        job->node.RemoveFromList();
        delete job;
    }
}
}

// Finished jobs are kept for the next submissions, so a busy scheduler allocates nothing.
// Both run under the job mutex.
Job* JobScheduler::TakeJob()
{
    Job* job = m_FreeJobs;
    if (job != nullptr)
    {
        m_FreeJobs = job->nextFree;
        return job;
    }
    return new (std::nothrow) Job();
}

void JobScheduler::ReturnJob(Job* job)
{
    job->nextFree = m_FreeJobs;
    m_FreeJobs = job;
}

JobScheduler::JobScheduler(int workerCount)
    : m_Groups(new JobGroup[kGroupCount])
    , m_GroupCount(kGroupCount)
    , m_WorkerCount(workerCount < 0 ? 0 : workerCount)
    , m_Workers(nullptr)
    , m_NextJobSequence(0)
    , m_Quit(false)
    , m_FreeJobs(nullptr)
    , m_SleepingWorkers(0)
    , m_PendingJobs(0)
    , m_SpinningWorkers(0)
    , m_JobNanoseconds(kInitialJobNanoseconds)
    , m_LastLongJobEnd(INT64_MIN / 2)
    , m_LongJobsLately(false)
{
    if (m_WorkerCount > 0)
    {
        m_Workers = new Thread[m_WorkerCount];
        for (int i = 0; i < m_WorkerCount; ++i)
        {
            m_Workers[i].SetName("VeltaWorker");
            m_Workers[i].Run(WorkerLoop, this);
        }
    }
}

JobScheduler::~JobScheduler()
{
    // Only the sleeping workers are woken: the others see the flag before they would sleep. The
    // job semaphore outlives the scheduler, and a count left in it would wake a later
    // scheduler's worker that nobody counted as woken, so that scheduler would count one worker
    // more asleep than there is and stop waking its workers for short jobs.
    int sleeping = 0;
    {
        JobLock lock;
        m_Quit.store(true);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        sleeping = m_SleepingWorkers;
        m_SleepingWorkers = 0;
    }
    for (int i = 0; i < sleeping; ++i)
        g_JobSemaphore.Signal();
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].WaitForExit(true);
    delete[] m_Workers;
    for (int i = 0; i < m_GroupCount; ++i)
    {
        DeleteJobs(m_Groups[i].pending);
        DeleteJobs(m_Groups[i].running);
    }
    while (Job* job = m_FreeJobs)
    {
        m_FreeJobs = job->nextFree;
        delete job;
    }
    delete[] m_Groups;
}

void* JobScheduler::WorkerLoop(void* self)
{
    JobScheduler& scheduler = *static_cast<JobScheduler*>(self);
    Job* batch[kMaxJobBatch];
    LockJobs();
    while (!scheduler.m_Quit.load())
    {
        if (const int count = scheduler.FetchJobs(batch, kMaxJobBatch))
        {
            // More is pending than this worker took: one more worker joins, when none watches.
            const bool wakeAnother = scheduler.m_SleepingWorkers > 0 && scheduler.m_SpinningWorkers.load() == 0
                                     && (scheduler.PendingWorkIsWorthAWakeUp() || scheduler.m_LongJobsLately.load(std::memory_order_relaxed));
            if (wakeAnother)
                --scheduler.m_SleepingWorkers;
            UnlockJobs();
            if (wakeAnother)
                g_JobSemaphore.Signal();
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < count; ++i)
                scheduler.RunJob(batch[i]);
            const auto end = std::chrono::steady_clock::now();
            const int64_t perJob = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count() / count;
            if (perJob >= kLongJobNanoseconds)
            {
                scheduler.m_LastLongJobEnd.store(NanosecondsOf(end), std::memory_order_relaxed);
                scheduler.m_LongJobsLately.store(true, std::memory_order_relaxed);
            }
            const int64_t mean = scheduler.m_JobNanoseconds.load(std::memory_order_relaxed);
            // Slow to rise, quick to fall: a batch stretched by the worker's preemption should not
            // wake every worker for jobs that are short.
            scheduler.m_JobNanoseconds.store(mean + (perJob - mean) / (perJob > mean ? 8 : 2), std::memory_order_relaxed);
            LockJobs();
            for (int i = 0; i < count; ++i)
                scheduler.FinishJob(batch[i]);
            continue;
        }
        UnlockJobs();
        const bool longJobsLately =
            NanosecondsOf(std::chrono::steady_clock::now()) - scheduler.m_LastLongJobEnd.load(std::memory_order_relaxed) < kLongJobWindowNanoseconds;
        scheduler.m_LongJobsLately.store(longJobsLately, std::memory_order_relaxed);
        int noneSpinning = 0;
        bool spin = scheduler.m_SpinningWorkers.compare_exchange_strong(noneSpinning, 1);
        if (!spin && longJobsLately)
        {
            scheduler.m_SpinningWorkers.fetch_add(1);
            spin = true;
        }
        if (spin)
        {
            const bool found = scheduler.SpinForPendingJobs();
            // Cleared before the mutex is taken again: a submission that saw this worker watching
            // (and so woke nobody) is found pending below.
            scheduler.m_SpinningWorkers.fetch_sub(1);
            LockJobs();
            if (found)
                continue;
        }
        else
            LockJobs();
        if (scheduler.m_PendingJobs.load() > 0 || scheduler.m_Quit.load())
            continue;
        // Counted before the mutex is released, so a submission made from here on wakes it.
        ++scheduler.m_SleepingWorkers;
        UnlockJobs();
        g_JobSemaphore.WaitForSignal();
        LockJobs();
    }
    UnlockJobs();
    return nullptr;
}

// Under the job mutex.
bool JobScheduler::PendingWorkIsWorthAWakeUp() const
{
    const int64_t helpers = (int64_t)(m_WorkerCount - m_SleepingWorkers) + 1;
    return (int64_t)m_PendingJobs.load() * m_JobNanoseconds.load() >= kWakeWorthNanoseconds * helpers;
}

// Outside the job mutex: true as soon as a job is pending (or the scheduler quits).
bool JobScheduler::SpinForPendingJobs()
{
    return SpinUntil([this] { return m_PendingJobs.load(std::memory_order_relaxed) > 0 || m_Quit.load(std::memory_order_relaxed); });
}

// Under the job mutex.
Job* JobScheduler::FetchNextJob()
{
    Job* best = nullptr;
    for (int i = 0; i < m_GroupCount; ++i)
    {
        JobGroup& group = m_Groups[i];
        if (group.pending.empty())
            continue;
        Job* candidate = group.pending.front().GetData();
        if (best == nullptr || group.priority > best->group->priority
            || (group.priority == best->group->priority && (int32_t)((uint32_t)candidate->sequence - (uint32_t)best->sequence) < 0))
            best = candidate;
    }
    if (best != nullptr)
    {
        best->group->running.PushBack(best->node);
        m_PendingJobs.fetch_sub(1, std::memory_order_relaxed);
    }
    return best;
}

// Under the job mutex: the next jobs in fetch order, as many as a fair share of the pending
// ones (at least one when any is pending), so that a worker takes the mutex once for several
// short jobs while the others, and the thread waiting for the group, still find work. Short
// jobs are shared among the threads awake on them (the awake workers and the waiting thread):
// counting the sleeping workers would only cut the batches, and so add holds of the mutex, the
// more workers there are. Long jobs are shared among all workers, which they wake: a worker
// that took more than its share of them would hold up the loop they come in.
int JobScheduler::FetchJobs(Job** jobs, int capacity)
{
    const int sharers = m_JobNanoseconds.load(std::memory_order_relaxed) < kLongJobNanoseconds ? m_WorkerCount - m_SleepingWorkers + 1
                                                                                               : m_WorkerCount + 1;
    int share = m_PendingJobs.load(std::memory_order_relaxed) / sharers;
    share = share < 1 ? 1 : (share > capacity ? capacity : share);
    int count = 0;
    while (count < share)
    {
        Job* job = FetchNextJob();
        if (job == nullptr)
            break;
        jobs[count++] = job;
    }
    return count;
}

void JobScheduler::RunJob(Job* job)
{
    uint32_t value = job->function(job->userData);
    if (job->result != nullptr)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        *job->result = value;
    }
}

// Under the job mutex, which the caller keeps: a worker fetches its next job in the same hold.
void JobScheduler::FinishJob(Job* job)
{
    job->node.RemoveFromList();
    JobGroup& group = *job->group;
    group.unfinished.fetch_sub(1, std::memory_order_release);
    if (group.waiting && group.running.empty())
    {
        group.waiting = false;
        group.finished.Signal();
    }
    ReturnJob(job);
}

JobScheduler::JobGroupID JobScheduler::BeginGroup(int16_t priority)
{
    JobLock lock;
    for (int i = 0; i < m_GroupCount; ++i)
    {
        if (m_Groups[i].free)
        {
            m_Groups[i].priority = priority;
            m_Groups[i].free = 0;
            return i;
        }
    }
    LogReportString("JobScheduler: too many job groups", 0, kSchedulerFile, 219, kLogModeError, 0);
    return -1;
}

bool JobScheduler::SubmitJob(JobGroupID groupID, JobFunction function, void* userData, uint32_t* result)
{
    if (m_WorkerCount == 0)
    {
        uint32_t value = function(userData);
        if (result != nullptr)
            *result = value;
        return true;
    }
    if (!IsValidGroup(groupID))
    {
        ReportInvalidGroup(184);
        return false;
    }
    bool wake = false;
    {
        JobLock lock;
        Job* job = TakeJob();
        if (job == nullptr)
            return false;
        job->function = function;
        job->userData = userData;
        job->result = result;
        JobGroup& group = m_Groups[groupID];
        job->group = &group;
        job->sequence = m_NextJobSequence;
        m_NextJobSequence = (int32_t)((uint32_t)m_NextJobSequence + 1u);
        group.pending.PushBack(job->node);
        group.unfinished.fetch_add(1, std::memory_order_relaxed);
        m_PendingJobs.fetch_add(1, std::memory_order_relaxed);
        // A worker that is awake comes to the job after its own; more are woken only for
        // pending work that is worth a wake-up, or while long jobs ran lately: those come in
        // parallel loops, which every worker would be watching for had the gap before this one
        // been shorter than its spin.
        if (m_SleepingWorkers > 0
            && (m_SleepingWorkers == m_WorkerCount
                || (m_SpinningWorkers.load() == 0 && (PendingWorkIsWorthAWakeUp() || m_LongJobsLately.load(std::memory_order_relaxed)))))
        {
            --m_SleepingWorkers;
            wake = true;
        }
    }
    if (wake)
        g_JobSemaphore.Signal();
    return true;
}

void JobScheduler::WaitForGroup(JobGroupID groupID)
{
    if (!IsValidGroup(groupID))
    {
        ReportInvalidGroup(234);
        return;
    }
    JobGroup& group = m_Groups[groupID];
    LockJobs();
    if (m_WorkerCount > 0)
    {
        while (!group.pending.empty())
        {
            Job* job = group.pending.front().GetData();
            group.running.PushBack(job->node);
            m_PendingJobs.fetch_sub(1, std::memory_order_relaxed);
            UnlockJobs();
            RunJob(job);
            LockJobs();
            FinishJob(job);
        }
        if (!group.running.empty())
        {
            // The group's last jobs are running on workers: they are usually short.
            UnlockJobs();
            SpinUntil([&group] { return group.unfinished.load(std::memory_order_acquire) == 0; });
            LockJobs();
        }
        while (!group.running.empty())
        {
            group.waiting = true;
            UnlockJobs();
            group.finished.WaitForSignal();
            LockJobs();
        }
    }
    group.free = 1;
    UnlockJobs();
}

void SetProcessorCountHook(ProcessorCountHook hook) { g_ProcessorCountHook = hook; }

void CreateJobScheduler()
{
    if (g_Scheduler != nullptr)
        return;
    const int processors = g_ProcessorCountHook != nullptr ? g_ProcessorCountHook() : 1;
    g_Scheduler = new JobScheduler(processors > 1 ? processors - 1 : 0);
}

void DestroyJobScheduler()
{
    delete g_Scheduler;
    g_Scheduler = nullptr;
}

JobScheduler& GetJobScheduler() { return *g_Scheduler; }
JobScheduler* GetJobSchedulerPtr() { return g_Scheduler; }
