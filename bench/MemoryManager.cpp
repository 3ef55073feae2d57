// Allocation and free through the memory manager against plain malloc/free, and temporary
// blocks from the thread's stack allocator against malloc, on one thread and on four at once.
// The ratios to malloc/free are printed after the table.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include "bench/BenchRatios.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"

namespace
{
constexpr int kBatch = 64;

void BM_Malloc(benchmark::State& state)
{
    size_t size = (size_t)state.range(0);
    void* blocks[kBatch];
    for (auto _ : state)
    {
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
        for (void* b : blocks)
            FreeWithLabel(b, kMemDefault);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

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
    if (state.thread_index() != 0 || !Thread::CurrentThreadIsMainThread())
        MemoryManager::ThreadInitialize(0x20000);
    size_t size = (size_t)state.range(0);
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (void*& b : blocks)
            benchmark::DoNotOptimize(b = AllocateWithLabel(size, 16, kMemDefaultTemp, 0, __FILE__, __LINE__));
        for (int i = kBatch - 1; i >= 0; --i)
            FreeWithLabel(blocks[i], kMemDefaultTemp);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    if (state.thread_index() != 0 || !Thread::CurrentThreadIsMainThread())
        MemoryManager::ThreadCleanup();
}

#define SIZES RangeMultiplier(4)->Range(16, 4096)
BENCHMARK(BM_Malloc)->SIZES;
BENCHMARK(BM_MemoryManagerDefault)->SIZES;
BENCHMARK(BM_MemoryManagerNewDelete)->SIZES;
BENCHMARK(BM_MemoryManagerTemp)->SIZES;
BENCHMARK(BM_Malloc)->SIZES->Threads(4);
BENCHMARK(BM_MemoryManagerDefault)->SIZES->Threads(4);
BENCHMARK(BM_MemoryManagerNewDelete)->SIZES->Threads(4);
BENCHMARK(BM_MemoryManagerTemp)->SIZES->Threads(4);
}

int main(int argc, char** argv)
{
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    for (const char* threads : {"", "/threads:4"})
        for (int size = 16; size <= 4096; size *= 4)
            for (const char* name : {"BM_MemoryManagerDefault", "BM_MemoryManagerNewDelete", "BM_MemoryManagerTemp"})
            {
                std::string suffix = "/" + std::to_string(size) + threads;
                reporter.AddRatio(name + suffix, "BM_Malloc" + suffix);
            }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    MemoryManager::ThreadCleanup();
    return 0;
}
