// Threads: priorities, sleeping, running, waiting for exit and destruction.
#include <gtest/gtest.h>
#include <sched.h>
#include <atomic>
#include <string>
#include <thread>
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
std::string g_Console;
void Capture(const char* text) { g_Console += text; }

struct ConsoleCapture
{
    ConsoleCapture() { g_Console.clear(); SetConsoleSink(Capture); }
    ~ConsoleCapture() { SetConsoleSink(nullptr); }
};

// Receives its own Thread object as data, because the quit flag it polls belongs to that object.
// It ends only when someone signals quit.
void* LoopUntilQuit(void* data)
{
    Thread* self = static_cast<Thread*>(data);
    while (!self->IsQuitSignaled())
        Thread::Sleep(0.001);
    return nullptr;
}
}

TEST(ThreadPriority, MapsIntoThePolicyRange)
{
    struct Case { int priority, minimum, maximum, defaultPriority, expected; };
    // Priority 1 lies halfway between minimum and default: 15 + (31 - 15) / 2 = 23, and with a
    // default of 30 the exact 22.5 becomes 22. Priority 2 gives the default and 4 the maximum; 0,
    // 3 and 5 give the minimum.
    const Case cases[] = {
        { 0, 15, 47, 31, 15 },
        { 1, 15, 47, 31, 23 },   // halfway between minimum and default
        { 1, 15, 47, 30, 22 },   // rounds toward zero
        { 2, 15, 47, 31, 31 },
        { 3, 15, 47, 31, 15 },
        { 4, 15, 47, 31, 47 },
        { 5, 15, 47, 31, 15 },
        { 1, 0, 0, 0, 0 },       // an empty range, as for the ordinary Linux policy
        { 4, 0, 0, 0, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Thread::MapPriority(c.priority, c.minimum, c.maximum, c.defaultPriority))
            << "priority " << c.priority << " default " << c.defaultPriority;
}

TEST(ThreadSleep, SplitsIntoSecondsAndMicrosecondNanoseconds)
{
    timespec quarter = Thread::SleepInterval(0.25);
    EXPECT_EQ(0, quarter.tv_sec);
    EXPECT_EQ(250000000, quarter.tv_nsec);

    // The fraction is 1.7 microseconds. It is cut to one whole microsecond, 1000 nanoseconds, not
    // rounded to two.
    timespec longer = Thread::SleepInterval(2.0000017);
    EXPECT_EQ(2, longer.tv_sec);
    EXPECT_EQ(1000, longer.tv_nsec) << "resolution is one microsecond";

    // This is 999999.99 microseconds, just short of a carry into the seconds. Only a nanosecond
    // part that is not negative is demanded.
    timespec nearlyOne = Thread::SleepInterval(0.99999999);
    EXPECT_GE(nearlyOne.tv_nsec, 0);
}

TEST(Thread, RunsWithTemporaryStackAndReturns)
{
    // The starting values are the opposite of what is expected, so both checks fail if the
    // function never runs.
    struct Data { std::atomic<bool> ran{false}; bool mainSeen = true; } data;
    Thread thread;
    thread.SetName("VeltaWorker");
    thread.Run([](void* p) -> void* {
        Data* d = static_cast<Data*>(p);
        d->mainSeen = Thread::CurrentThreadIsMainThread();
        d->ran = true;
        return nullptr;
    }, &data, 0x80000);
    thread.WaitForExit(false);
    EXPECT_TRUE(data.ran);
    EXPECT_FALSE(data.mainSeen);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ("VeltaWorker", thread.GetName());
}

TEST(Thread, PrioritySetBeforeRunIsAppliedAtStart)
{
    ConsoleCapture capture;
    // seen and maximum start out different, so the comparison cannot pass by accident when the
    // function did not run.
    struct Data { std::atomic<bool> go{false}; int seen = -1; int maximum = -2; } data;
    Thread thread;
    thread.SetPriority(kHighPriority);
    EXPECT_EQ(kHighPriority, thread.GetPriority());
    thread.Run([](void* p) -> void* {
        // Waits for go, which is set after Run has returned, so the scheduling parameters are read
        // only once starting the thread is complete.
        Data* d = static_cast<Data*>(p);
        while (!d->go)
            Thread::Sleep(0.0005);
        int policy = 0;
        sched_param param = {};
        pthread_getschedparam(pthread_self(), &policy, &param);
        d->seen = param.sched_priority;
        // Compared with the maximum of the policy actually in force. Under the ordinary Linux
        // policy that is 0, so the test needs no real-time rights.
        d->maximum = sched_get_priority_max(policy);
        return nullptr;
    }, &data);
    data.go = true;
    // This also signals quit, but the function never looks at the flag and runs to its end.
    thread.WaitForExit(true);
    EXPECT_EQ(data.maximum, data.seen);
    EXPECT_EQ(kHighPriority, thread.GetPriority());
    EXPECT_EQ("", g_Console);
}

// The loop has no other way out, so the wait returns only because passing true signals quit before
// joining. The flag stays set afterwards.
TEST(Thread, WaitForExitTrueStopsALoopingThread)
{
    Thread thread;
    thread.Run(LoopUntilQuit, &thread);
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.WaitForExit(true);
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, WaitForExitFalseWaitsForTheFunction)
{
    struct Data { std::atomic<bool> stop{false}; } data;
    Thread thread;
    thread.Run([](void* p) -> void* {
        Data* d = static_cast<Data*>(p);
        while (!d->stop)
            Thread::Sleep(0.001);
        return nullptr;
    }, &data);
    // Sets stop after 50 milliseconds, while the main thread is already expected to be waiting. A
    // wait that returned early would find stop still false.
    std::thread stopper([&] { Thread::Sleep(0.05); data.stop = true; });
    thread.WaitForExit(false);
    EXPECT_TRUE(data.stop) << "returned before the function finished";
    EXPECT_FALSE(thread.IsQuitSignaled());
    // The stopper writes to data on this stack, so it is joined before data goes.
    stopper.join();
}

TEST(Thread, DestroyingAnUnjoinedThreadReports)
{
    ExpectReport notCleanedUp("***Thread was not cleaned up!***", 2);
    ConsoleCapture capture;
    {
        Thread thread;
        thread.Run([](void*) -> void* { return nullptr; }, nullptr);
        // Lets the function finish first, so this block covers a thread that has ended but was
        // never joined. The second block covers one that is still running; each gives one report.
        while (thread.IsRunning())
            Thread::Sleep(0.001);
    }
    EXPECT_NE(std::string::npos, g_Console.find("***Thread was not cleaned up!***\n \n(Filename: Runtime/Threads/Thread Line: 400)\n\n")) << g_Console;

    g_Console.clear();
    {
        // A still running thread is asked to stop and joined, so it never outlives the object.
        Thread thread;
        thread.Run(LoopUntilQuit, &thread);
    }
    EXPECT_NE(std::string::npos, g_Console.find("***Thread was not cleaned up!***"));
}

TEST(Thread, JoinedOrNeverStartedThreadIsSilent)
{
    ConsoleCapture capture;
    {
        Thread never;
        Thread joined;
        joined.Run([](void*) -> void* { return nullptr; }, nullptr);
        joined.WaitForExit();
        // A second wait on a joined thread has nothing left to do and must not report either.
        joined.WaitForExit();
    }
    EXPECT_EQ("", g_Console);
}
