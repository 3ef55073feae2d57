// Allocation and free through the memory manager against plain malloc/free, and temporary
// blocks from the thread's stack allocator against malloc, on one thread and on four at once.
// The ratios to malloc/free are printed after the table. Blocks of 4096 bytes are timed in a
// steady state (64 live blocks, one freed and one allocated per item): a whole batch of them
// freed at once would cross the C library's trim threshold and time the heap's shrinking and
// growing on every iteration.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include "bench/BenchRatios.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Compares allocators by running the same allocation pattern through each of them. The batch rows
// allocate kBatch blocks and free them all in each iteration, while BM_Steady keeps its blocks
// alive and replaces them one by one. An item is one allocation plus one free in both patterns.
// main builds the ratio names from the same sizes and thread counts as the registrations, so the
// two lists have to be changed together.
constexpr int kBatch = 64;

void BM_Malloc(benchmark::State& state)
{
    size_t size = (size_t)state.range(0);
    void* blocks[kBatch];
    for (auto _ : state)
    {
        // The assignment sits inside DoNotOptimize so that the compiler has to treat the pointer
        // as used; otherwise it may remove a malloc and free pair whose memory nobody touches.
        for (void*& b : blocks)
            benchmark::DoNotOptimize(b = malloc(size));
        for (void* b : blocks)
            free(b);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MemoryManagerDefault(benchmark::State& state)
{
    size_t size = (size_t)state.range(0);
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (void*& b : blocks)
            benchmark::DoNotOptimize(b = AllocateWithLabel(size, 16, kMemDefault, 0, __FILE__, __LINE__));
        // Blocks are freed under the label they were allocated with, here and in the other
        // labelled rows.
        for (void* b : blocks)
            FreeWithLabel(b, kMemDefault);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Calls the global operators directly instead of using new expressions, so no constructor or
// destructor is part of the measurement.
void BM_MemoryManagerNewDelete(benchmark::State& state)
{
    size_t size = (size_t)state.range(0);
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (void*& b : blocks)
            benchmark::DoNotOptimize(b = ::operator new(size));
        for (void* b : blocks)
            ::operator delete(b);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MemoryManagerTemp(benchmark::State& state)
{
    // main has already initialised the main thread, so only other threads set up their own
    // allocator here. With Threads(4) the function runs once on each of four threads, and the
    // check is made on each of them.
    if (state.thread_index() != 0 || !Thread::CurrentThreadIsMainThread())
        MemoryManager::ThreadInitialize(0x20000);
    size_t size = (size_t)state.range(0);
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (void*& b : blocks)
            benchmark::DoNotOptimize(b = AllocateWithLabel(size, 16, kMemDefaultTemp, 0, __FILE__, __LINE__));
        // Temporary blocks come from a stack, so the last one allocated is freed first, unlike in
        // the other batch rows.
        for (int i = kBatch - 1; i >= 0; --i)
            FreeWithLabel(blocks[i], kMemDefaultTemp);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    // Same condition as at the top, so a thread cleans up only what it initialised itself and the
    // main thread's allocator stays until the end of main.
    if (state.thread_index() != 0 || !Thread::CurrentThreadIsMainThread())
        MemoryManager::ThreadCleanup();
}

// Allocate and free one block through each allocator, for the steady-state rows.
struct MallocCalls
{
    static void* Allocate(size_t size) { return malloc(size); }
    static void Free(void* block) { free(block); }
};
// Has the same two static functions as MallocCalls, which is all that BM_Steady asks of its
// template argument.
struct DefaultCalls
{
    static void* Allocate(size_t size) { return AllocateWithLabel(size, 16, kMemDefault, 0, __FILE__, __LINE__); }
    static void Free(void* block) { FreeWithLabel(block, kMemDefault); }
};
struct NewDeleteCalls
{
    static void* Allocate(size_t size) { return ::operator new(size); }
    static void Free(void* block) { ::operator delete(block); }
};

template<class Calls>
void BM_Steady(benchmark::State& state)
{
    const size_t size = (size_t)state.range(0);
    void* blocks[kBatch];
    // Fills all slots before timing, so the first timed free already has a block to release.
    for (void*& b : blocks)
        b = Calls::Allocate(size);
    int next = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            // The slots form a ring, so the block freed is the one that has been alive longest.
            // After 64 steps next is back at 0, which means an iteration replaces every block
            // exactly once.
            Calls::Free(blocks[next]);
            benchmark::DoNotOptimize(blocks[next] = Calls::Allocate(size));
            next = (next + 1) % kBatch;
        }
    }
    for (void* b : blocks)
        Calls::Free(b);
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// RangeMultiplier has to come before Range, which uses the multiplier set at that moment. The
// result is the sizes 16, 64, 256 and 1024.
#define SIZES RangeMultiplier(4)->Range(16, 1024)
BENCHMARK(BM_Malloc)->SIZES;
BENCHMARK(BM_MemoryManagerDefault)->SIZES;
BENCHMARK(BM_MemoryManagerNewDelete)->SIZES;
BENCHMARK(BM_MemoryManagerTemp)->SIZES;
BENCHMARK(BM_Malloc)->SIZES->Threads(4);
BENCHMARK(BM_MemoryManagerDefault)->SIZES->Threads(4);
BENCHMARK(BM_MemoryManagerNewDelete)->SIZES->Threads(4);
BENCHMARK(BM_MemoryManagerTemp)->SIZES->Threads(4);
BENCHMARK_TEMPLATE(BM_Steady, MallocCalls)->Arg(4096);
BENCHMARK_TEMPLATE(BM_Steady, DefaultCalls)->Arg(4096);
BENCHMARK_TEMPLATE(BM_Steady, NewDeleteCalls)->Arg(4096);
BENCHMARK_TEMPLATE(BM_Steady, MallocCalls)->Arg(4096)->Threads(4);
BENCHMARK_TEMPLATE(BM_Steady, DefaultCalls)->Arg(4096)->Threads(4);
BENCHMARK_TEMPLATE(BM_Steady, NewDeleteCalls)->Arg(4096)->Threads(4);
}

int main(int argc, char** argv)
{
    // BM_MemoryManagerTemp relies on these two calls when it runs on the main thread: the first
    // gives the thread its allocator, the second lets CurrentThreadIsMainThread recognise it.
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The library appends "/threads:4" to the names of the threaded rows, so the empty string
    // selects the single-threaded ones.
    for (const char* threads : {"", "/threads:4"})
    {
        for (int size = 16; size <= 1024; size *= 4)
            for (const char* name : {"BM_MemoryManagerDefault", "BM_MemoryManagerNewDelete", "BM_MemoryManagerTemp"})
            {
                // For size 64 on four threads this is "/64/threads:4", which pairs
                // "BM_MemoryManagerTemp/64/threads:4" with "BM_Malloc/64/threads:4".
                std::string suffix = "/" + std::to_string(size) + threads;
                reporter.AddRatio(name + suffix, "BM_Malloc" + suffix);
            }
        for (const char* calls : {"DefaultCalls", "NewDeleteCalls"})
            reporter.AddRatio(std::string("BM_Steady<") + calls + ">/4096" + threads, std::string("BM_Steady<MallocCalls>/4096") + threads);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    MemoryManager::ThreadCleanup();
    return 0;
}
