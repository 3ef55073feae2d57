// Combining meshes: strips joined, channels given defaults, matrices, bone indices and refusals.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// These tests build small meshes, combine them and read back the index buffer, vertex channels,
// skin and submeshes of the output. The fixture makes meshes whose vertices lie at x = 0, 1, 2 and
// so on, so a position or index tells which input vertex it came from. In CombineMeshes the first
// flag merges the inputs into one submesh and the second applies their matrices. Vertices are
// appended in input order, so each input's indices shift by the vertex counts before it.
class MeshCombinerTest : public MeshTest
{
protected:
    // A mesh of count vertices along x with one submesh of the indices (a strip or a list).
    Mesh& MakeMesh(UInt32 count, std::vector<UInt16> indices, bool strip)
    {
        Mesh& mesh = NewMesh();
        std::vector<Vector3f> positions(count);
        for (UInt32 i = 0; i < count; i++)
            positions[i] = Vector3f((float)i, 0.0f, 0.0f);
        mesh.SetVertices(positions.data(), count);
        // The flags must match the data: the source is read as 16-bit indices, and without the
        // strip flag the same numbers would be taken as a list.
        mesh.SetTriangles(indices.data(), (UInt32)indices.size(), 0, kSetTrianglesUInt16Source | (strip ? kSetTrianglesStrip : 0));
        return mesh;
    }
    static std::vector<UInt16> Indices(const Mesh& mesh)
    {
        // The index buffer is stored as bytes, so it is viewed as 16-bit values and copied out by
        // index count.
        const UInt16* p = reinterpret_cast<const UInt16*>(mesh.GetIndexBuffer().data());
        return std::vector<UInt16>(p, p + mesh.GetIndexCount());
    }
    static CombineInstance Input(Mesh& mesh, int submesh = 0)
    {
        CombineInstance input;
        // Only the address is kept, so the mesh must outlive the input.
        input.mesh = &mesh;
        input.subMeshIndex = submesh;
        return input;
    }
};
}   // namespace

TEST_F(MeshCombinerTest, StripsJoinSoThatEveryStripStartsAtAnEvenPosition)
{
    struct Case
    {
        std::vector<UInt16> first;
        std::vector<UInt16> expected;
    };
    // The second strip is 0 1 2 3 of its own mesh (rebased by the first mesh's 8 vertices).
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 3, 3, 8, 8, 9, 10, 11}},
        {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 4, 8, 8, 8, 9, 10, 11}},
    };
    for (const Case& c : cases)
    {
        Mesh& a = MakeMesh(8, c.first, true);
        Mesh& b = MakeMesh(4, {0, 1, 2, 3}, true);
        Mesh& out = NewMesh();
        CombineMeshes({Input(a), Input(b)}, out, true, false);
        EXPECT_EQ(Indices(out), c.expected);
        ASSERT_EQ(out.GetSubMeshCount(), 1u);
        EXPECT_NE(out.GetSubMesh(0).isTriStrip, 0u);
        // The merged range covers all 8 + 4 vertices, though the first strip uses only some of its
        // 8.
        EXPECT_EQ(out.GetSubMesh(0).vertexCount, 12u);

        // Without merge each input is its own submesh starting at its own first index.
        Mesh& separate = NewMesh();
        CombineMeshes({Input(a), Input(b)}, separate, false, false);
        ASSERT_EQ(separate.GetSubMeshCount(), 2u);
        // The joining indices stay in the buffer even without merging, so the second submesh
        // starts after them. Its own four indices come last, at two bytes each: (10 - 4) x 2 = 12
        // in the first case and 16 in the second.
        EXPECT_EQ(separate.GetSubMesh(1).firstByte, 2u * (UInt32)(c.expected.size() - 4));
        EXPECT_EQ(separate.GetSubMesh(1).indexCount, 4u);
        EXPECT_EQ(separate.GetSubMesh(1).firstVertex, 8u);
    }
}

TEST_F(MeshCombinerTest, AStripAndAListGiveAListAndMissingChannelsGetDefaults)
{
    Mesh& strip = MakeMesh(4, {0, 1, 2, 3}, true);
    Mesh& list = MakeMesh(3, {0, 1, 2}, false);
    const Vector3f normals[3] = {Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0)};
    list.SetNormals(normals, 3);
    const Vector4f tangents[3] = {Vector4f(0, 0, 1, -1), Vector4f(0, 0, 1, -1), Vector4f(0, 0, 1, -1)};
    list.SetTangents(tangents, 3);
    const ColorRGBA32 colors[3] = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(1, 2, 3, 4), ColorRGBA32(1, 2, 3, 4)};
    list.SetColors32(colors, 3);
    Mesh& out = NewMesh();
    CombineMeshes({Input(strip), Input(list)}, out, true, false);
    // The strip unrolls to 0 1 2 and 2 1 3, the second with its first two swapped to keep the
    // winding, and the list moves up by 4 vertices.
    EXPECT_EQ(Indices(out), (std::vector<UInt16>{0, 1, 2, 2, 1, 3, 4, 5, 6}));
    EXPECT_EQ(out.GetSubMesh(0).isTriStrip, 0u);
    EXPECT_EQ(out.GetSubMesh(0).triangleCount, 3u);

    const VertexData& data = out.GetVertexData();
    // Vertices 0 to 3 come from the strip, which has no normals, tangents or colors, so they show
    // the defaults. Vertices 4 to 6 show the list's own values.
    EXPECT_EQ(data.MakeStrideIterator<Vector3f>(kVertexChannelNormal)[0], Vector3f(0, 1, 0));
    EXPECT_EQ(data.MakeStrideIterator<Vector3f>(kVertexChannelNormal)[5], Vector3f(1, 0, 0));
    EXPECT_EQ(data.MakeStrideIterator<Vector4f>(kVertexChannelTangent)[1], Vector4f(1, 0, 0, 1));
    EXPECT_EQ(data.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor)[2], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(data.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor)[4], ColorRGBA32(1, 2, 3, 4));
}

TEST_F(MeshCombinerTest, MatricesMovePositionsAndTurnButDoNotScaleNormals)
{
    Mesh& a = MakeMesh(3, {0, 1, 2}, false);
    const Vector3f normals[3] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
    a.SetNormals(normals, 3);
    CombineInstance input = Input(a);
    input.transform.SetScale(Vector3f(2, 2, 2));
    input.transform.Get(0, 3) = 10.0f;
    Mesh& out = NewMesh();
    CombineMeshes({input}, out, true, true);
    const VertexData& data = out.GetVertexData();
    // Vertex 2 starts at x = 2, is scaled to 4 and then moved by 10.
    EXPECT_EQ(data.MakeStrideIterator<Vector3f>(kVertexChannelVertex)[2], Vector3f(14, 0, 0));
    // Plain multiplication by the matrix would give (0, 2, 0), so the length has to be brought
    // back to 1.
    EXPECT_EQ(data.MakeStrideIterator<Vector3f>(kVertexChannelNormal)[2], Vector3f(0, 1, 0));
}

TEST_F(MeshCombinerTest, BoneIndicesShiftByTheEarlierBindPoses)
{
    Mesh& a = MakeMesh(3, {0, 1, 2}, false);
    // A mesh without skin sits between the two skinned ones: it still needs entries in the skin,
    // but adds no bind poses.
    Mesh& plain = MakeMesh(3, {0, 1, 2}, false);
    Mesh& b = MakeMesh(3, {0, 1, 2}, false);
    BoneInfluence weights[3];
    for (BoneInfluence& w : weights)
    {
        w.weight[0] = 1.0f;
        w.boneIndex[0] = 1;
    }
    const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    ASSERT_TRUE(a.SetBoneWeights(weights, 3));
    a.SetBindPoses(poses, 2);
    ASSERT_TRUE(b.SetBoneWeights(weights, 3));
    b.SetBindPoses(poses, 2);
    Mesh& out = NewMesh();
    CombineMeshes({Input(a), Input(plain), Input(b)}, out, true, false);
    ASSERT_EQ(out.GetSkin().size(), 9u);
    // Bind poses are appended even when equal: all four here are the identity, and none is merged.
    EXPECT_EQ(out.GetBindPoses().size(), 4u);
    EXPECT_EQ(out.GetSkin()[0].boneIndex[0], 1);
    // Vertex 4 belongs to the unskinned mesh and gets zero weight, not full weight on some bone.
    EXPECT_EQ(out.GetSkin()[4].weight[0], 0.0f);
    // Vertex 7 is from the last mesh: its bone 1 moves up by the first mesh's two poses to 3.
    EXPECT_EQ(out.GetSkin()[7].boneIndex[0], 3);
}

TEST_F(MeshCombinerTest, RefusalsLeaveTheOutputAsItWas)
{
    Mesh& a = MakeMesh(4, {0, 1, 2, 3}, true);
    Mesh& out = MakeMesh(3, {0, 1, 2}, false);
    // The output starts with contents of its own, so a refusal that had already cleared or partly
    // written it would be noticed.
    const std::vector<UInt16> before = Indices(out);
    {
        ExpectReport expected("Output mesh can't be the same as one of the input meshes!");
        CombineMeshes({Input(a), Input(out)}, out, true, false);
    }
    {
        ExpectReport expected("Submesh index out of range: 1!");
        CombineMeshes({Input(a, 1)}, out, true, false);
    }
    {
        Mesh& list = MakeMesh(3, {0, 1, 2}, false);
        ExpectReport expected("Submesh index out of range!");
        // The bad index comes after a valid input, so the output must stay untouched even when the
        // first input could have been copied.
        CombineMeshes({Input(list), Input(a, 1)}, out, true, false);
    }
    {
        // 16-bit indices cannot reach past 65535 vertices.
        Mesh& big = MakeMesh(40000, {0, 1, 2}, false);
        // Each mesh alone fits in 16-bit indices; only the sum of 80000 does not.
        ExpectReport expected("Combined mesh would have 80000 vertices; at most 65535 can be indexed!");
        CombineMeshes({Input(big), Input(big)}, out, true, false);
    }
    EXPECT_EQ(Indices(out), before);
    EXPECT_EQ(out.GetVertexCount(), 3u);
}
