// CPU skinning against vertices worked out by hand, and the skinning record.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <vector>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/SkinMeshInfo.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random.h"

namespace
{
// Bone 0 moves by (1, 0, 0); bone 1 scales by 2 and moves by (0, 10, 0).
struct TwoBones
{
    // Owns the pose array from constructor to destructor. A copy of this struct would release the
    // same array a second time, so it must not be copied.
    SkinMeshInfo record;
    TwoBones()
    {
        SkinMeshInfo::Allocate(record, 2);
        record.boneCount = 2;
        record.cachedPose[0].SetTranslate(Vector3f(1, 0, 0));
        record.cachedPose[1].SetScale(Vector3f(2, 2, 2));
        // The move is not scaled: (1, 2, 3) goes to (2, 14, 6), with y being 2 * 2 + 10.
        record.cachedPose[1].SetPosition(Vector3f(0, 10, 0));
    }
    ~TwoBones() { SkinMeshInfo::Release(record); }
};

// Marks destination words that skinning has not written.
const uint32_t kSentinel = 0xCDCDCDCDu;

// One vertex of position, normal, colour, both texture coordinates and tangent (60 bytes).
struct FullVertex
{
    float position[3];
    float normal[3];
    uint32_t colour;
    float uv0[2];
    float uv1[2];
    float tangent[4];
};
// Padding would shift the fields away from the offsets that the channel mask yields: normal at 12,
// colour at 24, tangent at 44.
static_assert(sizeof(FullVertex) == 60, "packed");

const FullVertex kSource = {{1, 2, 3}, {0, 1, 0}, 0x11223344u, {0.5f, 0.25f}, {7, 8}, {1, 0, 0, -1}};

// The byte count must be a multiple of 4. It is rounded down to whole words for the buffer, so any
// remainder would be read past its end.
void Fill(void* p, size_t bytes)
{
    std::vector<uint32_t> words(bytes / 4, kSentinel);
    std::memcpy(p, words.data(), bytes);
}

// Sets the record up for one vertex and leaves the bone poses alone. Only pointers are stored, so
// source, destination and influences must outlive the skinning call. The influence type is lost in
// the void pointer and must fit the bone count: a plain int32_t index for 1, BoneInfluence2 for 2,
// BoneInfluence for 4.
SkinMeshInfo& Point(SkinMeshInfo& record, const void* src, void* dst, int stride, uint32_t channels, int bones, const void* influences)
{
    SkinMeshInfo::SetLayoutFromChannels(record, channels);
    record.inVertices = src;
    record.outVertices = dst;
    record.inStride = record.outStride = stride;
    record.vertexCount = 1;
    record.bonesPerVertex = bones;
    record.influences = influences;
    return record;
}
}   // namespace

TEST(SkinMeshInfo, RecordFromDefaultLayoutPutsPositionNormalPassThroughThenTangent)
{
    // With all channels, position takes bytes 0 to 11 and the normal 12 to 23. Colour and two
    // coordinate pairs pass through as 4 + 8 + 8 = 20 bytes from 24, which puts the tangent at 44.
    // Offsets of absent channels are still defined: the normal stays at 12, and the tangent offset
    // is the end of the pass-through block.
    struct Case
    {
        uint32_t channels;
        int normal, tangent, passOffset, passSize;
        bool skinNormals, skinTangents;
    } cases[] = {
        {kVertexChannelMaskAll, 12, 44, 24, 20, true, true},
        {kVertexChannelMaskVertex | kVertexChannelMaskNormal | kVertexChannelMaskTexCoord0, 12, 32, 24, 8, true, false},
        {kVertexChannelMaskVertex | kVertexChannelMaskColor, 12, 16, 12, 4, false, false},
        {kVertexChannelMaskVertex | kVertexChannelMaskTexCoord0 | kVertexChannelMaskTangent, 12, 20, 12, 8, false, true},
    };
    for (const Case& c : cases)
    {
        SkinMeshInfo record;
        SkinMeshInfo::SetLayoutFromChannels(record, c.channels);
        SCOPED_TRACE(c.channels);
        EXPECT_EQ(c.normal, record.normalOffset);
        EXPECT_EQ(c.tangent, record.tangentOffset);
        EXPECT_EQ(c.passOffset, record.passThroughOffset);
        EXPECT_EQ(c.passSize, record.passThroughSize);
        EXPECT_EQ(c.skinNormals, record.skinNormals);
        EXPECT_EQ(c.skinTangents, record.skinTangents);
    }
}

TEST(SkinMeshInfo, BoneMatricesAreOneCacheLineAlignedAndReleasedOnce)
{
    SkinMeshInfo record;
    SkinMeshInfo::Allocate(record, 3);
    ASSERT_NE(nullptr, record.cachedPose);
    // A matrix of 16 floats fills 64 bytes, so an aligned array keeps each bone within a single
    // cache line.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(record.cachedPose) % 64);
    SkinMeshInfo::Release(record);
    EXPECT_EQ(nullptr, record.cachedPose);
    // The null pointer left by the first call must turn this one into a no-op.
    SkinMeshInfo::Release(record);
}

// Hand-computed: weights (0.25, 0.75) blend to 1.75 x identity moved by (0.25, 7.5, 0), so
// (1, 2, 3) goes to (2, 11, 5.25); the normal (0, 1, 0) comes out as (0, 1.75, 0), not unit
// length; tangent xyz scales by 1.75, its w of -1 is copied; colour and coordinates copied.
TEST(DeformSkinnedMesh, TwoBonesGiveTheWeightedSumOfBothTransformsOnTheFullRecord)
{
    TwoBones bones;
    BoneInfluence2 influence = {{0.25f, 0.75f}, {0, 1}};
    FullVertex out;
    Fill(&out, sizeof(out));
    Point(bones.record, &kSource, &out, sizeof(FullVertex), kVertexChannelMaskAll, 2, &influence);
    // The refusal shows that the numbers below do not come from a fast loop.
    EXPECT_FALSE(SkinVerticesFast(bones.record)) << "20 pass-through bytes are 5 words";
    DeformSkinnedMesh(bones.record);
    // The same result by bone: bone 0 gives (2, 2, 3) and bone 1 gives (2, 14, 6), so y is 0.25 *
    // 2 + 0.75 * 14 = 11.
    EXPECT_FLOAT_EQ(2.0f, out.position[0]);
    EXPECT_FLOAT_EQ(11.0f, out.position[1]);
    EXPECT_FLOAT_EQ(5.25f, out.position[2]);
    EXPECT_FLOAT_EQ(0.0f, out.normal[0]);
    // Directions must ignore the translation; with it, y would be 1.75 + 7.5 = 9.25.
    EXPECT_FLOAT_EQ(1.75f, out.normal[1]);
    EXPECT_FLOAT_EQ(0.0f, out.normal[2]);
    EXPECT_EQ(0x11223344u, out.colour);
    // The 16 bytes run over uv0 and into uv1, which directly follows it in the packed record.
    EXPECT_EQ(0, std::memcmp(kSource.uv0, out.uv0, 16));
    EXPECT_FLOAT_EQ(1.75f, out.tangent[0]);
    EXPECT_FLOAT_EQ(0.0f, out.tangent[1]);
    EXPECT_FLOAT_EQ(-1.0f, out.tangent[3]);
}

// Per vertex by hand, one vertex of the 60-byte record each (the channels not in the mask
// lie where the layout puts them and are not read).
TEST(DeformSkinnedMesh, PerVertexCasesComputedByHand)
{
    struct Vertex
    {
        float p[3];
        uint32_t colour;
    } colourOnly = {{1, 2, 3}, 0xAABBCCDDu};
    TwoBones bones;
    BoneInfluence halfAndQuarter = {{0.5f, 0.25f, 0, 0}, {0, 1, 0, 0}};
    // The second bone has weight 0 and must add nothing: (1, 2, 3) only moves by (1, 0, 0).
    BoneInfluence2 firstOnly = {{1, 0}, {0, 1}};
    // With one bone per vertex the influence is a bare bone index, and the weight is taken as 1.
    int32_t single = 1;
    struct Case
    {
        const char* name;
        int bones;
        const void* influences;
        float expected[3];
    } cases[] = {
        // 0.5 I + 0.5 I and (0.5, 0, 0) + (0, 2.5, 0): weights summing to 0.75 scale the result.
        {"four bones, weights 0.5 and 0.25", 4, &halfAndQuarter, {1.5f, 4.5f, 3.0f}},
        {"two bones, all on the first", 2, &firstOnly, {2, 2, 3}},
        {"one bone", 1, &single, {2, 14, 6}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vertex out;
        // Refilled for each case, so a result left by the previous one cannot pass for a new one.
        Fill(&out, sizeof(out));
        Point(bones.record, &colourOnly, &out, sizeof(Vertex), kVertexChannelMaskVertex | kVertexChannelMaskColor, c.bones, c.influences);
        EXPECT_FALSE(SkinVerticesFast(bones.record)) << "a 4-byte pass-through is one word";
        DeformSkinnedMesh(bones.record);
        EXPECT_FLOAT_EQ(c.expected[0], out.p[0]);
        EXPECT_FLOAT_EQ(c.expected[1], out.p[1]);
        EXPECT_FLOAT_EQ(c.expected[2], out.p[2]);
        EXPECT_EQ(0xAABBCCDDu, out.colour);
    }
}

TEST(DeformSkinnedMesh, ThreeBonesPerVertexLeaveTheDestinationUnchanged)
{
    TwoBones bones;
    // Read as a four-bone influence this would move the vertex to (2, 14, 6), so a count of 3
    // wrongly taken as 4 would show.
    BoneInfluence influence = {{1, 0, 0, 0}, {1, 0, 0, 0}};
    // The first layout has five pass-through words, which the fast path refuses. The second has
    // two, a size it accepts for 1, 2 or 4 bones, so the unsupported count is tried on both kinds
    // of layout.
    for (uint32_t channels :
         {uint32_t(kVertexChannelMaskAll), uint32_t(kVertexChannelMaskVertex | kVertexChannelMaskNormal | kVertexChannelMaskTexCoord0)})
    {
        FullVertex out, untouched;
        Fill(&out, sizeof(out));
        Fill(&untouched, sizeof(untouched));
        // The stride follows the mask and is 32 for the second layout, while the comparison below
        // still covers the full 60 bytes of the destination.
        Point(bones.record, &kSource, &out, (int)GetVertexSizeOfChannels(channels), channels, 3, &influence);
        DeformSkinnedMesh(bones.record);
        EXPECT_EQ(0, std::memcmp(&untouched, &out, sizeof(out))) << channels;
    }
}

TEST(DeformSkinnedMesh, TangentsWithoutNormalsSkinPositionsOnly)
{
    // Position, one coordinate pair and tangent, 36 bytes, with the tangent at offset 20.
    struct Vertex
    {
        float p[3];
        float uv[2];
        float t[4];
    } in = {{1, 2, 3}, {0.5f, 0.5f}, {1, 0, 0, 1}}, out;
    TwoBones bones;
    int32_t single = 1;
    Fill(&out, sizeof(out));
    Point(bones.record, &in, &out, sizeof(Vertex), kVertexChannelMaskVertex | kVertexChannelMaskTexCoord0 | kVertexChannelMaskTangent, 1,
          &single);
    EXPECT_FALSE(SkinVerticesFast(bones.record));
    DeformSkinnedMesh(bones.record);
    EXPECT_FLOAT_EQ(2.0f, out.p[0]);
    EXPECT_FLOAT_EQ(14.0f, out.p[1]);
    EXPECT_FLOAT_EQ(6.0f, out.p[2]);
    EXPECT_EQ(0, std::memcmp(in.uv, out.uv, 8));
    // Compared as words, because the untouched destination is a bit pattern rather than a
    // meaningful float.
    uint32_t tangentWords[4];
    std::memcpy(tangentWords, out.t, 16);
    for (uint32_t word : tangentWords)
        EXPECT_EQ(kSentinel, word);
}

// Every fast loop against the per-vertex loop on the same random records (several vertices, so
// the fast loops' read-ahead is crossed).
TEST(DeformSkinnedMesh, EveryFastLoopMatchesThePerVertexLoop)
{
    // The fixed seed gives the same records on every run, so a mismatch can be reproduced.
    Rand random(49);
    // 37 is odd, so a loop that handles vertices in pairs or larger groups is left with a
    // remainder.
    const int kVertices = 37, kBones = 5;
    SkinMeshInfo record;
    SkinMeshInfo::Allocate(record, kBones);
    record.boneCount = kBones;
    for (int b = 0; b < kBones; b++)
    {
        // With w fixed at 1 the length before normalising is at least 1, so the rotation can never
        // degenerate.
        Quaternionf q =
            NormalizeSafe(Quaternionf(RangedRandom(random, -1, 1), RangedRandom(random, -1, 1), RangedRandom(random, -1, 1), 1));
        Matrix4x4f tr, scale;
        tr.SetTR(Vector3f(RangedRandom(random, -5, 5), RangedRandom(random, -5, 5), RangedRandom(random, -5, 5)), q);
        scale.SetScale(Vector3f(RangedRandom(random, 0.5f, 2), RangedRandom(random, 0.5f, 2), RangedRandom(random, 0.5f, 2)));
        // Rotation combined with uneven scale generally fills the whole 3 x 3 part, so mixed-up
        // rows and columns would show.
        MultiplyMatrices4x4(&tr, &scale, &record.cachedPose[b]);
    }
    std::vector<int32_t> one(kVertices);
    std::vector<BoneInfluence2> two(kVertices);
    std::vector<BoneInfluence> four(kVertices);
    for (int v = 0; v < kVertices; v++)
    {
        // The remainder keeps the index between 0 and 4, inside the allocated poses.
        one[v] = (int32_t)(random.Get() % kBones);
        // Weights are not normalised and a bone may occur twice in one vertex; both loops must
        // simply sum what they are given.
        for (int k = 0; k < 2; k++)
            two[v].weight[k] = RangedRandom(random, 0, 1), two[v].boneIndex[k] = (int32_t)(random.Get() % kBones);
        for (int k = 0; k < 4; k++)
            four[v].weight[k] = RangedRandom(random, 0, 1), four[v].boneIndex[k] = (int32_t)(random.Get() % kBones);
    }
    const uint32_t kPN = kVertexChannelMaskVertex | kVertexChannelMaskNormal;
    // Position alone, with normal, and with normal and tangent, each with two or four pass-through
    // words. Colour is left out, as its single word would make the count odd.
    const uint32_t layouts[] = {
        kVertexChannelMaskVertex | kVertexChannelMaskTexCoord0,                                        // P, 2 words
        kVertexChannelMaskVertex | kVertexChannelMaskTexCoord0 | kVertexChannelMaskTexCoord1,          // P, 4 words
        kPN | kVertexChannelMaskTexCoord0,                                                             // PN, 2 words
        kPN | kVertexChannelMaskTexCoord0 | kVertexChannelMaskTexCoord1,                               // PN, 4 words
        kPN | kVertexChannelMaskTexCoord1 | kVertexChannelMaskTangent,                                 // PNT, 2 words
        kPN | kVertexChannelMaskTexCoord0 | kVertexChannelMaskTexCoord1 | kVertexChannelMaskTangent,   // PNT, 4 words
    };
    for (int bonesPerVertex : {1, 2, 4})
        for (uint32_t channels : layouts)
        {
            SCOPED_TRACE(testing::Message() << bonesPerVertex << " bones, channels " << channels);
            const int stride = (int)GetVertexSizeOfChannels(channels);
            // Counted in floats: the largest layout has 12 + 12 + 16 + 16 = 56 bytes, so 14 floats
            // per vertex and 518 in total.
            std::vector<float> source(size_t(stride / 4) * kVertices);
            for (float& f : source)
                f = RangedRandom(random, -3, 3);
            std::vector<float> fast(source.size()), generic(source.size());
            // The cast gives the branches a common type, since pointers to the different influence
            // structs have none.
            const void* influences = bonesPerVertex == 1   ? (const void*)one.data()
                                     : bonesPerVertex == 2 ? (const void*)two.data()
                                                           : four.data();
            Point(record, source.data(), fast.data(), stride, channels, bonesPerVertex, influences);
            // Has to follow Point, which resets the count to 1 on every pass.
            record.vertexCount = kVertices;
            // Called directly because its return value proves that a fast loop ran and filled the
            // first buffer.
            ASSERT_TRUE(SkinVerticesFast(record));
            // Only the destination changes, so both loops read identical input.
            record.outVertices = generic.data();
            SkinVerticesGeneric(record);
            for (size_t i = 0; i < source.size(); i++)
                ASSERT_NEAR(generic[i], fast[i], 1e-4f * (1 + std::fabs(generic[i]))) << "float " << i;
        }
    SkinMeshInfo::Release(record);
}
