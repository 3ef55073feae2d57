#pragma once
// Lock-free allocation statistics kept per thread and summed when read.
#include <atomic>
#include <cstddef>
#include <cstdint>

// The statistics of an allocator that every thread uses. Each thread counts into a set of its
// own, written only by that thread, so the allocation path takes no lock and no shared atomic;
// the totals are summed over the threads when read. A thread that ends folds its counts into
// the allocator's shared totals. The peak is raised when a thread's own count reaches a new
// high, against the other threads' counts as last summed: exact while one thread allocates,
// an estimate while several do.
class AllocationCounters
{
public:
    AllocationCounters();
    ~AllocationCounters();
    AllocationCounters(const AllocationCounters&) = delete;
    AllocationCounters& operator=(const AllocationCounters&) = delete;

    void Add(size_t size, size_t overhead);
    void Release(size_t size, size_t overhead);

    struct ThreadValues;
    // The calling thread's counters of this allocator, or null when it counts into the shared
    // totals (a thread that is ending).
    ThreadValues* CurrentValues();
    void Add(ThreadValues& v, size_t size, size_t overhead);
    void Release(ThreadValues& v, size_t size, size_t overhead);

    // Free blocks an allocator keeps per thread go back through this when their thread ends
    // or the allocator goes.
    typedef void (*CacheRelease)(void* context, void* block);
    void SetCacheRelease(CacheRelease release, void* context) { m_CacheRelease = release; m_CacheContext = context; }
    void ReleaseAllCaches();

    struct Totals { size_t requested; size_t overhead; size_t peak; uint32_t count; };
    Totals Gather() const;

    // Counters one thread keeps for one allocator.
    struct ThreadValues
    {
        std::atomic<int64_t> requested;
        std::atomic<int64_t> overhead;
        std::atomic<int64_t> count;
        int64_t highestRequested;
        int64_t othersRequested;
        uint32_t highs;
        // Per size class: a list of free blocks linked through their first word, and its length.
        enum { kCacheClasses = 6 };
        void* cached[kCacheClasses];
        uint32_t cachedCount[kCacheClasses];
    };
    enum { kMaxCounted = 64 };
    struct ThreadSet { ThreadValues values[kMaxCounted]; ThreadSet* prev; ThreadSet* next; };

private:
    static ThreadSet* CurrentSet();
    void RaisePeak(ThreadSet* set, ThreadValues& v, int64_t requested);
    void AddShared(int64_t size, int64_t overhead, int64_t count);
    void ReleaseCache(ThreadValues& v);

    friend struct AllocationCountersRegistry;
    int m_Slot;
    std::atomic<int64_t> m_Requested{0};
    std::atomic<int64_t> m_Overhead{0};
    std::atomic<int64_t> m_Count{0};
    std::atomic<int64_t> m_Peak{0};
    CacheRelease m_CacheRelease = nullptr;
    void* m_CacheContext = nullptr;
};

namespace AllocationCountersDetail
{
// A plain thread-local pointer: no wrapper call on the allocation path.
extern __thread AllocationCounters::ThreadSet* t_Set;
inline void Bump(std::atomic<int64_t>& v, int64_t delta) { v.store(v.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed); }
}

inline AllocationCounters::ThreadValues* AllocationCounters::CurrentValues()
{
    ThreadSet* set = AllocationCountersDetail::t_Set;
    if (set == nullptr)
        set = CurrentSet();
    return set != nullptr && m_Slot >= 0 ? &set->values[m_Slot] : nullptr;
}

inline void AllocationCounters::Add(ThreadValues& v, size_t size, size_t overhead)
{
    int64_t requested = v.requested.load(std::memory_order_relaxed) + (int64_t)size;
    v.requested.store(requested, std::memory_order_relaxed);
    AllocationCountersDetail::Bump(v.overhead, (int64_t)overhead);
    AllocationCountersDetail::Bump(v.count, 1);
    if (requested > v.highestRequested)
        RaisePeak(AllocationCountersDetail::t_Set, v, requested);
}

inline void AllocationCounters::Release(ThreadValues& v, size_t size, size_t overhead)
{
    AllocationCountersDetail::Bump(v.requested, -(int64_t)size);
    AllocationCountersDetail::Bump(v.overhead, -(int64_t)overhead);
    AllocationCountersDetail::Bump(v.count, -1);
}

inline void AllocationCounters::Add(size_t size, size_t overhead)
{
    ThreadSet* set = AllocationCountersDetail::t_Set;
    if (set == nullptr)
        set = CurrentSet();
    if (set == nullptr || m_Slot < 0)
    {
        AddShared((int64_t)size, (int64_t)overhead, 1);
        return;
    }
    ThreadValues& v = set->values[m_Slot];
    int64_t requested = v.requested.load(std::memory_order_relaxed) + (int64_t)size;
    v.requested.store(requested, std::memory_order_relaxed);
    AllocationCountersDetail::Bump(v.overhead, (int64_t)overhead);
    AllocationCountersDetail::Bump(v.count, 1);
    if (requested > v.highestRequested)
        RaisePeak(set, v, requested);
}

inline void AllocationCounters::Release(size_t size, size_t overhead)
{
    ThreadSet* set = AllocationCountersDetail::t_Set;
    if (set == nullptr)
        set = CurrentSet();
    if (set == nullptr || m_Slot < 0)
    {
        AddShared(-(int64_t)size, -(int64_t)overhead, -1);
        return;
    }
    ThreadValues& v = set->values[m_Slot];
    AllocationCountersDetail::Bump(v.requested, -(int64_t)size);
    AllocationCountersDetail::Bump(v.overhead, -(int64_t)overhead);
    AllocationCountersDetail::Bump(v.count, -1);
}
