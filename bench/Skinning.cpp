// Batched skinning loops against a plain per-vertex loop, 10 000 vertices.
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
// Compares specialised skinning routines with a generic loop on identical generated meshes. A
// Fixture builds the bones, interleaved vertices and influence records for one layout; BM_Batched
// passes them to a given routine, BM_Plain to PlainSkin. The layout arguments (bones per vertex,
// normals, tangents, extra words) must describe what the routine expects, since they alone decide
// the stride and record size. Main then pairs the two results of each layout by name.
const int kVertices = 10000;
const int kBones = 32;

struct Fixture
{
    std::vector<Matrix4x4f> bones;
    std::vector<float> src, dst;
    // With one bone a record is just its index; otherwise all the weights come first, as float
    // bits, then the same number of indices.
    std::vector<uint32_t> influences;
    int strideFloats;

    Fixture(int bonesPerVertex, bool normals, bool tangents, int words)
    {
        // The fixed seed gives both sides of a ratio the same bones, vertices and influences for a
        // given layout.
        Rand r(42);
        bones.resize(kBones);
        // The fixed fourth component of 1 keeps the quaternion's length at 1 or more, so it can
        // always be normalized.
        for (Matrix4x4f& b : bones)
            b.SetTRS(Vector3f(r.GetFloat(), r.GetFloat(), r.GetFloat()),
                     Normalize(Quaternionf(r.GetFloat(), r.GetFloat(), r.GetFloat(), 1.0f)), Vector3f(1, 1, 1));
        // Counted in floats, not bytes: position and normal with 2 words give 3 + 3 + 2 = 8;
        // adding tangents and using 4 words gives 3 + 3 + 4 + 4 = 14.
        strideFloats = 3 + (normals ? 3 : 0) + words + (tangents ? 4 : 0);
        src.resize(size_t(strideFloats) * kVertices);
        for (float& f : src)
            f = RangedRandom(r, -1.0f, 1.0f);
        dst.resize(src.size());
        // One, two and four bones give records of 1, 4 and 8 words. PlainSkin repeats this
        // formula, so the two must change together.
        int recordWords = bonesPerVertex == 1 ? 1 : 2 * bonesPerVertex;
        influences.resize(size_t(recordWords) * kVertices);
        for (int v = 0; v < kVertices; ++v)
        {
            uint32_t* rec = &influences[size_t(v) * recordWords];
            if (bonesPerVertex == 1)
            {
                // The remainder keeps the index within 0 to 31, the valid range of the bone array.
                rec[0] = r.Get() % kBones;
                continue;
            }
            for (int i = 0; i < bonesPerVertex; ++i)
            {
                // Equal weights that add up to 1, such as 0.25 each for four bones. The same bone
                // may be drawn more than once for a vertex.
                float w = 1.0f / bonesPerVertex;
                std::memcpy(&rec[i], &w, 4);
                rec[bonesPerVertex + i] = r.Get() % kBones;
            }
        }
    }
};

// What a caller without a matching routine would run: per vertex, blend the bone matrices and
// transform each channel with the matrix helpers, testing the layout as it goes.
void PlainSkin(const Fixture& f, float* dst, int bonesPerVertex, bool normals, bool tangents, int words)
{
    const float* src = f.src.data();
    const uint32_t* rec = f.influences.data();
    const int recordWords = bonesPerVertex == 1 ? 1 : 2 * bonesPerVertex;
    for (int v = 0; v < kVertices; ++v, src += f.strideFloats, dst += f.strideFloats, rec += recordWords)
    {
        Matrix4x4f m;
        if (bonesPerVertex == 1)
            m = f.bones[rec[0]];
        else
        {
            // The weighted matrices are summed into m, so it has to start at zero.
            for (int e = 0; e < 16; ++e)
                m[e] = 0.0f;
            for (int i = 0; i < bonesPerVertex; ++i)
            {
                float w;
                std::memcpy(&w, &rec[i], 4);
                const Matrix4x4f& b = f.bones[rec[bonesPerVertex + i]];
                for (int e = 0; e < 16; ++e)
                    m[e] += b[e] * w;
            }
        }
        // Running float offset within the vertex. With normals, 4 words and tangents, the normal
        // is at 3, the words at 6 and the tangent at 10.
        int o = 0;
        Vector3f p = m.MultiplyPoint3(Vector3f(src));
        std::memcpy(dst, &p, 12);
        o = 3;
        if (normals)
        {
            // The transformed normal is stored as it comes out; this loop does not normalize it
            // again.
            Vector3f n = m.MultiplyVector3(Vector3f(src + o));
            std::memcpy(dst + o, &n, 12);
            o += 3;
        }
        // The extra words are not skinned, only carried over: 2 words are 8 bytes.
        std::memcpy(dst + o, src + o, 4 * words);
        o += words;
        if (tangents)
        {
            Vector3f t = m.MultiplyVector3(Vector3f(src + o));
            std::memcpy(dst + o, &t, 12);
            // The tangent's fourth float is passed through untouched, as only the first three are
            // transformed.
            dst[o + 3] = src[o + 3];
        }
    }
}

void BM_Batched(benchmark::State& state, SkinVerticesFunc func, int bonesPerVertex, bool normals, bool tangents, int words)
{
    Fixture f(bonesPerVertex, normals, tangents, words);
    for (auto _ : state)
    {
        // The routine gets no vertex count, only the start and end of the source. The destination
        // was sized to match the source.
        func(f.bones.data(), f.src.data(), f.src.data() + f.src.size(), f.influences.data(), f.dst.data());
        benchmark::DoNotOptimize(f.dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}

void BM_Plain(benchmark::State& state, int bonesPerVertex, bool normals, bool tangents, int words)
{
    Fixture f(bonesPerVertex, normals, tangents, words);
    for (auto _ : state)
    {
        PlainSkin(f, f.dst.data(), bonesPerVertex, normals, tangents, words);
        benchmark::DoNotOptimize(f.dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
}

// The second argument becomes the suffix of the benchmark's name, as in BM_Batched/1Bone_PN_2,
// which main rebuilds to form the pairs.
BENCHMARK_CAPTURE(BM_Batched, 1Bone_PN_2, SkinVerticesVFP_1Bone_PN_2, 1, true, false, 2);
BENCHMARK_CAPTURE(BM_Plain, 1Bone_PN_2, 1, true, false, 2);
BENCHMARK_CAPTURE(BM_Batched, 2Bone_PN_2, SkinVerticesVFP_2Bone_PN_2, 2, true, false, 2);
BENCHMARK_CAPTURE(BM_Plain, 2Bone_PN_2, 2, true, false, 2);
BENCHMARK_CAPTURE(BM_Batched, 4Bone_PN_2, SkinVerticesVFP_4Bone_PN_2, 4, true, false, 2);
BENCHMARK_CAPTURE(BM_Plain, 4Bone_PN_2, 4, true, false, 2);
BENCHMARK_CAPTURE(BM_Batched, 4Bone_PNT_4, SkinVerticesVFP_4Bone_PNT_4, 4, true, true, 4);
BENCHMARK_CAPTURE(BM_Plain, 4Bone_PNT_4, 4, true, true, 4);
BENCHMARK_CAPTURE(BM_Batched, 1Bone_P_2, SkinVerticesVFP_1Bone_P_2, 1, false, false, 2);
BENCHMARK_CAPTURE(BM_Plain, 1Bone_P_2, 1, false, false, 2);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    // A layout added to the registrations above also needs its suffix here to get a ratio.
    for (const char* kind : { "1Bone_PN_2", "2Bone_PN_2", "4Bone_PN_2", "4Bone_PNT_4", "1Bone_P_2" })
        reporter.AddRatio(std::string("BM_Batched/") + kind, std::string("BM_Plain/") + kind);
    return RunBenchmarksWithRatios(argc, argv, reporter);
}
