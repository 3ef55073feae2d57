// The finalizer release queue: releases queued from other threads and drained in order.
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/Platform/ScriptMessageQueue.h"
#include "Runtime/Scripting/FinalizerReleaseQueue.h"

namespace
{
// The list is a function-local static, so it is built on first use and then shared by the tests in
// this process. That is why the fixture clears it before each test.
std::vector<std::string>& Released()
{
    static std::vector<std::string> released;
    return released;
}

void RecordRelease(void* record) { Released().push_back(static_cast<const char*>(record)); }

// A release that, while being drained, queues another one from a second thread.
void ReleaseAndQueueAnother(void* record)
{
    RecordRelease(record);
    // Joining before the release returns guarantees that "late" is queued while the drain is still
    // running this release.
    std::thread finalizer([] { ReleaseFromFinalizer(&RecordRelease, (void*)"late"); });
    finalizer.join();
}

class FinalizerReleaseQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drain before clearing: releases left in the queue may write into Released(), so the
        // other order could start a test with stale entries.
        DrainFinalizerReleases();
        Released().clear();
    }
    void TearDown() override { DrainFinalizerReleases(); }

    static void ReleaseOnOtherThread(FinalizerRelease release, const char* record)
    {
        // The lambda captures by reference, so the join must come before the parameters go out of
        // scope. It also means the release is already queued when the helper returns.
        std::thread finalizer([&] { ReleaseFromFinalizer(release, (void*)record); });
        finalizer.join();
    }
};

class CountingQueue : public ScriptMessageQueueInterface
{
public:
    void DispatchQueuedScriptMessages() override { dispatched++; }
    int dispatched = 0;
};
}

TEST_F(FinalizerReleaseQueueTest, OtherThreadsQueueAndTheMainThreadReleasesInOrder)
{
    ReleaseOnOtherThread(&RecordRelease, "curve");
    ReleaseOnOtherThread(&RecordRelease, "style");
    // A null release function is dropped instead of queued, so three calls give a count of 2.
    ReleaseOnOtherThread(nullptr, "ignored");
    EXPECT_TRUE(Released().empty());
    EXPECT_EQ(CountQueuedFinalizerReleases(), 2);

    DrainFinalizerReleases();
    EXPECT_EQ(Released(), (std::vector<std::string>{ "curve", "style" }));
    EXPECT_EQ(CountQueuedFinalizerReleases(), 0);
    // Draining an empty queue releases nothing again, so the list stays at two entries.
    DrainFinalizerReleases();
    EXPECT_EQ(Released().size(), 2u);
}

TEST_F(FinalizerReleaseQueueTest, TheMainThreadReleasesAtOnce)
{
    // The test body runs on the main thread, so the release happens inside the call and never
    // enters the queue.
    ReleaseFromFinalizer(&RecordRelease, (void*)"keyboard");
    EXPECT_EQ(Released(), (std::vector<std::string>{ "keyboard" }));
    EXPECT_EQ(CountQueuedFinalizerReleases(), 0);
}

TEST_F(FinalizerReleaseQueueTest, AReleaseQueuedDuringADrainWaitsForTheNextOne)
{
    ReleaseOnOtherThread(&ReleaseAndQueueAnother, "operation");
    DrainFinalizerReleases();
    // The first drain runs "operation" alone; "late" arrived during that drain, so it is still
    // counted and needs the second one.
    EXPECT_EQ(Released(), (std::vector<std::string>{ "operation" }));
    EXPECT_EQ(CountQueuedFinalizerReleases(), 1);
    DrainFinalizerReleases();
    EXPECT_EQ(Released(), (std::vector<std::string>{ "operation", "late" }));
}

TEST_F(FinalizerReleaseQueueTest, TheFrameScriptStepDrainsThenDispatchesTheInstalledQueue)
{
    CountingQueue queue;
    SetScriptMessageQueueInterface(&queue);
    ReleaseOnOtherThread(&RecordRelease, "download");
    // This one call has to do both jobs: release "download" and reach the installed queue exactly
    // once.
    GetScriptMessageQueueInterface().DispatchQueuedScriptMessages();
    // The queue is a local, so it must be uninstalled before the test returns or the interface
    // would keep a dangling pointer.
    SetScriptMessageQueueInterface(nullptr);
    EXPECT_EQ(Released(), (std::vector<std::string>{ "download" }));
    EXPECT_EQ(queue.dispatched, 1);
}
