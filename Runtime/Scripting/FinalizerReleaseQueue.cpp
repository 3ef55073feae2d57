// The queue is the only state shared with the finalizer thread. The main thread takes the
// whole queue under the lock and runs the releases after releasing it, so a release may queue
// again or take other locks without a lock-order cycle with the finalizer thread.
#include "Runtime/Scripting/FinalizerReleaseQueue.h"

#include <utility>
#include <vector>
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

namespace
{
struct QueuedRelease
{
    FinalizerRelease release;
    void* record;
};

struct FinalizerReleaseState
{
    Mutex mutex;
    std::vector<QueuedRelease> queued;
};

FinalizerReleaseState& State()
{
    static FinalizerReleaseState state;
    return state;
}
}

void ReleaseFromFinalizer(FinalizerRelease release, void* record)
{
    if (release == nullptr)
        return;
    if (Thread::CurrentThreadIsMainThread())
    {
        release(record);
        return;
    }
    FinalizerReleaseState& state = State();
    Mutex::AutoLock lock(state.mutex);
    state.queued.push_back({ release, record });
}

void DrainFinalizerReleases()
{
    std::vector<QueuedRelease> taken;
    {
        FinalizerReleaseState& state = State();
        Mutex::AutoLock lock(state.mutex);
        taken.swap(state.queued);
    }
    for (const QueuedRelease& entry : taken)
        entry.release(entry.record);
}

int CountQueuedFinalizerReleases()
{
    FinalizerReleaseState& state = State();
    Mutex::AutoLock lock(state.mutex);
    return (int)state.queued.size();
}
