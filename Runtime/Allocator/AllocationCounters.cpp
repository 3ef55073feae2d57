// The per-thread allocation counters: the registry of threads' sets, folding an ending
// thread's counts into the shared totals, and gathering the totals.
#include "Runtime/Allocator/AllocationCounters.h"
#include <pthread.h>
#include <cstdlib>

namespace AllocationCountersDetail
{
__thread AllocationCounters::ThreadSet* t_Set = nullptr;
// Set once the thread's counts were folded: later allocations of the ending thread count into
// the shared totals.
thread_local bool t_Ended = false;
}

using AllocationCountersDetail::t_Set;

// The live thread sets and the allocator that owns each slot. Constant-initialised: the first
// allocations happen during static initialisation.
struct AllocationCountersRegistry
{
    static pthread_mutex_t mutex;
    static AllocationCounters::ThreadSet* sets;
    static AllocationCounters* owners[AllocationCounters::kMaxCounted];

    struct Lock
    {
        Lock() { pthread_mutex_lock(&mutex); }
        ~Lock() { pthread_mutex_unlock(&mutex); }
    };

    static void ClearSlot(AllocationCounters::ThreadValues& v)
    {
        v.requested.store(0, std::memory_order_relaxed);
        v.overhead.store(0, std::memory_order_relaxed);
        v.count.store(0, std::memory_order_relaxed);
        v.highestRequested = 0;
        v.othersRequested = 0;
        v.highs = 0;
        for (int c = 0; c < AllocationCounters::ThreadValues::kCacheClasses; ++c)
        {
            v.cached[c] = nullptr;
            v.cachedCount[c] = 0;
        }
    }

    // Requested bytes of every thread but one, ended threads included; under the lock.
    static int64_t RequestedOutside(const AllocationCounters& c, const AllocationCounters::ThreadSet* except)
    {
        int64_t n = c.m_Requested.load(std::memory_order_relaxed);
        for (AllocationCounters::ThreadSet* s = sets; s != nullptr; s = s->next)
            if (s != except)
                n += s->values[c.m_Slot].requested.load(std::memory_order_relaxed);
        return n;
    }

    // Folds an ending thread's counts into the allocators' shared totals.
    struct ThreadEnd
    {
        bool armed = false;
        ~ThreadEnd()
        {
            AllocationCounters::ThreadSet* set = t_Set;
            if (set == nullptr)
                return;
            {
                Lock lock;
                for (int i = 0; i < AllocationCounters::kMaxCounted; ++i)
                    if (AllocationCounters* owner = owners[i])
                    {
                        AllocationCounters::ThreadValues& v = set->values[i];
                        owner->ReleaseCache(v);
                        owner->m_Requested.fetch_add(v.requested.load(std::memory_order_relaxed));
                        owner->m_Overhead.fetch_add(v.overhead.load(std::memory_order_relaxed));
                        owner->m_Count.fetch_add(v.count.load(std::memory_order_relaxed));
                    }
                if (set->prev)
                    set->prev->next = set->next;
                else
                    sets = set->next;
                if (set->next)
                    set->next->prev = set->prev;
            }
            t_Set = nullptr;
            AllocationCountersDetail::t_Ended = true;
            free(set);
        }
    };
};

pthread_mutex_t AllocationCountersRegistry::mutex = PTHREAD_MUTEX_INITIALIZER;
AllocationCounters::ThreadSet* AllocationCountersRegistry::sets = nullptr;
AllocationCounters* AllocationCountersRegistry::owners[AllocationCounters::kMaxCounted] = {};

using AllocationCountersDetail::t_Ended;

namespace
{
thread_local AllocationCountersRegistry::ThreadEnd t_ThreadEnd;
}

AllocationCounters::ThreadSet* AllocationCounters::CurrentSet()
{
    if (t_Set != nullptr || t_Ended)
        return t_Set;
    ThreadSet* set = static_cast<ThreadSet*>(calloc(1, sizeof(ThreadSet)));
    if (set == nullptr)
        return nullptr;
    {
        AllocationCountersRegistry::Lock lock;
        set->next = AllocationCountersRegistry::sets;
        if (set->next)
            set->next->prev = set;
        AllocationCountersRegistry::sets = set;
    }
    t_Set = set;
    // Touching the thread-local arms its destructor for this thread.
    t_ThreadEnd.armed = true;
    return set;
}

AllocationCounters::AllocationCounters() : m_Slot(-1)
{
    AllocationCountersRegistry::Lock lock;
    for (int i = 0; i < kMaxCounted; ++i)
        if (AllocationCountersRegistry::owners[i] == nullptr)
        {
            // A slot may come back from an allocator that is gone: start it from zero.
            for (ThreadSet* s = AllocationCountersRegistry::sets; s != nullptr; s = s->next)
                AllocationCountersRegistry::ClearSlot(s->values[i]);
            AllocationCountersRegistry::owners[i] = this;
            m_Slot = i;
            break;
        }
}

void AllocationCounters::ReleaseCache(ThreadValues& v)
{
    for (int c = 0; c < ThreadValues::kCacheClasses; ++c)
    {
        while (void* block = v.cached[c])
        {
            v.cached[c] = *static_cast<void**>(block);
            m_CacheRelease(m_CacheContext, block);
        }
        v.cachedCount[c] = 0;
    }
}

void AllocationCounters::ReleaseAllCaches()
{
    if (m_Slot < 0 || m_CacheRelease == nullptr)
        return;
    AllocationCountersRegistry::Lock lock;
    for (ThreadSet* s = AllocationCountersRegistry::sets; s != nullptr; s = s->next)
        ReleaseCache(s->values[m_Slot]);
}

AllocationCounters::~AllocationCounters()
{
    AllocationCountersRegistry::Lock lock;
    if (m_Slot >= 0)
        AllocationCountersRegistry::owners[m_Slot] = nullptr;
}

void AllocationCounters::RaisePeak(ThreadSet* set, ThreadValues& v, int64_t requested)
{
    v.highestRequested = requested;
    // The other threads' share is summed again now and then, not at every new high.
    if ((v.highs++ & 63) == 0)
    {
        AllocationCountersRegistry::Lock lock;
        v.othersRequested = AllocationCountersRegistry::RequestedOutside(*this, set);
    }
    int64_t candidate = v.othersRequested + requested;
    int64_t peak = m_Peak.load(std::memory_order_relaxed);
    while (candidate > peak && !m_Peak.compare_exchange_weak(peak, candidate, std::memory_order_relaxed))
    {
    }
}

void AllocationCounters::AddShared(int64_t size, int64_t overhead, int64_t count)
{
    m_Requested.fetch_add(size);
    m_Overhead.fetch_add(overhead);
    m_Count.fetch_add(count);
    if (size > 0)
    {
        int64_t total = (int64_t)Gather().requested;
        int64_t peak = m_Peak.load(std::memory_order_relaxed);
        while (total > peak && !m_Peak.compare_exchange_weak(peak, total, std::memory_order_relaxed))
        {
        }
    }
}

AllocationCounters::Totals AllocationCounters::Gather() const
{
    // The shared totals are read under the lock too: an ending thread moves its counts there
    // under it.
    AllocationCountersRegistry::Lock lock;
    int64_t requested = m_Requested.load(), overhead = m_Overhead.load(), count = m_Count.load();
    if (m_Slot >= 0)
    {
        for (ThreadSet* s = AllocationCountersRegistry::sets; s != nullptr; s = s->next)
        {
            const ThreadValues& v = s->values[m_Slot];
            requested += v.requested.load(std::memory_order_relaxed);
            overhead += v.overhead.load(std::memory_order_relaxed);
            count += v.count.load(std::memory_order_relaxed);
        }
    }
    // Counts read while other threads change them may be caught half way: never below zero.
    Totals t;
    t.requested = requested > 0 ? (size_t)requested : 0;
    t.overhead = overhead > 0 ? (size_t)overhead : 0;
    t.count = count > 0 ? (uint32_t)count : 0;
    int64_t peak = m_Peak.load(std::memory_order_relaxed);
    t.peak = (size_t)(peak > requested ? peak : (requested > 0 ? requested : 0));
    return t;
}
