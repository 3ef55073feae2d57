#include "Runtime/GfxDevice/opengles/VBOGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESLocal.h"

// Static and streaming vertex buffers and the vertex set-up they share. Every
// byte size comes from 64-bit arithmetic and is checked before memory is asked
// for: counts come from mesh data and scripts. A request that overflows fails
// as one that gets no memory.

namespace {
const int kClientCopyAlign = 32;
const uint64_t kMaxBufferBytes = 0x7FFFFFFFu; // statistics count in 32 bits

struct ChannelFormat {
  GLint components;
  GLenum type;
};
const ChannelFormat kChannelFormats[kVertexChannelCount] = {
    {3, GL_FLOAT}, {3, GL_FLOAT}, {4, GL_UNSIGNED_BYTE},
    {2, GL_FLOAT}, {2, GL_FLOAT}, {4, GL_FLOAT}};

void *GrowBuffer(void *buffer, uint64_t bytes, int align) {
  if (bytes > kMaxBufferBytes)
    return nullptr;
  return ReallocateWithLabel(buffer, (size_t)bytes, align, kMemDynamicGeometry,
                             kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                             __LINE__);
}

// Whether every index lies below the vertex count (the arrays end there).
bool IndicesInside(const uint16_t *indices, uint32_t count,
                   uint32_t vertexCount) {
  for (uint32_t i = 0; i < count; ++i)
    if (indices[i] >= vertexCount)
      return false;
  return true;
}
} // namespace

// ---- The device's part ----

VBO *GfxDeviceGLES::CreateVBO() {
  GLESVBO *buffer = VELTA_NEW(GLESVBO, kMemGeometry)(*this);
  m_VBOList.PushBack(buffer->GetListNode());
  return buffer;
}

void GfxDeviceGLES::DeleteVBO(VBO *buffer) {
  if (buffer == nullptr)
    return;
  buffer->GetListNode().RemoveFromList();
  VELTA_DELETE(buffer, kMemGeometry);
}

DynamicVBO &GfxDeviceGLES::GetDynamicVBO() {
  if (m_DynamicVBO == nullptr)
    m_DynamicVBO = VELTA_NEW(DynamicGLESVBO, kMemDynamicGeometry)(*this);
  return *m_DynamicVBO;
}

uint32_t GfxDeviceGLES::GetClientArrays() const {
  return m_State->clientArrays;
}
void GfxDeviceGLES::SetClientArrays(uint32_t mask) {
  m_State->clientArrays = mask;
}

void GfxDeviceGLES::ResetClientArrays() {
  if (GetGraphicsCaps().hasVertexArrayObject)
    GLES().BindVertexArrayOES(0);
  GLES().DisableClientState(GL_VERTEX_ARRAY);
  GLES().DisableClientState(GL_COLOR_ARRAY);
  GLES().DisableClientState(GL_NORMAL_ARRAY);
  const int units =
      std::min(GetGraphicsCaps().maxTexUnits, kMaxSupportedTextureUnitsGLES);
  for (int i = 0; i < units; ++i) {
    GLES().ClientActiveTexture(GL_TEXTURE0 + i);
    GLES().DisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  m_State->clientArrays = 0;
}

namespace {
void SetArrayPointer(int target, int source, GLsizei stride,
                     const void *pointer) {
  const ChannelFormat &f = kChannelFormats[source];
  switch (target) {
  case kShaderChannelVertex:
    GLES().VertexPointer(f.components, f.type, stride, pointer);
    break;
  case kShaderChannelColor:
    GLES().ColorPointer(f.components, f.type, stride, pointer);
    break;
  case kShaderChannelNormal:
    GLES().NormalPointer(f.type, stride, pointer);
    break;
  default:
    GLES().TexCoordPointer(f.components, f.type, stride, pointer);
    break;
  }
}

GLenum ClientArrayOf(int target) {
  switch (target) {
  case kShaderChannelVertex:
    return GL_VERTEX_ARRAY;
  case kShaderChannelColor:
    return GL_COLOR_ARRAY;
  case kShaderChannelNormal:
    return GL_NORMAL_ARRAY;
  default:
    return GL_TEXTURE_COORD_ARRAY;
  }
}
} // namespace

void GfxDeviceGLES::SetupVertexArrays(const ChannelAssigns &channels,
                                      void *const channelData[6], int stride,
                                      uint32_t lackingChannels) {
  const uint32_t enabled = m_State->clientArrays;
  const int units =
      std::min(GetGraphicsCaps().maxTexUnits, kMaxSupportedTextureUnitsGLES);
  int targets[3 + kMaxSupportedTextureUnitsGLES] = {
      kShaderChannelVertex, kShaderChannelColor, kShaderChannelNormal};
  int targetCount = 3;
  for (int u = 0; u < units; ++u)
    targets[targetCount++] = kShaderChannelTexCoord0 + u;

  uint32_t wanted = 0;
  for (int i = 0; i < targetCount; ++i) {
    const int target = targets[i];
    const uint32_t bit = 1u << target;
    const int source = channels.GetSourceForTarget(target);
    // A target whose source the data lacks is dropped: its pointer would
    // read nothing that exists.
    const bool want = (channels.GetTargetMask() & bit) &&
                      source < kVertexChannelCount &&
                      !(lackingChannels & (1u << source));
    const bool texCoord = target >= kShaderChannelTexCoord0;
    if (want) {
      if (texCoord)
        GLES().ClientActiveTexture(GL_TEXTURE0 + target -
                                   kShaderChannelTexCoord0);
      if (!(enabled & bit))
        GLES().EnableClientState(ClientArrayOf(target));
      SetArrayPointer(target, source, stride, channelData[source]);
      wanted |= bit;
    } else if (enabled & bit) {
      if (texCoord)
        GLES().ClientActiveTexture(GL_TEXTURE0 + target -
                                   kShaderChannelTexCoord0);
      GLES().DisableClientState(ClientArrayOf(target));
    }
  }

  const uint32_t available = channels.GetSourceMask() & ~lackingChannels;
  auto feed = [&](uint32_t units_mask, int channel) {
    if (units_mask == 0 || !(available & (1u << channel)))
      return;
    for (int u = 0; u < units; ++u) {
      if (!(units_mask & (1u << u)))
        continue;
      const uint32_t bit = 1u << (kShaderChannelTexCoord0 + u);
      GLES().ClientActiveTexture(GL_TEXTURE0 + u);
      if (!(wanted & bit) && !(enabled & bit))
        GLES().EnableClientState(GL_TEXTURE_COORD_ARRAY);
      GLES().TexCoordPointer(3, GL_FLOAT, stride, channelData[channel]);
      wanted |= bit;
    }
  };
  feed(m_State->positionTexGen, kVertexChannelVertex);
  feed(m_State->normalTexGen, kVertexChannelNormal);
  m_State->clientArrays = wanted;
}

// ---- GLESVBO ----

GLESVBO::GLESVBO(GfxDeviceGLES &device) : m_Device(device) {}

GLESVBO::~GLESVBO() {
  Unload();
  m_ListNode.RemoveFromList();
}

void GLESVBO::UpdateVertexData(const VertexBufferData &buffer) {
  m_Layout = buffer;
  m_Layout.channelData[kVertexChannelTangent] = nullptr;
  const uint64_t vertexSize = m_Layout.GetVertexSize();
  const uint64_t count = m_Layout.vertexCount > 0 ? m_Layout.vertexCount : 0;
  const uint64_t size = vertexSize * count;
  if (size > kMaxBufferBytes || size != m_VertexDataSize) {
    FreeWithLabel(m_ClientCopy, kMemGeometry);
    m_ClientCopy = nullptr;
    m_VertexDataSize = 0;
    if (size > 0 && size <= kMaxBufferBytes)
      m_ClientCopy = static_cast<uint8_t *>(AllocateWithLabel(
          (size_t)size, kClientCopyAlign, kMemGeometry,
          kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_ClientCopy == nullptr) {
      // No memory: the buffer holds nothing to draw.
      m_Layout = VertexBufferData();
      m_ChannelMask = 0;
      m_Stride = 0;
      ForgetVertexArrays();
      return;
    }
    m_VertexDataSize = (uint32_t)size;
  }
  m_Stride = (int32_t)m_Layout.CopyInterleaved(m_ClientCopy, (uint32_t)vertexSize);

  // Channel pointers become offsets into the record (or into the copy).
  const uintptr_t base = m_StreamMode == kStreamModeClient
                             ? reinterpret_cast<uintptr_t>(m_ClientCopy)
                             : 0;
  uint32_t offset = 0;
  m_ChannelMask = 0;
  for (int i = 0; i < kVertexChannelCount; ++i) {
    if (m_Layout.channelData[i] == nullptr)
      continue;
    m_Layout.channelData[i] = reinterpret_cast<void *>(base + offset);
    m_ChannelMask |= 1u << i;
    offset += GetVertexChannelSize(i);
  }
  m_Layout.stride = m_Stride;
  if (m_StreamMode == kStreamModeClient && m_GLBuffer == 0)
    return;
  Upload();
}

void GLESVBO::Upload() {
  if (m_GLBuffer == 0) {
    GLuint name = 0;
    GLES().GenBuffers(1, &name);
    m_GLBuffer = name;
    if (m_GLBuffer == 0)
      return;
  }
  GLES().BindBuffer(GL_ARRAY_BUFFER, m_GLBuffer);
  GLES().BufferData(GL_ARRAY_BUFFER, m_VertexDataSize, m_ClientCopy,
                    GL_STATIC_DRAW);
  GLES().BindBuffer(GL_ARRAY_BUFFER, 0);
  m_Device.GetFrameStats().AddUpload((int32_t)m_VertexDataSize);
  ForgetVertexArrays();
}

void GLESVBO::ForgetVertexArrays() {
  if (!GetGraphicsCaps().hasVertexArrayObject)
    return;
  GLES().BindVertexArrayOES(0);
  for (const auto &entry : m_VertexArrays) {
    const GLuint name = entry.second;
    GLES().DeleteVertexArraysOES(1, &name);
  }
  m_VertexArrays.clear();
}

void GLESVBO::UpdateIndexData(const uint16_t *indices, int count,
                              uint32_t word) {
  m_Indices = indices;
  m_IndexCount = indices != nullptr && count > 0 ? count : 0;
  m_IndexWord = word;
}

void GLESVBO::DrawVBO(const ChannelAssigns &channels, uint32_t firstIndexByte,
                      uint32_t indexCount, bool strip, uint32_t triangles,
                      uint32_t, uint32_t vertexCount, uint32_t channelsOff) {
  if (m_Indices == nullptr)
    return;
  const uint64_t end = (uint64_t)firstIndexByte + (uint64_t)indexCount * 2;
  if (firstIndexByte % 2 != 0 || end > (uint64_t)m_IndexCount * 2)
    return;
  Draw(channels, m_Indices + firstIndexByte / 2, indexCount, strip, triangles,
       vertexCount, channelsOff);
}

void GLESVBO::DrawCustomIndexed(const ChannelAssigns &channels,
                                const uint16_t *indices, uint32_t indexCount,
                                bool strip, uint32_t triangles, uint32_t,
                                uint32_t, uint32_t vertexCount,
                                uint32_t channelsOff) {
  if (indices == nullptr)
    return;
  Draw(channels, indices, indexCount, strip, triangles, vertexCount,
       channelsOff);
}

void GLESVBO::Draw(const ChannelAssigns &channels, const uint16_t *indices,
                   uint32_t indexCount, bool strip, uint32_t triangles,
                   uint32_t vertexCount, uint32_t channelsOff) {
  if (m_VertexDataSize == 0 || indexCount == 0 ||
      !IndicesInside(indices, indexCount, (uint32_t)m_Layout.vertexCount))
    return;
  const uint32_t lacking = channelsOff | (kVertexChannelMaskAll & ~m_ChannelMask);
  bool vertexArrayBound = false;
  uint32_t savedArrays = 0;
  bool setUp = true;
  if (GetGraphicsCaps().hasVertexArrayObject && m_GLBuffer != 0) {
    const bool generated =
        m_Device.AnyUnitUsesPositions() || m_Device.AnyUnitUsesNormals();
    if (channels.IsDirectlyWired() && !generated) {
      savedArrays = m_Device.GetClientArrays();
      vertexArrayBound = true;
      const uint32_t key = channels.GetSourceMask();
      auto found = m_VertexArrays.find(key);
      if (found != m_VertexArrays.end()) {
        GLES().BindVertexArrayOES(found->second);
        setUp = false;
      } else {
        GLuint name = 0;
        GLES().GenVertexArraysOES(1, &name);
        m_VertexArrays[key] = name;
        GLES().BindVertexArrayOES(name);
        m_Device.SetClientArrays(0);
      }
    } else
      GLES().BindVertexArrayOES(0);
  }
  if (setUp) {
    GLES().BindBuffer(GL_ARRAY_BUFFER, m_GLBuffer);
    m_Device.SetupVertexArrays(channels, m_Layout.channelData, m_Stride,
                               lacking);
  }
  m_Device.ApplyTextureMatrices();
  const uint64_t start = GetGfxTicks();
  GLES().DrawElements(strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES,
                      (GLsizei)indexCount, GL_UNSIGNED_SHORT, indices);
  const uint64_t ticks = GetGfxTicks() - start;
  const int32_t primitives =
      strip ? std::max((int32_t)indexCount - 2, 0) : (int32_t)indexCount / 3;
  m_Device.GetFrameStats().AddDrawCall((int32_t)triangles, (int32_t)vertexCount,
                                       ticks, primitives);
  if (vertexArrayBound) {
    GLES().BindVertexArrayOES(0);
    m_Device.SetClientArrays(savedArrays);
  }
}

void GLESVBO::Recreate() {
  if (m_StreamMode == kStreamModeStatic && m_ClientCopy != nullptr) {
    m_GLBuffer = 0;
    Upload();
  }
  ForgetVertexArrays();
}

bool GLESVBO::MapVertexStreams(VertexBufferData &out) {
  GLES().BindBuffer(GL_ARRAY_BUFFER, m_GLBuffer);
  out = m_Layout;
  if (m_StreamMode != kStreamModeClient)
    for (int i = 0; i < kVertexChannelCount; ++i)
      if (m_ChannelMask & (1u << i))
        out.channelData[i] =
            m_ClientCopy + reinterpret_cast<uintptr_t>(m_Layout.channelData[i]);
  out.stride = m_Stride;
  m_Mapped = 1;
  return true;
}

void GLESVBO::UnmapVertexStreams() {
  m_Mapped = 0;
  if (m_GLBuffer != 0) {
    GLES().BindBuffer(GL_ARRAY_BUFFER, m_GLBuffer);
    GLES().BufferData(GL_ARRAY_BUFFER, m_VertexDataSize, m_ClientCopy,
                      GL_STATIC_DRAW);
  }
  GLES().BindBuffer(GL_ARRAY_BUFFER, 0);
}

bool GLESVBO::IsVertexBufferLost() const {
  return m_GLBuffer == 0 && m_StreamMode != kStreamModeClient;
}

void GLESVBO::Unload() {
  if (m_GLBuffer != 0) {
    const GLuint name = m_GLBuffer;
    GLES().DeleteBuffers(1, &name);
    m_GLBuffer = 0;
  }
  FreeWithLabel(m_ClientCopy, kMemGeometry);
  m_ClientCopy = nullptr;
  m_VertexDataSize = 0;
  ForgetVertexArrays();
}

// ---- DynamicGLESVBO ----

DynamicGLESVBO::DynamicGLESVBO(GfxDeviceGLES &device) : m_Device(device) {
  m_VertexBuffer = static_cast<uint8_t *>(
      GrowBuffer(nullptr, kInitialVertexBytes, kClientCopyAlign));
  m_IndexBuffer =
      static_cast<uint16_t *>(GrowBuffer(nullptr, kInitialIndexBytes, 4));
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

bool DynamicGLESVBO::GetChunk(uint32_t channels, uint32_t maxVertices,
                              uint32_t maxIndices, int renderMode,
                              void **outVertices, void **outIndices) {
  m_IsLocked = 1;
  m_RenderMode = renderMode;
  m_LastChunkChannels = channels;
  m_LastChunkStride = GetVertexSizeOfChannels(channels);
  m_GrantedVertices = m_GrantedIndices = 0;
  const uint64_t vertices = maxVertices != 0 ? maxVertices : 8;
  uint64_t vertexBytes = vertices * m_LastChunkStride;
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
  if (maxIndices == 0 || renderMode == kDrawTriangleStrip ||
      renderMode == kDrawQuads)
    return true;
  const uint64_t indexBytes = (uint64_t)maxIndices * 2;
  if (m_IndexCapacity < indexBytes) {
    void *grown = GrowBuffer(m_IndexBuffer, indexBytes, 4);
    if (grown == nullptr) {
      m_IsLocked = 0;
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
  m_LastChunkVertices = std::min(vertices, m_GrantedVertices);
  m_LastChunkIndices = std::min(indices, m_GrantedIndices);
  const bool indexed = m_RenderMode == kDrawIndexedTriangles ||
                       m_RenderMode == kDrawIndexedTriangleStrip;
  for (void *&p : m_ChannelData)
    p = nullptr;
  if (m_LastChunkVertices == 0 || (indexed && m_LastChunkIndices == 0)) {
    m_LastChunkChannels = 0;
    return;
  }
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
  if (m_LastChunkChannels == 0)
    return;
  const uint32_t lacking = channels.GetSourceMask() & ~m_LastChunkChannels;
  GLES().BindBuffer(GL_ARRAY_BUFFER, 0);
  m_Device.SetupVertexArrays(channels, m_ChannelData, (int)m_LastChunkStride,
                             lacking);
  m_Device.ApplyTextureMatrices();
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
  const uint64_t ticks = GetGfxTicks() - start;
  m_Device.GetFrameStats().AddDrawCall((int32_t)triangles,
                                       (int32_t)m_LastChunkVertices, ticks);
}

void DynamicGLESVBO::DrawQuads(const ChannelAssigns &channels,
                               uint32_t lacking) {
  if (m_QuadIndices == nullptr) {
    m_QuadIndices = static_cast<uint16_t *>(
        GrowBuffer(nullptr, (uint64_t)kQuadCount * 6 * 2, kClientCopyAlign));
    if (m_QuadIndices == nullptr)
      return;
    for (uint32_t q = 0; q < kQuadCount; ++q) {
      const uint16_t v = (uint16_t)(q * 4);
      uint16_t *i = m_QuadIndices + q * 6;
      i[0] = v + 1;
      i[1] = v + 2;
      i[2] = v;
      i[3] = v + 2;
      i[4] = v + 3;
      i[5] = v;
    }
  }
  // More quads than the index buffer holds are drawn in pieces, each with
  // its arrays moved to the piece's first vertex. Only whole quads are drawn:
  // the indices of a partial one would reach past the written vertices.
  const uint32_t quads = m_LastChunkVertices / 4;
  for (uint32_t first = 0; first < quads; first += kQuadCount) {
    const uint32_t count = std::min<uint32_t>(quads - first, kQuadCount);
    if (first > 0) {
      void *moved[kVertexChannelCount] = {};
      for (int i = 0; i < kVertexChannelCount; ++i)
        if (m_ChannelData[i] != nullptr)
          moved[i] = static_cast<uint8_t *>(m_ChannelData[i]) +
                     (size_t)first * 4 * m_LastChunkStride;
      m_Device.SetupVertexArrays(channels, moved, (int)m_LastChunkStride,
                                 lacking);
    }
    GLES().DrawElements(GL_TRIANGLES, (GLsizei)(count * 6), GL_UNSIGNED_SHORT,
                        m_QuadIndices);
  }
}
