// Throughput of tiny jobs through the scheduler against running the same work inline. The time
// per job (dispatch and completion included) is a counter of the scheduled rows; the ratios to the
// inline row are printed after the table.
#include <benchmark/benchmark.h>
#include <atomic>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Thread.h"
#include "bench/BenchRatios.h"

namespace
{
uint32_t TinyJob(void* data)
{
    uint32_t* value = static_cast<uint32_t*>(data);
    uint32_t x = *value;
    for (int i = 0; i < 16; ++i)
        x = x * 1664525u + 1013904223u;
    return x;
}

void BM_TinyJobsInline(benchmark::State& state)
{
    const int jobs = (int)state.range(0);
    uint32_t seed = 1, sink = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < jobs; ++i)
            sink += TinyJob(&seed);
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * jobs);
}

void BM_TinyJobsScheduled(benchmark::State& state)
{
    const int jobs = (int)state.range(0);
    const int workers = (int)state.range(1);
    JobScheduler scheduler(workers);
    uint32_t seed = 1;
    for (auto _ : state)
    {
        JobScheduler::JobGroupID group = scheduler.BeginGroup(1);
        for (int i = 0; i < jobs; ++i)
            scheduler.SubmitJob(group, TinyJob, &seed, nullptr);
        scheduler.WaitForGroup(group);
    }
    state.SetItemsProcessed(state.iterations() * jobs);
    // Seconds per job, dispatch and completion included.
    state.counters["per_job"] = benchmark::Counter((double)(state.iterations() * jobs),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}

BENCHMARK(BM_TinyJobsInline)->Arg(256);
BENCHMARK(BM_TinyJobsScheduled)->Args({ 256, 0 })->Args({ 256, 1 })->Args({ 256, 3 })->Args({ 256, 7 })->UseRealTime();

int main(int argc, char** argv)
{
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    for (const char* workers : {"0", "1", "3", "7"})
        reporter.AddRatio(std::string("BM_TinyJobsScheduled/256/") + workers + "/real_time", "BM_TinyJobsInline/256");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    MemoryManager::ThreadCleanup();
    return 0;
}
