// The streaming buffer. Its buffers only grow; sizes are checked in 64 bits
// before they are asked for, and counts a caller releases are cut to what it
// was granted, so a draw never reads past what was written.
#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESLocal.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"
#include "Runtime/GfxDevice/opengles/VBOGLESLocal.h"

using namespace VBOGLESDetail;


// ---- DynamicGLESVBO ----

DynamicGLESVBO::DynamicGLESVBO(GfxDeviceGLES &device) : m_Device(device) {
  m_VertexBuffer = static_cast<uint8_t *>(
      GrowBuffer(nullptr, kInitialVertexBytes, kClientCopyAlign));
  m_IndexBuffer =
      static_cast<uint16_t *>(GrowBuffer(nullptr, kInitialIndexBytes, 4));
  // A failed allocation is recorded as zero capacity, so the next GetChunk that needs room tries
  // to grow instead of handing out a null buffer.
  if (m_VertexBuffer == nullptr)
    m_VertexCapacity = 0;
  if (m_IndexBuffer == nullptr)
    m_IndexCapacity = 0;
}

DynamicGLESVBO::~DynamicGLESVBO() {
  FreeWithLabel(m_VertexBuffer, kMemDynamicGeometry);
  FreeWithLabel(m_IndexBuffer, kMemDynamicGeometry);
  FreeWithLabel(m_QuadIndices, kMemDynamicGeometry);
}

// Secures the vertex memory first, then the index memory, and records each grant only once its
// memory is there. The pointers handed out belong to this object, and a later call may move the
// buffers when it grows them.
bool DynamicGLESVBO::GetChunk(uint32_t channels, uint32_t maxVertices,
                              uint32_t maxIndices, int renderMode,
                              void **outVertices, void **outIndices) {
  m_IsLocked = 1;
  m_RenderMode = renderMode;
  m_LastChunkChannels = channels;
  m_LastChunkStride = GetVertexSizeOfChannels(channels);
  // Cleared before anything can fail, so releasing after a failed request is cut to zero vertices
  // and draws nothing.
  m_GrantedVertices = m_GrantedIndices = 0;
  // A request for zero vertices is treated, and granted, as 8.
  const uint64_t vertices = maxVertices != 0 ? maxVertices : 8;
  uint64_t vertexBytes = vertices * m_LastChunkStride;
  // For sizes that are multiples of 4 this rounds up to a multiple of 8: 3 vertices of 12 bytes
  // take 36, raised to 40.
  if (vertexBytes % 8 != 0)
    vertexBytes += 4;
  if (m_VertexCapacity < vertexBytes) {
    void *grown = GrowBuffer(m_VertexBuffer, vertexBytes, kClientCopyAlign);
    if (grown == nullptr) {
      m_IsLocked = 0;
      return false;
    }
    m_VertexBuffer = static_cast<uint8_t *>(grown);
    m_VertexCapacity = (uint32_t)vertexBytes;
  }
  *outVertices = m_VertexBuffer;
  if (outIndices != nullptr)
    *outIndices = nullptr;
  m_GrantedVertices = (uint32_t)vertices;
  // Strips are drawn straight from the vertices and quads use the shared m_QuadIndices, so in
  // these modes the caller gets a null index pointer and no index grant.
  if (maxIndices == 0 || renderMode == kDrawTriangleStrip ||
      renderMode == kDrawQuads)
    return true;
  const uint64_t indexBytes = (uint64_t)maxIndices * 2;
  if (m_IndexCapacity < indexBytes) {
    void *grown = GrowBuffer(m_IndexBuffer, indexBytes, 4);
    if (grown == nullptr) {
      m_IsLocked = 0;
      // The vertex grant is withdrawn as well, so the chunk counts as empty if it is released
      // anyway.
      m_GrantedVertices = 0;
      return false;
    }
    m_IndexBuffer = static_cast<uint16_t *>(grown);
    m_IndexCapacity = (uint32_t)indexBytes;
  }
  if (outIndices != nullptr)
    *outIndices = m_IndexBuffer;
  m_GrantedIndices = maxIndices;
  return true;
}

void DynamicGLESVBO::ReleaseChunk(uint32_t vertices, uint32_t indices) {
  m_IsLocked = 0;
  // With 100 vertices granted, releasing 120 leaves 100.
  m_LastChunkVertices = std::min(vertices, m_GrantedVertices);
  m_LastChunkIndices = std::min(indices, m_GrantedIndices);
  const bool indexed = m_RenderMode == kDrawIndexedTriangles ||
                       m_RenderMode == kDrawIndexedTriangleStrip;
  for (void *&p : m_ChannelData)
    p = nullptr;
  if (m_LastChunkVertices == 0 || (indexed && m_LastChunkIndices == 0)) {
    // Zero channels is the mark of an empty chunk, which DrawChunk tests before touching any
    // state.
    m_LastChunkChannels = 0;
    return;
  }
  // Computes where each channel starts inside the first vertex: if the first present channel takes
  // 12 bytes, the next starts at offset 12. Absent channels stay null and take no space, matching
  // the interleaved layout the caller wrote.
  uint32_t offset = 0;
  for (int i = 0; i < kVertexChannelCount; ++i) {
    if (!(m_LastChunkChannels & (1u << i)))
      continue;
    m_ChannelData[i] = m_VertexBuffer + offset;
    offset += GetVertexChannelSize(i);
  }
}

void DynamicGLESVBO::DrawChunk(const ChannelAssigns &channels,
                               uint32_t triangles) {
  // Relies on ReleaseChunk having run, as that is what fills the channel pointers and final counts
  // used below.
  if (m_LastChunkChannels == 0)
    return;
  // Channels the assigns read but the chunk does not hold: sources 1011 against chunk 0011 leave
  // 1000.
  const uint32_t lacking = channels.GetSourceMask() & ~m_LastChunkChannels;
  // The vertices are in client memory; with a buffer bound, GL would take the pointers as offsets
  // into it.
  GLES().BindBuffer(GL_ARRAY_BUFFER, 0);
  m_Device.SetupVertexArrays(channels, m_ChannelData, (int)m_LastChunkStride,
                             lacking);
  m_Device.ApplyTextureMatrices();
  m_Device.BeforeDrawCall();
  const uint64_t start = GetGfxTicks();
  switch (m_RenderMode) {
  case kDrawIndexedTriangles:
    GLES().DrawElements(GL_TRIANGLES, (GLsizei)m_LastChunkIndices,
                        GL_UNSIGNED_SHORT, m_IndexBuffer);
    break;
  case kDrawTriangleStrip:
    GLES().DrawArrays(GL_TRIANGLE_STRIP, 0, (GLsizei)m_LastChunkVertices);
    break;
  case kDrawQuads:
    DrawQuads(channels, lacking);
    break;
  case kDrawIndexedTriangleStrip:
    GLES().DrawElements(GL_TRIANGLE_STRIP, (GLsizei)m_LastChunkIndices,
                        GL_UNSIGNED_SHORT, m_IndexBuffer);
    break;
  default:
    break;
  }
  m_Device.AfterDrawCall();
  const uint64_t ticks = GetGfxTicks() - start;
  // No primitive count is passed, so the caller's triangle count is added to the primitives too.
  m_Device.GetFrameStats().AddDrawCall((int32_t)triangles,
                                       (int32_t)m_LastChunkVertices, ticks);
}

void DynamicGLESVBO::DrawQuads(const ChannelAssigns &channels,
                               uint32_t lacking) {
  // Built on the first quad draw and kept until destruction; if the allocation fails nothing is
  // drawn and the next quad draw tries again.
  if (m_QuadIndices == nullptr) {
    m_QuadIndices = static_cast<uint16_t *>(
        GrowBuffer(nullptr, (uint64_t)kQuadCount * 6 * 2, kClientCopyAlign));
    if (m_QuadIndices == nullptr)
      return;
    FillQuadIndicesGLES(m_QuadIndices, kQuadCount);
  }
  // More quads than the index buffer holds are drawn in pieces, each with
  // its arrays moved to the piece's first vertex. Only whole quads are drawn:
  // the indices of a partial one would reach past the written vertices.
  const uint32_t quads = m_LastChunkVertices / 4;
  for (uint32_t first = 0; first < quads; first += kQuadCount) {
    const uint32_t count = std::min<uint32_t>(quads - first, kQuadCount);
    // The first piece uses the arrays DrawChunk has already set up.
    if (first > 0) {
      void *moved[kVertexChannelCount] = {};
      for (int i = 0; i < kVertexChannelCount; ++i)
        if (m_ChannelData[i] != nullptr)
          moved[i] = static_cast<uint8_t *>(m_ChannelData[i]) +
                     (size_t)first * 4 * m_LastChunkStride;
      m_Device.SetupVertexArrays(channels, moved, (int)m_LastChunkStride,
                                 lacking);
    }
    // Each quad is two triangles, so 2 quads use 12 indices. Every piece reads the indices from
    // the start, which is why the arrays are moved instead.
    GLES().DrawElements(GL_TRIANGLES, (GLsizei)(count * 6), GL_UNSIGNED_SHORT,
                        m_QuadIndices);
  }
}
