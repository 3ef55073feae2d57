// Dynamic and static batching on the recording GL: strips stitched, vertices in world space, and
// meshes beyond the room announced.
#include <cstring>
#include <memory>

#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace {
typedef std::vector<GLCall> Calls;

// Binds each source channel whose bit is set to the target at the same index in the table.
// kPosNormalTangent has bits 0, 1 and 5, which gives targets 1, 3 and 7.
ChannelAssigns NaturalAssigns(uint32_t sources) {
  const int targets[kVertexChannelCount] = {1, 3, 2, 5, 6, 7};
  ChannelAssigns a;
  for (int i = 0; i < kVertexChannelCount; ++i)
    if (sources & (1u << i))
      a.Bind(i, targets[i]);
  return a;
}

const uint32_t kPos = kVertexChannelMaskVertex;
const uint32_t kPosNormalTangent = kVertexChannelMaskVertex |
                                   kVertexChannelMaskNormal |
                                   kVertexChannelMaskTangent;

// A mesh of n vertices in separate channel arrays, position i = (i, 2i, 3i).
struct MeshArrays {
  // Normals are (1, 0, 0) and tangents (0, 1, 0, -1) for every vertex; what the loop does not
  // write stays zero from the vector constructors.
  std::vector<float> positions, normals, tangents;
  explicit MeshArrays(int n) : positions(n * 3), normals(n * 3), tangents(n * 4) {
    for (int i = 0; i < n; ++i) {
      positions[i * 3 + 0] = (float)i;
      positions[i * 3 + 1] = (float)(2 * i);
      positions[i * 3 + 2] = (float)(3 * i);
      normals[i * 3 + 0] = 1.0f;
      tangents[i * 4 + 1] = 1.0f;
      tangents[i * 4 + 3] = -1.0f;
    }
  }
  // Hands out pointers into the vectors, not copies, so the mesh must outlive each use of the
  // result. The stride is left alone because the arrays are tightly packed.
  VertexBufferData Layout() {
    VertexBufferData data;
    data.vertexCount = (int)positions.size() / 3;
    data.channelData[kVertexChannelVertex] = positions.data();
    data.channelData[kVertexChannelNormal] = normals.data();
    data.channelData[kVertexChannelTangent] = tangents.data();
    return data;
  }
};

Matrix4x4f Identity() {
  Matrix4x4f m;
  m.SetIdentity();
  return m;
}

class BatchingOnFakeGL : public GfxDeviceOnFakeGL {
protected:
  void SetUp() override {
    GfxDeviceOnFakeGL::SetUp();
    SetGfxDevice(device.get());
  }
  void TearDown() override {
    // Static batching is cleaned up while the device is still installed.
    StaticBatching::Cleanup();
    SetGfxDevice(nullptr);
    GfxDeviceOnFakeGL::TearDown();
  }
  // Argument 3 of glVertexPointer is the address of the vertex data. The result points at the
  // batch's own memory, and is null when no vertex pointer was set.
  const float *DrawnVertices() const {
    const Calls pointers = gl.Named("glVertexPointer");
    if (pointers.empty())
      return nullptr;
    return reinterpret_cast<const float *>((uintptr_t)pointers.back().args[3]);
  }
};

// ---- Dynamic batches ----

TEST_F(BatchingOnFakeGL, StripsAreStitchedAndOffsetByTheVerticesBefore) {
  MeshArrays a(4), b(6);
  const uint16_t stripA[] = {0, 1, 2, 3};
  const uint16_t stripB[] = {9, 2, 3, 4, 5}; // first index byte 2 skips the 9
  // The room announced is an upper bound: 12 indices are reserved and 10 are used.
  DynamicBatching::BeginBatch(NaturalAssigns(kPos), kPos, 10, 4 + 2 + 5 + 1,
                              true);
  DynamicBatching::AppendMesh(Identity(), a.Layout(), 0, 4, stripA, 0, 4);
  // Vertices 2 to 5 of the second mesh become batch vertices 4 to 7.
  DynamicBatching::AppendMesh(Identity(), b.Layout(), 2, 4, stripB, 2, 4);
  DynamicBatching::EndBatch(2, 6);
  EXPECT_EQ(gl.Named("glDrawElements"),
            (Calls{Call("glDrawElements", {GL_TRIANGLE_STRIP, 10,
                                           GL_UNSIGNED_SHORT})}));
  // Four vertices lie before the second mesh and its first vertex is 2, so index 5 becomes 5 - 2 +
  // 4 = 7. The pair 3, 4 between the strips repeats the last and the next index, giving triangles
  // without area that join them.
  EXPECT_EQ(gl.lastIndices,
            (std::vector<GLushort>{0, 1, 2, 3, 3, 4, 4, 5, 6, 7}));
  const float *v = DrawnVertices();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(gl.Named("glVertexPointer")[0].args[2], 12);
  EXPECT_EQ(v[4 * 3 + 0], 2.0f); // batch vertex 4 is mesh b's vertex 2
  // Batch vertex 7 is the mesh's vertex 5, at (5, 10, 15).
  EXPECT_EQ(v[7 * 3 + 2], 15.0f);
  const GfxDeviceStats &stats = device->GetFrameStats();
  EXPECT_EQ(stats.batches, 1);
  EXPECT_EQ(stats.batchedCalls, 2);
  // A strip of 10 indices counts as 10 - 2 = 8 triangles, the empty joining ones included,
  // whatever number EndBatch was given.
  EXPECT_EQ(stats.batchedTriangles, 8);
  EXPECT_EQ(stats.batchedVertices, 8);
}

TEST_F(BatchingOnFakeGL, OddStripsRepeatTheirLastIndex) {
  MeshArrays a(3), b(3);
  const uint16_t strip[] = {0, 1, 2};
  // Exactly the 10 indices needed: 3 plus a repeat, 2 to join, then 3 plus a repeat.
  DynamicBatching::BeginBatch(NaturalAssigns(kPos), kPos, 6, 4 + 2 + 4, true);
  DynamicBatching::AppendMesh(Identity(), a.Layout(), 0, 3, strip, 0, 3);
  DynamicBatching::AppendMesh(Identity(), b.Layout(), 0, 3, strip, 0, 3);
  DynamicBatching::EndBatch(2, 4);
  // Triangles in a strip alternate in winding. Repeating the last index of an odd strip puts the
  // next mesh at an even position (here 6), so its triangles keep the direction they face.
  EXPECT_EQ(gl.lastIndices,
            (std::vector<GLushort>{0, 1, 2, 2, 2, 3, 3, 4, 5, 5}));
}

TEST_F(BatchingOnFakeGL, VerticesAreTransformedToWorldSpace) {
  MeshArrays a(2);
  const uint16_t list[] = {0, 1, 1};
  Matrix4x4f m = Identity();
  // Scale x by 2, y by 3, then translate (10, 20, 30).
  m.m_Data[0] = 2.0f;
  m.m_Data[5] = 3.0f;
  m.m_Data[12] = 10.0f;
  m.m_Data[13] = 20.0f;
  m.m_Data[14] = 30.0f;
  // Room for two vertices and three indices is an exact fit and must be accepted.
  DynamicBatching::BeginBatch(NaturalAssigns(kPosNormalTangent),
                              kPosNormalTangent, 2, 3, false);
  DynamicBatching::AppendMesh(m, a.Layout(), 0, 2, list, 0, 3);
  DynamicBatching::EndBatch(4, 1);
  EXPECT_EQ(gl.lastIndices, (std::vector<GLushort>{0, 1, 1}));
  // Vertex 1 starts at (1, 2, 3), so its position becomes 1 * 2 + 10 = 12, 2 * 3 + 20 = 26 and 3 +
  // 30 = 33. The normal and the tangent take the scale but not the translation.
  const float *v = DrawnVertices();
  ASSERT_NE(v, nullptr);
  // Record of vertex 1: position, normal, tangent (10 floats).
  const float expected[] = {12.0f, 26.0f, 33.0f, // full matrix
                            2.0f,  0.0f,  0.0f,  // 3x3 part, not normalised
                            0.0f,  3.0f,  0.0f,  -1.0f}; // w copied
  // Records are 10 floats long, so the second one begins at float 10.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(v[10 + i], expected[i]) << i;
  // Drawn with the identity world matrix; kind 4 normalises.
  EXPECT_EQ(std::memcmp(device->GetWorldMatrix().GetPtr(), Identity().GetPtr(),
                        sizeof(float) * 16),
            0);
  // The scaled normals were left unnormalised, so GL has to be told to normalise them.
  bool normalize = false;
  for (const GLCall &c : gl.Named("glEnable"))
    normalize = normalize || c.args[0] == GL_NORMALIZE;
  EXPECT_TRUE(normalize);
}

// Positions and normals alone (the usual lit mesh) from one interleaved array
// with room between records, starting past the array's first vertex: each
// record is read at its stride and turned like the general case.
TEST_F(BatchingOnFakeGL, InterleavedPositionsAndNormalsAreReadAtTheirStride) {
  const uint32_t channels = kVertexChannelMaskVertex | kVertexChannelMaskNormal;
  // Records of 8 floats: position, normal, two unused.
  std::vector<float> records;
  // The two 99s are filler; a reader that ignored the stride would carry them into the results.
  for (int i = 0; i < 4; ++i)
    records.insert(records.end(), {(float)i, (float)(2 * i), (float)(3 * i),
                                   0.0f, 1.0f, 0.0f, 99.0f, 99.0f});
  VertexBufferData data;
  data.vertexCount = 4;
  // In bytes: 8 floats of 4 bytes. Each channel pointer below marks where its first record starts,
  // the normal 3 floats after the position.
  data.stride = 32;
  data.channelData[kVertexChannelVertex] = records.data();
  data.channelData[kVertexChannelNormal] = records.data() + 3;
  Matrix4x4f m = Identity();
  m.m_Data[5] = 3.0f;   // y by 3
  m.m_Data[12] = 10.0f; // then x by 10
  const uint16_t list[] = {2, 3, 3};
  DynamicBatching::BeginBatch(NaturalAssigns(channels), channels, 2, 3, false);
  // Starting at vertex 2 shifts the indices 2, 3, 3 to 0, 1, 1, as the batch holds only the two
  // vertices used.
  DynamicBatching::AppendMesh(m, data, 2, 2, list, 0, 3);
  DynamicBatching::EndBatch(4, 1);
  EXPECT_EQ(gl.lastIndices, (std::vector<GLushort>{0, 1, 1}));
  const float *v = DrawnVertices();
  ASSERT_NE(v, nullptr);
  // Vertex 2 is (2, 4, 6), which turns into 2 + 10 = 12, 4 * 3 = 12 and 6; its normal (0, 1, 0)
  // becomes (0, 3, 0).
  const float expected[] = {12.0f, 12.0f, 6.0f, 0.0f, 3.0f, 0.0f,
                            13.0f, 18.0f, 9.0f, 0.0f, 3.0f, 0.0f};
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(v[i], expected[i]) << i;
}

TEST_F(BatchingOnFakeGL, AMeshBeyondTheAnnouncedRoomIsLeftOut) {
  MeshArrays a(4);
  const uint16_t strip[] = {0, 1, 2, 3};
  struct Case {
    uint32_t maxVertices, maxIndices;
    std::vector<GLushort> drawn;
  };
  // The second strip needs 2 stitching indices on top of its own 4.
  const Case cases[] = {{8, 9, {0, 1, 2, 3}},
                        {7, 10, {0, 1, 2, 3}},
                        {8, 10, {0, 1, 2, 3, 3, 4, 4, 5, 6, 7}}};
  for (const Case &c : cases) {
    gl.Clear();
    std::unique_ptr<ExpectReport> expected;
    // A result of 4 indices means the second strip was refused, which has to be reported once. The
    // expectation lives until the end of its case, past both appends.
    if (c.drawn.size() == 4)
      expected = std::make_unique<ExpectReport>(
          "does not fit in its dynamic batch", 1);
    DynamicBatching::BeginBatch(NaturalAssigns(kPos), kPos, c.maxVertices,
                                c.maxIndices, true);
    DynamicBatching::AppendMesh(Identity(), a.Layout(), 0, 4, strip, 0, 4);
    DynamicBatching::AppendMesh(Identity(), a.Layout(), 0, 4, strip, 0, 4);
    // The batch is still ended and drawn after a refusal, with the mesh that did fit.
    DynamicBatching::EndBatch(2, 2);
    EXPECT_EQ(gl.lastIndices, c.drawn) << c.maxVertices << " " << c.maxIndices;
  }
}

TEST_F(BatchingOnFakeGL, ABatchWithoutAChunkAppendsAndDrawsNothing) {
  MeshArrays a(4);
  const uint16_t list[] = {0, 1, 2};
  // No chunk can hold this many vertices. The calls that follow must cope with the missing chunk
  // and leave the statistics untouched too.
  DynamicBatching::BeginBatch(NaturalAssigns(kPos), kPos, 0xFFFFFFFFu, 3,
                              false);
  DynamicBatching::AppendMesh(Identity(), a.Layout(), 0, 4, list, 0, 3);
  DynamicBatching::EndBatch(2, 1);
  EXPECT_TRUE(gl.Named("glDrawElements").empty());
  EXPECT_EQ(device->GetFrameStats().batches, 0);
  EXPECT_EQ(device->GetFrameStats().calls, 0);
}

TEST_F(BatchingOnFakeGL, AFrameCountsImmediateDrawsAndBatchesApart) {
  // Zeroes the counters so that the numbers below belong to this frame alone.
  device->BeginFrameStats();
  device->ImmediateBegin(kImmediateQuads);
  // Eight vertices make two quads, drawn as a single call.
  for (int i = 0; i < 8; ++i)
    device->ImmediateVertex((float)i, 0, 0);
  device->ImmediateEnd();
  MeshArrays a(3);
  const uint16_t list[] = {0, 1, 2};
  DynamicBatching::BeginBatch(NaturalAssigns(kPos), kPos, 9, 9, false);
  for (int i = 0; i < 3; ++i)
    DynamicBatching::AppendMesh(Identity(), a.Layout(), 0, 3, list, 0, 3);
  DynamicBatching::EndBatch(2, 3);
  EXPECT_EQ(gl.lastIndices, (std::vector<GLushort>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  const GfxDeviceStats &stats = device->GetFrameStats();
  // One immediate draw and one batch make two calls; the three meshes joined in the batch show up
  // in batchedCalls instead.
  EXPECT_EQ(stats.calls, 2);
  EXPECT_EQ(stats.batches, 1);
  EXPECT_EQ(stats.batchedCalls, 3);
  EXPECT_EQ(stats.batchedVertices, 9);
}

// ---- Static batches ----

// Records the draw a static batch ends in.
class RecordingVBO : public VBO {
public:
  // A copy, so it can be compared after the batch has moved on to other work.
  std::vector<uint16_t> indices;
  bool strip = false;
  uint32_t triangles = 0, firstVertex = 0, rangeEnd = 0, vertexCount = 0,
           lacking = 0;
  int draws = 0;

  // Static batches end in DrawCustomIndexed, so the other overrides do nothing or give neutral
  // answers.
  void UpdateVertexData(const VertexBufferData &) override {}
  void UpdateIndexData(const uint16_t *, int, uint32_t) override {}
  void DrawVBO(const ChannelAssigns &, uint32_t, uint32_t, bool, uint32_t,
               uint32_t, uint32_t, uint32_t) override {}
  void DrawCustomIndexed(const ChannelAssigns &, const uint16_t *i,
                         uint32_t count, bool s, uint32_t t, uint32_t first,
                         uint32_t end, uint32_t vertices,
                         uint32_t off) override {
    indices.assign(i, i + count);
    strip = s;
    triangles = t;
    firstVertex = first;
    rangeEnd = end;
    vertexCount = vertices;
    lacking = off;
    ++draws;
  }
  bool MapVertexStreams(VertexBufferData &) override { return false; }
  void UnmapVertexStreams() override {}
  bool IsVertexBufferLost() const override { return false; }
  uint32_t GetVertexDataSize() const override { return 0; }
  void Unload() override {}
};

TEST_F(BatchingOnFakeGL, StaticStripsAreStitchedAndOddOnesRepeatTheLastIndex) {
  const uint16_t indices[] = {10, 11, 12, 13, 14, 20, 21, 22, 23, 24};
  RecordingVBO vbo;
  StaticBatching::BeginBatch(NaturalAssigns(kPos), true);
  StaticBatching::AppendSubmesh(10, 5, indices, 0, 5);
  // Appending only gathers indices; the draw waits for EndBatch.
  EXPECT_EQ(vbo.draws, 0);
  // Ten bytes are five 16-bit indices, so this submesh starts at the 20. Unlike a dynamic batch,
  // the indices are kept as they are, because the vertices already share one buffer.
  StaticBatching::AppendSubmesh(20, 5, indices, 10, 5);
  StaticBatching::EndBatch(vbo, Identity(), 2, 9, 0x20);
  // 5 + 1, then 2 + 5 + 1.
  EXPECT_EQ(vbo.indices, (std::vector<uint16_t>{10, 11, 12, 13, 14, 14, 14, 20,
                                                20, 21, 22, 23, 24, 24}));
  EXPECT_TRUE(vbo.strip);
  EXPECT_EQ(vbo.triangles, 9u);
  // The range runs from the lowest first vertex, 10, to the end of the last submesh, 20 + 5 = 25.
  // The vertex count adds up the parts, 5 + 5, and leaves out the gap between them.
  EXPECT_EQ(vbo.firstVertex, 10u);
  EXPECT_EQ(vbo.rangeEnd, 25u);
  EXPECT_EQ(vbo.vertexCount, 10u);
  EXPECT_EQ(vbo.lacking, 0x20u);
  EXPECT_EQ(device->GetFrameStats().batches, 1);
  EXPECT_EQ(device->GetFrameStats().batchedCalls, 2);
  // Counted from the 14 strip indices, 14 - 2 = 12, while the buffer was handed the 9 given to
  // EndBatch.
  EXPECT_EQ(device->GetFrameStats().batchedTriangles, 12);
}

TEST_F(BatchingOnFakeGL, StaticListsCountTrianglesFromTheirIndices) {
  std::vector<uint16_t> list(36);
  for (int i = 0; i < 36; ++i)
    list[i] = (uint16_t)i;
  RecordingVBO vbo;
  StaticBatching::BeginBatch(NaturalAssigns(kPos), false);
  StaticBatching::AppendSubmesh(0, 36, list.data(), 0, 36);
  StaticBatching::EndBatch(vbo, Identity(), 2, 12, 0);
  EXPECT_EQ(vbo.indices, list);
  // For a list it is 36 / 3 = 12, with nothing added between or after submeshes.
  EXPECT_EQ(device->GetFrameStats().batchedTriangles, 12);
  EXPECT_EQ(GetMaxStaticBatchIndices(), 12288u);
}

TEST_F(BatchingOnFakeGL, ASubmeshBeyondTheScratchBufferIsLeftOut) {
  // 12284 indices leave room for 4 more. The count is even, so no repeat of the last index takes
  // any of it.
  std::vector<uint16_t> big(12288 - 4), strip = {0, 1, 2, 3};
  RecordingVBO vbo;
  StaticBatching::BeginBatch(NaturalAssigns(kPos), true);
  StaticBatching::AppendSubmesh(0, 4, big.data(), 0, (uint32_t)big.size());
  {
    // 2 stitching indices + 4 would pass the end by 2.
    ExpectReport expected("does not fit in its static batch", 1);
    StaticBatching::AppendSubmesh(0, 4, strip.data(), 0, 4);
  }
  StaticBatching::EndBatch(vbo, Identity(), 2, 1, 0);
  EXPECT_EQ(vbo.indices.size(), big.size());
  // The refused submesh is not counted as a batched call.
  EXPECT_EQ(device->GetFrameStats().batchedCalls, 1);
}

} // namespace
