// One fixed allocation sequence replayed against an allocator and against the manager. The
// expected statistics come from a model of the sequence: requested bytes, the a + 7 bytes of
// every live block plus the ownership table nodes that cover the live blocks, the peak and the
// live count; ownership answers for live and freed blocks.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/VeltaDefaultAllocator.h"

namespace
{
const size_t kRootBytes = 2048 * 8 + 8, kLevel2Bytes = 4096 * 8 + 8, kLevel3Bytes = 4096 * 8 + 8, kLeafBytes = 64 * 4 + 4;

struct Step { int slot; size_t size; int align; };  // size 0 frees the slot; a live slot reallocates
const Step kSteps[] = {
    {0, 16, 16}, {1, 100, 64}, {2, 1024, 16}, {3, 40000, 16}, {4, 24, 8}, {1, 0, 0}, {5, 333, 32},
    {2, 2048, 16}, {6, 17, 16}, {0, 0, 0}, {7, 1000, 128}, {4, 500, 16}, {3, 0, 0}, {8, 64, 16},
    {9, 70000, 16}, {5, 0, 0}, {9, 0, 0}, {10, 48, 16}, {7, 0, 0}, {2, 0, 0}, {6, 0, 0}, {8, 0, 0},
    {4, 0, 0}, {10, 0, 0},
};
constexpr int kSlots = 11;

struct Model
{
    struct Live { void* p; size_t size; int align; };
    Live live[kSlots] = {};
    size_t peak = 0;

    size_t Requested() const { size_t n = 0; for (const Live& l : live) n += l.p ? l.size : 0; return n; }
    uint32_t Count() const { uint32_t n = 0; for (const Live& l : live) n += l.p ? 1 : 0; return n; }
    size_t Bookkeeping() const
    {
        std::set<uintptr_t> l2, l3, leaves;
        size_t n = 0;
        for (const Live& l : live)
        {
            if (!l.p)
                continue;
            uintptr_t a = reinterpret_cast<uintptr_t>(l.p);
            n += (size_t)l.align + 7;
            l2.insert(a >> 37);
            l3.insert(a >> 25);
            leaves.insert(a >> 13);
        }
        return n + (Count() ? kRootBytes : 0) + l2.size() * kLevel2Bytes + l3.size() * kLevel3Bytes + leaves.size() * kLeafBytes;
    }
};

template<class Alloc, class Free, class Realloc, class Check>
void Replay(Alloc alloc, Free release, Realloc realloc, Check check)
{
    Model m;
    std::vector<void*> freed;
    for (const Step& s : kSteps)
    {
        Model::Live& l = m.live[s.slot];
        if (s.size == 0)
        {
            release(l.p);
            freed.push_back(l.p);
            l.p = nullptr;
        }
        else
        {
            l.p = l.p ? realloc(l.p, s.size, s.align) : alloc(s.size, s.align);
            ASSERT_NE(nullptr, l.p);
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(l.p) % (uintptr_t)s.align);
            memset(l.p, 0x5A, s.size);
            l.size = s.size;
            l.align = s.align;
        }
        m.peak = std::max(m.peak, m.Requested());
        check(m, freed);
    }
}
}

TEST(AllocationReplay, AllocatorStatisticsAndOwnershipFollowTheSequence)
{
    DefaultLabelAllocator a("REPLAY");
    Replay([&](size_t n, int al) { return a.Allocate(n, al); }, [&](void* p) { a.Deallocate(p); },
           [&](void* p, size_t n, int al) { return a.Reallocate(p, n, al); },
           [&](const Model& m, const std::vector<void*>& freed) {
               EXPECT_EQ(m.Requested(), a.GetAllocatedMemorySize());
               EXPECT_EQ(m.Bookkeeping(), a.GetBookkeepingBytes());
               EXPECT_EQ(m.Requested() + m.Bookkeeping(), a.GetAllocatorSizeTotalUsed());
               EXPECT_EQ(m.peak, a.GetPeakAllocatedMemorySize());
               EXPECT_EQ(m.Count(), a.GetAllocationCount());
               std::set<void*> live;
               for (const Model::Live& l : m.live)
                   if (l.p)
                   {
                       live.insert(l.p);
                       EXPECT_TRUE(a.Contains(l.p));
                       EXPECT_EQ(l.size, a.GetPtrSize(l.p));
                   }
               for (void* p : freed)
               {
                   if (!live.count(p))
                   {
                       EXPECT_FALSE(a.Contains(p));
                   }
               }
           });
    EXPECT_EQ(0u, a.GetAllocatedMemorySize());
    EXPECT_EQ(0u, a.GetBookkeepingBytes());
}

TEST(AllocationReplay, StatisticsGatheredFromOtherThreads)
{
    // Blocks made and freed on other threads count the same as the calling thread's, also
    // after those threads have ended.
    DefaultLabelAllocator a("REPLAY");
    void* kept = nullptr;
    std::thread([&] {
        void* p = a.Allocate(300, 16);
        kept = a.Allocate(200, 16);
        a.Deallocate(p);
    }).join();
    EXPECT_EQ(200u, a.GetAllocatedMemorySize());
    EXPECT_EQ(1u, a.GetAllocationCount());
    EXPECT_EQ(500u, a.GetPeakAllocatedMemorySize());
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i)
        blocks.push_back(a.Allocate(100, 16));
    std::thread([&] {
        a.Deallocate(kept);
        for (void* p : blocks)
            a.Deallocate(p);
    }).join();
    EXPECT_EQ(0u, a.GetAllocatedMemorySize());
    EXPECT_EQ(0u, a.GetAllocationCount());
    EXPECT_EQ(0u, a.GetBookkeepingBytes());
    EXPECT_EQ(600u, a.GetPeakAllocatedMemorySize());
}

TEST(AllocationReplay, MemoryOverviewFollowsTheSequence)
{
    // The profiler labels have an allocator of their own that nothing else here uses.
    MemoryManager& mm = GetMemoryManager();
    BaseAllocator* profiler = mm.GetAllocator(kMemProfiler);
    ASSERT_STREQ("ALLOC_PROFILER", profiler->GetName());
    size_t usedBefore = profiler->GetAllocatedMemorySize();
    size_t peakBefore = profiler->GetPeakAllocatedMemorySize();
    auto line = [](size_t used, size_t peak) {
        char buffer[128];
        snprintf(buffer, sizeof(buffer), "\n[ ALLOC_PROFILER ] used: %zuB | peak: %zuB | reserved: 0B \n", used, peak);
        return std::string(buffer);
    };
    int step = 0;
    // Frees alternate between the right label and "NewDelete", which finds the owner.
    Replay([&](size_t n, int al) { return AllocateWithLabel(n, al, kMemProfiler, 0, __FILE__, __LINE__); },
           [&](void* p) { FreeWithLabel(p, (step & 1) ? kMemNewDelete : kMemMemoryProfiler); },
           [&](void* p, size_t n, int al) { return ReallocateWithLabel(p, n, al, kMemMemoryProfilerString, 0, __FILE__, __LINE__); },
           [&](const Model& m, const std::vector<void*>&) {
               ++step;
               std::string text;
               mm.GetMemoryOverview(text, kMemProfiler);
               std::string expected = line(usedBefore + m.Requested(), std::max(peakBefore, usedBefore + m.peak));
               EXPECT_NE(std::string::npos, text.find(expected + "Size           |  Num Used|  Num Free|\n")) << text;
               for (const Model::Live& l : m.live)
               {
                   if (l.p)
                   {
                       EXPECT_EQ(profiler, mm.GetAllocatorContainingPtr(l.p));
                   }
               }
           });
    EXPECT_EQ(usedBefore, profiler->GetAllocatedMemorySize());
}
