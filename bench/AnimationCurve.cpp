// Curve evaluation as animation uses it (time moving forward a little per frame) against the
// uncached evaluation of the same times, on a 64-key curve. Reports evaluations per second.
#include <benchmark/benchmark.h>
#include "bench/BenchRatios.h"
#include <vector>
#include "Runtime/Animation/AnimationCurve.h"

namespace
{
const int kKeys = 64;
const int kSteps = 4096;

AnimationCurve MakeCurve()
{
    std::vector<Keyframe> keys;
    for (int i = 0; i < kKeys; i++)
    {
        Keyframe key((float)i, (float)((i * 37) % 11));
        key.inSlope = key.outSlope = (float)(i % 3) - 1.0f;
        keys.push_back(key);
    }
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetPostInfinity(kWrapModeLoop);
    return curve;
}

// Ten frames per segment, past the end so that the repeat mode is exercised as well.
float TimeAt(int step) { return step * 0.1f * 2.0f * kKeys / kSteps * 5.0f; }

void Cached(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    for (auto _ : state)
        for (int i = 0; i < kSteps; i++)
            benchmark::DoNotOptimize(curve.Evaluate(TimeAt(i)));
    state.SetItemsProcessed(state.iterations() * kSteps);
}

// Baseline: the same times through the wrap and a search every time.
void WithoutCache(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    for (auto _ : state)
        for (int i = 0; i < kSteps; i++)
            benchmark::DoNotOptimize(curve.EvaluateWithoutCache(TimeAt(i)));
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void ClampCached(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    for (auto _ : state)
        for (int i = 0; i < kSteps; i++)
            benchmark::DoNotOptimize(curve.EvaluateClamp(TimeAt(i)));
    state.SetItemsProcessed(state.iterations() * kSteps);
}
}

BENCHMARK(Cached);
BENCHMARK(WithoutCache);
BENCHMARK(ClampCached);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.AddRatio("Cached", "WithoutCache");
    reporter.AddRatio("ClampCached", "WithoutCache");
    return RunBenchmarksWithRatios(argc, argv, reporter);
}
