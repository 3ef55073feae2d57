// The batched skinning and transform loops against a per-vertex reference, bit for bit.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/SkinningVFP.h"

namespace
{
enum Channels
{
    kP,
    kPN,
    kPNT
};

struct SkinRoutine
{
    SkinVerticesFunc func;
    int bones;
    Channels channels;
    int words;
    const char* name;
};

#define SKIN(b, c, w) {SkinVerticesVFP_##b##Bone_##c##_##w, b, k##c, w, "SkinVerticesVFP_" #b "Bone_" #c "_" #w}
const SkinRoutine kSkinRoutines[] = {
    SKIN(1, P, 2), SKIN(1, P, 4), SKIN(1, PN, 2), SKIN(1, PN, 4), SKIN(1, PNT, 2), SKIN(1, PNT, 4),
    SKIN(2, P, 2), SKIN(2, P, 4), SKIN(2, PN, 2), SKIN(2, PN, 4), SKIN(2, PNT, 2), SKIN(2, PNT, 4),
    SKIN(4, P, 2), SKIN(4, P, 4), SKIN(4, PN, 2), SKIN(4, PN, 4), SKIN(4, PNT, 2), SKIN(4, PNT, 4),
};
#undef SKIN

int VertexFloats(Channels c, int words) { return 3 + (c != kP ? 3 : 0) + words + (c == kPNT ? 4 : 0); }
int InfluenceWords(int bones) { return bones == 1 ? 1 : 2 * bones; }

float RandomFloat(Rand& r, float range) { return RangedRandom(r, -range, range); }

// Influence records as raw words: weights (floats) then indices.
std::vector<uint32_t> MakeInfluences(Rand& r, int bones, int vertices, int boneCount)
{
    std::vector<uint32_t> out(size_t(InfluenceWords(bones)) * vertices);
    for (int v = 0; v < vertices; ++v)
    {
        uint32_t* rec = &out[size_t(v) * InfluenceWords(bones)];
        if (bones == 1)
        {
            rec[0] = r.Get() % boneCount;
            continue;
        }
        for (int i = 0; i < bones; ++i)
        {
            float w = RangedRandom(r, 0.0f, 1.0f);
            std::memcpy(&rec[i], &w, 4);
            rec[bones + i] = r.Get() % boneCount;
        }
    }
    return out;
}

// The contract, written plainly: the blended 3×4 matrix, then T + C0·x + C1·y + C2·z.
void ReferenceSkin(const Matrix4x4f* bones, const float* src, const uint32_t* influences, float* dst, int vertices,
                   int boneCount, Channels channels, int words)
{
    const int stride = VertexFloats(channels, words);
    for (int v = 0; v < vertices; ++v, src += stride, dst += stride)
    {
        const uint32_t* rec = influences + size_t(v) * InfluenceWords(boneCount);
        float m[4][3];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
            {
                if (boneCount == 1)
                {
                    m[c][r] = bones[rec[0]].Get(r, c);
                    continue;
                }
                float sum = 0;
                for (int i = 0; i < boneCount; ++i)
                {
                    float w;
                    std::memcpy(&w, &rec[i], 4);
                    float term = w * bones[rec[boneCount + i]].Get(r, c);
                    sum = i == 0 ? term : sum + term;
                }
                m[c][r] = sum;
            }
        int o = 0;
        for (int r = 0; r < 3; ++r)
            dst[r] = m[3][r] + m[0][r] * src[0] + m[1][r] * src[1] + m[2][r] * src[2];
        o = 3;
        if (channels != kP)
        {
            for (int r = 0; r < 3; ++r)
                dst[o + r] = m[0][r] * src[o] + m[1][r] * src[o + 1] + m[2][r] * src[o + 2];
            o += 3;
        }
        std::memcpy(dst + o, src + o, 4 * words);
        o += words;
        if (channels == kPNT)
        {
            for (int r = 0; r < 3; ++r)
                dst[o + r] = m[0][r] * src[o] + m[1][r] * src[o + 1] + m[2][r] * src[o + 2];
            std::memcpy(dst + o + 3, src + o + 3, 4);
        }
    }
}

std::vector<Matrix4x4f> MakeBones(Rand& r, int count)
{
    std::vector<Matrix4x4f> bones(count);
    for (Matrix4x4f& b : bones)
    {
        Quaternionf q = Normalize(Quaternionf(RandomFloat(r, 1), RandomFloat(r, 1), RandomFloat(r, 1), 1.0f));
        b.SetTRS(Vector3f(RandomFloat(r, 5), RandomFloat(r, 5), RandomFloat(r, 5)), q,
                 Vector3f(RandomFloat(r, 2), RandomFloat(r, 2), RandomFloat(r, 2)));
        // Skinning never reads the bottom row.
        b[3] = b[7] = b[11] = b[15] = std::nanf("");
    }
    return bones;
}

void ExpectNear(const float* a, const Vector3f& b, float eps, const char* what)
{
    EXPECT_NEAR(a[0], b.x, eps) << what;
    EXPECT_NEAR(a[1], b.y, eps) << what;
    EXPECT_NEAR(a[2], b.z, eps) << what;
}
}

TEST(Skinning, EveryRoutineMatchesTheContractBitForBit)
{
    const int kVertices = 37;
    for (const SkinRoutine& s : kSkinRoutines)
    {
        Rand r(s.bones * 100 + s.channels * 10 + s.words);
        std::vector<Matrix4x4f> bones = MakeBones(r, 6);
        const int stride = VertexFloats(s.channels, s.words);
        std::vector<float> src(size_t(stride) * kVertices);
        for (float& f : src)
            f = RandomFloat(r, 10);
        std::vector<uint32_t> influences = MakeInfluences(r, s.bones, kVertices, 6);
        std::vector<float> dst(src.size() + 1, 12345.0f), expected(src.size());
        s.func(bones.data(), src.data(), src.data() + src.size(), influences.data(), dst.data());
        ReferenceSkin(bones.data(), src.data(), influences.data(), expected.data(), kVertices, s.bones, s.channels, s.words);
        EXPECT_EQ(std::memcmp(dst.data(), expected.data(), expected.size() * 4), 0) << s.name;
        EXPECT_EQ(dst.back(), 12345.0f) << s.name << " wrote past the last vertex";

        // In place: every input of a vertex is read before its outputs are written.
        std::vector<float> inPlace = src;
        s.func(bones.data(), inPlace.data(), inPlace.data() + inPlace.size(), influences.data(), inPlace.data());
        EXPECT_EQ(std::memcmp(inPlace.data(), expected.data(), expected.size() * 4), 0) << s.name << " in place";
    }
}

TEST(Skinning, WeightsAreUsedAsStored)
{
    Matrix4x4f bones[2];
    bones[0].SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.2f, 0.1f, 0.4f, 0.9f)), Vector3f(1, 1, 1));
    bones[1].SetTranslate(Vector3f(100, 100, 100));
    const Vector3f p(0.5f, -1, 2);

    struct Record
    {
        float w0, w1;
        int32_t i0, i1;
    };
    struct Case
    {
        Record rec;
        Vector3f expected;
        const char* what;
    } cases[] = {
        {{0.5f, 0.5f, 0, 0}, bones[0].MultiplyPoint3(p), "halves of one bone are that bone"},
        {{0.4f, 0.4f, 0, 0}, bones[0].MultiplyPoint3(p) * 0.8f, "a sum of 0.8 shrinks towards the origin"},
        {{0.0f, 1.0f, 0, 1}, Vector3f(100.5f, 99, 102), "all weight on the second bone"},
    };
    for (const Case& c : cases)
    {
        float src[5] = {p.x, p.y, p.z, 0, 0}, dst[5];
        SkinVerticesVFP_2Bone_P_2(bones, src, src + 5, &c.rec, dst);
        ExpectNear(dst, c.expected, 1e-5f, c.what);
    }
}

TEST(Skinning, NormalsAreNotRenormalisedAndTangentWAndWordsPassThrough)
{
    Matrix4x4f bone;
    bone.SetScale(Vector3f(2, 2, 2));
    int32_t index = 0;
    const uint32_t nanBits = 0x7FC12345u, negNanBits = 0xFFA00001u;
    float src[14] = {1, 2, 3, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, -1};
    std::memcpy(&src[6], &nanBits, 4);
    std::memcpy(&src[7], &negNanBits, 4);
    src[8] = 0.25f;
    src[9] = -0.0f;
    float dst[14];
    SkinVerticesVFP_1Bone_PNT_4(&bone, src, src + 14, &index, dst);
    ExpectNear(dst, Vector3f(2, 4, 6), 0, "position");
    ExpectNear(dst + 3, Vector3f(0, 2, 0), 0, "normal scaled, not renormalised");
    EXPECT_EQ(std::memcmp(dst + 6, src + 6, 16), 0) << "copied words, NaN patterns and −0 included";
    ExpectNear(dst + 10, Vector3f(2, 0, 0), 0, "tangent");
    EXPECT_EQ(dst[13], -1.0f) << "handedness copied";
}

namespace
{
struct TransformRoutine
{
    TransformVerticesFunc func;
    TransformVerticesTangentFunc tangentFunc;
    Channels channels;
    int words;
};

std::vector<TransformRoutine> AllTransformRoutines()
{
    std::vector<TransformRoutine> all;
    for (int n = 0; n < 6; ++n)
    {
        all.push_back({kTransformVerticesP[n], nullptr, kP, n});
        all.push_back({kTransformVerticesPN[n], nullptr, kPN, n});
        all.push_back({nullptr, kTransformVerticesPNT[n], kPNT, n});
    }
    return all;
}
}

TEST(TransformVertices, EveryRoutineMatchesThePerVertexLoop)
{
    EXPECT_EQ(kTransformVerticesP[3], &TransformVerticesVFP_P_3);
    EXPECT_EQ(kTransformVerticesPN[0], &TransformVerticesVFP_PN_0);
    EXPECT_EQ(kTransformVerticesPNT[5], &TransformVerticesVFP_PNT_5);

    Matrix4x4f m;
    m.SetTRS(Vector3f(3, -1, 7), Normalize(Quaternionf(0.3f, -0.6f, 0.2f, 0.7f)), Vector3f(1.5f, 0.5f, -2));
    // Source vertex of 18 floats: position, normal, 2 floats of padding, 5 words, tangent, 2 spare.
    const int kStrideFloats = 18, kWordsAt = 8, kTangentAt = 13, kVertices = 11;
    for (const TransformRoutine& t : AllTransformRoutines())
    {
        Rand r(t.channels * 10 + t.words);
        std::vector<float> src(size_t(kStrideFloats) * kVertices);
        for (float& f : src)
            f = RandomFloat(r, 20);
        const int dstFloats = 3 + (t.channels != kP ? 3 : 0) + t.words + (t.channels == kPNT ? 4 : 0);
        std::vector<float> dst(size_t(dstFloats) * kVertices + 1, 777.0f), expected(size_t(dstFloats) * kVertices);
        const float* end = src.data() + src.size();
        if (t.channels == kPNT)
            t.tangentFunc(src.data(), end, src.data() + kWordsAt, &m, dst.data(), kStrideFloats * 4, src.data() + kTangentAt);
        else
            t.func(src.data(), end, src.data() + kWordsAt, &m, dst.data(), kStrideFloats * 4);

        for (int v = 0; v < kVertices; ++v)
        {
            const float* s = &src[size_t(v) * kStrideFloats];
            float* e = &expected[size_t(v) * dstFloats];
            Vector3f p = m.MultiplyPoint3(Vector3f(s));
            std::memcpy(e, &p, 12);
            int o = 3;
            if (t.channels != kP)
            {
                Vector3f n = m.MultiplyVector3(Vector3f(s + 3));
                std::memcpy(e + o, &n, 12);
                o += 3;
            }
            std::memcpy(e + o, s + kWordsAt, 4 * t.words);
            o += t.words;
            if (t.channels == kPNT)
            {
                Vector3f tan = m.MultiplyVector3(Vector3f(s + kTangentAt));
                std::memcpy(e + o, &tan, 12);
                e[o + 3] = s[kTangentAt + 3];
            }
        }
        EXPECT_EQ(std::memcmp(dst.data(), expected.data(), expected.size() * 4), 0)
            << "channels " << t.channels << " words " << t.words;
        EXPECT_EQ(dst.back(), 777.0f) << "channels " << t.channels << " words " << t.words;
    }
}

TEST(TransformVertices, OneVertexAndTheNormalRightAfterThePosition)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(10, 0, 0));
    m.Scale(Vector3f(1, 3, 1));
    // Stride 40: the normal is read at position + 12, not anywhere else in the vertex.
    float src[10] = {1, 1, 1, 0, 1, 0, 99, 99, 99, 99};
    float dst[7] = {0, 0, 0, 0, 0, 0, 555};
    TransformVerticesVFP_PN_0(src, src + 10, nullptr, &m, dst, 40);
    ExpectNear(dst, Vector3f(11, 3, 1), 0, "position");
    ExpectNear(dst + 3, Vector3f(0, 3, 0), 0, "normal");
    EXPECT_EQ(dst[6], 555.0f) << "exactly one vertex";

    const uint32_t nanBits = 0x7F800123u;
    float words[1];
    std::memcpy(words, &nanBits, 4);
    float out[4];
    TransformVerticesVFP_P_1(src, src + 1, words, &m, out, 40);
    EXPECT_EQ(std::memcmp(&out[3], &nanBits, 4), 0) << "signalling NaN copied bit for bit";
}
