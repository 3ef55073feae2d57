// Batched stream transform against a plain per-vertex loop, 10 000 vertices.
// Reports vertices per second (items_per_second).
#include <benchmark/benchmark.h>
#include "bench/BenchRatios.h"
#include <cstring>
#include <vector>
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/SkinningVFP.h"

namespace
{
// Times vertex transform routines and hand-written loops on equal input, then pairs them up as
// ratios. Each benchmark builds its own Fixture before its timed loop, so filling the buffers
// costs no measured time. The loop then reads interleaved vertices from src, writes packed results
// to dst and overwrites the same output on every iteration. main registers the ratios by benchmark
// name, so those strings have to follow the registrations above it.
const int kVertices = 10000;
// Source vertex: position, normal, colour (1 word), uv (2 words), tangent: 13 floats.
const int kStrideFloats = 13;
const int kCopyAt = 6;
// The tangent takes floats 9 to 12, which ends the 13-float vertex. These offsets and the stride
// must change together.
const int kTangentAt = 9;

struct Fixture
{
    Matrix4x4f m;
    std::vector<float> src, dst;

    Fixture()
    {
        // The fixed seed gives every benchmark the same vertices, so a ratio compares work on
        // equal data.
        Rand r(7);
        m.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.2f, 0.3f, 0.1f, 0.9f)), Vector3f(2, 2, 2));
        src.resize(size_t(kStrideFloats) * kVertices);
        for (float& f : src)
            f = RangedRandom(r, -1.0f, 1.0f);
        // As large as src, which is just enough for the widest output: 3 position, 3 normal, 3
        // copied and 4 tangent floats make 13 per vertex.
        dst.resize(src.size());
    }
};

// A generic loop that tests the channels per vertex.
void PlainTransform(const Fixture& f, float* dst, bool normals, int words, bool tangents)
{
    // The source always advances 13 floats, while dst advances only by what was written: 3 floats
    // for P_0, 9 for PN_3 and 13 for PNT_3.
    const float* s = f.src.data();
    for (int v = 0; v < kVertices; ++v, s += kStrideFloats)
    {
        Vector3f p = f.m.MultiplyPoint3(Vector3f(s));
        std::memcpy(dst, &p, 12);
        dst += 3;
        if (normals)
        {
            Vector3f n = f.m.MultiplyVector3(Vector3f(s + 3));
            std::memcpy(dst, &n, 12);
            dst += 3;
        }
        // Copies raw bits, so a colour word is never interpreted as a number. With words at 0
        // nothing is copied.
        std::memcpy(dst, s + kCopyAt, 4 * words);
        dst += words;
        if (tangents)
        {
            Vector3f t = f.m.MultiplyVector3(Vector3f(s + kTangentAt));
            std::memcpy(dst, &t, 12);
            // The fourth tangent component passes through unchanged; the matrix applies only to
            // the first three.
            dst[3] = s[kTangentAt + 3];
            dst += 4;
        }
    }
}

void BM_BatchedP(benchmark::State& state, TransformVerticesFunc func, int words)
{
    Fixture f;
    for (auto _ : state)
    {
        // The second argument points one past the last vertex, and the stride is in bytes: 13 * 4
        // = 52.
        func(f.src.data(), f.src.data() + f.src.size(), f.src.data() + kCopyAt, &f.m, f.dst.data(), kStrideFloats * 4);
        benchmark::DoNotOptimize(f.dst.data());
        // Makes the compiler treat the writes to dst as observed, so it cannot drop them as
        // overwritten by the next iteration.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}

void BM_BatchedPNT(benchmark::State& state, TransformVerticesTangentFunc func, int words)
{
    Fixture f;
    for (auto _ : state)
    {
        func(f.src.data(), f.src.data() + f.src.size(), f.src.data() + kCopyAt, &f.m, f.dst.data(), kStrideFloats * 4,
             f.src.data() + kTangentAt);
        benchmark::DoNotOptimize(f.dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}

void BM_Plain(benchmark::State& state, bool normals, int words, bool tangents)
{
    Fixture f;
    for (auto _ : state)
    {
        PlainTransform(f, f.dst.data(), normals, words, tangents);
        benchmark::DoNotOptimize(f.dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}

void BM_TransformPoints3x4(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state)
    {
        TransformPoints3x4(f.m, reinterpret_cast<const Vector3f*>(f.src.data()), kStrideFloats * 4,
                           reinterpret_cast<Vector3f*>(f.dst.data()), sizeof(Vector3f), kVertices);
        benchmark::DoNotOptimize(f.dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}

// Baseline of TransformPoints3x4: the same points through the matrix in a plain loop.
void BM_PlainPoints3x4(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state)
    {
        for (int i = 0; i < kVertices; i++)
        {
            const float* p = &f.src[size_t(i) * kStrideFloats];
            float* out = &f.dst[size_t(i) * 3];
            // Row r gives one output component, and column 3 adds the translation. The fourth row
            // is not read, so there is no perspective divide.
            for (int r = 0; r < 3; r++)
                out[r] = f.m.Get(r, 0) * p[0] + f.m.Get(r, 1) * p[1] + f.m.Get(r, 2) * p[2] + f.m.Get(r, 3);
        }
        benchmark::DoNotOptimize(f.dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
}

BENCHMARK_CAPTURE(BM_BatchedP, P_0, TransformVerticesVFP_P_0, 0);
// The flags and word count must describe the same channels as the batched routine of this case, or
// the ratio compares unequal work.
BENCHMARK_CAPTURE(BM_Plain, P_0, false, 0, false);
BENCHMARK_CAPTURE(BM_BatchedP, PN_3, TransformVerticesVFP_PN_3, 3);
BENCHMARK_CAPTURE(BM_Plain, PN_3, true, 3, false);
BENCHMARK_CAPTURE(BM_BatchedPNT, PNT_3, TransformVerticesVFP_PNT_3, 3);
BENCHMARK_CAPTURE(BM_Plain, PNT_3, true, 3, true);
BENCHMARK(BM_TransformPoints3x4);
BENCHMARK(BM_PlainPoints3x4);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    // A captured benchmark is named function/case, hence the slash.
    reporter.AddRatio("BM_BatchedP/P_0", "BM_Plain/P_0");
    reporter.AddRatio("BM_BatchedP/PN_3", "BM_Plain/PN_3");
    reporter.AddRatio("BM_BatchedPNT/PNT_3", "BM_Plain/PNT_3");
    reporter.AddRatio("BM_TransformPoints3x4", "BM_PlainPoints3x4");
    return RunBenchmarksWithRatios(argc, argv, reporter);
}
