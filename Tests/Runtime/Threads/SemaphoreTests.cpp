// The semaphore across threads, its failure reports and interrupted waits.
#include <gtest/gtest.h>
#include <cerrno>
#include <string>
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
std::string g_Console;
void Capture(const char* text) { g_Console += text; }

int g_WaitCalls = 0;
// How many more calls of InterruptedWait fail with EINTR before one reaches the real sem_wait.
int g_Interruptions = 0;

int FailInit(sem_t*, int, unsigned) { errno = EINVAL; return -1; }
int FailDestroy(sem_t*) { errno = EBUSY; return -1; }
int FailWait(sem_t*) { ++g_WaitCalls; errno = EDEADLK; return -1; }
int FailPost(sem_t*) { errno = EOVERFLOW; return -1; }
int InterruptedWait(sem_t* s)
{
    ++g_WaitCalls;
    if (g_Interruptions > 0)
    {
        --g_Interruptions;
        errno = EINTR;
        return -1;
    }
    return sem_wait(s);
}

struct SemaphoreFixture : ::testing::Test
{
    void SetUp() override { g_Console.clear(); g_WaitCalls = 0; SetConsoleSink(Capture); }
    // The replaced calls apply to every semaphore, so they are taken out again before another test
    // runs.
    void TearDown() override { SetSemaphoreSystemCalls(nullptr); SetConsoleSink(nullptr); }
};
}

// Strict alternation: neither thread can start its next round until the other has signalled, so a
// single lost signal would hang the test.
TEST_F(SemaphoreFixture, SignalsWakeWaitersAcrossThreads)
{
    Semaphore ping, pong;
    Thread thread;
    struct Pair { Semaphore* ping; Semaphore* pong; } pair = { &ping, &pong };
    thread.Run([](void* p) -> void* {
        Pair* s = static_cast<Pair*>(p);
        for (int i = 0; i < 100; ++i)
        {
            s->ping->WaitForSignal();
            s->pong->Signal();
        }
        return nullptr;
    }, &pair);
    for (int i = 0; i < 100; ++i)
    {
        ping.Signal();
        pong.WaitForSignal();
    }
    thread.WaitForExit();
    EXPECT_EQ("", g_Console);
}

TEST_F(SemaphoreFixture, ReportsEachFailingCallWithItsVerb)
{
    // Counts until the end of the test, after notOpened is destroyed with the failing calls still
    // set. A total of four therefore also means that a semaphore that failed to open reports
    // nothing when it goes.
    ExpectReport failed("a semaphore (errno:", 4);
    const SemaphoreSystemCalls failing = { FailInit, FailDestroy, FailWait, FailPost };
    // Created for real first, so that the failing close has something to close.
    Semaphore* s = new Semaphore();
    SetSemaphoreSystemCalls(&failing);
    s->WaitForSignal();
    s->Signal();
    // Wait and post are real again here, so the deletion can report only the failing close.
    const SemaphoreSystemCalls failingClose = { FailInit, FailDestroy, sem_wait, sem_post };
    SetSemaphoreSystemCalls(&failingClose);
    delete s;
    SetSemaphoreSystemCalls(&failing);
    Semaphore notOpened;

    // The texts are in the order of the calls above: wait, post, close, open.
    const std::string expected =
        Format("Failed to wait on a semaphore (errno:%d)\n\n \n(Filename: Runtime/Threads/Semaphore Line: 137)\n\n", EDEADLK) +
        Format("Failed to post to a semaphore (errno:%d)\n\n \n(Filename: Runtime/Threads/Semaphore Line: 147)\n\n", EOVERFLOW) +
        Format("Failed to close a semaphore (errno:%d)\n\n \n(Filename: Runtime/Threads/Semaphore Line: 127)\n\n", EBUSY) +
        Format("Failed to open a semaphore (errno:%d)\n\n \n(Filename: Runtime/Threads/Semaphore Line: 117)\n\n", EINVAL);
    EXPECT_EQ(expected, g_Console);
    // EDEADLK ends the wait after one call; EINTR is the error that leads to another.
    EXPECT_EQ(1, g_WaitCalls) << "only interrupted waits are retried";
}

// Two calls fail with EINTR and the third reaches sem_wait, which makes three. The signal is
// posted beforehand, so that third call returns at once.
TEST_F(SemaphoreFixture, InterruptedWaitIsResumed)
{
    const SemaphoreSystemCalls interrupted = { sem_init, sem_destroy, InterruptedWait, sem_post };
    SetSemaphoreSystemCalls(&interrupted);
    Semaphore s;
    s.Signal();
    g_Interruptions = 2;
    s.WaitForSignal();
    EXPECT_EQ(3, g_WaitCalls);
    EXPECT_EQ("", g_Console);
}
