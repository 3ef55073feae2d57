// The Mesh: new and cleared, its users and their messages, copies, sizes, channels, triangles,
// submeshes and normals.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include <functional>
#include <numeric>
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"

namespace
{
// Builds points whose extremes are easy to work out: x is i * step, y cycles through 0, 1, 2 and z
// is -i. From three points on, y spans 0 to 2, so the bounds have y centre 1 and y extent 1 for
// any larger count. Only x depends on step; the bounds test uses this to move vertices without
// changing their number.
std::vector<Vector3f> Grid(int count, float step = 1.0f)
{
    std::vector<Vector3f> positions;
    for (int i = 0; i < count; i++)
        positions.push_back(Vector3f(i * step, (float)(i % 3), -(float)i));
    return positions;
}

void SetPositions(Mesh& mesh, const std::vector<Vector3f>& positions) { mesh.SetVertices(positions.data(), positions.size()); }

// GetVertices writes through a bare pointer and is not told the buffer's size, so the vector gets
// its full length from GetVertexCount before the call.
std::vector<Vector3f> PositionsOf(const Mesh& mesh)
{
    std::vector<Vector3f> out(mesh.GetVertexCount());
    mesh.GetVertices(out.data());
    return out;
}

// Returns the indices as they are stored, widened from 16 bits. A strip is not expanded here,
// unlike in GetTriangles. GetSubMeshIndices must already point at the submesh's own first index,
// since no offset is added.
std::vector<UInt32> IndicesOf(const Mesh& mesh, UInt32 submesh)
{
    const SubMesh& s = mesh.GetSubMesh(submesh);
    const UInt16* first = mesh.GetSubMeshIndices(submesh);
    return std::vector<UInt32>(first, first + s.indexCount);
}

// Answers that no world is playing, the condition under which InstantiateForOwner reports its edit
// mode message. It takes effect only between the two SetGameObjectUtilityInterface calls in the
// owner test.
class EditMode : public GameObjectUtilityInterface
{
public:
    bool IsWorldPlaying() override { return false; }
};
}

TEST_F(MeshTest, NewMeshHasOneEmptySubmeshZeroBoundsNoChannelsAndIsDirty)
{
    Mesh& mesh = NewMesh();
    ASSERT_EQ(mesh.GetSubMeshCount(), 1u);
    const SubMesh& s = mesh.GetSubMesh(0);
    // One sum stands for six checks: it is zero when every field of the submesh is zero.
    EXPECT_EQ(s.firstByte + s.indexCount + s.isTriStrip + s.triangleCount + s.firstVertex + s.vertexCount, 0u);
    EXPECT_EQ(mesh.GetBounds(), AABB::zero);
    EXPECT_EQ(mesh.GetAvailableChannels(), 0u);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_TRUE(mesh.GetVerticesDirty());
    EXPECT_TRUE(mesh.GetIndicesDirty());
    // Owner 0 means that no object has claimed the mesh. InstantiateForOwner later puts the
    // owner's instance ID here.
    EXPECT_EQ(mesh.GetOwner(), 0);
}

TEST_F(MeshTest, ClearKeepsBoundsAndBindPosesAndTheChannelMaskOnlyWithKeepLayout)
{
    // Each pass fills its own mesh with every kind of data, so that what survives Clear can be
    // told from what was never there.
    for (bool keep : {true, false})
    {
        Mesh& mesh = NewMesh();
        SetPositions(mesh, Grid(4));
        std::vector<Vector2f> uv(4, Vector2f(0.5f, 0.5f));
        mesh.SetUV(0, uv.data(), uv.size());
        const SInt32 triangle[] = {0, 1, 2};
        ASSERT_TRUE(mesh.SetTriangles(triangle, 3, 0, 0));
        Matrix4x4f pose;
        pose.SetIdentity();
        mesh.SetBindPoses(&pose, 1);
        std::vector<BoneInfluence> skin(4);
        ASSERT_TRUE(mesh.SetBoneWeights(skin.data(), skin.size()));
        // Taken before Clear and not zero: four grid points span x 0 to 3, y 0 to 2 and z -3 to 0,
        // so the centre is (1.5, 1, -1.5). A Clear that reset the bounds would therefore fail the
        // comparison below.
        const AABB bounds = mesh.GetBounds();

        mesh.Clear(keep);
        EXPECT_EQ(mesh.GetVertexCount(), 0u);
        EXPECT_EQ(mesh.GetIndexCount(), 0u);
        // Clear leaves one empty submesh, the same state as a new mesh, so submesh 0 can be filled
        // again without calling SetSubMeshCount.
        EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
        EXPECT_EQ(mesh.GetSubMesh(0).indexCount, 0u);
        EXPECT_TRUE(mesh.GetSkin().empty());
        EXPECT_EQ(mesh.GetBindPoses().size(), 1u);
        EXPECT_EQ(mesh.GetBounds(), bounds);
        // With keep set, the mask still names positions and the first UV set although no vertices
        // are left. Without it the mask drops to 0. The streamed value tells which pass failed.
        EXPECT_EQ(mesh.GetAvailableChannels(), keep ? (UInt32)(kVertexChannelMaskVertex | kVertexChannelMaskTexCoord0) : 0u) << keep;
    }
}

TEST_F(MeshTest, UsersHearMessagesInListOrderAndMayUnlinkThemselves)
{
    Mesh& mesh = NewMesh();
    Object* first = m_Objects.Produce(kMeshRendererClassID);
    Object* second = m_Objects.Produce(kMeshRendererClassID);
    MeshUserNode firstNode(first), secondNode(second);
    mesh.AddObjectUser(firstNode);
    mesh.AddObjectUser(secondNode);
    const std::string a = std::to_string(first->GetInstanceID()), b = std::to_string(second->GetInstanceID());

    // The hook runs after the message is recorded, while the mesh is still walking its user list.
    // The first user takes itself out at that moment, so the walk must already know its successor,
    // or the second user would miss the message. The hook fires once, so the second delivery
    // leaves secondNode linked.
    MeshMessageHook() = [&](Object*) { firstNode.RemoveFromList(); };
    mesh.SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)));
    EXPECT_EQ(MeshMessages(), (std::vector<std::string>{a + ":OnDidModifyMeshBounds", b + ":OnDidModifyMeshBounds"}));
    EXPECT_EQ(mesh.GetObjectUserCount(), 1u);

    MeshMessages().clear();
    // The log was emptied just before, so it shows this call alone. The first user unlinked itself
    // earlier and hears nothing more.
    mesh.SetChannelsDirty(0, true);
    EXPECT_EQ(MeshMessages(), (std::vector<std::string>{b + ":OnDidModifyMesh"}));

    MeshMessages().clear();
    Mesh* referenced = &mesh;
    // This node holds the address of a Mesh pointer instead of an object. When the mesh dies, the
    // pointer is set to null and no message is logged for it.
    MeshReferenceNode reference(&referenced);
    mesh.AddIntermediateUser(reference);
    // Destruction tells the remaining object user with the delete message and also unlinks its
    // node. Without the unlinking, secondNode would still be tied to a list whose head is gone.
    m_Objects.Destroy(&mesh);
    EXPECT_EQ(MeshMessages(), (std::vector<std::string>{b + ":OnDidModifyMeshDelete"}));
    EXPECT_EQ(referenced, nullptr);
    EXPECT_FALSE(secondNode.IsInList());
}

TEST_F(MeshTest, AnOwnerAskingTwiceGetsOneInstanceNamedAfterTheSharedMesh)
{
    ExpectReport expected("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please use MeshFilter.sharedMesh instead.");
    Mesh& shared = NewMesh();
    shared.SetName("Rock");
    SetPositions(shared, Grid(3));
    Object* owner = m_Objects.Produce(kMeshRendererClassID);

    // The shared mesh has no owner yet, so this call makes a copy, appends " Instance" to its name
    // and records the owner's instance ID in it.
    Mesh* copy = Mesh::InstantiateForOwner(&shared, owner);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Rock Instance");
    EXPECT_EQ(copy->GetOwner(), owner->GetInstanceID());
    EXPECT_EQ(PositionsOf(*copy), PositionsOf(shared));
    // The copy already carries this owner's ID, so it comes back as it is. Without that check each
    // further request would make one more mesh, with a name growing to "Rock Instance Instance".
    EXPECT_EQ(Mesh::InstantiateForOwner(copy, owner), copy);

    EditMode editMode;
    SetGameObjectUtilityInterface(&editMode);
    ReportCapture reports;
    // A null shared mesh is valid input: the owner gets a new mesh without vertices, not a null
    // pointer. The capture starts after the first copy was made, so the message found below comes
    // from this call.
    Mesh* empty = Mesh::InstantiateForOwner(nullptr, owner);
    // editMode is a local variable, so the interface is reset before the test returns and later
    // tests do not reach a dead object.
    SetGameObjectUtilityInterface(nullptr);
    EXPECT_NE(reports.GetText().find("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. "
                                     "Please use MeshFilter.sharedMesh instead."),
              std::string::npos);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetVertexCount(), 0u);
    // InstantiateForOwner made these two meshes, not m_Objects.Produce, so the test destroys them
    // itself.
    DestroySingleObject(copy);
    DestroySingleObject(empty);
}

// Tries the limit from both sides: 65536 vertices are refused and 65535 accepted. The 65000 in the
// message is matched as text only and is not the count at which refusal starts. With 65535
// vertices the highest index is 65534, which fits the 16-bit index buffer.
TEST_F(MeshTest, VertexCountLimitIs65535)
{
    ExpectReport expected("Mesh.vertices is too large. A mesh may not have more than");
    Mesh& mesh = NewMesh();
    std::vector<Vector3f> many(65536, Vector3f(1, 1, 1));
    {
        ReportCapture reports;
        mesh.SetVertices(many.data(), many.size());
        EXPECT_NE(reports.GetText().find("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."), std::string::npos);
        // The refusal comes before anything is stored, so the mesh stays empty and is not filled
        // up to the limit.
        EXPECT_EQ(mesh.GetVertexCount(), 0u);
    }
    // The first capture ended with its block. This one therefore holds only reports from the
    // accepted call and can be compared with an empty string.
    ReportCapture reports;
    mesh.SetVertices(many.data(), 65535);
    EXPECT_EQ(mesh.GetVertexCount(), 65535u);
    EXPECT_EQ(reports.GetText(), "");
}

// Indices must stay below the vertex count. The triangle uses vertex 9, so ten vertices are the
// least this mesh can have; an array of nine is refused whole and the old ten remain.
TEST_F(MeshTest, ShrinkingBelowAnUsedIndexIsRefused)
{
    ExpectReport expected("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.");
    Mesh& mesh = NewMesh();
    SetPositions(mesh, Grid(10));
    const SInt32 triangle[] = {0, 8, 9};
    ASSERT_TRUE(mesh.SetTriangles(triangle, 3, 0, 0));
    ReportCapture reports;
    SetPositions(mesh, Grid(9));
    EXPECT_NE(reports.GetText().find("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by "
                                     "the triangles array."),
              std::string::npos);
    EXPECT_EQ(mesh.GetVertexCount(), 10u);
}

TEST_F(MeshTest, BoundsAreRecomputedOnlyWhenTheVertexCountChanges)
{
    Mesh& mesh = NewMesh();
    SetPositions(mesh, Grid(10));
    const AABB first = mesh.GetBounds();
    // Ten points span x 0 to 9, y 0 to 2 and z -9 to 0, which gives the centre (4.5, 1, -4.5).
    EXPECT_EQ(first.m_Center, Vector3f(4.5f, 1, -4.5f));
    // The doubled step stretches x to 0 to 18, but the count is still ten, so the old bounds stay.
    // Code that moves vertices without changing their number has to refresh the bounds itself.
    SetPositions(mesh, Grid(10, 2.0f));
    EXPECT_EQ(mesh.GetBounds(), first);
    // Twelve points change the count and trigger the recomputation: x runs from 0 to 22 and z from
    // -11 to 0, so the centre is (11, 1, -5.5) and the extents are (11, 1, 5.5).
    SetPositions(mesh, Grid(12, 2.0f));
    EXPECT_EQ(mesh.GetBounds(), AABB(Vector3f(11, 1, -5.5f), Vector3f(11, 1, 5.5f)));
}

// Setting more positions enlarges the other channels as well. Vertices 0 to 3 keep their values,
// while 4 and 5 get opaque white and zero UVs. The old colours and second UVs differ from these
// defaults, so a grown vertex that merely repeated its neighbour would be noticed.
TEST_F(MeshTest, GrowingFillsNewVerticesWithDefaults)
{
    Mesh& mesh = NewMesh();
    SetPositions(mesh, Grid(4));
    const std::vector<ColorRGBA32> colors(4, ColorRGBA32(1, 2, 3, 4));
    const std::vector<Vector2f> uv0 = {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, uv1(4, Vector2f(9, 9));
    mesh.SetColors32(colors.data(), 4);
    mesh.SetUV(0, uv0.data(), 4);
    mesh.SetUV(1, uv1.data(), 4);
    SetPositions(mesh, Grid(6));

    std::vector<ColorRGBA32> c(6);
    std::vector<Vector2f> t0(6), t1(6);
    mesh.GetColors32(c.data());
    mesh.GetUV(0, t0.data());
    mesh.GetUV(1, t1.data());
    EXPECT_EQ(c[3], ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(t1[3], Vector2f(9, 9));
    for (int i : {4, 5})
    {
        EXPECT_EQ(c[i], ColorRGBA32(255, 255, 255, 255));
        EXPECT_EQ(t0[i], Vector2f(0, 0));
        EXPECT_EQ(t1[i], t0[i]);
    }
}

TEST_F(MeshTest, ChannelSetters)
{
    ExpectReport expected0("Mesh.tangents is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
    ExpectReport expected1("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
    Mesh& mesh = NewMesh();
    Object* user = m_Objects.Produce(kMeshRendererClassID);
    MeshUserNode node(user);
    mesh.AddObjectUser(node);
    SetPositions(mesh, Grid(3));
    const std::vector<Vector3f> normals(3, Vector3f(0, 1, 0));
    mesh.SetNormals(normals.data(), 3);

    MeshMessages().clear();
    // A null array of length 0 does not remove the channel. The user is still told that the mesh
    // was modified.
    mesh.SetNormals(nullptr, 0);
    EXPECT_TRUE(mesh.HasChannel(kVertexChannelNormal));
    EXPECT_EQ(MeshMessages(), (std::vector<std::string>{std::to_string(user->GetInstanceID()) + ":OnDidModifyMesh"}));

    ReportCapture reports;
    // Two tangents for three vertices: the length must match exactly, and a refused array must not
    // create the channel on its way out.
    const std::vector<Vector4f> tangents(2, Vector4f(1, 0, 0, 1));
    mesh.SetTangents(tangents.data(), 2);
    EXPECT_NE(reports.GetText().find("Mesh.tangents is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."),
              std::string::npos);
    EXPECT_FALSE(mesh.HasChannel(kVertexChannelTangent));

    // Colours are clamped and rounded to bytes: 1.5 becomes 255, 0.5 * 255 = 127.5 becomes 128, -1
    // becomes 0 and 0.2 * 255 gives 51. Reading them back as floats is therefore lossy: green
    // returns as 128 / 255, about 0.502.
    const std::vector<ColorRGBAf> colors(3, ColorRGBAf(1.5f, 0.5f, -1, 0.2f));
    mesh.SetColors(colors.data(), 3);
    std::vector<ColorRGBA32> stored(3);
    mesh.GetColors32(stored.data());
    EXPECT_EQ(stored[2], ColorRGBA32(255, 128, 0, 51));
    std::vector<ColorRGBAf> back(3);
    mesh.GetColors(back.data());
    EXPECT_FLOAT_EQ(back[0].g, 128 / 255.0f);

    // Bone weights follow the same length rule as tangents, but SetBoneWeights also returns false,
    // so a caller can react without looking at the reports.
    std::vector<BoneInfluence> skin(2);
    EXPECT_FALSE(mesh.SetBoneWeights(skin.data(), 2));
    EXPECT_NE(reports.GetText().find("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."),
              std::string::npos);
    EXPECT_TRUE(mesh.GetSkin().empty());
}

TEST_F(MeshTest, SetTrianglesRefusals)
{
    ExpectReport expected0("failed setting triangles. triangles is NULL");
    ExpectReport expected1("Failed setting triangles. Submesh index is out of bounds.");
    ExpectReport expected2("Failed setting triangles. The number of supplied triangle indices must be a multiple of");
    ExpectReport expected3("Failed setting triangles. Some indices are referencing out of bounds vertices.");
    Mesh& mesh = NewMesh();
    SetPositions(mesh, Grid(100));
    const SInt32 four[] = {0, 1, 2, 3};
    // 70000 does not fit a 16-bit index and -1 lies below the range. Both have to be caught in the
    // 32-bit source, before the values are narrowed for storage.
    const SInt32 far[] = {0, 1, 70000};
    const SInt32 negative[] = {0, 1, -1};
    struct Case
    {
        // The pointer is untyped because SetTriangles takes 16-bit or 32-bit indices and learns
        // the width from the flags. With flags 0 it reads SInt32 and expects a triangle list.
        const void* source;
        UInt32 count, submesh, flags;
        const char* message;
    } cases[] = {
        {nullptr, 3, 0, 0, "failed setting triangles. triangles is NULL"},
        {four, 3, 1, 0, "Failed setting triangles. Submesh index is out of bounds."},
        {four, 4, 0, 0, "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {far, 3, 0, 0, "Failed setting triangles. Some indices are referencing out of bounds vertices."},
        {negative, 3, 0, 0, "Failed setting triangles. Some indices are referencing out of bounds vertices."},
    };
    // Each case breaks one rule and is otherwise valid. All share one mesh, so the index count of
    // 0 after each shows that no refused call leaves indices behind for the next.
    for (const Case& c : cases)
    {
        ReportCapture reports;
        EXPECT_FALSE(mesh.SetTriangles(c.source, c.count, c.submesh, c.flags)) << c.message;
        EXPECT_NE(reports.GetText().find(c.message), std::string::npos) << reports.GetText();
        EXPECT_EQ(mesh.GetIndexCount(), 0u);
    }
}

TEST_F(MeshTest, StripsAndListsOfBothSourceWidths)
{
    Mesh& mesh = NewMesh();
    SetPositions(mesh, Grid(8));
    const SInt32 strip[] = {0, 1, 2, 3};
    // A strip of n indices describes n - 2 triangles, so its length need not be a multiple of 3.
    // isTriStrip is 2 here, so test it against 0 and never against 1.
    ASSERT_TRUE(mesh.SetTriangles(strip, 4, 0, kSetTrianglesStrip));
    EXPECT_EQ(mesh.GetSubMesh(0).isTriStrip, 2u);
    EXPECT_EQ(mesh.GetSubMesh(0).triangleCount, 2u);
    MeshTriangles out;
    mesh.GetTriangles(out, 0);
    // The second triangle, 1, 2, 3 in the strip, comes out as 2, 1, 3. Every other triangle of a
    // strip has its first two corners swapped so that all of them face the same way.
    EXPECT_EQ(out, (MeshTriangles{0, 1, 2, 2, 1, 3}));
    mesh.GetTriangleStrip(out, 0);
    EXPECT_EQ(out, (MeshTriangles{0, 1, 2, 3}));

    const UInt16 list[] = {7, 5, 6};
    // The new list replaces the strip and resets its flag. The vertex range is derived from the
    // indices: the lowest is 5 and the highest 7, so firstVertex is 5 and vertexCount 7 - 5 + 1 =
    // 3. The submesh's box covers just those vertices: x 5 to 7, y 0 to 2, z -7 to -5.
    ASSERT_TRUE(mesh.SetTriangles(list, 3, 0, kSetTrianglesUInt16Source));
    const SubMesh& s = mesh.GetSubMesh(0);
    EXPECT_EQ(s.isTriStrip, 0u);
    EXPECT_EQ(s.triangleCount, 1u);
    EXPECT_EQ(s.firstVertex, 5u);
    EXPECT_EQ(s.vertexCount, 3u);
    EXPECT_EQ(s.localAABB, AABB(Vector3f(6, 1, -6), Vector3f(1, 1, 1)));
    // The vector still holds the four strip indices from above. Asking a list for its strip
    // empties the vector, so a caller never sees stale data.
    mesh.GetTriangleStrip(out, 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(MeshTest, GrowingOneSubmeshMovesTheLaterOnes)
{
    ExpectReport expected("Failed getting triangles. Submesh index is out of bounds.");
    Mesh& mesh = NewMesh();
    SetPositions(mesh, Grid(10));
    // Submesh 1 has to exist before it can receive triangles, since SetTriangles refuses an index
    // at or past the count.
    mesh.SetSubMeshCount(2);
    const SInt32 a[] = {0, 1, 2};
    const SInt32 b[] = {3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(mesh.SetTriangles(a, 3, 0, 0));
    ASSERT_TRUE(mesh.SetTriangles(b, 6, 1, 0));
    // firstByte counts bytes, not indices: three 16-bit indices before it make 6.
    EXPECT_EQ(mesh.GetSubMesh(1).firstByte, 6u);

    const SInt32 bigger[] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    // All submeshes share one index buffer, so nine indices in submesh 0 push submesh 1 from byte
    // 6 to byte 18. Both its offset and its data have to move; the checks below read the indices
    // through the new offset to prove it.
    ASSERT_TRUE(mesh.SetTriangles(bigger, 9, 0, 0));
    EXPECT_EQ(mesh.GetSubMesh(1).firstByte, 18u);
    EXPECT_EQ(IndicesOf(mesh, 1), (std::vector<UInt32>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(IndicesOf(mesh, 0), (std::vector<UInt32>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
    // Shrinking works in the other direction: the later submesh closes up to byte 6 and leaves no
    // gap.
    ASSERT_TRUE(mesh.SetTriangles(a, 3, 0, 0));
    EXPECT_EQ(mesh.GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(IndicesOf(mesh, 1), (std::vector<UInt32>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(mesh.GetTotalTriangleCount(), 3u);
    MeshTriangles all;
    mesh.GetAllTriangles(all);
    EXPECT_EQ(all, (MeshTriangles{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    ReportCapture reports;
    // Valid submeshes are 0 and 1. The vector held nine indices from the call above and is emptied
    // even though the request fails.
    mesh.GetTriangles(all, 2);
    EXPECT_TRUE(all.empty());
    EXPECT_NE(reports.GetText().find("Failed getting triangles. Submesh index is out of bounds."), std::string::npos);
}

TEST_F(MeshTest, SubMeshCountAppendsAtTheEndAndCutsTheIndexBuffer)
{
    Mesh& mesh = NewMesh();
    SetPositions(mesh, Grid(6));
    const SInt32 a[] = {0, 1, 2};
    ASSERT_TRUE(mesh.SetTriangles(a, 3, 0, 0));
    mesh.SetSubMeshCount(3);
    ASSERT_EQ(mesh.GetSubMeshCount(), 3u);
    // New submeshes are empty and start where the used indices end, at byte 6. Filling submesh 1
    // then moves the still empty submesh 2 to byte 12, so the offsets never run backwards.
    EXPECT_EQ(mesh.GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(mesh.GetSubMesh(2).firstByte, 6u);
    ASSERT_TRUE(mesh.SetTriangles(a, 3, 1, 0));
    EXPECT_EQ(mesh.GetSubMesh(2).firstByte, 12u);
    mesh.SetSubMeshCount(1);
    EXPECT_EQ(mesh.GetIndexCount(), 3u);
    // Zero submeshes are allowed here, although a new or cleared mesh has one.
    mesh.SetSubMeshCount(0);
    EXPECT_EQ(mesh.GetSubMeshCount(), 0u);
    EXPECT_EQ(mesh.GetIndexCount(), 0u);
}

TEST_F(MeshTest, NormalsAndOptimize)
{
    Mesh& mesh = NewMesh();
    const std::vector<Vector3f> quad = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 5}};
    SetPositions(mesh, quad);
    const SInt32 list[] = {0, 1, 2, 2, 1, 3};
    ASSERT_TRUE(mesh.SetTriangles(list, 6, 0, 0));
    mesh.RecalculateNormals();
    ASSERT_TRUE(mesh.HasChannel(kVertexChannelNormal));
    // Taken after RecalculateNormals because that call creates the channel; before it there was no
    // normal data to iterate over.
    StrideIterator<Vector3f> normals = mesh.GetVertexData().MakeStrideIterator<Vector3f>(kVertexChannelNormal);
    EXPECT_EQ(normals[0], Vector3f(0, 0, 1));
    // No triangle uses vertex 4, so its sum of face normals is zero and has no direction. It must
    // stay the zero vector and not become NaN through division by a zero length.
    EXPECT_EQ(normals[4], Vector3f(0, 0, 0));

    // Turns the list into a strip while the number of triangles stays at 2. The expanded indices
    // are only counted, since their order may change.
    mesh.Optimize();
    EXPECT_NE(mesh.GetSubMesh(0).isTriStrip, 0u);
    EXPECT_EQ(mesh.GetSubMesh(0).triangleCount, 2u);
    MeshTriangles triangles;
    mesh.GetTriangles(triangles, 0);
    EXPECT_EQ(triangles.size(), 6u);
}

TEST_F(MeshTest, NormalsOfAMeshWithoutPositionsAreNotRecalculated)
{
    Mesh& mesh = NewMesh();
    mesh.SetName("Flat");
    // Normals and triangles but no position channel, as a damaged file can describe.
    mesh.ResizeVertices(3, kVertexChannelMaskNormal);
    const Vector3f up[3] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    mesh.SetNormals(up, 3);
    const SInt32 list[] = {0, 1, 2};
    ASSERT_TRUE(mesh.SetTriangles(list, 3, 0, 0));
    ExpectReport expected("Mesh \"Flat\" has no vertex positions: its normals are not recalculated.", 1);
    // Without positions there is nothing to compute from, so the call reports and returns. The
    // normals given by hand must come through unchanged.
    mesh.RecalculateNormals();
    StrideIterator<Vector3f> normals = mesh.GetVertexData().MakeStrideIterator<Vector3f>(kVertexChannelNormal);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(normals[i], up[i]);
}

TEST_F(MeshTest, ARefusedNormalChannelIsReportedAndNothingIsWritten)
{
    Mesh& mesh = NewMesh();
    // Positions fit one vertex buffer; positions and normals together would not. The pages of
    // the buffer are never touched.
    const UInt32 count = 0x7FFF0000u / 24 + 1;
    // 24 bytes are a 12-byte position and a 12-byte normal. The count works out at 89475755:
    // positions alone need 1073709060 bytes, while both channels would need 2147418120, 8 more
    // than 0x7FFF0000.
    mesh.ResizeVertices(count, kVertexChannelMaskVertex);
    ASSERT_EQ(mesh.GetVertexCount(), count);
    ExpectReport layout("cannot be laid out in one buffer", 1);
    ExpectReport expected("could not get a normal channel: its normals are not recalculated.", 1);
    // Adding the channel means laying out the whole buffer again. When that fails, the mesh must
    // keep its old layout and count, and no normals may be written to a channel that does not
    // exist.
    mesh.RecalculateNormals();
    EXPECT_FALSE(mesh.HasChannel(kVertexChannelNormal));
    EXPECT_EQ(mesh.GetVertexCount(), count);
}
