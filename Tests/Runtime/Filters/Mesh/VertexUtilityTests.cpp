// Normals from triangles and vertices transformed by a matrix, against the per-vertex formula.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Filters/Mesh/VertexUtility.h"

// The inverse root of 0 is given as 0 and not infinity, so scaling a zero vector by it leaves
// zeros and no NaN. The (0, 3, 4) vector has length 5, hence 0.6 and 0.8.
TEST(InvSqrt, ZeroGivesZeroAndTheNormalisationKeepsZeroVectors)
{
    EXPECT_EQ(InvSqrt(0.0f), 0.0f);
    EXPECT_EQ(InvSqrt(4.0f), 0.5f);
    EXPECT_EQ(NormalizeFast(Vector3f(0, 0, 0)), Vector3f(0, 0, 0));
    EXPECT_EQ(NormalizeFast(Vector3f(0, 3, 4)), Vector3f(0, 0.6f, 0.8f));
    // No threshold: a tiny vector is still made unit length.
    const Vector3f tiny = NormalizeFast(Vector3f(1e-7f, 0, 0));
    // The squared length here is about 1e-14, which a cutoff for small vectors would have turned
    // into zero.
    EXPECT_FLOAT_EQ(tiny.x, 1.0f);
}

TEST(CalculateNormals, WeighsByAreaAndLeavesUnusedVerticesAtZero)
{
    // A large triangle in the xy plane (normal +z) and a small one in the xz plane (normal -y)
    // share vertex 0; vertex 5 is used by no triangle.
    std::vector<Vector3f> positions = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 0, 0}, {0, 0, 1}, {9, 9, 9}};
    // The cross product of two edges is as long as twice the triangle's area, which supplies the
    // weight: (4, 0, 0) x (0, 4, 0) = (0, 0, 16) and (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
    const UInt32 triangles[] = {0, 1, 2, 0, 3, 4};
    // The sevens show that old contents are overwritten: a sum started on top of them would be
    // off, and the unused vertex 5 would not end at zero.
    std::vector<Vector3f> normals(6, Vector3f(7, 7, 7));
    CalculateNormals(StrideIterator<Vector3f>(positions.data(), sizeof(Vector3f)), triangles, 6, 2,
                     StrideIterator<Vector3f>(normals.data(), sizeof(Vector3f)));
    EXPECT_EQ(normals[1], Vector3f(0, 0, 1));
    EXPECT_EQ(normals[3], Vector3f(0, -1, 0));
    // Vertex 0: (0, 0, 16) + (0, -1, 0), normalised.
    const Vector3f expected = Vector3f(0, -1, 16) * (1.0f / std::sqrt(257.0f));
    EXPECT_NEAR(normals[0].y, expected.y, 1e-6f);
    EXPECT_NEAR(normals[0].z, expected.z, 1e-6f);
    EXPECT_EQ(normals[5], Vector3f(0, 0, 0));
}

TEST(CalculateNormals, TrianglesWithIndicesOutsideTheVerticesAreSkipped)
{
    std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Index 99 is outside the three vertices, so the second triangle is dropped as a whole and
    // adds nothing to vertices 0 and 1 either.
    const UInt32 triangles[] = {0, 1, 2, 0, 1, 99};
    std::vector<Vector3f> normals(3);
    CalculateNormals(StrideIterator<Vector3f>(positions.data(), 12), triangles, 3, 2, StrideIterator<Vector3f>(normals.data(), 12));
    for (const Vector3f& n : normals)
        EXPECT_EQ(n, Vector3f(0, 0, 1));
}

namespace
{
// One interleaved default-layout record with every channel.
struct FullVertex
{
    // The fields must stay in channel order, as they are the interleaved record itself: offsets 0,
    // 12, 24, 28, 36 and 44. Each is a multiple of 4, so no padding gets in between.
    float position[3], normal[3];
    UInt8 color[4];
    float uv0[2], uv1[2], tangent[4];
};
static_assert(sizeof(FullVertex) == 60, "default record");

std::vector<FullVertex> RandomVertices(int count)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    std::vector<FullVertex> vertices(count);
    for (FullVertex& v : vertices)
    {
        // Colour is left out of this table because it is bytes, not floats, and is filled
        // separately below.
        float* floats[] = {v.position, v.normal, v.uv0, v.uv1, v.tangent};
        const int sizes[] = {3, 3, 2, 2, 4};
        for (int f = 0; f < 5; f++)
            for (int i = 0; i < sizes[f]; i++)
                floats[f][i] = value(random);
        for (UInt8& c : v.color)
            c = (UInt8)random();
    }
    return vertices;
}

Matrix4x4f TestMatrix()
{
    Matrix4x4f m;
    // Elements 12 to 14 are the translation (3, -2, 7). The rest is not a pure rotation, so
    // transformed normals change length, and a path that normalised them would not match.
    const float values[16] = {0.8f, 0.1f, -0.3f, 0, 0.2f, 1.1f, 0.4f, 0, -0.5f, 0.3f, 0.9f, 0, 3, -2, 7, 1};
    std::memcpy(m.m_Data, values, sizeof(values));
    return m;
}

// Algorithm of the per-vertex transform, written out plainly.
std::vector<UInt8> ExpectedRecords(const std::vector<FullVertex>& vertices, UInt32 mask, const Matrix4x4f& m)
{
    std::vector<UInt8> out;
    // Appends raw bytes, so a record is packed in channel order with no gap for a missing channel.
    auto append = [&out](const void* p, size_t n) { out.insert(out.end(), (const UInt8*)p, (const UInt8*)p + n); };
    for (const FullVertex& v : vertices)
    {
        // Positions take the translation; normals and tangents go through MultiplyVector3, which
        // leaves it out.
        const Vector3f p = m.MultiplyPoint3(Vector3f(v.position));
        append(&p, 12);
        if (mask & kVertexChannelMaskNormal) { const Vector3f n = m.MultiplyVector3(Vector3f(v.normal)); append(&n, 12); }
        if (mask & kVertexChannelMaskColor) append(v.color, 4);
        if (mask & kVertexChannelMaskTexCoord0) append(v.uv0, 8);
        if (mask & kVertexChannelMaskTexCoord1) append(v.uv1, 8);
        if (mask & kVertexChannelMaskTangent)
        {
            const Vector3f t = m.MultiplyVector3(Vector3f(v.tangent));
            append(&t, 12);
            // The tangent's fourth component is copied as it is, outside the matrix.
            append(&v.tangent[3], 4);
        }
    }
    return out;
}

// Needs at least one vertex, since the channel pointers are taken from the first record and
// stepped by 60 bytes. An unset channel is passed as null.
std::vector<UInt8> Transformed(const std::vector<FullVertex>& vertices, UInt32 mask, const Matrix4x4f& m, UInt32& recordSize)
{
    const FullVertex& v = vertices[0];
    auto pick = [mask](UInt32 bit, const void* p) { return (mask & bit) ? p : nullptr; };
    std::vector<UInt8> out(vertices.size() * 60 + 16, 0xCD);
    recordSize = TransformVertices(v.position, pick(kVertexChannelMaskNormal, v.normal), pick(kVertexChannelMaskColor, v.color),
                                   pick(kVertexChannelMaskTexCoord0, v.uv0), pick(kVertexChannelMaskTexCoord1, v.uv1),
                                   pick(kVertexChannelMaskTangent, v.tangent), out.data(), m, (int)vertices.size(), 60);
    // Cut to the returned record size, so a wrong size fails the comparison through the length as
    // well as the content.
    out.resize(vertices.size() * recordSize);
    return out;
}
}

// Every channel set (position always present) through whichever path TransformVertices picks,
// against the per-vertex formula: the batched loops and the plain loop give the same bytes.
TEST(TransformVertices, EveryChannelSetMatchesThePerVertexFormula)
{
    // 37 is prime, so a loop taking any batch of 2 to 36 vertices is left with a remainder to
    // finish.
    const std::vector<FullVertex> vertices = RandomVertices(37);
    const Matrix4x4f m = TestMatrix();
    for (UInt32 others = 0; others < 32; others++)
    {
        // The 32 values of others, moved up one bit, cover each combination of the five optional
        // channels, with position set throughout.
        const UInt32 mask = kVertexChannelMaskVertex | (others << 1);
        SCOPED_TRACE(mask);
        UInt32 recordSize = 0;
        const std::vector<UInt8> out = Transformed(vertices, mask, m, recordSize);
        EXPECT_EQ(recordSize, GetVertexSizeOfChannels(mask));
        EXPECT_EQ(out, ExpectedRecords(vertices, mask, m));
    }
}

TEST(TransformVertices, PositionColourAndTexcoord1WithoutTexcoord0Writes24ByteRecords)
{
    const std::vector<FullVertex> vertices = RandomVertices(3);
    const Matrix4x4f m = TestMatrix();
    UInt32 recordSize = 0;
    const std::vector<UInt8> out =
        Transformed(vertices, kVertexChannelMaskVertex | kVertexChannelMaskColor | kVertexChannelMaskTexCoord1, m, recordSize);
    // 12 + 4 + 8 = 24: texcoord1 moves up to offset 16, directly behind colour, in the place
    // texcoord0 would have had. The checks below look at the second record, which starts at byte
    // 24.
    EXPECT_EQ(recordSize, 24u);
    EXPECT_EQ(std::memcmp(out.data() + 24 + 12, vertices[1].color, 4), 0);
    EXPECT_EQ(std::memcmp(out.data() + 24 + 16, vertices[1].uv1, 8), 0);
}

TEST(TransformVertices, SeparateArraysAreNotMistakenForOneRecord)
{
    // Position and normal arrays apart from each other: the normal is not 12 bytes after the
    // position, so the batched loops must not be used.
    std::vector<Vector3f> positions = {{1, 2, 3}, {4, 5, 6}}, normals = {{0, 1, 0}, {1, 0, 0}};
    std::vector<float> out(12);
    Matrix4x4f m;
    m.SetIdentity();
    // Element 12 moves x by 10, so positions 1 and 4 become 11 and 14 while the normals stay as
    // they were.
    m.m_Data[12] = 10;
    EXPECT_EQ(TransformVertices(positions.data(), normals.data(), nullptr, nullptr, nullptr, nullptr, out.data(), m, 2, 12), 24u);
    EXPECT_EQ(out, (std::vector<float>{11, 2, 3, 0, 1, 0, 14, 5, 6, 1, 0, 0}));
}

TEST(TransformVertices, NoVerticesWriteNothing)
{
    const std::vector<FullVertex> vertices = RandomVertices(1);
    UInt8 out[64];
    std::memset(out, 0xCD, sizeof(out));
    // The pointers are valid and the normal does lie 12 bytes behind the position, so it is the
    // count of 0 alone that must keep the output untouched.
    TransformVertices(vertices[0].position, vertices[0].normal, nullptr, nullptr, nullptr, nullptr, out, TestMatrix(), 0, 60);
    for (UInt8 b : out)
        EXPECT_EQ(b, 0xCD);
}
