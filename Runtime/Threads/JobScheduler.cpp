#include "Runtime/Threads/JobScheduler.h"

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

// Jobs hold the mutex only for a few list operations: a short spin is cheaper than sleeping
// in the kernel when another thread has it.
void LockJobs()
{
    for (int i = 0; i < 200; ++i)
    {
        if (g_JobMutex.TryLock())
            return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        __asm__ __volatile__("yield");
#endif
    }
    g_JobMutex.Lock();
}

struct JobLock
{
    JobLock() { LockJobs(); }
    ~JobLock() { g_JobMutex.Unlock(); }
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
    m_Quit.store(true);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (int i = 0; i < m_WorkerCount; ++i)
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
    LockJobs();
    while (!scheduler.m_Quit.load())
    {
        if (Job* job = scheduler.FetchNextJob())
        {
            g_JobMutex.Unlock();
            scheduler.RunJob(job);
            LockJobs();
            scheduler.FinishJob(job);
            continue;
        }
        // Counted before the mutex is released, so a submission made from here on wakes it.
        ++scheduler.m_SleepingWorkers;
        g_JobMutex.Unlock();
        g_JobSemaphore.WaitForSignal();
        LockJobs();
    }
    g_JobMutex.Unlock();
    return nullptr;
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
        best->group->running.PushBack(best->node);
    return best;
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
        if (m_SleepingWorkers > 0)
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
            g_JobMutex.Unlock();
            RunJob(job);
            LockJobs();
            FinishJob(job);
        }
        while (!group.running.empty())
        {
            group.waiting = true;
            g_JobMutex.Unlock();
            group.finished.WaitForSignal();
            LockJobs();
        }
    }
    group.free = 1;
    g_JobMutex.Unlock();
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
