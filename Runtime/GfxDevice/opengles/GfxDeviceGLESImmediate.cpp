// The view, world and projection matrices and immediate mode. The model-view
// mode is always current between calls: every operation that switches the
// matrix mode switches back. Immediate vertices collect in client memory and
// are drawn in one call; the list is drawn early on a whole primitive once it
// passes 251 vertices, which keeps quads inside the 256-quad index buffer.
#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESLocal.h"
#include "Runtime/Utilities/LogAssert.h"


namespace {
// With column vectors b acts first, so Multiply(view, world) takes object space through world
// space to eye space.
Matrix4x4f Multiply(const Matrix4x4f &a, const Matrix4x4f &b) {
  Matrix4x4f out;
  MultiplyMatrices4x4(&a, &b, &out);
  return out;
}

// The clamp comes first because converting an out-of-range float to a byte is undefined. The cast
// then truncates: 0.5 gives 127.5 and is stored as 127.
uint8_t ColorByte(float value) {
  return (uint8_t)(std::min(std::max(value, 0.0f), 1.0f) * 255.0f);
}

// Whether n vertices end on a whole primitive of the kind.
bool EndsOnWholePrimitive(int kind, size_t n) {
  // Lines share the test for quads: a multiple of 4 is also a whole number of pairs.
  return kind == kImmediateTriangles ? n % 3 == 0 : n % 4 == 0;
}

const GLsizei kImmediateStride = sizeof(ImmediateVertexGLES);
} // namespace

// ---- Matrices ----

void GfxDeviceGLES::SetViewMatrix(const float matrix[16]) {
  // The view alone becomes the model-view matrix and the world matrix falls back to identity, so a
  // world matrix has to be set after the view, not before.
  GLES().MatrixMode(GL_MODELVIEW);
  GLES().LoadMatrixf(matrix);
  m_State->worldMatrix = Matrix4x4f::identity;
  CopyMatrix4x4(matrix, m_State->viewMatrix.GetPtr());
}

void GfxDeviceGLES::SetWorldMatrix(const float matrix[16]) {
  CopyMatrix4x4(matrix, m_State->worldMatrix.GetPtr());
  // Relies on the model-view mode being current; with the projection mode left on, this product
  // would overwrite the projection.
  GLES().LoadMatrixf(
      Multiply(m_State->viewMatrix, m_State->worldMatrix).GetPtr());
}

void GfxDeviceGLES::SetProjectionMatrix(const float matrix[16]) {
  CopyMatrix4x4(matrix, m_State->projectionMatrix.GetPtr());
  GLES().MatrixMode(GL_PROJECTION);
  GLES().LoadMatrixf(matrix);
  GLES().MatrixMode(GL_MODELVIEW);
}

// A null plane only switches clipping off. The cached equation stays, as GL keeps its own while
// disabled, so the same plane coming back costs one Enable.
void GfxDeviceGLES::SetEyeClipPlane(const float *plane) {
  ClipPlaneCache &c = m_ClipPlane;
  if (plane == nullptr) {
    if (c.enabled)
      GLES().Disable(GL_CLIP_PLANE0);
    c.enabled = false;
    return;
  }
  if (!c.specified || !std::equal(plane, plane + 4, c.plane)) {
    // GL keeps the plane in eye space, through the model-view matrix of the
    // moment: identity for that moment, then the current one again.
    GLES().LoadIdentity();
    GLES().ClipPlanef(GL_CLIP_PLANE0, plane);
    GLES().LoadMatrixf(
        Multiply(m_State->viewMatrix, m_State->worldMatrix).GetPtr());
    std::copy(plane, plane + 4, c.plane);
    c.specified = true;
  }
  if (!c.enabled)
    GLES().Enable(GL_CLIP_PLANE0);
  c.enabled = true;
}

const Matrix4x4f &GfxDeviceGLES::GetViewMatrix() const {
  return m_State->viewMatrix;
}
const Matrix4x4f &GfxDeviceGLES::GetWorldMatrix() const {
  return m_State->worldMatrix;
}
const Matrix4x4f &GfxDeviceGLES::GetProjectionMatrix() const {
  return m_State->projectionMatrix;
}

void GfxDeviceGLES::SetWorldMatrixAndType(const float matrix[16],
                                          int transformKind) {
  SetWorldMatrix(matrix);
  // The scale bits choose how normals are brought to unit length; an odd negative scale mirrors
  // the mesh, so its front face flips.
  SetNormalizationBackface(transformKind & kTransformKindScaleMask,
                           (transformKind & kTransformKindOddNegativeScale) !=
                               0);
}

// ---- Immediate mode ----

void GfxDeviceGLES::ImmediateBegin(int primitiveKind) {
  m_State->immediateMode = primitiveKind;
  // Vertices collected without an ImmediateEnd are dropped here; the current colour and texture
  // coordinates carry over.
  m_State->immediateVertices.clear();
}

void GfxDeviceGLES::ImmediateVertex(float x, float y, float z) {
  DeviceStateGLES &s = *m_State;
  const size_t n = s.immediateVertices.size();
  // Checked before the new vertex is added: with 252 waiting, a whole number of both triangles and
  // quads, the 253rd sends those and starts a new list of the same kind.
  if (n > (size_t)kImmediateFlushVertices &&
      EndsOnWholePrimitive(s.immediateMode, n)) {
    const int kind = s.immediateMode;
    ImmediateEnd();
    ImmediateBegin(kind);
  }
  s.immediateCurrent.vertex[0] = x;
  s.immediateCurrent.vertex[1] = y;
  s.immediateCurrent.vertex[2] = z;
  // The whole current vertex is copied, so colour and texture coordinates must be set before the
  // vertex they belong to.
  s.immediateVertices.push_back(s.immediateCurrent);
}

void GfxDeviceGLES::ImmediateColor(float r, float g, float b, float a) {
  uint8_t *c = m_State->immediateCurrent.color;
  c[0] = ColorByte(r);
  c[1] = ColorByte(g);
  c[2] = ColorByte(b);
  c[3] = ColorByte(a);
}

void GfxDeviceGLES::ImmediateTexCoord(int unit, float s, float t) {
  if (unit < 0 || unit >= kMaxSupportedTextureUnitsGLES) {
    ErrorString("Invalid unit for texcoord");
    return;
  }
  m_State->immediateCurrent.texCoords[unit][0] = s;
  m_State->immediateCurrent.texCoords[unit][1] = t;
}

void GfxDeviceGLES::ImmediateTexCoordAll(float s, float t) {
  for (int i = 0; i < kMaxSupportedTextureUnitsGLES; ++i)
    ImmediateTexCoord(i, s, t);
}

void GfxDeviceGLES::ImmediateEnd() {
  // An empty list has no first vertex for the array pointers to address.
  if (m_State->immediateVertices.empty())
    return;
  DrawImmediateList();
  ResetClientArrays();
  // Cleared after the draw, since the pointers given to GL address this storage.
  m_State->immediateVertices.clear();
}

void GfxDeviceGLES::DrawImmediateList() {
  DeviceStateGLES &s = *m_State;
  const ImmediateVertexGLES *v = s.immediateVertices.data();
  const GLsizei n = (GLsizei)s.immediateVertices.size();
  // With no buffer bound GL takes the pointers below as client addresses; otherwise they would
  // count as offsets into the buffer.
  GLES().BindBuffer(GL_ARRAY_BUFFER, 0);
  GLES().VertexPointer(3, GL_FLOAT, kImmediateStride, v->vertex);
  GLES().EnableClientState(GL_VERTEX_ARRAY);
  GLES().NormalPointer(GL_FLOAT, kImmediateStride, v->normal);
  GLES().EnableClientState(GL_NORMAL_ARRAY);
  GLES().ColorPointer(4, GL_UNSIGNED_BYTE, kImmediateStride, v->color);
  GLES().EnableClientState(GL_COLOR_ARRAY);
  const int units =
      std::min(GetGraphicsCaps().maxTexUnits, kMaxSupportedTextureUnitsGLES);
  // The limit is the smaller of the hardware's units and the coordinate sets a vertex holds.
  for (int i = 0; i < units; ++i) {
    GLES().ClientActiveTexture(GL_TEXTURE0 + i);
    GLES().EnableClientState(GL_TEXTURE_COORD_ARRAY);
    GLES().TexCoordPointer(2, GL_FLOAT, kImmediateStride, v->texCoords[i]);
  }
  ApplyTextureMatrices();
  BeforeDrawCall();

  int primitives = 0;
  switch (s.immediateMode) {
  case kImmediateTriangles:
    GLES().DrawArrays(GL_TRIANGLES, 0, n);
    primitives = n / 3;
    break;
  case kImmediateTriangleStrip:
    GLES().DrawArrays(GL_TRIANGLE_STRIP, 0, n);
    // Each vertex after the second adds a triangle; one or two vertices count as none, not as a
    // negative number.
    primitives = std::max(n - 2, 0);
    break;
  case kImmediateQuads: {
    // The flush rule keeps n within the index buffer; the clamp guards it.
    const GLsizei indices =
        std::min(3 * (n / 2), (GLsizei)kImmediateQuadIndexCount);
    GLES().DrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_SHORT,
                        s.immediateQuadIndices);
    // Counted in triangles, two to a quad: 8 vertices make 4.
    primitives = n / 2;
    break;
  }
  case kImmediateLines:
    GLES().DrawArrays(GL_LINES, 0, n);
    primitives = n / 2;
    break;
  default:
    // An unknown kind draws nothing and adds no statistics, but BeforeDrawCall still gets its
    // matching call.
    AfterDrawCall();
    return;
  }
  AfterDrawCall();
  m_Stats.AddDrawCall(primitives, n, 0);
}
