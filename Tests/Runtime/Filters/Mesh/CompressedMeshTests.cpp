// Packed bit vectors, compressed rotation curves and compressed meshes, against bytes written by
// hand.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include "Runtime/Filters/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// These tests pack floats, integers, quaternions, whole meshes and rotation curves into bit
// vectors and compare the result with numbers worked out by hand. Data is packed by one call, its
// fields or raw bytes are checked, and it is then unpacked into a fresh buffer or mesh to measure
// what was lost. The mesh and curve tests build on the packed vectors, so a change in bit width or
// rounding there shows up in them too. Refusal tests damage one field of good data and expect
// unpacking to fail.
UInt32 PackedWord(const PackedQuatVector& v, size_t i)
{
    // Copying with memcpy avoids an unaligned read from the byte array. The word comes out in the
    // machine's byte order, so the expected constants hold on a little-endian machine.
    UInt32 word;
    memcpy(&word, v.m_Data.data() + 4 * i, 4);
    return word;
}

// A mesh of n vertices at (i, 0, 0), with one bone influence each.
void MakeSkinned(Mesh& mesh, const std::vector<BoneInfluence>& skin)
{
    std::vector<Vector3f> positions;
    for (size_t i = 0; i < skin.size(); i++)
        positions.push_back(Vector3f((float)i, 0, 0));
    mesh.SetVertices(positions.data(), positions.size());
    // A failed ASSERT here leaves only this helper: the calling test marks a failure but carries
    // on. Vertices are set first so that the weight count has a vertex count to match.
    ASSERT_TRUE(mesh.SetBoneWeights(skin.data(), skin.size()));
}

// Bone indices are fixed at 10 to 13 by slot, even where the weight is 0, so an index that
// survives packing tells which slot it came from.
BoneInfluence Influence(float w0, float w1, float w2, float w3)
{
    BoneInfluence b;
    const float w[4] = {w0, w1, w2, w3};
    for (int i = 0; i < 4; i++)
    {
        b.weight[i] = w[i];
        b.boneIndex[i] = 10 + i;
    }
    return b;
}

std::vector<UInt32> Unpacked(const PackedIntVector& v)
{
    // UnpackInts writes through a bare pointer, so the vector must already have its full size.
    std::vector<UInt32> out(v.Count());
    v.UnpackInts(out.data());
    return out;
}
}

TEST(PackedBitVector, FloatsAtTwentyBitsGiveTheHandWrittenBytes)
{
    const float values[] = {0, 0.5f, 1};
    PackedFloatVector v;
    v.PackFloats(values, 1, 4, 3, 20, false);
    EXPECT_EQ(v.m_NumItems, 3u);
    EXPECT_EQ(v.m_BitSize, 20u);
    EXPECT_EQ(v.m_Range, 1.0f);
    EXPECT_EQ(v.m_Start, 0.0f);
    // Items are laid end to end, lowest bits first. Half of 1048575 is 524287.5, cut to 0x7FFFF,
    // whose lowest four bits share the third byte (f0) with the top of item 0. Three items take 60
    // bits, so eight bytes.
    EXPECT_EQ(std::vector<UInt8>(v.m_Data.begin(), v.m_Data.end()), Hex("00 00 f0 ff 7f ff ff 0f"));
    float back[3];
    v.UnpackFloats(back, 1, 4);
    EXPECT_EQ(back[0], 0.0f);
    // The cut half comes back as 524287 / 1048575, just under 0.5, so only the two ends can be
    // compared exactly.
    EXPECT_NEAR(back[1], 0.5f, 1e-6f);
    EXPECT_EQ(back[2], 1.0f);

    // Serialized: items, range, start, data, bits, align.
    EXPECT_EQ(WriteToBytes(v), Hex("03 00 00 00 | 00 00 80 3F | 00 00 00 00 | 08 00 00 00 00 00 f0 ff 7f ff ff 0f | 14 00 00 00"));
}

TEST(PackedBitVector, FlatRangesAndZeroBitsUnpackToTheStart)
{
    const float same[] = {2.5f, 2.5f};
    for (int bits : {8, 0})
    {
        PackedFloatVector v;
        // A flat range leaves nothing to divide by. The pass with 0 bits has no data to read at
        // all, so both passes must get 2.5 from the start alone.
        v.PackFloats(same, 1, 4, 2, bits, bits == 0);
        EXPECT_EQ(v.m_Range, 0.0f);
        float back[2] = {-1, -1};
        v.UnpackFloats(back, 1, 4);
        EXPECT_EQ(back[0], 2.5f);
        EXPECT_EQ(back[1], 2.5f);
    }
}

TEST(PackedBitVector, AdjustedBitsFollowTheRangeAndStayWithin0To32)
{
    // The width grows by the base-2 logarithm of the range: 4 adds 2 to 16, and 0.25 takes 2 away.
    // For 1e-9 the logarithm is about -30, which would go below 0, and for 1e9 about 30, which
    // would go above 32, so both are held at the limits.
    struct Case { float high; int base; int bits; } cases[] = {{4, 16, 18}, {0.25f, 16, 14}, {1e-9f, 16, 0}, {1e9f, 16, 32}};
    for (const Case& c : cases)
    {
        const float values[] = {0, c.high};
        PackedFloatVector v;
        v.PackFloats(values, 1, 4, 2, c.base, true);
        EXPECT_EQ(v.m_BitSize, c.bits) << c.high;
        EXPECT_TRUE(v.IsConsistent());
    }
}

// Values read from a file may be anything (a clip's decompressed keys are packed again when it is
// written or cloned): the range spans the finite ones, an infinity packs as the end on its side,
// a NaN as the start, and ends too far apart for a float get the largest range there is.
TEST(PackedBitVector, ValuesThatAreNotFiniteFallOnTheEndsOfTheFiniteRange)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::vector<float> values, back;
        float start, range;
    } cases[] = {
        {"a NaN among numbers", {nan, 1, 3}, {1, 1, 3}, 1, 2},
        {"both infinities", {inf, -inf, 0.5f, 2.5f}, {2.5f, 0.5f, 0.5f, 2.5f}, 0.5f, 2},
        {"nothing finite", {nan, inf, -inf}, {0, 0, 0}, 0, 0},
        {"ends beyond a float's range", {-3e38f, 3e38f}, {-3e38f, -3e38f + std::numeric_limits<float>::max()}, -3e38f,
         std::numeric_limits<float>::max()},
    };
    for (const Case& c : cases)
        for (bool adjust : {false, true})
        {
            PackedFloatVector v;
            // With adjusting on, a range of 2 leaves about 5 bits. That is enough here because
            // each expected value is an end of the range, and the ends survive at low widths.
            v.PackFloats(c.values.data(), 1, 4, (int)c.values.size(), adjust ? 4 : 16, adjust);
            EXPECT_EQ(v.m_Start, c.start) << c.what;
            EXPECT_EQ(v.m_Range, c.range) << c.what;
            EXPECT_TRUE(v.IsConsistent()) << c.what;
            std::vector<float> back(c.values.size(), -1);
            v.UnpackFloats(back.data(), 1, 4);
            // The tolerance scales with the values, since a fixed one would mean nothing at 3e38.
            // With nothing finite it is 0, so those items must be exactly 0.
            for (size_t i = 0; i < back.size(); i++)
                EXPECT_NEAR(back[i], c.back[i], (std::fabs(c.back[i]) + c.range) * 1e-5f) << c.what << " item " << i;
        }
}

TEST(PackedBitVector, QuaternionComponentsThatAreNotNumbersPackAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The last two leave no component, or only a zero, to normalize by, so a plain division by the
    // length would produce new NaNs.
    const Quaternionf quats[] = {Quaternionf(nan, 0, 0, 1), Quaternionf(0, nan, nan, nan), Quaternionf(nan, nan, nan, nan)};
    PackedQuatVector v;
    v.PackQuats(quats, 3);
    Quaternionf back[3];
    v.UnpackQuats(back);
    for (const Quaternionf& q : back)
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    // Zero lies between two codes of a packed component, so it comes back slightly off and needs a
    // tolerance.
    EXPECT_NEAR(back[0].x, 0.0f, 2e-3f);
    EXPECT_NEAR(back[0].w, 1.0f, 1e-3f);
}

TEST(PackedBitVector, IntsTakeTheBitsOfTheLargestValue)
{
    const UInt32 small[] = {0, 1, 0};
    PackedIntVector v;
    v.PackInts(small, 3);
    EXPECT_EQ(v.m_BitSize, 1u);
    // Only the middle item is 1, so bit 1 of the single byte is set, giving 02.
    EXPECT_EQ(std::vector<UInt8>(v.m_Data.begin(), v.m_Data.end()), Hex("02"));
    EXPECT_EQ(Unpacked(v), (std::vector<UInt32>{0, 1, 0}));

    const UInt32 zeros[] = {0, 0, 0, 0};
    // The same vector is packed again on purpose: the earlier item count, width and bytes must all
    // be replaced, not added to.
    v.PackInts(zeros, 4);
    EXPECT_EQ(v.m_BitSize, 0u);
    EXPECT_TRUE(v.m_Data.empty());
    EXPECT_EQ(Unpacked(v), (std::vector<UInt32>{0, 0, 0, 0}));

    // At 32 bits a mask made by shifting a 32-bit 1 by the width would be undefined, so full-width
    // values are worth their own check.
    const UInt32 wide[] = {4294967295u, 7};
    v.PackInts(wide, 2);
    EXPECT_EQ(v.m_BitSize, 32u);
    EXPECT_EQ(Unpacked(v), (std::vector<UInt32>{4294967295u, 7}));
}

TEST(PackedBitVector, QuaternionsPackToThirtyTwoBits)
{
    const Quaternionf quats[] = {{0, 0, 0, 1}, {0, 0, 0, -1}, {0.5f, 0.5f, 0.5f, 0.5f}};
    PackedQuatVector v;
    v.PackQuats(quats, 3);
    // The low two bits name the largest component, which is left out, and bit 2 holds its sign. FB
    // ends in binary 011, which is w and positive, while FF ends in 111, which is w and negative.
    // The other bits agree because x, y and z are zero in both.
    EXPECT_EQ(PackedWord(v, 0), 0x7FDFF7FBu);
    EXPECT_EQ(PackedWord(v, 1), 0x7FDFF7FFu);
    EXPECT_EQ(PackedWord(v, 2) & 7u, 0u) << "ties keep x";
    Quaternionf back[3];
    v.UnpackQuats(back);
    // The component left out is rebuilt from the unit length of the other three, so w keeps its
    // sign and stays closer than the stored components do.
    EXPECT_NEAR(back[0].w, 1.0f, 1e-5f);
    EXPECT_NEAR(back[1].w, -1.0f, 1e-5f);
    EXPECT_NEAR(back[2].x, 0.5f, 2e-3f);
    EXPECT_NEAR(back[2].w, 0.5f, 2e-3f);
}

TEST_F(MeshTest, WeightsAreStoredIn31sts)
{
    Mesh& mesh = NewMesh();
    MakeSkinned(mesh, {Influence(0.5f, 0.5f, 0, 0), Influence(0.4f, 0.3f, 0.2f, 0.1f), Influence(0, 0, 0, 0)});
    CompressedMesh compressed;
    compressed.Compress(mesh, 1);
    // Weights of a vertex stop once they add up to 31, and a fourth is never stored. The halves
    // become 15 and 16, not 15 twice, to reach that sum. The second vertex stores 12, 9 and 6,
    // leaving 31 - 27 = 4 to be implied. A vertex without weights is stored as a full 31 on its
    // first bone.
    EXPECT_EQ(Unpacked(compressed.m_Weights), (std::vector<UInt32>{15, 16, 12, 9, 6, 31}));
    // The implied fourth weight still needs its bone, so the second vertex stores four indices for
    // three weights. That makes seven indices against six weights.
    EXPECT_EQ(Unpacked(compressed.m_BoneIndices), (std::vector<UInt32>{10, 11, 10, 11, 12, 13, 10}));
    EXPECT_EQ(compressed.m_Weights.m_BitSize, 5u);

    Mesh& back = NewMesh();
    std::string reason;
    ASSERT_TRUE(compressed.Decompress(back, reason)) << reason;
    ASSERT_EQ(back.GetSkin().size(), 3u);
    const BoneInfluence& a = back.GetSkin()[0];
    EXPECT_EQ(a.weight[0], (float)(15 / 31.0));
    EXPECT_EQ(a.weight[1], (float)(16 / 31.0));
    EXPECT_EQ(a.weight[2], 0.0f);
    const BoneInfluence& b = back.GetSkin()[1];
    // This weight was not stored: it is what the first three leave of 31.
    EXPECT_EQ(b.weight[3], (float)(4 / 31.0));
    EXPECT_EQ(b.boneIndex[3], 13);
    // The all-zero influence does not survive the trip, but becomes full weight on bone 10.
    EXPECT_EQ(back.GetSkin()[2].weight[0], 1.0f);
    EXPECT_EQ(back.GetSkin()[2].boneIndex[0], 10);
}

TEST_F(MeshTest, CompressionRoundTripsEveryChannel)
{
    Mesh& mesh = NewMesh();
    const Vector3f positions[] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 2}};
    mesh.SetVertices(positions, 3);
    const Vector3f normals[] = {{0, 0, 1}, {0.6f, 0, -0.8f}, {1, 0, 0}};
    mesh.SetNormals(normals, 3);
    const Vector4f tangents[] = {{1, 0, 0, 1}, {0, 0.6f, 0.8f, -1}, {0, 1, 0, 1}};
    mesh.SetTangents(tangents, 3);
    const Vector2f uv0[] = {{0, 0}, {4, 0}, {0, 1}}, uv1[] = {{0, 0}, {0.25f, 0.25f}, {0.1f, 0}};
    mesh.SetUV(0, uv0, 3);
    mesh.SetUV(1, uv1, 3);
    const ColorRGBA32 colors[] = {{1, 2, 3, 4}, {255, 0, 255, 0}, {9, 9, 9, 9}};
    mesh.SetColors32(colors, 3);
    const SInt32 triangle[] = {0, 1, 2};
    ASSERT_TRUE(mesh.SetTriangles(triangle, 3, 0, 0));

    CompressedMesh compressed;
    compressed.Compress(mesh, 3);
    // Both UV sets share one vector: 3 vertices, 2 sets, 2 floats each. They also share one range,
    // which the 4 in the first set decides for both.
    EXPECT_EQ(compressed.m_UV.m_NumItems, 12u);
    EXPECT_EQ(compressed.m_UV.m_BitSize, 18u);
    // Only x and y of a normal are packed. The sign bit, set when z is above 0, picks which root
    // of 1 - x² - y² to take.
    EXPECT_EQ(Unpacked(compressed.m_NormalSigns), (std::vector<UInt32>{1, 0, 0})) << "z of 0 stores sign 0";
    // Two bits per tangent, z first and then w: the second tangent has z 0.8 and w -1, giving 1,
    // 0.
    EXPECT_EQ(Unpacked(compressed.m_TangentSigns), (std::vector<UInt32>{0, 1, 1, 0, 0, 1}));
    EXPECT_EQ(compressed.m_BindPoses.m_NumItems, 0u);

    Mesh& back = NewMesh();
    std::string reason;
    ASSERT_TRUE(compressed.Decompress(back, reason)) << reason;
    EXPECT_EQ(back.GetAvailableChannels(), mesh.GetAvailableChannels());
    const VertexData& data = back.GetVertexData();
    StrideIterator<Vector3f> n = data.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
    EXPECT_NEAR(n[0].z, 1.0f, 0.02f);
    // x comes back near 0.6, so z is the root of 1 - 0.36, negated because its sign bit is 0.
    EXPECT_NEAR(n[1].z, -0.8f, 0.02f);
    // Packing may leave x a little under 1, and z then becomes a small negative number, so only
    // its side is checked.
    EXPECT_LE(n[2].z, 0.0f);
    StrideIterator<Vector4f> t = data.MakeStrideIterator<Vector4f>(kVertexChannelTangent);
    EXPECT_EQ(t[0].w, 1.0f);
    EXPECT_EQ(t[1].w, -1.0f);
    EXPECT_NEAR(t[1].z, 0.8f, 0.02f);
    std::vector<Vector2f> u1(3);
    back.GetUV(1, u1.data());
    EXPECT_NEAR(u1[1].x, 0.25f, 1e-4f);
    std::vector<ColorRGBA32> c(3);
    back.GetColors32(c.data());
    EXPECT_EQ(c[1], ColorRGBA32(255, 0, 255, 0));
    // The submeshes are not part of the compressed data: only the index buffer is.
    ASSERT_EQ(back.GetIndexCount(), 3u);
    const UInt16* indices = reinterpret_cast<const UInt16*>(back.GetIndexBuffer().data());
    EXPECT_EQ(std::vector<UInt16>(indices, indices + 3), (std::vector<UInt16>{0, 1, 2}));
}

TEST_F(MeshTest, CompressingTexcoord1WithoutTexcoord0DropsTheUVs)
{
    ExpectReport expected("Mesh compression doesn't work on Meshes wich only have a UV");
    Mesh& mesh = NewMesh();
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}};
    mesh.SetVertices(positions, 2);
    const Vector2f uv1[] = {{0, 0}, {1, 1}};
    mesh.SetUV(1, uv1, 2);
    ReportCapture reports;
    CompressedMesh compressed;
    compressed.Compress(mesh, 1);
    EXPECT_NE(reports.GetText().find("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs will be dropped."),
              std::string::npos);
    EXPECT_EQ(compressed.m_UV.m_NumItems, 0u);
    // Losing the UVs must not stop the rest: two positions of three floats are still packed.
    EXPECT_EQ(compressed.m_Vertices.m_NumItems, 6u);
}

TEST_F(MeshTest, InconsistentCompressedDataIsRefused)
{
    Mesh& source = NewMesh();
    MakeSkinned(source, {Influence(0.5f, 0.5f, 0, 0), Influence(1, 0, 0, 0)});
    const SInt32 strip[] = {0, 1, 1};
    ASSERT_TRUE(source.SetTriangles(strip, 3, 0, 0));
    CompressedMesh good;
    good.Compress(source, 1);

    struct Case { const char* what; std::function<void(CompressedMesh&)> damage; } cases[] = {
        {"33 bits", [](CompressedMesh& c) { c.m_Vertices.m_BitSize = 33; }},
        {"short data", [](CompressedMesh& c) { c.m_Triangles.m_NumItems = 40; }},
        {"huge count of zero bits", [](CompressedMesh& c) { c.m_Colors.m_NumItems = 0x7FFFFFFF; }},
        {"positions not in threes", [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 5; }},
        {"index past the vertices", [](CompressedMesh& c) { const UInt16 i[] = {0, 1, 2}; c.m_Triangles.PackInts(i, 3); }},
        {"normals of another count", [](CompressedMesh& c) { const float f[] = {0, 0}; c.m_Normals.PackFloats(f, 2, 8, 1, 8, false); }},
        {"weights without indices", [](CompressedMesh& c) { c.m_BoneIndices.Clear(); }},
        {"weights past the vertices", [](CompressedMesh& c) { const UInt32 w[] = {31, 31, 31}; c.m_Weights.PackInts(w, 3); }},
        // Zero bits need no bytes: such positions would make vertices the data does not hold.
        {"positions of zero bits", [](CompressedMesh& c) { c.m_Vertices.m_BitSize = 0; }},
        {"normal signs without normals", [](CompressedMesh& c) { const UInt32 s[] = {1, 1}; c.m_NormalSigns.PackInts(s, 2); }},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh copy, so exactly one thing is wrong at a time.
        CompressedMesh damaged = good;
        c.damage(damaged);
        Mesh& target = NewMesh();
        std::string reason;
        EXPECT_FALSE(damaged.Decompress(target, reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
        // A refusal must come before the target gets any vertices.
        EXPECT_EQ(target.GetVertexCount(), 0u) << c.what;
    }
}

TEST(CompressedAnimationCurve, KeyTimesAreHundredthsAndSlopesSharedWhenEqual)
{
    QuaternionKey keys[3];
    const float times[] = {0, 0.016f, 0.5f};
    for (int i = 0; i < 3; i++)
    {
        keys[i].time = times[i];
        keys[i].value = Quaternionf(0, 0, 0, 1);
        keys[i].inSlope = keys[i].outSlope = Quaternionf(0.1f * i, 0, 0, 0);
    }
    CompressedAnimationCurve curve;
    curve.CompressQuatCurve("Root/Arm", keys, 3, 2, 8);
    // Times are cut to whole hundredths and stored as steps from the previous key: 0.016 becomes
    // 1, and 0.5 becomes 50, which is 49 further on.
    EXPECT_EQ(Unpacked(curve.m_Times), (std::vector<UInt32>{0, 1, 49}));
    EXPECT_EQ(curve.m_Slopes.m_NumItems, 12u);
    EXPECT_EQ(curve.m_Slopes.m_BitSize, 6u);

    std::vector<QuaternionKey> back;
    ASSERT_TRUE(curve.DecompressQuatCurve(back));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].time, 0.0f);
    EXPECT_EQ(back[1].time, 0.01f);
    // The cut does not add up along the curve, because steps are taken between whole hundredths: 1
    // + 49 gives 0.5 again.
    EXPECT_EQ(back[2].time, 0.5f);
    EXPECT_NEAR(back[2].outSlope.x, 0.2f, 0.01f);
    EXPECT_EQ(curve.m_Path, "Root/Arm");
    EXPECT_EQ(curve.m_PostInfinity, 8);

    // A single key whose two slopes differ makes every key store both, so 3 x 4 values become 3 x
    // 8.
    keys[1].outSlope = Quaternionf(1, 1, 1, 1);
    curve.CompressQuatCurve("Root/Arm", keys, 3, 2, 8);
    EXPECT_EQ(curve.m_Slopes.m_NumItems, 24u);
    ASSERT_TRUE(curve.DecompressQuatCurve(back));
    EXPECT_NEAR(back[1].outSlope.y, 1.0f, 0.01f);
    EXPECT_NEAR(back[1].inSlope.y, 0.0f, 0.01f);

    // Three keys need 12 or 24 slope values, and 5 is neither. The vector still holds keys from
    // the last call, so it must be emptied on failure.
    curve.m_Slopes.m_NumItems = 5;
    EXPECT_FALSE(curve.DecompressQuatCurve(back));
    EXPECT_TRUE(back.empty());
}

// A clip read from a file may hold any key: times that are not numbers keep the previous key's
// time, and times beyond the count (an infinity among them) stop at the same last one.
TEST(CompressedAnimationCurve, KeyTimesThatAreNotNumbersOrHugeStayInTheCount)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Converting a NaN or a float too large for the integer type is undefined in C++, so such
    // times have to be caught before the conversion.
    const float times[] = {0, 0.5f, nan, 7e22f, inf};
    QuaternionKey keys[5];
    for (int i = 0; i < 5; i++)
    {
        keys[i].time = times[i];
        keys[i].value = Quaternionf(0, 0, 0, 1);
    }
    CompressedAnimationCurve curve;
    curve.CompressQuatCurve("A", keys, 5, 2, 8);
    const std::vector<UInt32> steps = Unpacked(curve.m_Times);
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0], 0u);
    EXPECT_EQ(steps[1], 50u);
    EXPECT_EQ(steps[2], 0u);
    // The infinity lands on the same last time as 7e22, so the step between them is 0.
    EXPECT_EQ(steps[4], 0u);
    std::vector<QuaternionKey> back;
    EXPECT_TRUE(curve.DecompressQuatCurve(back));
}

TEST(CompressedAnimationCurve, SerializedFormMatchesTheHandWrittenBytes)
{
    QuaternionKey keys[3];
    const float times[] = {0, 0.016f, 0.5f};
    for (int i = 0; i < 3; i++)
    {
        keys[i].time = times[i];
        keys[i].value = Quaternionf(0, 0, 0, 1);
        keys[i].inSlope = keys[i].outSlope = Quaternionf(0, 0, 0, 0);
    }
    CompressedAnimationCurve curve;
    curve.CompressQuatCurve("A", keys, 3, 2, 8);
    // The times pack as (1 << 6) + (49 << 12) = 0x31040, hence 40 10 03 and one byte of padding.
    // Twelve flat slopes at 6 bits still take 9 bytes, padded to 12. Quaternions write no width,
    // as theirs is fixed at 32 bits.
    EXPECT_EQ(WriteToBytes(curve), Hex("01 00 00 00 41 00 00 00 |"                                    // m_Path "A", align
                                       "03 00 00 00 | 03 00 00 00 40 10 03 00 | 06 00 00 00 |"     // m_Times 0, 1, 49 in 6 bits
                                       "03 00 00 00 | 0C 00 00 00 FB F7 DF 7F FB F7 DF 7F FB F7 DF 7F |" // m_Values
                                       "0C 00 00 00 | 00 00 00 00 | 00 00 00 00 |"                 // m_Slopes: 12 items, flat
                                       "09 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 | 06 00 00 00 |"
                                       "02 00 00 00 | 08 00 00 00"));                              // pre- and post-infinity

    TypeTree tree;
    GenerateTypeTreeOf(curve, tree, 0);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name + ":" + child.m_Type);
    // Field names, types and order are part of the stored format, and the order here is that of
    // the bytes above.
    EXPECT_EQ(names, (std::vector<std::string>{"m_Path:string", "m_Times:PackedBitVector", "m_Values:PackedBitVector",
                                                "m_Slopes:PackedBitVector", "m_PreInfinity:int", "m_PostInfinity:int"}));
}

TEST(PackedBitVector, IntAndQuaternionFormsMatchTheHandWrittenBytes)
{
    const UInt32 small[] = {0, 1, 0};
    PackedIntVector ints;
    ints.PackInts(small, 3);
    EXPECT_EQ(WriteToBytes(ints), Hex("03 00 00 00 | 01 00 00 00 02 00 00 00 | 01 00 00 00"));
    const Quaternionf identity(0, 0, 0, 1);
    PackedQuatVector quats;
    quats.PackQuats(&identity, 1);
    EXPECT_EQ(WriteToBytes(quats), Hex("01 00 00 00 | 04 00 00 00 FB F7 DF 7F"));

    PackedIntVector read;
    // The return value counts the bytes consumed: four each for the count, the data length, the
    // padded data and the width.
    EXPECT_EQ(ReadFromBytes(Hex("03 00 00 00 | 01 00 00 00 02 00 00 00 | 01 00 00 00"), read), 16u);
    EXPECT_EQ(Unpacked(read), (std::vector<UInt32>{0, 1, 0}));
}
