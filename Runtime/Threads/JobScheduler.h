#pragma once
// The job scheduler, which runs short jobs on worker threads in groups a caller waits for.
#include <atomic>
#include <cstdint>

class Thread;
struct JobGroup;
struct Job;

// Spreads short jobs over worker threads. A caller reserves a group, submits jobs into it and
// waits for the group, running the group's unstarted jobs itself meanwhile. Workers take jobs
// from all groups: highest group priority first, older jobs first within equal priorities.
// Without workers every job runs at submission.
class JobScheduler
{
public:
    typedef uint32_t (*JobFunction)(void* userData);
    typedef int JobGroupID;
    enum { kGroupCount = 4 };

    explicit JobScheduler(int workerCount);
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // A free group's ID, or -1 (reported) when all are taken.
    JobGroupID BeginGroup(int16_t priority);
    // True when the job was taken; result (optional) receives the job's return value.
    bool SubmitJob(JobGroupID group, JobFunction function, void* userData, uint32_t* result);
    // Returns when every job of the group has finished, and frees the group.
    void WaitForGroup(JobGroupID group);

    int GetWorkerCount() const { return m_WorkerCount; }

private:
    static void* WorkerLoop(void* self);
    bool IsValidGroup(JobGroupID group) const { return group >= 0 && group < m_GroupCount; }
    Job* FetchNextJob();
    int FetchJobs(Job** jobs, int capacity);
    void RunJob(Job* job);
    void FinishJob(Job* job);
    Job* TakeJob();
    void ReturnJob(Job* job);
    bool SpinForPendingJobs();
    bool PendingWorkIsWorthAWakeUp() const;

    JobGroup* m_Groups;
    int m_GroupCount;
    int m_WorkerCount;
    Thread* m_Workers;
    int32_t m_NextJobSequence;
    std::atomic<bool> m_Quit;
    Job* m_FreeJobs;
    int m_SleepingWorkers;
    // Jobs waiting in any group's pending list: read without the mutex by idle workers, which
    // then take the mutex only when there is something to fetch.
    std::atomic<int> m_PendingJobs;
    // Idle workers watching for jobs (at most one; the others sleep on the job semaphore).
    std::atomic<int> m_SpinningWorkers;
    // Recent mean run time of a job on the workers, in nanoseconds.
    std::atomic<int64_t> m_JobNanoseconds;
    // When a worker last ended a batch of long jobs (steady clock, nanoseconds).
    std::atomic<int64_t> m_LastLongJobEnd;
    // Whether that was within the window, as the last worker to go idle saw it: read by
    // submissions, which do not read the clock.
    std::atomic<bool> m_LongJobsLately;
};

// The number of the device's processors. The platform layer sets the hook at start-up, before
// the player's scheduler is made; without one the count is 1. Main thread.
typedef int (*ProcessorCountHook)();
void SetProcessorCountHook(ProcessorCountHook hook);

// The player's scheduler: one worker fewer than the processors the hook counts.
void CreateJobScheduler();
void DestroyJobScheduler();
JobScheduler& GetJobScheduler();
// Null before CreateJobScheduler and after DestroyJobScheduler.
JobScheduler* GetJobSchedulerPtr();
