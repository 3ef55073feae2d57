// Static vertex buffers on the recording GL: sizes, render modes, client arrays and channels.
#include <cstring>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"

namespace {
// Recorded GL calls are compared as whole lists, so count, order and arguments all have to match.
// Tests clear the record after set-up, so that a list holds just the draw or upload in question.
typedef std::vector<GLCall> Calls;

// A mesh of n vertices in separate channel arrays.
struct MeshArrays {
  // Positions count upwards, so vertex k is (3k, 3k+1, 3k+2) and can be recognised after
  // interleaving. The other channels stay zero, and only their offsets and sizes matter.
  std::vector<float> positions, normals, uv0, uv1, tangents;
  explicit MeshArrays(int n)
      : positions(n * 3), normals(n * 3), uv0(n * 2), uv1(n * 2),
        tangents(n * 4) {
    for (int i = 0; i < n * 3; ++i)
      positions[i] = (float)i;
  }
  // The result points into this object's vectors, so the mesh must outlive every use of the
  // layout. Channels not in the mask keep the default of `VertexBufferData`.
  VertexBufferData Layout(uint32_t channels) {
    VertexBufferData data;
    data.vertexCount = (int)positions.size() / 3;
    // Ordered by channel index, since bit i of the mask selects entry i. Channel 2 has no array,
    // so asking for it still gives null.
    void *arrays[kVertexChannelCount] = {positions.data(), normals.data(),
                                         nullptr,          uv0.data(),
                                         uv1.data(),       tangents.data()};
    for (int i = 0; i < kVertexChannelCount; ++i)
      if (channels & (1u << i))
        data.channelData[i] = arrays[i];
    return data;
  }
};

// Binds each source channel in the mask to a fixed target. Sources 0, 1, 3 and 4 go to targets 1,
// 3, 5 and 6, which are the bits the client-array check further down expects.
ChannelAssigns NaturalAssigns(uint32_t sources) {
  const int targets[kVertexChannelCount] = {1, 3, 2, 5, 6, 7};
  ChannelAssigns a;
  for (int i = 0; i < kVertexChannelCount; ++i)
    if (sources & (1u << i))
      a.Bind(i, targets[i]);
  return a;
}

// One vertex with these channels takes 12 + 8 = 20 bytes, the stride behind most sizes in the
// tests below.
const uint32_t kPosUV = kVertexChannelMaskVertex | kVertexChannelMaskTexCoord0;

class VBOOnFakeGL : public GfxDeviceOnFakeGL {
protected:
  // Two triangles over vertices 0 to 3, 12 bytes in all. A mesh that is drawn with them needs at
  // least four vertices.
  std::vector<uint16_t> indices = {0, 1, 2, 2, 1, 3};

  // Builds a filled buffer through the device. The mode is set before the upload because it
  // decides whether the upload creates a GL buffer at all. The caller gives the buffer back with
  // `DeleteVBO`; the cast relies on this device creating `GLESVBO` objects.
  GLESVBO *Static(MeshArrays &mesh, uint32_t channels, int mode = 0) {
    VBO *buffer = device->CreateVBO();
    buffer->SetVertexStreamMode(mode);
    buffer->UpdateVertexData(mesh.Layout(channels));
    buffer->UpdateIndexData(indices.data(), (int)indices.size(), 0);
    return static_cast<GLESVBO *>(buffer);
  }
  // Counts calls by their first argument alone, which for the client-state calls is the array
  // being switched. Calls recorded without arguments are skipped before that argument is read.
  int Count(const std::string &name, double firstArg) const {
    int n = 0;
    for (const GLCall &c : gl.Named(name))
      if (!c.args.empty() && c.args[0] == firstArg)
        ++n;
    return n;
  }
};

// ---- Streaming buffer ----

TEST_F(VBOOnFakeGL,
       TheStreamingBufferStartsAt32768And8096BytesAndGrowsRoundedTo8) {
  DynamicGLESVBO &vbo = static_cast<DynamicGLESVBO &>(device->GetDynamicVBO());
  // Repeated requests return the same object, so capacity gained by one user is kept for the next.
  EXPECT_EQ(&vbo, &device->GetDynamicVBO());
  EXPECT_EQ(vbo.GetVertexCapacity(), 32768u);
  EXPECT_EQ(vbo.GetIndexCapacity(), 8096u);
  void *v = nullptr, *i = nullptr;
  // 1641 vertices of 20 bytes ask 32820 bytes and get 32824.
  ASSERT_TRUE(vbo.GetChunk(kPosUV, 1641, 5000, kDrawIndexedTriangles, &v, &i));
  EXPECT_EQ(vbo.GetVertexCapacity(), 32824u);
  // 5000 indices of 2 bytes are 10000 bytes, already a multiple of 8, so no rounding shows here.
  EXPECT_EQ(vbo.GetIndexCapacity(), 10000u);
  // Writes the whole capacity, including the 4 bytes added by rounding, so the memory must really
  // be as large as reported.
  std::memset(v, 0, 32824);
  std::memset(i, 0, 10000);
  vbo.ReleaseChunk(0, 0);
  // Buffers never shrink; strip and quad chunks get no index buffer.
  ASSERT_TRUE(vbo.GetChunk(kPosUV, 5, 100, kDrawTriangleStrip, &v, &i));
  // 100 indices were asked for, but a strip is drawn without them, so the pointer from the
  // previous chunk must be overwritten with null.
  EXPECT_EQ(i, nullptr);
  EXPECT_EQ(vbo.GetVertexCapacity(), 32824u);
  vbo.ReleaseChunk(0, 0);
  // Invalidation destroys it; the next request makes a new one.
  device->InvalidateState();
  // The buffer is fetched again because the reference `vbo` no longer refers to a live object
  // after the invalidation.
  EXPECT_EQ(static_cast<DynamicGLESVBO &>(device->GetDynamicVBO())
                .GetVertexCapacity(),
            32768u);
}

TEST_F(VBOOnFakeGL, OverflowingChunkSizesFailLikeMissingMemory) {
  DynamicVBO &vbo = device->GetDynamicVBO();
  void *v = nullptr, *i = nullptr;
  // The byte size does not fit in 32 bits. A wrapped product could look small and be granted, so
  // the request has to fail before anything is allocated.
  EXPECT_FALSE(vbo.GetChunk(kVertexChannelMaskAll, 0xFFFFFFFFu, 6,
                            kDrawIndexedTriangles, &v, &i));
  // Same rule for indices: 0xFFFFFFFF * 2 wraps to 0xFFFFFFFE in 32 bits.
  EXPECT_FALSE(
      vbo.GetChunk(kPosUV, 4, 0xFFFFFFFFu, kDrawIndexedTriangles, &v, &i));
  // A refused request leaves the buffer usable and needs no release before the next one.
  ASSERT_TRUE(vbo.GetChunk(kPosUV, 4, 6, kDrawIndexedTriangles, &v, &i));
  // Counts above what was granted are cut to it.
  std::memset(v, 0, 4 * 20);
  std::memset(i, 0, 12);
  vbo.ReleaseChunk(100000, 100000);
  vbo.DrawChunk(NaturalAssigns(kPosUV), 2);
  // The release claimed 100000 indices but 6 were granted, so 6 are drawn; the statistics below
  // likewise count 4 vertices.
  EXPECT_EQ(
      gl.Named("glDrawElements"),
      (Calls{Call("glDrawElements", {GL_TRIANGLES, 6, GL_UNSIGNED_SHORT})}));
  EXPECT_EQ(device->GetFrameStats().vertices, 4);
}

TEST_F(VBOOnFakeGL, ChunksDrawByTheirRenderMode) {
  DynamicVBO &vbo = device->GetDynamicVBO();
  void *v = nullptr, *i = nullptr;
  const ChannelAssigns assigns = NaturalAssigns(kPosUV);
  struct Case {
    int mode;
    uint32_t vertices, indices;
    Calls draws;
  };
  // Each row gives mode, vertex count, index count and the expected draws. Quads turn 8 vertices
  // into 2 * 6 = 12 indices, and the rows lacking indices or vertices they need draw nothing.
  const Case cases[] = {
      {kDrawIndexedTriangles, 4, 0, {}},
      {kDrawIndexedTriangles,
       4,
       6,
       {Call("glDrawElements", {GL_TRIANGLES, 6, GL_UNSIGNED_SHORT})}},
      {kDrawTriangleStrip,
       5,
       0,
       {Call("glDrawArrays", {GL_TRIANGLE_STRIP, 0, 5})}},
      {kDrawQuads,
       8,
       0,
       {Call("glDrawElements", {GL_TRIANGLES, 12, GL_UNSIGNED_SHORT})}},
      {kDrawIndexedTriangleStrip,
       4,
       4,
       {Call("glDrawElements", {GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT})}},
      {kDrawTriangleStrip, 0, 0, {}}};
  for (const Case &c : cases) {
    // Cleared for each case, because the checks below look at the first call recorded.
    gl.Clear();
    ASSERT_TRUE(vbo.GetChunk(kPosUV, c.vertices, c.indices, c.mode, &v, &i));
    std::memset(v, 0, c.vertices * 20);
    // Strip and quad chunks return a null index pointer, which must not be written through.
    if (i != nullptr)
      std::memset(i, 0, c.indices * 2);
    vbo.ReleaseChunk(c.vertices, c.indices);
    vbo.DrawChunk(assigns, 2);
    Calls draws = gl.Named("glDrawElements");
    const Calls arrays = gl.Named("glDrawArrays");
    // Joins both kinds of draw into one list. No case expects more than one call, so the joined
    // order does not matter.
    draws.insert(draws.end(), arrays.begin(), arrays.end());
    EXPECT_EQ(draws, c.draws)
        << c.mode << " " << c.vertices << " " << c.indices;
    if (c.draws.empty()) {
      // An empty chunk must not even set up state, so the whole record is checked and not only the
      // draws.
      EXPECT_TRUE(gl.calls.empty());
    } else {
      // Streamed vertices lie in client memory. Buffer 0 has to be bound first, or GL would take
      // the pointers as offsets into the bound buffer.
      EXPECT_EQ(gl.calls[0], Call("glBindBuffer", {GL_ARRAY_BUFFER, 0}));
      EXPECT_EQ(gl.Named("glVertexPointer")[0].args[2], 20);
      // Position and texture coordinate are interleaved, so the second pointer lies 12 bytes,
      // three floats, after the first.
      EXPECT_EQ(gl.Named("glVertexPointer")[0].args[3] + 12,
                gl.Named("glTexCoordPointer")[0].args[3]);
    }
    if (c.mode == kDrawQuads) {
      // A quad 0 1 2 3 becomes the triangles 1 2 0 and 2 3 0, and the second quad repeats the
      // pattern with 4 added.
      EXPECT_EQ(gl.lastIndices,
                (std::vector<GLushort>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
    }
  }
  // Four of the six cases draw. Clearing the GL record does not touch the device statistics, so
  // they add up over the loop.
  EXPECT_EQ(device->GetFrameStats().calls, 4);
}

TEST_F(VBOOnFakeGL, QuadChunksBeyondTheIndexBufferDrawInPieces) {
  DynamicVBO &vbo = device->GetDynamicVBO();
  void *v = nullptr, *i = nullptr;
  // One quad more than the 16380 that a single draw covers, giving 65524 vertices.
  const uint32_t vertices = 16381 * 4;
  ASSERT_TRUE(
      vbo.GetChunk(kVertexChannelMaskVertex, vertices, 0, kDrawQuads, &v, &i));
  std::memset(v, 0, (size_t)vertices * 12);
  vbo.ReleaseChunk(vertices, 0);
  vbo.DrawChunk(NaturalAssigns(kVertexChannelMaskVertex), 2 * 16381);
  // The full piece has 16380 * 6 indices and the remaining quad has 6.
  EXPECT_EQ(
      gl.Named("glDrawElements"),
      (Calls{
          Call("glDrawElements", {GL_TRIANGLES, 16380 * 6, GL_UNSIGNED_SHORT}),
          Call("glDrawElements", {GL_TRIANGLES, 6, GL_UNSIGNED_SHORT})}));
  const Calls pointers = gl.Named("glVertexPointer");
  ASSERT_EQ(pointers.size(), 2u);
  // The second piece reuses the same indices from 0, so its vertex pointer moves forward by 16380
  // * 4 = 65520 vertices of 12 bytes.
  EXPECT_EQ(pointers[1].args[3] - pointers[0].args[3], 65520.0 * 12);
  EXPECT_EQ(gl.lastIndices.back(), 0);
  // Statistics count the chunk as one call even though GL saw two draws.
  EXPECT_EQ(device->GetFrameStats().calls, 1);
}

// ---- Vertex set-up ----

TEST_F(VBOOnFakeGL, ClientArraysAreEnabledAndDisabledOnlyOnChange) {
  MeshArrays mesh(4);
  GLESVBO *full = Static(mesh, kPosUV | kVertexChannelMaskTexCoord1);
  GLESVBO *without = Static(mesh, kPosUV);
  // The same assignments serve both buffers. For the second one they name a channel its data
  // lacks.
  ChannelAssigns assigns = NaturalAssigns(kPosUV | kVertexChannelMaskTexCoord1);
  gl.Clear();
  full->DrawVBO(assigns, 0, 6, false, 2, 0, 4, 0);
  // One position array and two texture coordinate arrays are switched on, the latter once for each
  // texture unit.
  EXPECT_EQ(Count("glEnableClientState", GL_VERTEX_ARRAY), 1);
  EXPECT_EQ(Count("glEnableClientState", GL_TEXTURE_COORD_ARRAY), 2);
  EXPECT_EQ(gl.Named("glBindBuffer")[0],
            Call("glBindBuffer", {GL_ARRAY_BUFFER, 1}));
  // Offsets in the buffer: vertex 0, texcoord0 12, texcoord1 20; stride 28.
  const Calls tex = gl.Named("glTexCoordPointer");
  EXPECT_EQ(tex, (Calls{Call("glTexCoordPointer", {2, GL_FLOAT, 28, 12}),
                        Call("glTexCoordPointer", {2, GL_FLOAT, 28, 20})}));
  gl.Clear();
  full->DrawVBO(assigns, 0, 6, false, 2, 0, 4, 0);
  // Enabled arrays are remembered between draws, so repeating the draw changes no client state.
  EXPECT_TRUE(gl.Named("glEnableClientState").empty());
  EXPECT_TRUE(gl.Named("glDisableClientState").empty());
  // A mesh without texcoord1: that target is switched off.
  gl.Clear();
  without->DrawVBO(assigns, 0, 6, false, 2, 0, 4, 0);
  EXPECT_EQ(gl.Named("glDisableClientState"),
            (Calls{Call("glDisableClientState", {GL_TEXTURE_COORD_ARRAY})}));
  // Texture coordinate arrays are switched per client unit, so unit 1 has to be selected before
  // the disable, or unit 0 would lose its array.
  EXPECT_EQ(gl.Named("glClientActiveTexture").back(),
            Call("glClientActiveTexture", {GL_TEXTURE1}));
  EXPECT_EQ(gl.Named("glTexCoordPointer").size(), 1u);
  EXPECT_EQ(device->GetFrameStats().calls, 3);
  // Three draws of two triangles each; statistics run on across the `gl.Clear` calls.
  EXPECT_EQ(device->GetFrameStats().primitives, 6);
  device->DeleteVBO(full);
  device->DeleteVBO(without);
}

TEST_F(VBOOnFakeGL, AssignmentsReadingAChannelTheDataLacksDropTheTarget) {
  MeshArrays mesh(4);
  GLESVBO *buffer =
      Static(mesh, kVertexChannelMaskVertex | kVertexChannelMaskTexCoord0);
  ChannelAssigns assigns;
  assigns.Bind(kVertexChannelVertex, kShaderChannelVertex);
  // The source is texcoord1, which the mesh lacks. Its texcoord0 must not be used instead, even
  // though the target has that name, and the positions are still set up.
  assigns.Bind(kVertexChannelTexCoord1, kShaderChannelTexCoord0);
  gl.Clear();
  buffer->DrawVBO(assigns, 0, 6, false, 2, 0, 4, 0);
  EXPECT_TRUE(gl.Named("glTexCoordPointer").empty());
  EXPECT_EQ(gl.Named("glVertexPointer").size(), 1u);
  device->DeleteVBO(buffer);
}

TEST_F(VBOOnFakeGL, UnitsThatGenerateCoordinatesGetPositionsOrNormals) {
  MeshArrays mesh(4);
  GLESVBO *buffer =
      Static(mesh, kVertexChannelMaskVertex | kVertexChannelMaskNormal);
  // Enables a texture on units 0 and 1, because a generation mode alone does not make a unit
  // active. Unit 0 generates from object positions and unit 1 from a sphere map.
  device->SetTexture(0, 3, 2);
  device->SetTextureTransform(0, 2, kTexGenObject, true, nullptr);
  device->SetTexture(1, 3, 2);
  device->SetTextureTransform(1, 2, kTexGenSphereMap, true, nullptr);
  gl.Clear();
  buffer->DrawVBO(
      NaturalAssigns(kVertexChannelMaskVertex | kVertexChannelMaskNormal), 0, 6,
      false, 2, 0, 4, 0);
  // Three floats per vertex from the 24-byte stride: unit 0 reads the position at offset 0, unit 1
  // the normal at offset 12.
  EXPECT_EQ(gl.Named("glTexCoordPointer"),
            (Calls{Call("glTexCoordPointer", {3, GL_FLOAT, 24, 0}),
                   Call("glTexCoordPointer", {3, GL_FLOAT, 24, 12})}));
  EXPECT_EQ(Count("glEnableClientState", GL_TEXTURE_COORD_ARRAY), 2);
  // Bits 1 and 3 are vertex and normal, bits 5 and 6 the coordinate arrays of units 0 and 1. The
  // mesh has no coordinates of its own, so the last two come from generation.
  EXPECT_EQ(device->GetState().clientArrays,
            (1u << 1) | (1u << 3) | (1u << 5) | (1u << 6));
  // A unit with a generation mode but no texture enabled gets nothing.
  GetGraphicsCaps().maxTexUnits = 3;
  device->SetTextureTransform(2, 2, kTexGenObject, true, nullptr);
  gl.Clear();
  buffer->DrawVBO(
      NaturalAssigns(kVertexChannelMaskVertex | kVertexChannelMaskNormal), 0, 6,
      false, 2, 0, 4, 0);
  EXPECT_EQ(gl.Named("glTexCoordPointer").size(), 2u);
  EXPECT_EQ(gl.Named("glClientActiveTexture").size(), 2u);
  // The generated arrays stay enabled between draws.
  EXPECT_TRUE(gl.Named("glEnableClientState").empty());
  EXPECT_TRUE(gl.Named("glDisableClientState").empty());
  device->DeleteVBO(buffer);
}

// ---- Static buffers ----

TEST_F(VBOOnFakeGL, UploadsDropTangentsAndCountInTheStatistics) {
  MeshArrays mesh(3);
  const uint32_t channels =
      kVertexChannelMaskVertex | kVertexChannelMaskNormal |
      kVertexChannelMaskTexCoord0 | kVertexChannelMaskTangent;
  GLESVBO *buffer = Static(mesh, channels);
  // Vertex 12, normal 12 and texcoord0 8 bytes give 32; the 16 bytes of the tangent are not
  // stored.
  EXPECT_EQ(buffer->GetStride(), 32);
  EXPECT_EQ(buffer->GetVertexDataSize(), 96u);
  EXPECT_EQ(buffer->GetLayout().channelData[kVertexChannelTangent], nullptr);
  // Compares the entire record, which also shows that the index upload in `Static` makes no GL
  // call. The array buffer is unbound at the end, so later client pointers are not taken as
  // offsets.
  EXPECT_EQ(gl.calls,
            (Calls{Call("glGenBuffers", {1}),
                   Call("glBindBuffer", {GL_ARRAY_BUFFER, 1}),
                   Call("glBufferData", {GL_ARRAY_BUFFER, 96, GL_STATIC_DRAW}),
                   Call("glBindBuffer", {GL_ARRAY_BUFFER, 0})}));
  // The interleaved copy: vertex, normal, texcoord0.
  VertexBufferData mapped;
  ASSERT_TRUE(buffer->MapVertexStreams(mapped));
  EXPECT_TRUE(buffer->IsMapped());
  // 8 floats are one stride of 32 bytes, so this is vertex 1, whose position is (3, 4, 5).
  const float *second = static_cast<const float *>(mapped.channelData[0]) + 8;
  EXPECT_EQ(second[0], 3.0f);
  EXPECT_EQ(second[2], 5.0f);
  gl.Clear();
  buffer->UnmapVertexStreams();
  EXPECT_FALSE(buffer->IsMapped());
  // Unmapping sends the data to GL again, since the mapped memory is a client copy that the caller
  // may have changed.
  EXPECT_EQ(gl.Named("glBufferData").size(), 1u);
  // The statistic reads 1 although glBufferData has by now run twice, for the first upload and for
  // the unmap.
  EXPECT_EQ(device->GetFrameStats().vboUploads, 1);

  // Re-uploading 1000 bytes (50 vertices of 20).
  device->BeginFrameStats();
  MeshArrays bigger(50);
  buffer->UpdateVertexData(bigger.Layout(kPosUV));
  EXPECT_EQ(device->GetFrameStats().vboUploads, 1);
  // The new frame starts from zero, so only the 50 * 20 bytes of this upload are counted.
  EXPECT_EQ(device->GetFrameStats().vboUploadBytes, 1000);
  device->DeleteVBO(buffer);
}

TEST_F(VBOOnFakeGL, AVertexCountNoBufferCanHoldLeavesTheBufferEmpty) {
  MeshArrays mesh(4);
  GLESVBO *buffer = Static(mesh, kPosUV);
  ASSERT_EQ(buffer->GetVertexDataSize(), 80u);
  VertexBufferData huge = mesh.Layout(kVertexChannelMaskAll);
  // In 32 bits the product would wrap to 0xFFFFFFD8. The arrays hold just four vertices, so the
  // size has to be refused before any copying starts.
  huge.vertexCount = 0x7FFFFFFF; // 40 bytes each: far beyond 2 GiB
  gl.Clear();
  buffer->UpdateVertexData(huge);
  // The earlier 80 bytes are not kept: a failed update empties the buffer, and the draw below must
  // then do nothing.
  EXPECT_EQ(buffer->GetVertexDataSize(), 0u);
  EXPECT_TRUE(gl.Named("glBufferData").empty());
  buffer->DrawVBO(NaturalAssigns(kPosUV), 0, 6, false, 2, 0, 4, 0);
  EXPECT_TRUE(gl.Named("glDrawElements").empty());
  // Good data again fills it.
  buffer->UpdateVertexData(mesh.Layout(kPosUV));
  EXPECT_EQ(buffer->GetVertexDataSize(), 80u);
  device->DeleteVBO(buffer);
}

TEST_F(VBOOnFakeGL, StreamModeOneNeverCreatesAGLBuffer) {
  MeshArrays mesh(4);
  GLESVBO *buffer = Static(mesh, kPosUV, kStreamModeClient);
  // The whole set-up, vertices and indices included, stays in client memory, and the missing GL
  // buffer does not count as lost in this mode.
  EXPECT_TRUE(gl.calls.empty());
  EXPECT_EQ(buffer->GetGLBuffer(), 0u);
  EXPECT_FALSE(buffer->IsVertexBufferLost());
  buffer->DrawVBO(NaturalAssigns(kPosUV), 0, 6, false, 2, 0, 4, 0);
  EXPECT_TRUE(gl.Named("glGenBuffers").empty());
  EXPECT_EQ(gl.Named("glBindBuffer")[0],
            Call("glBindBuffer", {GL_ARRAY_BUFFER, 0}));
  VertexBufferData mapped;
  buffer->MapVertexStreams(mapped);
  // With buffer 0 bound the pointer is a real address, and it must be that of the client copy. The
  // address is compared as a double because the recorder stores arguments that way.
  EXPECT_EQ(gl.Named("glVertexPointer")[0].args[3],
            (double)reinterpret_cast<uintptr_t>(mapped.channelData[0]));
  buffer->UnmapVertexStreams();
  device->DeleteVBO(buffer);

  // A buffer switched to stream mode 1 after a static upload keeps its GL
  // buffer but draws from the client copy with no buffer bound.
  buffer = Static(mesh, kPosUV);
  buffer->SetVertexStreamMode(kStreamModeClient);
  buffer->UpdateVertexData(mesh.Layout(kPosUV));
  gl.Clear();
  buffer->DrawVBO(NaturalAssigns(kPosUV), 0, 6, false, 2, 0, 4, 0);
  // The list must hold this one bind: binding the leftover GL buffer at any point would turn the
  // client addresses into offsets.
  EXPECT_EQ(gl.Named("glBindBuffer"),
            (Calls{Call("glBindBuffer", {GL_ARRAY_BUFFER, 0})}));
  device->DeleteVBO(buffer);
}

TEST_F(VBOOnFakeGL, NoGLBufferMeansLostAndIndicesOutsideTheDataDrawNothing) {
  // Makes the fake hand out name 0, which stands for a failed buffer creation.
  gl.bufferName = 0;
  MeshArrays mesh(4);
  GLESVBO *buffer = Static(mesh, kPosUV);
  EXPECT_TRUE(buffer->IsVertexBufferLost());
  gl.bufferName = 1;
  // No data is passed in, so the GL buffer is refilled from the client copy that survived the
  // failure.
  buffer->Recreate();
  EXPECT_FALSE(buffer->IsVertexBufferLost());
  gl.Clear();
  const ChannelAssigns assigns = NaturalAssigns(kPosUV);
  // The second argument is a byte offset: 2 + 6 * 2 = 14 exceeds the 12 bytes of index data.
  buffer->DrawVBO(assigns, 2, 6, false, 2, 0, 4, 0);   // past the index data
  buffer->DrawVBO(assigns, 0, 100, false, 2, 0, 4, 0); // likewise
  buffer->DrawVBO(assigns, 1, 2, false, 2, 0, 4, 0);   // odd byte offset
  // Index 4 is one past the last of the mesh's four vertices, so the custom draw has to inspect
  // the values and not just their count.
  const uint16_t outside[3] = {0, 1, 4};
  buffer->DrawCustomIndexed(assigns, outside, 3, false, 1, 0, 5, 4, 0);
  EXPECT_TRUE(gl.Named("glDrawElements").empty());
  buffer->DrawVBO(assigns, 6, 3, false, 1, 0, 4, 0);
  // Byte offset 6 is the fourth index, so the draw reads 2, 1, 3 and ends exactly at the last
  // byte, 6 + 3 * 2 = 12.
  EXPECT_EQ(gl.lastIndices, (std::vector<GLushort>{2, 1, 3}));
  buffer->Unload();
  EXPECT_EQ(buffer->GetVertexDataSize(), 0u);
  // Unloading drops the client copy as well as the GL buffer, so the buffer counts as lost again.
  EXPECT_TRUE(buffer->IsVertexBufferLost());
  device->DeleteVBO(buffer);
}

TEST_F(VBOOnFakeGL, VertexArrayObjectsCacheTheSetUpOfDirectlyWiredDraws) {
  GetGraphicsCaps().hasVertexArrayObject = true;
  // Sets the name the fake gives to a new vertex array object, which makes it recognisable in the
  // calls below.
  gl.vertexArrayName = 7;
  MeshArrays mesh(4);
  GLESVBO *buffer = Static(mesh, kPosUV);
  const ChannelAssigns assigns = NaturalAssigns(kPosUV);
  gl.Clear();
  buffer->DrawVBO(assigns, 0, 6, false, 2, 0, 4, 0);
  EXPECT_EQ(gl.Named("glGenVertexArraysOES").size(), 1u);
  // Object 0 is bound again after the draw, or later pointer set-up would be written into the
  // cached object.
  EXPECT_EQ(gl.Named("glBindVertexArrayOES"),
            (Calls{Call("glBindVertexArrayOES", {7}),
                   Call("glBindVertexArrayOES", {0})}));
  EXPECT_EQ(gl.Named("glVertexPointer").size(), 1u);
  // Restored after the draw: the arrays enabled outside the object.
  EXPECT_EQ(device->GetState().clientArrays, 0u);
  gl.Clear();
  buffer->DrawVBO(assigns, 0, 6, false, 2, 0, 4, 0);
  // On the second draw the object already holds the pointers and enabled arrays, so no set-up call
  // remains between bind and unbind.
  EXPECT_EQ(gl.calls,
            (Calls{Call("glBindVertexArrayOES", {7}),
                   Call("glDrawElements", {GL_TRIANGLES, 6, GL_UNSIGNED_SHORT}),
                   Call("glBindVertexArrayOES", {0})}));
  // Generated coordinates need other arrays: no object.
  device->SetTexture(0, 3, 2);
  // The object was recorded without generated coordinates, so using it for this draw would give
  // unit 0 the wrong array.
  device->SetTextureTransform(0, 2, kTexGenEyeLinear, true, nullptr);
  gl.Clear();
  buffer->DrawVBO(assigns, 0, 6, false, 2, 0, 4, 0);
  EXPECT_EQ(gl.Named("glBindVertexArrayOES"),
            (Calls{Call("glBindVertexArrayOES", {0})}));
  EXPECT_EQ(gl.Named("glVertexPointer").size(), 1u);
  // An upload forgets the objects.
  gl.Clear();
  buffer->UpdateVertexData(mesh.Layout(kPosUV));
  // A cached object describes the layout at the time it was made. An upload can change stride and
  // channels, so the object is deleted and not reused.
  EXPECT_EQ(gl.Named("glDeleteVertexArraysOES"),
            (Calls{Call("glDeleteVertexArraysOES", {1, 7})}));
  device->DeleteVBO(buffer);
}
} // namespace
