#include "Runtime/Threads/JobScheduler.h"

#include <new>
#include "PlatformDependent/iPhonePlayer/PlatformInfo.h"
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

    Job() : node(this), function(nullptr), userData(nullptr), result(nullptr), group(nullptr), sequence(0) {}
};

struct JobGroup
{
    uint8_t free = 1;
    int16_t priority = 0;
    List<Job> pending;
    List<Job> running;
    Semaphore finished;   // signalled once per finished job
};

namespace
{
const char* const kSchedulerFile = "Runtime/Threads/JobScheduler";

// Process-wide, like the scheduler: guards every group, list and the sequence counter.
Mutex g_JobMutex;
// Counts submissions; each wake-up lets a worker fetch at most one job.
Semaphore g_JobSemaphore;

JobScheduler* g_Scheduler = nullptr;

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

JobScheduler::JobScheduler(int workerCount)
    : m_Groups(new JobGroup[kGroupCount])
    , m_GroupCount(kGroupCount)
    , m_WorkerCount(workerCount < 0 ? 0 : workerCount)
    , m_Workers(nullptr)
    , m_NextJobSequence(0)
    , m_Quit(false)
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
    delete[] m_Groups;
}

void* JobScheduler::WorkerLoop(void* self)
{
    JobScheduler& scheduler = *static_cast<JobScheduler*>(self);
    while (!scheduler.m_Quit.load())
    {
        if (Job* job = scheduler.FetchNextJob())
            scheduler.ExecuteJob(job);
        g_JobSemaphore.WaitForSignal();
    }
    return nullptr;
}

Job* JobScheduler::FetchNextJob()
{
    Mutex::AutoLock lock(g_JobMutex);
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

void JobScheduler::ExecuteJob(Job* job)
{
    uint32_t value = job->function(job->userData);
    if (job->result != nullptr)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        *job->result = value;
    }
    Mutex::AutoLock lock(g_JobMutex);
    job->node.RemoveFromList();
    job->group->finished.Signal();
    delete job;
}

JobScheduler::JobGroupID JobScheduler::BeginGroup(int16_t priority)
{
    Mutex::AutoLock lock(g_JobMutex);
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
    Job* job = new (std::nothrow) Job();
    if (job == nullptr)
        return false;
    job->function = function;
    job->userData = userData;
    job->result = result;
    {
        Mutex::AutoLock lock(g_JobMutex);
        JobGroup& group = m_Groups[groupID];
        job->group = &group;
        job->sequence = m_NextJobSequence;
        m_NextJobSequence = (int32_t)((uint32_t)m_NextJobSequence + 1u);
        group.pending.PushBack(job->node);
    }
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
    g_JobMutex.Lock();
    if (m_WorkerCount > 0)
    {
        while (!group.pending.empty())
        {
            Job* job = group.pending.front().GetData();
            group.running.PushBack(job->node);
            g_JobMutex.Unlock();
            ExecuteJob(job);
            g_JobMutex.Lock();
        }
        while (!group.running.empty())
        {
            g_JobMutex.Unlock();
            group.finished.WaitForSignal();
            g_JobMutex.Lock();
        }
    }
    group.free = 1;
    g_JobMutex.Unlock();
}

void CreateJobScheduler()
{
    if (g_Scheduler == nullptr)
        g_Scheduler = new JobScheduler(QueryProcessorCount() - 1);
}

void DestroyJobScheduler()
{
    delete g_Scheduler;
    g_Scheduler = nullptr;
}

JobScheduler& GetJobScheduler() { return *g_Scheduler; }
