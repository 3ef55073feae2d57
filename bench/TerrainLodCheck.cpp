// One terrain object master's view-distance check over 5000 decoration objects: with a viewer that
// moves before every check (distances for all, renderers switched where a band changes) against
// the same check with a still viewer, which stops at the position test. The ratio shows what the
// still-viewer test saves. The master runs in the script runtime of the effects tests (their data
// folder and fixture assembly).
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Export/BindingHelpers.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "bench/BenchRatios.h"

namespace
{
const char* const kFixture = "TerrainLodBench";
const int kObjects = 5000;
const int kChecksPerIteration = 10;

void Run(benchmark::State& state, bool moving)
{
    int32_t count = kObjects;
    void* make[] = {&count};
    const std::string made = RunManagedMethod(kFixture, "Make", make);
    if (!made.empty())
    {
        state.SkipWithError(made.c_str());
        return;
    }
    int32_t checks = kChecksPerIteration;
    ScriptingBool movingArgument = moving;
    void* arguments[] = {&checks, &movingArgument};
    for (auto _ : state)
    {
        const std::string failed = RunManagedMethod(kFixture, "Checks", arguments);
        if (!failed.empty())
        {
            state.SkipWithError(failed.c_str());
            break;
        }
    }
    RunManagedMethod(kFixture, "Done");
    state.SetItemsProcessed(state.iterations() * kChecksPerIteration);
}

void BM_MasterCheckMovingViewer(benchmark::State& state) { Run(state, true); }
void BM_MasterCheckStillViewer(benchmark::State& state) { Run(state, false); }
}   // namespace

BENCHMARK(BM_MasterCheckMovingViewer)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MasterCheckStillViewer)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The script runtime is the tests' environment, which the test runner sets up: the benchmarks
// run inside the one test.
TEST(TerrainLodCheck, Benchmarks)
{
    RatioReporter reporter;
    reporter.AddRatio("BM_MasterCheckMovingViewer/real_time", "BM_MasterCheckStillViewer/real_time");
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
