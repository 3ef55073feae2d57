// The job scheduler: priorities, groups, waiting, refusals and many jobs on several workers.
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <vector>
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
std::string g_Console;
void Capture(const char* text) { g_Console += text; }

// SetUp empties the text before it installs the sink, so each test's final comparison with an
// empty string covers that test's own output alone.
struct JobSchedulerFixture : ::testing::Test
{
    void SetUp() override { g_Console.clear(); SetConsoleSink(Capture); }
    void TearDown() override { SetConsoleSink(nullptr); }
};

uint32_t Square(void* data)
{
    int v = *static_cast<int*>(data);
    return (uint32_t)(v * v);
}

// A job that holds the only worker until the test opens the gate.
struct Gate
{
    // Both flags are atomic because the worker and the test thread each write one and poll the
    // other.
    std::atomic<bool> entered{false};
    std::atomic<bool> open{false};
};
// Sets entered before it starts polling, so a test that sees entered knows the worker is occupied
// and stays so until open is set.
uint32_t HoldWorker(void* data)
{
    Gate* gate = static_cast<Gate*>(data);
    gate->entered = true;
    while (!gate->open)
        Thread::Sleep(0.0005);
    return 0;
}

// Records the order in which jobs ran and the thread that ran them.
struct Recorder
{
    // Guards the two vectors, which jobs on different threads may append to.
    Mutex mutex;
    std::vector<int> order;
    std::vector<bool> onMainThread;
    std::atomic<int> count{0};
};
struct RecordedJob
{
    Recorder* recorder;
    int id;
};
uint32_t Record(void* data)
{
    RecordedJob* job = static_cast<RecordedJob*>(data);
    // The lock spans both appends, so order[i] and onMainThread[i] describe the same job.
    Mutex::AutoLock lock(job->recorder->mutex);
    job->recorder->order.push_back(job->id);
    job->recorder->onMainThread.push_back(Thread::CurrentThreadIsMainThread());
    // Counted after the appends, so a thread that reads a count of 6 finds six complete entries in
    // both vectors.
    ++job->recorder->count;
    return (uint32_t)job->id;
}
}

// With no workers, SubmitJob runs the function on the calling thread. The result can therefore be
// read before any wait, and the wait that follows only has to release the group.
TEST_F(JobSchedulerFixture, WithoutWorkersJobsRunAtSubmission)
{
    JobScheduler scheduler(0);
    int group = scheduler.BeginGroup(1);
    EXPECT_EQ(0, group);
    int value = 7;
    uint32_t result = 0;
    EXPECT_TRUE(scheduler.SubmitJob(group, Square, &value, &result));
    EXPECT_EQ(49u, result) << "the result is there before SubmitJob returns";
    EXPECT_TRUE(scheduler.SubmitJob(group, Square, &value, nullptr));
    scheduler.WaitForGroup(group);
    EXPECT_EQ(0, scheduler.BeginGroup(1)) << "the waited group is free again";
    EXPECT_EQ("", g_Console);
}

TEST_F(JobSchedulerFixture, FifthGroupAndInvalidIDsAreRefused)
{
    ExpectReport tooMany("JobScheduler: too many job groups", 1);
    // Three bad IDs, each refused once by SubmitJob and once by WaitForGroup, make six reports.
    ExpectReport invalid("Invalid job group ID", 6);
    JobScheduler scheduler(1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i, scheduler.BeginGroup(1));
    // Four groups can be open at a time, with IDs 0 to 3. The fifth request gets -1, which is
    // itself among the invalid IDs tried below.
    EXPECT_EQ(-1, scheduler.BeginGroup(1));
    EXPECT_EQ("JobScheduler: too many job groups\n \n(Filename: Runtime/Threads/JobScheduler Line: 219)\n\n", g_Console);

    int value = 3;
    for (int bad : { -1, 4, 1000 })
    {
        // Emptied for each ID, so the comparison sees just the two reports of this round: the
        // submission first, then the wait.
        g_Console.clear();
        EXPECT_FALSE(scheduler.SubmitJob(bad, Square, &value, nullptr)) << bad;
        scheduler.WaitForGroup(bad);
        EXPECT_EQ("Invalid job group ID\n \n(Filename: Runtime/Threads/JobScheduler Line: 184)\n\n"
                  "Invalid job group ID\n \n(Filename: Runtime/Threads/JobScheduler Line: 234)\n\n", g_Console) << bad;
    }
    // No job was ever submitted to these groups; waiting is still what gives an ID back, so the
    // next BeginGroup can return 0.
    for (int i = 0; i < 4; ++i)
        scheduler.WaitForGroup(i);
    EXPECT_EQ(0, scheduler.BeginGroup(1)) << "waited groups are free again";
    scheduler.WaitForGroup(0);
}

// Queues six jobs while the only worker is held, then lets it pick. The priority 3 group goes
// first (1, 4). The two priority 1 groups then share one line ordered by submission (0, 2, 3, 5),
// rather than one group being emptied before the other.
TEST_F(JobSchedulerFixture, WorkerTakesHigherPriorityFirstThenOlderJobs)
{
    JobScheduler scheduler(1);
    Gate gate;
    int holdGroup = scheduler.BeginGroup(0);
    ASSERT_TRUE(scheduler.SubmitJob(holdGroup, HoldWorker, &gate, nullptr));
    // The holding job has priority 0, below everything queued later. Unless the worker is already
    // inside it, the worker could take a recorded job first and the order would no longer show the
    // choice among all six.
    while (!gate.entered)
        Thread::Sleep(0.0005);

    Recorder recorder;
    int low = scheduler.BeginGroup(1);
    int high = scheduler.BeginGroup(3);
    int lowToo = scheduler.BeginGroup(1);
    // Submission order: low 0, high 1, lowToo 2, low 3, high 4, lowToo 5.
    RecordedJob jobs[6];
    const int groups[6] = { low, high, lowToo, low, high, lowToo };
    uint32_t results[6] = {};
    for (int i = 0; i < 6; ++i)
    {
        jobs[i] = { &recorder, i };
        ASSERT_TRUE(scheduler.SubmitJob(groups[i], Record, &jobs[i], &results[i]));
    }
    gate.open = true;
    // Polls the count instead of calling WaitForGroup, because a waiting caller runs unstarted
    // jobs itself. That would disturb the order and put main thread entries in the recorder.
    while (recorder.count < 6)
        Thread::Sleep(0.0005);
    // The count rises inside the job, before its return value can be stored, so results may be
    // read only after these waits. They also end all use of gate and recorder, which are destroyed
    // before the scheduler.
    for (int g : { holdGroup, low, high, lowToo })
        scheduler.WaitForGroup(g);

    EXPECT_EQ((std::vector<int>{ 1, 4, 0, 2, 3, 5 }), recorder.order);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((uint32_t)i, results[i]);
    for (bool main : recorder.onMainThread)
        EXPECT_FALSE(main);
    EXPECT_EQ("", g_Console);
}

// The gate stays closed during the wait, so the only worker cannot help. The wait returns only
// because the calling thread takes the three jobs, oldest first.
TEST_F(JobSchedulerFixture, WaitForGroupRunsUnstartedJobsItself)
{
    JobScheduler scheduler(1);
    Gate gate;
    int holdGroup = scheduler.BeginGroup(5);
    ASSERT_TRUE(scheduler.SubmitJob(holdGroup, HoldWorker, &gate, nullptr));
    while (!gate.entered)
        Thread::Sleep(0.0005);

    Recorder recorder;
    int group = scheduler.BeginGroup(1);
    RecordedJob jobs[3];
    for (int i = 0; i < 3; ++i)
    {
        jobs[i] = { &recorder, i };
        ASSERT_TRUE(scheduler.SubmitJob(group, Record, &jobs[i], nullptr));
    }
    scheduler.WaitForGroup(group);
    EXPECT_EQ((std::vector<int>{ 0, 1, 2 }), recorder.order);
    EXPECT_EQ((std::vector<bool>{ true, true, true }), recorder.onMainThread);
    // The same ID comes back although the worker is still busy with the other group; a group's
    // release depends on its own jobs alone.
    EXPECT_EQ(group, scheduler.BeginGroup(2)) << "the group is free after the wait";
    scheduler.WaitForGroup(group);

    // The gate must open before this wait. The holding job has already started, so the caller
    // cannot run it and would wait forever.
    gate.open = true;
    scheduler.WaitForGroup(holdGroup);
    EXPECT_EQ("", g_Console);
}

// The sum is checked after each round, not just at the end, so a wait that returns before its 50
// jobs are done shows up at once: 50 after the first round, 1000 after the twentieth.
TEST_F(JobSchedulerFixture, ManyJobsOnSeveralWorkersAllFinish)
{
    JobScheduler scheduler(3);
    std::atomic<int> sum{0};
    for (int round = 0; round < 20; ++round)
    {
        int group = scheduler.BeginGroup(1);
        ASSERT_GE(group, 0);
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(scheduler.SubmitJob(group, [](void* p) -> uint32_t { ++*static_cast<std::atomic<int>*>(p); return 0; }, &sum, nullptr));
        scheduler.WaitForGroup(group);
        EXPECT_EQ((round + 1) * 50, sum.load());
    }
    EXPECT_EQ("", g_Console);
}

TEST_F(JobSchedulerFixture, SleepingWorkersWakeAndTwoCallersWaitAtOnce)
{
    // Workers that went idle must be woken by the next submission, and a caller waiting on its
    // group must be woken by that group's last job, while another caller waits on another.
    JobScheduler scheduler(2);
    for (int round = 0; round < 10; ++round)
    {
        Thread::Sleep(0.002);  // the workers find nothing and sleep
        // The job holds pointers to value and result, which live for one round, so the group must
        // be waited for before the round ends.
        int value = round;
        uint32_t result = 0;
        int group = scheduler.BeginGroup(1);
        ASSERT_TRUE(scheduler.SubmitJob(group, Square, &value, &result));
        // Let a worker take it, so the wait below sleeps on the group.
        Thread::Sleep(0.001);
        scheduler.WaitForGroup(group);
        EXPECT_EQ((uint32_t)(round * round), result);
    }
    std::atomic<int> counts[2] = {{0}, {0}};
    auto caller = [&](int index) {
        for (int round = 0; round < 50; ++round)
        {
            // The callers use priorities 1 and 2 and hold one group each at a time, so at most two
            // of the four groups are open and BeginGroup should not run out.
            int group = scheduler.BeginGroup((int16_t)(index + 1));
            ASSERT_GE(group, 0);
            for (int i = 0; i < 20; ++i)
                scheduler.SubmitJob(group, [](void* p) -> uint32_t { ++*static_cast<std::atomic<int>*>(p); return 0; }, &counts[index], nullptr);
            scheduler.WaitForGroup(group);
            EXPECT_EQ((round + 1) * 20, counts[index].load());
        }
    };
    Thread other;
    // Thread::Run takes a plain function pointer, which a capturing lambda cannot become. A
    // captureless one is passed instead and reaches caller through this struct.
    struct Args { decltype(caller)* f; } args = {&caller};
    other.Run([](void* p) -> void* { (*static_cast<Args*>(p)->f)(1); return nullptr; }, &args);
    caller(0);
    // The other thread uses args, caller and counts from this stack frame, so it has to finish
    // before the totals are read. Each total is 50 rounds of 20 jobs, 1000.
    other.WaitForExit(false);
    EXPECT_EQ(1000, counts[0].load());
    EXPECT_EQ(1000, counts[1].load());
    EXPECT_EQ("", g_Console);
}

uint32_t Count(void* data)
{
    ++*static_cast<std::atomic<int>*>(data);
    return 0;
}

// A few microseconds: while jobs this long ran lately, every idle worker watches for more.
uint32_t CountSlowly(void* data)
{
    // Volatile keeps the loop from being optimised away, which would make the job as short as
    // Count.
    volatile uint32_t x = 1;
    for (int i = 0; i < 20000; ++i)
        x = x * 1664525u + 1013904223u;
    return Count(data);
}

TEST_F(JobSchedulerFixture, SchedulersMadeInTurnKeepTheirWorkersCountedRight)
{
    // Each scheduler goes while its workers are awake; the next one's workers must still be
    // counted right (asleep or not): it runs its short jobs, and a job submitted while its
    // workers sleep is taken by a worker without the caller's wait.
    for (int workers : {1, 3, 7, 2, 1})
    {
        // Lives for one pass of the loop, so each scheduler is destroyed before the next one
        // starts with a different number of workers.
        JobScheduler scheduler(workers);
        std::atomic<int> sum{0};
        for (int round = 0; round < 20; ++round)
        {
            int group = scheduler.BeginGroup(1);
            for (int i = 0; i < 100; ++i)
                ASSERT_TRUE(scheduler.SubmitJob(group, Count, &sum, nullptr));
            scheduler.WaitForGroup(group);
        }
        EXPECT_EQ(2000, sum.load()) << workers << " workers";

        Thread::Sleep(0.01);  // the workers find nothing and sleep
        std::atomic<int> alone{0};
        int group = scheduler.BeginGroup(1);
        ASSERT_TRUE(scheduler.SubmitJob(group, Count, &alone, nullptr));
        // Gives a worker at least five seconds in steps of a millisecond. WaitForGroup comes only
        // after the check, since it could run the job on this thread and hide a worker that never
        // woke.
        for (int i = 0; i < 5000 && alone.load() == 0; ++i)
            Thread::Sleep(0.001);
        EXPECT_EQ(1, alone.load()) << workers << " workers: no worker woke for the job";
        scheduler.WaitForGroup(group);

        // The longer jobs come last so that the workers are still awake when the scheduler is
        // destroyed at the end of the pass; with 7 workers there are 28 of them.
        group = scheduler.BeginGroup(1);
        for (int i = 0; i < 4 * workers; ++i)
            ASSERT_TRUE(scheduler.SubmitJob(group, CountSlowly, &sum, nullptr));
        scheduler.WaitForGroup(group);
    }
    EXPECT_EQ("", g_Console);
}

static int SixProcessors() { return 6; }

// The count comes from the hook the platform layer sets; without one there is one processor.
TEST_F(JobSchedulerFixture, PlayerSchedulerHasOneWorkerFewerThanTheHookCountsProcessors)
{
    struct Case { ProcessorCountHook hook; int workers; };
    // Six processors give 5 workers. A null hook counts as one processor and gives 0 workers, the
    // case in which jobs run at submission.
    const Case cases[] = {{&SixProcessors, 5}, {nullptr, 0}, {&QueryProcessorCount, QueryProcessorCount() - 1}};
    for (const Case& c : cases)
    {
        // Set before CreateJobScheduler, which derives the worker count from the hook. Each
        // scheduler is destroyed before the next is created.
        SetProcessorCountHook(c.hook);
        CreateJobScheduler();
        EXPECT_EQ(c.workers, GetJobScheduler().GetWorkerCount());
        DestroyJobScheduler();
    }
    // Replaces the hook set by hand above, so the real one stays in place after this test.
    InstallPlatformInfoHooks();
    CreateJobScheduler();
    EXPECT_EQ(QueryProcessorCount() - 1, GetJobScheduler().GetWorkerCount());
    DestroyJobScheduler();
}
