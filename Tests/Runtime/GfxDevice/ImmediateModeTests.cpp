// Immediate mode and the matrices on the recording GL.
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"

namespace {
// Drives the device's matrix setters and immediate drawing, then compares the GL calls they
// record, the device state and the frame stats with expected values. A list goes in as
// ImmediateBegin, vertices and ImmediateEnd, and the draw calls are expected only from the end.
// Tests call gl.Clear() between steps so that a comparison sees just the calls of the step under
// test. That clears the recording alone: the frame stats keep adding up within a test.
typedef std::vector<GLCall> Calls;

Matrix4x4f Translate(float x, float y, float z) {
  Matrix4x4f m;
  m.SetTranslate(Vector3f(x, y, z));
  return m;
}
// Widens the 16 floats to double, the type a recorded call's arguments are compared in. The
// widening is exact, so matrices can be compared with plain equality.
std::vector<double> Elements(const Matrix4x4f &m) {
  return std::vector<double>(m.GetPtr(), m.GetPtr() + 16);
}
// Drops the arguments, for lists of calls whose pointer arguments can't be written down in
// advance.
std::vector<std::string> Names(const Calls &calls) {
  std::vector<std::string> names;
  for (const GLCall &c : calls)
    names.push_back(c.name);
  return names;
}

class ImmediateOnFakeGL : public GfxDeviceOnFakeGL {
protected:
  // Sends one complete list with its points along the x axis. The shapes have no area, so it suits
  // checks of counts and indices only. The kind is a plain int so that an unknown one can be
  // passed too.
  void Vertices(int kind, int count) {
    device->ImmediateBegin(kind);
    for (int i = 0; i < count; ++i)
      device->ImmediateVertex((float)i, 0, 0);
    device->ImmediateEnd();
  }
};

TEST_F(ImmediateOnFakeGL,
       TheViewMatrixResetsTheWorldAndTheModelViewIsViewTimesWorld) {
  device->SetWorldMatrix(Translate(1, 0, 0).GetPtr());
  EXPECT_EQ(gl.calls,
            (Calls{Call("glLoadMatrixf", Elements(Translate(1, 0, 0)))}));
  gl.Clear();
  // Setting the view loads it alone as the modelview, which is right only because the world matrix
  // goes back to identity. The world set next gives view times world: (0, 0, -3) and (0, 2, 0)
  // load as (0, 2, -3).
  device->SetViewMatrix(Translate(0, 0, -3).GetPtr());
  EXPECT_EQ(gl.calls,
            (Calls{Call("glMatrixMode", {GL_MODELVIEW}),
                   Call("glLoadMatrixf", Elements(Translate(0, 0, -3)))}));
  EXPECT_EQ(Elements(device->GetWorldMatrix()), Elements(Matrix4x4f::identity));
  gl.Clear();
  device->SetWorldMatrix(Translate(0, 2, 0).GetPtr());
  EXPECT_EQ(gl.calls,
            (Calls{Call("glLoadMatrixf", Elements(Translate(0, 2, -3)))}));
  gl.Clear();
  // The projection must hand the matrix mode back to GL_MODELVIEW, because setting a world matrix
  // loads without choosing a mode first.
  device->SetProjectionMatrix(Translate(0, 0, 7).GetPtr());
  EXPECT_EQ(gl.calls,
            (Calls{Call("glMatrixMode", {GL_PROJECTION}),
                   Call("glLoadMatrixf", Elements(Translate(0, 0, 7))),
                   Call("glMatrixMode", {GL_MODELVIEW})}));
  EXPECT_EQ(Elements(device->GetProjectionMatrix()),
            Elements(Translate(0, 0, 7)));
  EXPECT_EQ(Elements(device->GetViewMatrix()), Elements(Translate(0, 0, -3)));
  // Invalidation brings back the identity.
  device->InvalidateState();
  EXPECT_EQ(Elements(device->GetViewMatrix()), Elements(Matrix4x4f::identity));
  EXPECT_EQ(Elements(device->GetProjectionMatrix()),
            Elements(Matrix4x4f::identity));
}

TEST_F(ImmediateOnFakeGL, TransformKindsChooseNormalisationAndTheFrontFace) {
  struct Case {
    int kind;
    Calls expected;
  };
  // Bit 2 asks for rescaling and bit 4 for full normalisation. With both set, as in 6,
  // normalisation wins and rescaling stays off. Bit 8 adds the glFrontFace call, which the other
  // kinds must not make.
  const Case cases[] = {
      {0,
       {Call("glDisable", {GL_NORMALIZE}),
        Call("glDisable", {GL_RESCALE_NORMAL})}},
      {2,
       {Call("glDisable", {GL_NORMALIZE}),
        Call("glEnable", {GL_RESCALE_NORMAL})}},
      {4,
       {Call("glEnable", {GL_NORMALIZE}),
        Call("glDisable", {GL_RESCALE_NORMAL})}},
      {6,
       {Call("glEnable", {GL_NORMALIZE}),
        Call("glDisable", {GL_RESCALE_NORMAL})}},
      {8 | 2,
       {Call("glDisable", {GL_NORMALIZE}),
        Call("glEnable", {GL_RESCALE_NORMAL}), Call("glFrontFace", {GL_CCW})}}};
  for (const Case &c : cases) {
    // Starts every kind from the same state, whatever the previous case left. The clear that
    // follows drops any calls the invalidation makes itself.
    device->InvalidateState();
    gl.Clear();
    device->SetWorldMatrixAndType(Matrix4x4f::identity.GetPtr(), c.kind);
    Calls expected = {Call("glLoadMatrixf", Elements(Matrix4x4f::identity))};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(gl.calls, expected) << c.kind;
  }
}

TEST_F(ImmediateOnFakeGL, ColoursClampAndTruncateAndTexCoordsCheckTheUnit) {
    ExpectReport expected("Invalid unit for texcoord");
  device->ImmediateColor(1.5f, -0.2f, 0.5f, 1.0f);
  // Points into the device's own state, so the last check reads the colour set by SetColor through
  // the same pointer.
  const uint8_t *c = device->GetState().immediateCurrent.color;
  // Channels are clamped to 0..1, scaled by 255 and cut, not rounded: 0.5 gives 127.5 and is
  // stored as 127.
  EXPECT_EQ(std::vector<int>(c, c + 4), (std::vector<int>{255, 0, 127, 255}));
  device->ImmediateTexCoordAll(0.25f, 0.75f);
  // Units run from 0 to 7. The two calls just outside that range each report once and must leave
  // all eight stored pairs at 0.25, 0.75.
  device->ImmediateTexCoord(8, 9, 9);
  device->ImmediateTexCoord(-1, 9, 9);
  EXPECT_EQ(console.Count("Invalid unit for texcoord"), 2);
  for (int u = 0; u < 8; ++u) {
    EXPECT_EQ(device->GetState().immediateCurrent.texCoords[u][0], 0.25f);
    EXPECT_EQ(device->GetState().immediateCurrent.texCoords[u][1], 0.75f);
  }
  device->ImmediateTexCoord(7, 1, 2);
  EXPECT_EQ(device->GetState().immediateCurrent.texCoords[7][1], 2.0f);
  // A pass's colour carries into immediate drawing.
  const float color[4] = {0, 1, 0.2f, 0.5f};
  device->SetColor(color);
  EXPECT_EQ(std::vector<int>(c, c + 4), (std::vector<int>{0, 255, 51, 127}));
}

TEST_F(ImmediateOnFakeGL, AnEmptyListMakesNoGLCall) {
  device->ImmediateBegin(kImmediateTriangles);
  device->ImmediateEnd();
  // A second end without a begin must be harmless as well.
  device->ImmediateEnd();
  EXPECT_TRUE(gl.calls.empty());
  EXPECT_EQ(device->GetFrameStats().calls, 0);
}

TEST_F(ImmediateOnFakeGL, OneDrawFromClientArraysThenTheArraysReset) {
  device->ImmediateBegin(kImmediateTriangles);
  device->ImmediateVertex(0, 0, 0);
  device->ImmediateVertex(1, 0, 0);
  device->ImmediateVertex(0, 1, 0);
  device->ImmediateEnd();
  // The order matters: glClientActiveTexture selects the unit that the following texture
  // coordinate calls apply to, both when the arrays are set up and when they are disabled. Only
  // two units are sent, though eight are stored.
  const std::vector<std::string> expected = {
      "glBindBuffer",         "glVertexPointer",       "glEnableClientState",
      "glNormalPointer",      "glEnableClientState",   "glColorPointer",
      "glEnableClientState",  "glClientActiveTexture", "glEnableClientState",
      "glTexCoordPointer",    "glClientActiveTexture", "glEnableClientState",
      "glTexCoordPointer",    "glDrawArrays",          "glDisableClientState",
      "glDisableClientState", "glDisableClientState",  "glClientActiveTexture",
      "glDisableClientState", "glClientActiveTexture", "glDisableClientState"};
  EXPECT_EQ(Names(gl.calls), expected);
  // The vertex stride is 92 bytes: position at 0, normal at 12, colour at 24, then eight texture
  // coordinate pairs of 8 bytes from 28, and 28 + 64 = 92. Offsets are checked as differences from
  // the position pointer, since the address itself is not fixed.
  const GLCall vertex = gl.Named("glVertexPointer")[0];
  EXPECT_EQ(std::vector<double>(vertex.args.begin(), vertex.args.begin() + 3),
            (std::vector<double>{3, GL_FLOAT, 92}));
  const GLCall color = gl.Named("glColorPointer")[0];
  EXPECT_EQ(color.args[1], GL_UNSIGNED_BYTE);
  EXPECT_EQ(color.args[3] - vertex.args[3], 24);
  const Calls texCoords = gl.Named("glTexCoordPointer");
  EXPECT_EQ(texCoords[0].args[3] - vertex.args[3], 28);
  EXPECT_EQ(texCoords[1].args[3] - vertex.args[3], 36);
  EXPECT_EQ(gl.Named("glDrawArrays")[0],
            Call("glDrawArrays", {GL_TRIANGLES, 0, 3}));
  EXPECT_EQ(device->GetFrameStats().calls, 1);
  EXPECT_EQ(device->GetFrameStats().primitives, 1);
  EXPECT_EQ(device->GetFrameStats().vertices, 3);
}

TEST_F(ImmediateOnFakeGL, QuadsDrawThroughTheQuadIndices) {
  Vertices(kImmediateQuads, 8);
  EXPECT_EQ(
      gl.Named("glDrawElements"),
      (Calls{Call("glDrawElements", {GL_TRIANGLES, 12, GL_UNSIGNED_SHORT})}));
  // Each quad becomes two triangles, (1, 2, 0) and (2, 3, 0), moved on by 4 for the next quad.
  // Eight vertices thus give 12 indices, and the stats count 4 triangles as primitives, not 2
  // quads.
  EXPECT_EQ(gl.lastIndices,
            (std::vector<GLushort>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
  EXPECT_EQ(device->GetFrameStats().primitives, 4);
  EXPECT_EQ(device->GetFrameStats().triangles, 4);
  EXPECT_EQ(device->GetFrameStats().vertices, 8);
}

TEST_F(ImmediateOnFakeGL, LongListsAreDrawnInPiecesOnWholePrimitives) {
  struct Case {
    int kind;
    int count;
    std::string call;
    std::vector<double> pieces;
  };
  // A full piece holds 252 vertices, which divides by 2, 3 and 4, so no line, triangle or quad is
  // split. For quads the pieces are index counts: 252 vertices are 63 quads or 378 indices, and
  // 1100 vertices leave 92 after four pieces, 23 quads or 138 indices.
  const Case cases[] = {
      {kImmediateTriangles, 300, "glDrawArrays", {252, 48}},
      {kImmediateTriangleStrip, 260, "glDrawArrays", {252, 8}},
      {kImmediateLines, 254, "glDrawArrays", {252, 2}},
      {kImmediateQuads, 1100, "glDrawElements", {378, 378, 378, 378, 138}}};
  for (const Case &c : cases) {
    gl.Clear();
    Vertices(c.kind, c.count);
    std::vector<double> pieces;
    // The count is the third argument of glDrawArrays but the second of glDrawElements.
    for (const GLCall &call : gl.Named(c.call))
      pieces.push_back(call.args[c.call == "glDrawArrays" ? 2 : 1]);
    EXPECT_EQ(pieces, c.pieces) << c.kind;
  }
  // Every quad piece stays inside the 256-quad index buffer.
  EXPECT_LE(*std::max_element(gl.lastIndices.begin(), gl.lastIndices.end()),
            1023);
}

TEST_F(ImmediateOnFakeGL, PrimitiveCountsByKindAndUnknownKindsDrawNothing) {
  Vertices(kImmediateTriangleStrip, 5);
  EXPECT_EQ(device->GetFrameStats().primitives, 3);
  Vertices(kImmediateLines, 6);
  // A running total: 3 triangles from the strip of 5 vertices plus 3 lines from 6 vertices.
  EXPECT_EQ(device->GetFrameStats().primitives, 6);
  gl.Clear();
  Vertices(7, 6);
  EXPECT_TRUE(gl.Named("glDrawArrays").empty());
  EXPECT_TRUE(gl.Named("glDrawElements").empty());
  // Still the two draws from before, so the unknown kind added nothing to the stats either.
  EXPECT_EQ(device->GetFrameStats().calls, 2);
}
} // namespace
