// The Mesh's stored form against bytes written by hand, and damaged meshes refused.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include <cstring>
#include <random>
#include <string>
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// The one-triangle mesh (0, 0, 0), (1, 0, 0), (0, 1, 0) with an empty name, uncompressed.
const char* const kTriangleMesh =
    "00 00 00 00 |"                                                         // m_Name ""
    "01 00 00 00 |"                                                         // m_SubMeshes: 1
    "00 00 00 00 | 03 00 00 00 | 00 00 00 00 | 01 00 00 00 |"               //   firstByte, indexCount, isTriStrip, triangleCount
    "00 00 00 00 | 03 00 00 00 |"                                           //   firstVertex, vertexCount
    "00 00 00 3F | 00 00 00 3F | 00 00 00 00 | 00 00 00 3F | 00 00 00 3F | 00 00 00 00 |" // localAABB
    "00 00 00 00 |"                                                         // m_MeshCompression 0, align
    "06 00 00 00 | 00 00 01 00 02 00 00 00 |"                               // m_IndexBuffer: 6 bytes, align
    "00 00 00 00 |"                                                         // m_Skin: 0
    "00 00 00 00 |"                                                         // m_BindPose: 0
    "01 00 00 00 | 03 00 00 00 |"                                           // m_VertexData: channels, vertices
    "01 00 00 00 | 00 00 00 00 | 0C 00 00 00 | 10 00 00 00 |"               //   m_Streams[0]
    "00 00 00 00 | 00 00 00 00 | 00 00 00 00 | 10 00 00 00 |"
    "00 00 00 00 | 00 00 00 00 | 00 00 00 00 | 10 00 00 00 |"
    "00 00 00 00 | 00 00 00 00 | 00 00 00 00 | 10 00 00 00 |"
    "24 00 00 00 |"                                                         //   m_DataSize 36
    "00 00 00 00 00 00 00 00 00 00 00 00 | 00 00 80 3F 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 80 3F 00 00 00 00 |"
    // m_CompressedMesh: five empty float vectors (items, range, start, data, bits + align) ...
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 |"
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 |"
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 |"
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 |"
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 |"
    // ... and six empty int vectors (items, data, bits + align)
    "00 00 00 00 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 00 00 00 00 |"
    "00 00 00 00 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 00 00 00 00 |"
    "00 00 00 3F | 00 00 00 3F | 00 00 00 00 | 00 00 00 3F | 00 00 00 3F | 00 00 00 00 |" // m_LocalAABB
    "00 00 00 00";                                                          // m_MeshUsageFlags

// Byte positions in kTriangleMesh. The submesh follows a 4-byte empty name and a 4-byte count; it
// takes 48 bytes, and the compression level with its padding 4 more, which puts the index size at
// 60. Six index bytes padded to eight put the skin size at 72, and after the bind pose count and
// the channel mask comes the vertex count at 84. A longer name, another submesh or more indices
// shifts whatever follows.
const size_t kSubMeshOffset = 8, kIndexSizeOffset = 60, kSkinSizeOffset = 72, kVertexCountOffset = 84;

// Copies the four bytes because an offset into a byte vector need not be aligned for a UInt32.
// There is no bounds check: offset + 4 must not exceed the size.
UInt32 WordAt(const std::vector<UInt8>& bytes, size_t offset)
{
    UInt32 value = 0;
    memcpy(&value, bytes.data() + offset, 4);
    return value;
}
// Overwrites four bytes in place. The length stays the same, so later fields keep their offsets.
void SetWordAt(std::vector<UInt8>& bytes, size_t offset, UInt32 value) { memcpy(bytes.data() + offset, &value, 4); }

// Builds in memory the mesh that kTriangleMesh spells out in bytes; the two must be changed
// together. A failed ASSERT leaves only this helper, and the calling test goes on.
void MakeTriangle(Mesh& mesh)
{
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.SetVertices(positions, 3);
    const UInt16 triangle[] = {0, 1, 2};
    ASSERT_TRUE(mesh.SetTriangles(triangle, 3, 0, kSetTrianglesUInt16Source));
}
}

TEST_F(MeshTest, OneTriangleMeshIsWrittenAndReadByteForByte)
{
    const std::vector<UInt8> expected = Hex(kTriangleMesh);
    // Checks the handwritten text first, so that a lost or doubled byte in it is not mistaken for
    // a fault in the writer.
    ASSERT_EQ(expected.size(), 392u);
    Mesh& written = NewMesh();
    MakeTriangle(written);
    // The whole stream is compared, padding and empty fields included, so any change to the stored
    // layout shows up here.
    EXPECT_EQ(WriteObjectBytes(written), expected);

    Mesh& read = NewMesh();
    ReportCapture reports;
    // The reader returns how many bytes it used. Equality with the size shows that it ended
    // exactly at the last field and did not drift on the way.
    EXPECT_EQ(ReadObjectBytes(read, expected), expected.size());
    EXPECT_EQ(reports.GetText(), "");
    EXPECT_EQ(read.GetVertexCount(), 3u);
    EXPECT_EQ(read.GetIndexCount(), 3u);
    EXPECT_EQ(read.GetSubMesh(0).triangleCount, 1u);
    EXPECT_EQ(read.GetBounds(), AABB(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0)));
    // Loaded vertices count as changed, just like those of a new mesh.
    EXPECT_TRUE(read.GetVerticesDirty());
    // Writing the loaded mesh again closes the circle and would reveal a field that is read but
    // not kept.
    EXPECT_EQ(WriteObjectBytes(read), expected);
}

TEST_F(MeshTest, SubmeshesShareOneIndexBufferInTheStream)
{
    Mesh& mesh = NewMesh();
    std::vector<Vector3f> positions(10, Vector3f(1, 2, 3));
    mesh.SetVertices(positions.data(), positions.size());
    mesh.SetSubMeshCount(2);
    // Every index is 4, which is valid with ten vertices. The values do not matter, because the
    // test looks only at offsets and sizes.
    std::vector<SInt32> indices(200, 4);
    // 100 and 200 are no multiples of 3: strips.
    ASSERT_TRUE(mesh.SetTriangles(indices.data(), 100, 0, kSetTrianglesStrip));
    ASSERT_TRUE(mesh.SetTriangles(indices.data(), 200, 1, kSetTrianglesStrip));
    const std::vector<UInt8> bytes = WriteObjectBytes(mesh);
    EXPECT_EQ(WordAt(bytes, 4), 2u);
    EXPECT_EQ(WordAt(bytes, kSubMeshOffset), 0u);
    // The second submesh record starts 48 bytes after the first. Its firstByte is 200 because the
    // 100 indices before it take two bytes each.
    EXPECT_EQ(WordAt(bytes, kSubMeshOffset + 48), 200u);
    // Two 48-byte submeshes and the 4-byte compression level put the index size at 8 + 96 + 4 =
    // 108. There is one buffer of 200 + 400 = 600 bytes; 600 is divisible by 4, so the skin count
    // follows without padding.
    const size_t indexSize = kSubMeshOffset + 96 + 4;
    EXPECT_EQ(WordAt(bytes, indexSize), 600u);
    EXPECT_EQ(WordAt(bytes, indexSize + 4 + 600), 0u) << "no skin";
}

TEST_F(MeshTest, BindPosesAreWrittenRowByRow)
{
    Mesh& mesh = NewMesh();
    Matrix4x4f pose;
    // Each element holds its own position in memory, so the order of the written values shows
    // directly how the matrix was walked.
    for (int i = 0; i < 16; i++)
        pose.GetPtr()[i] = (float)i;
    mesh.SetBindPoses(&pose, 1);
    // Only two weights and two bone indices are set. The others are expected as zeros in the
    // stream, so a BoneInfluence has to start out zeroed.
    BoneInfluence influence;
    influence.weight[0] = influence.weight[1] = 0.5f;
    influence.boneIndex[0] = 3;
    influence.boneIndex[1] = 7;
    const Vector3f position(0, 0, 0);
    // Bone weights must match the vertex count, so one influence needs one vertex.
    mesh.SetVertices(&position, 1);
    ASSERT_TRUE(mesh.SetBoneWeights(&influence, 1));

    const std::vector<UInt8> bytes = WriteObjectBytes(mesh);
    // name 4, one submesh 52, compression 4, empty index buffer 4, then the skin.
    const size_t skin = 64;
    // The 36 bytes are the count and one influence of 32: four float weights, then four 32-bit
    // bone indices.
    EXPECT_EQ(std::vector<UInt8>(bytes.begin() + skin, bytes.begin() + skin + 36),
              Hex("01 00 00 00 | 00 00 00 3F 00 00 00 3F 00 00 00 00 00 00 00 00 | 03 00 00 00 07 00 00 00 00 00 00 00 00 00 00 00"));
    const size_t poses = skin + 36;
    EXPECT_EQ(WordAt(bytes, poses), 1u);
    // Memory holds the matrix column by column and the stream holds it row by row. Written value i
    // comes from element (i % 4) * 4 + i / 4: for i = 1 that is element 4, for i = 6 it is 2 * 4 +
    // 1 = 9.
    const float expected[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int i = 0; i < 16; i++)
    {
        float value;
        memcpy(&value, bytes.data() + poses + 4 + 4 * i, 4);
        EXPECT_EQ(value, expected[i]) << i;
    }
}

TEST_F(MeshTest, CompressedMeshStoresEmptyGeometryFieldsAndReadsBack)
{
    Mesh& mesh = NewMesh();
    const Vector3f positions[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 1}};
    mesh.SetVertices(positions, 4);
    const Vector2f uv[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    mesh.SetUV(0, uv, 4);
    const SInt32 triangles[] = {0, 1, 2, 2, 1, 3};
    ASSERT_TRUE(mesh.SetTriangles(triangles, 6, 0, 0));
    Matrix4x4f pose;
    pose.SetIdentity();
    mesh.SetBindPoses(&pose, 1);
    // Any level above 0 moves the geometry into m_CompressedMesh when the mesh is written. The
    // plain index and vertex fields stay in the stream but are empty, so the field order is the
    // same for both forms.
    mesh.SetMeshCompression(2);
    const std::vector<UInt8> bytes = WriteObjectBytes(mesh);

    EXPECT_EQ(bytes[kIndexSizeOffset - 4], 2u) << "m_MeshCompression";
    EXPECT_EQ(WordAt(bytes, kIndexSizeOffset), 0u) << "empty m_IndexBuffer";
    EXPECT_EQ(WordAt(bytes, kIndexSizeOffset + 4), 0u) << "empty m_Skin";
    // Bind poses are not part of the compressed data and are stored in full. This is why the next
    // offset has to step over a 64-byte matrix.
    EXPECT_EQ(WordAt(bytes, kIndexSizeOffset + 8), 1u) << "the real bind poses";
    // From the index size on: three 4-byte counts for indices, skin and bind poses, then one
    // matrix of 64 bytes, so the vertex data starts at 136.
    const size_t vertexData = kIndexSizeOffset + 12 + 64;
    EXPECT_EQ(WordAt(bytes, vertexData), 0u);
    EXPECT_EQ(WordAt(bytes, vertexData + 4), 0u);
    // The stream mask is not zero although the channel mask and the vertex count are. A reader
    // must not conclude from this mask alone that there are vertices.
    EXPECT_EQ(WordAt(bytes, vertexData + 8), 63u) << "a new vertex data's default layout";
    EXPECT_EQ(WordAt(bytes, vertexData + 72), 0u) << "no vertex bytes";
    // The stream headers end at 72 and the data size takes four bytes, so the compressed mesh
    // begins at 76. Its first vector counts floats, not vertices: 4 * 3 = 12.
    EXPECT_EQ(WordAt(bytes, vertexData + 76), 12u) << "m_Vertices items";

    Mesh& read = NewMesh();
    ReportCapture reports;
    EXPECT_EQ(ReadObjectBytes(read, bytes), bytes.size());
    EXPECT_EQ(reports.GetText(), "");
    ASSERT_EQ(read.GetVertexCount(), 4u);
    // The channels are rebuilt from what the compressed mesh holds, since the stored channel mask
    // was 0.
    EXPECT_EQ(read.GetAvailableChannels(), (UInt32)(kVertexChannelMaskVertex | kVertexChannelMaskTexCoord0));
    std::vector<Vector3f> p(4);
    read.GetVertices(p.data());
    // Positions are stored as a limited number of bits spread over their range, so they come back
    // close to the originals but not always equal. Indices are whole numbers and have to match
    // exactly.
    for (int i = 0; i < 4; i++)
    {
        EXPECT_NEAR(p[i].x, positions[i].x, 1e-5f);
        EXPECT_NEAR(p[i].y, positions[i].y, 1e-5f);
        EXPECT_NEAR(p[i].z, positions[i].z, 1e-5f);
    }
    MeshTriangles back;
    read.GetTriangles(back, 0);
    EXPECT_EQ(back, (MeshTriangles{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(read.GetBindPoses().size(), 1u);
    EXPECT_EQ(read.GetMeshCompression(), 2u);
}

TEST_F(MeshTest, LevelsAboveThreeAreWrittenAsThree)
{
    Mesh& mesh = NewMesh();
    MakeTriangle(mesh);
    // Level 7 is accepted by the setter and limited to 3 in the stream. Reading back three
    // vertices shows that the written level and the packed data agree.
    mesh.SetMeshCompression(7);
    const std::vector<UInt8> bytes = WriteObjectBytes(mesh);
    EXPECT_EQ(bytes[kIndexSizeOffset - 4], 3u);
    Mesh& read = NewMesh();
    ReadObjectBytes(read, bytes);
    EXPECT_EQ(read.GetVertexCount(), 3u);
}

TEST_F(MeshTest, DamagedMeshBytesAreReportedAndLeaveTheMeshEmpty)
{
    ExpectReport expected0("The mesh \"\" is corrupted and was left empty: submesh");
    ExpectReport expected1("The mesh \"\" is corrupted and was left empty: an index is not below the vertex count");
    ExpectReport expected2("The mesh \"\" is corrupted and was left empty: the index buffer has an odd byte count");
    // Each entry overwrites one 32-bit word of the good mesh. The field called what only labels a
    // failed check, while reason is the part of the report that tells which rule caught the
    // damage.
    struct Damage
    {
        const char* what;
        size_t offset;
        UInt32 value;
        const char* reason;
    } cases[] = {
        {"submesh past the index buffer", kSubMeshOffset + 4, 4, "lies outside the 6-byte index buffer"},
        {"odd first byte", kSubMeshOffset, 1, "lies outside"},
        {"index past the vertices", kVertexCountOffset, 2, "an index is not below the vertex count 2"},
        {"odd index bytes", kIndexSizeOffset, 5, "odd byte count"},
        {"vertex range past the vertices", kSubMeshOffset + 16, 1, "submesh 0 (first vertex 1, 3 vertices) lies outside the 3 vertices"},
        {"index below the vertex range", kSubMeshOffset + 20, 2, "submesh 0 has index 2 outside its vertex range (first vertex 0, 2 vertices)"},
    };
    // Four indices need 8 of 6 bytes, and a first byte of 1 ends at 7. An index size of 5 pads to
    // 8 just as 6 does, so later fields keep their place and only the odd count is wrong. First
    // vertex 1 with 3 vertices ends at 4, past 3. A vertex range cut to 2 leaves out index 2.
    for (const Damage& d : cases)
    {
        // Every case starts from a new copy of the good bytes, so damage does not add up from one
        // case to the next.
        std::vector<UInt8> bytes = Hex(kTriangleMesh);
        SetWordAt(bytes, d.offset, d.value);
        Mesh& read = NewMesh();
        ReportCapture reports;
        ReadObjectBytes(read, bytes);
        EXPECT_NE(reports.GetText().find("The mesh \"\" is corrupted and was left empty"), std::string::npos) << d.what;
        EXPECT_NE(reports.GetText().find(d.reason), std::string::npos) << d.what << ": " << reports.GetText();
        // A refused mesh ends in the state of a new one, with no vertices, no indices and one
        // empty submesh, so its users need no special case for it.
        EXPECT_EQ(read.GetVertexCount(), 0u) << d.what;
        EXPECT_EQ(read.GetIndexCount(), 0u) << d.what;
        EXPECT_EQ(read.GetSubMeshCount(), 1u) << d.what;
    }
}

// The vertex data of an 827-byte mesh claimed about 1.46 billion vertices and no channel; the
// vertex buffer then walked every one of them. The count is refused as the mesh loads.
TEST_F(MeshTest, AVertexCountNoStoredBytesBackIsRefusedAtOnce)
{
    // Two reports are expected: the vertex data rejects its count first, then the mesh says that
    // it was left empty.
    ExpectReport expected0("Vertex data is corrupted: 1460000000 vertices, but no stream stores a channel");
    ExpectReport expected1("The mesh \"\" is corrupted and was left empty:");
    std::vector<UInt8> bytes = Hex(kTriangleMesh);
    // Both masks have to be cleared. A channel in use would tie the count to the stored 36 bytes;
    // with none, no size per vertex exists to compare, and the count needs a rule of its own.
    SetWordAt(bytes, kVertexCountOffset - 4, 0);   // m_CurrentChannels
    SetWordAt(bytes, kVertexCountOffset, 1460000000);
    SetWordAt(bytes, kVertexCountOffset + 4, 0);   // m_Streams[0].channelMask
    Mesh& read = NewMesh();
    ReportCapture reports;
    ReadObjectBytes(read, bytes);
    EXPECT_NE(reports.GetText().find("1460000000 vertices, but no stream stores a channel"), std::string::npos) << reports.GetText();
    EXPECT_EQ(read.GetVertexCount(), 0u);
    EXPECT_EQ(read.GetIndexCount(), 0u);
}

TEST_F(MeshTest, SkinOfAnotherLengthThanTheVerticesIsRefused)
{
    ExpectReport expected("The mesh \"\" is corrupted and was left empty:");
    std::vector<UInt8> bytes = Hex(kTriangleMesh);
    // One influence of 32 bytes: a first weight of 1.0 (00 00 80 3F), three zero weights and four
    // zero bone indices.
    const std::vector<UInt8> entry = Hex("00 00 80 3F 00 00 00 00 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    SetWordAt(bytes, kSkinSizeOffset, 1);
    // The entry goes in right behind its count, which was raised to 1 just before. The stream
    // stays well formed, with later fields 32 bytes further on, so the length rule alone can
    // refuse it.
    bytes.insert(bytes.begin() + kSkinSizeOffset + 4, entry.begin(), entry.end());
    Mesh& read = NewMesh();
    ReportCapture reports;
    ReadObjectBytes(read, bytes);
    EXPECT_NE(reports.GetText().find("1 bone weights for 3 vertices"), std::string::npos) << reports.GetText();
    EXPECT_EQ(read.GetVertexCount(), 0u);
}

TEST_F(MeshTest, StoredSubmeshCountOfZeroBecomesOneEmptySubmesh)
{
    std::vector<UInt8> bytes = Hex(kTriangleMesh);
    SetWordAt(bytes, 4, 0);
    // The 48-byte record goes together with its count, or the reader would take its bytes for the
    // compression level and what follows.
    bytes.erase(bytes.begin() + kSubMeshOffset, bytes.begin() + kSubMeshOffset + 48);
    Mesh& read = NewMesh();
    ReportCapture reports;
    ReadObjectBytes(read, bytes);
    // This is a valid file and not damage: nothing is reported and the vertices are kept. The mesh
    // supplies the one empty submesh itself, so code that uses submesh 0 after a load finds it.
    EXPECT_EQ(reports.GetText(), "");
    ASSERT_EQ(read.GetSubMeshCount(), 1u);
    EXPECT_EQ(read.GetSubMesh(0).indexCount, 0u);
    EXPECT_EQ(read.GetVertexCount(), 3u);
}

TEST_F(MeshTest, TypeTreeIsVersion6WithTheFieldsInOrder)
{
    Mesh& mesh = NewMesh();
    const TypeTree tree = ObjectTypeTree(mesh);
    EXPECT_EQ(tree.m_Type, "Mesh");
    // The version and the field list describe the same layout as the bytes in kTriangleMesh. A
    // field that is added, renamed or moved has to be changed in both places.
    EXPECT_EQ(tree.m_Version, 6);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name + ":" + child.m_Type);
    EXPECT_EQ(names, (std::vector<std::string>{"m_Name:string", "m_SubMeshes:vector", "m_MeshCompression:UInt8", "m_IndexBuffer:vector",
                                                "m_Skin:vector", "m_BindPose:vector", "m_VertexData:VertexData",
                                                "m_CompressedMesh:CompressedMesh", "m_LocalAABB:AABB", "m_MeshUsageFlags:int"}));
    // Bit 0 of the meta flag must be set on every top-level field; other bits are not looked at.
    for (const TypeTree& child : tree.m_Children)
        EXPECT_EQ(child.m_MetaFlag & 1u, 1u) << child.m_Name;
}

namespace
{
// What every reader of a mesh relies on after a read, whatever the bytes were.
void ExpectConsistent(const Mesh& mesh, const std::string& what)
{
    // A failed ASSERT returns from this function only, so the caller goes on with its next damaged
    // copy. The text in what identifies the copy.
    ASSERT_GE(mesh.GetSubMeshCount(), 1u) << what;
    const size_t bytes = mesh.GetIndexBuffer().size();
    // The sum is formed in 64 bits because damaged values can be huge. In 32 bits an index count
    // of 0x80000000 times 2 would wrap to 0 and pass.
    for (UInt32 i = 0; i < mesh.GetSubMeshCount(); i++)
        ASSERT_LE((UInt64)mesh.GetSubMesh(i).firstByte + 2 * (UInt64)mesh.GetSubMesh(i).indexCount, bytes) << what;
    ASSERT_TRUE(mesh.CheckIndexRange(mesh.GetVertexCount())) << what;
    // A mesh has either no skin at all or one entry per vertex; a partial skin would be read past
    // its end.
    ASSERT_TRUE(mesh.GetSkin().empty() || mesh.GetSkin().size() == mesh.GetVertexCount()) << what;
    const VertexData& data = mesh.GetVertexData();
    // Finds the end of the last vertex's value in each channel: offset + stride * (count - 1) +
    // size. For the triangle's positions that is 0 + 12 * 2 + 12 = 36, exactly the data size.
    // Empty meshes are skipped because count - 1 would wrap.
    for (int c = 0; c < kVertexChannelCount; c++)
        if (data.HasChannel(c) && mesh.GetVertexCount() != 0)
            ASSERT_LE((UInt64)data.GetChannelOffset(c) + (UInt64)data.GetChannelStride(c) * (mesh.GetVertexCount() - 1) + GetVertexChannelSize(c),
                      data.GetDataSize())
                << what;
}
}

TEST_F(MeshTest, CutAndScrambledBytesNeverLeaveAnInconsistentMesh)
{
    // Every cut or scrambled copy is refused by the file reader, the vertex data or the mesh.
    ExpectReport expected("corrupted");
    Mesh& source = NewMesh();
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    source.SetVertices(positions, 4);
    const Vector2f uv[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    source.SetUV(0, uv, 4);
    std::vector<BoneInfluence> skin(4);
    skin[1].weight[0] = 0.25f, skin[1].weight[1] = 0.75f, skin[1].boneIndex[1] = 2;
    ASSERT_TRUE(source.SetBoneWeights(skin.data(), 4));
    const SInt32 triangles[] = {0, 1, 2, 2, 1, 3};
    ASSERT_TRUE(source.SetTriangles(triangles, 6, 0, 0));
    // The first fixture stores its geometry plainly; the second is written with compression on and
    // keeps it in packed vectors. Together they take the damaged bytes through both ways of
    // loading.
    std::vector<std::vector<UInt8>> fixtures = {Hex(kTriangleMesh)};
    source.SetMeshCompression(1);
    fixtures.push_back(WriteObjectBytes(source));

    // The fixed seed gives the same sequence on every run, so a round number in a failure message
    // is enough to reproduce it.
    std::mt19937 random(44);
    ReportCapture reports;
    for (size_t f = 0; f < fixtures.size(); f++)
    {
        const std::vector<UInt8>& good = fixtures[f];
        // Cuts begin at length 0, an empty stream, and grow by 3, so they also fall inside 4-byte
        // words. The 392-byte fixture gives 131 cuts.
        for (size_t cut = 0; cut < good.size(); cut += 3)
        {
            Mesh& read = NewMesh();
            ReadObjectBytes(read, std::vector<UInt8>(good.begin(), good.begin() + (ptrdiff_t)cut));
            ExpectConsistent(read, "fixture " + std::to_string(f) + " cut at " + std::to_string(cut));
            // Each mesh is destroyed at once, so hundreds of them do not pile up until the end of
            // the test.
            m_Objects.Destroy(&read);
        }
        // Each round flips three random bits in a new copy and keeps the length. Two flips can hit
        // the same bit and cancel out.
        for (int round = 0; round < 300; round++)
        {
            std::vector<UInt8> bytes = good;
            for (int flips = 0; flips < 3; flips++)
                bytes[random() % bytes.size()] ^= (UInt8)(1u << (random() % 8));
            Mesh& read = NewMesh();
            ReadObjectBytes(read, bytes);
            ExpectConsistent(read, "fixture " + std::to_string(f) + " round " + std::to_string(round));
            MeshTriangles all;
            // The accessors run after the checks because they walk the indices and positions for
            // real, and so would stumble over a bad range that the checks had missed.
            read.GetAllTriangles(all);
            read.RecalculateBounds();
            m_Objects.Destroy(&read);
        }
    }
    // Only the whole run is required to report something. A single round is not checked for it,
    // since a flipped bit in a coordinate may just give another valid number.
    EXPECT_NE(reports.GetText(), "");
}
