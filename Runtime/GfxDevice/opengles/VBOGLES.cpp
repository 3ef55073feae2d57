// Static vertex buffers. Every byte size comes from 64-bit arithmetic and is
// checked before memory is asked for: counts come from mesh data. A request
// that overflows fails as one that gets no memory; indices are checked against
// the vertex count before a draw, since the arrays end there.
#include "Runtime/GfxDevice/opengles/VBOGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESLocal.h"
#include "Runtime/GfxDevice/opengles/VBOGLESLocal.h"

using namespace VBOGLESDetail;


namespace {
// Whether every index lies below the vertex count (the arrays end there).
bool IndicesInside(const uint16_t *indices, uint32_t count,
                   uint32_t vertexCount) {
  // An empty range passes, so Draw tests for a zero count itself before calling this. With 4
  // vertices, index 3 passes and index 4 fails.
  for (uint32_t i = 0; i < count; ++i)
    if (indices[i] >= vertexCount)
      return false;
  return true;
}
} // namespace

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
  // A negative count would turn into a huge unsigned number, so it becomes 0 first.
  const uint64_t count = m_Layout.vertexCount > 0 ? m_Layout.vertexCount : 0;
  const uint64_t size = vertexSize * count;
  // An update of the same total size reuses the block. Otherwise the old block is freed before the
  // new one is requested, as its contents are rewritten anyway.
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
      // The GL buffer may keep its name here; the data size of 0 is what makes Draw return early.
      m_ChannelMask = 0;
      m_Stride = 0;
      ForgetVertexArrays();
      return;
    }
    m_VertexDataSize = (uint32_t)size;
  }
  // This reads the source through the channel pointers, so it must run before the loop below
  // overwrites them.
  m_Stride =
      (int32_t)m_Layout.CopyInterleaved(m_ClientCopy, (uint32_t)vertexSize);

  // Channel pointers become offsets into the record (or into the copy).
  const uintptr_t base = m_StreamMode == kStreamModeClient
                             ? reinterpret_cast<uintptr_t>(m_ClientCopy)
                             : 0;
  // If the first three channels present take 12, 4 and 8 bytes, their offsets are 0, 12 and 16.
  uint32_t offset = 0;
  m_ChannelMask = 0;
  for (int i = 0; i < kVertexChannelCount; ++i) {
    if (m_Layout.channelData[i] == nullptr)
      continue;
    // In static mode the first channel present gets offset 0, which is stored as a null pointer.
    // From here on m_ChannelMask, not a null test, tells which channels exist.
    m_Layout.channelData[i] = reinterpret_cast<void *>(base + offset);
    m_ChannelMask |= 1u << i;
    offset += GetVertexChannelSize(i);
  }
  m_Layout.stride = m_Stride;
  for (int &channelStride : m_Layout.channelStrides)
    channelStride = 0;
  // Client mode needs no GL buffer, but one left from static mode still receives the new vertices.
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
  // Unbinding matters because GL reads vertex pointers as offsets while a buffer is bound, and
  // client-memory draws pass real addresses.
  GLES().BindBuffer(GL_ARRAY_BUFFER, 0);
  m_Device.GetFrameStats().AddUpload((int32_t)m_VertexDataSize);
  // Vertex array objects hold the pointers and buffer of their set-up, so those built for the
  // earlier layout must go.
  ForgetVertexArrays();
}

// Draw fills the map only under this same capability, so the early return leaves nothing behind.
// Later draws rebuild the objects one source mask at a time.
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
  // Only the pointer is kept, so the caller's array must outlive the draws that use it. A stored
  // count of 0 makes DrawVBO refuse any non-empty range.
  m_Indices = indices;
  m_IndexCount = indices != nullptr && count > 0 ? count : 0;
  m_IndexWord = word;
}

void GLESVBO::DrawVBO(const ChannelAssigns &channels, uint32_t firstIndexByte,
                      uint32_t indexCount, bool strip, uint32_t triangles,
                      uint32_t, uint32_t vertexCount, uint32_t channelsOff) {
  if (m_Indices == nullptr)
    return;
  // Starting at byte 4, 3 indices end at byte 10, so at least 5 indices must exist. An odd start
  // would split a 16-bit index.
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
  // The length of this array is unknown here, so the caller must supply at least indexCount
  // readable entries; Draw checks only their values.
  Draw(channels, indices, indexCount, strip, triangles, vertexCount,
       channelsOff);
}

void GLESVBO::Draw(const ChannelAssigns &channels, const uint16_t *indices,
                   uint32_t indexCount, bool strip, uint32_t triangles,
                   uint32_t vertexCount, uint32_t channelsOff) {
  // The limit is the stored layout's vertex count; the vertexCount argument only feeds the
  // statistics.
  if (m_VertexDataSize == 0 || indexCount == 0 ||
      !IndicesInside(indices, indexCount, (uint32_t)m_Layout.vertexCount))
    return;
  // With four channels, a buffer mask of 0101 and channelsOff of 0001 give 1011: absent channels
  // plus those switched off.
  const uint32_t lacking =
      channelsOff | (kVertexChannelMaskAll & ~m_ChannelMask);
  bool vertexArrayBound = false;
  uint32_t savedArrays = 0;
  bool setUp = true;
  // In stream mode 1 the channel pointers are client addresses: a GL buffer
  // left from an earlier static upload must not be bound under them.
  const uint32_t glBuffer = m_StreamMode == kStreamModeClient ? 0 : m_GLBuffer;
  if (GetGraphicsCaps().hasVertexArrayObject && glBuffer != 0) {
    // Generated coordinates depend on texture unit state that the source mask key does not record,
    // so such draws use the default vertex array object.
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
        // A new object starts with its arrays disabled, so the device's record is cleared to match
        // before the set-up enables what it needs.
        m_Device.SetClientArrays(0);
      }
    } else
      GLES().BindVertexArrayOES(0);
  }
  if (setUp) {
    // The buffer must be bound before the pointers are set, since each pointer call captures the
    // current binding.
    GLES().BindBuffer(GL_ARRAY_BUFFER, glBuffer);
    m_Device.SetupVertexArrays(channels, m_Layout.channelData, m_Stride,
                               lacking);
  }
  m_Device.ApplyTextureMatrices();
  m_Device.BeforeDrawCall();
  const uint64_t start = GetGfxTicks();
  GLES().DrawElements(strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES,
                      (GLsizei)indexCount, GL_UNSIGNED_SHORT, indices);
  m_Device.AfterDrawCall();
  const uint64_t ticks = GetGfxTicks() - start;
  // A strip of 5 indices makes 3 triangles and a list of 9 makes 3; the max keeps a 1-index strip
  // from counting as -1.
  const int32_t primitives =
      strip ? std::max((int32_t)indexCount - 2, 0) : (int32_t)indexCount / 3;
  m_Device.GetFrameStats().AddDrawCall((int32_t)triangles, (int32_t)vertexCount,
                                       ticks, primitives);
  if (vertexArrayBound) {
    // Going back to the default object brings back its own enabled arrays, so the device's record
    // is restored with it.
    GLES().BindVertexArrayOES(0);
    m_Device.SetClientArrays(savedArrays);
  }
}

void GLESVBO::Recreate() {
  if (m_StreamMode == kStreamModeStatic && m_ClientCopy != nullptr) {
    // The old name is dropped without a delete, which makes Upload generate a new one and refill
    // it from the client copy.
    m_GLBuffer = 0;
    Upload();
  }
  ForgetVertexArrays();
}

bool GLESVBO::MapVertexStreams(VertexBufferData &out) {
  GLES().BindBuffer(GL_ARRAY_BUFFER, m_GLBuffer);
  out = m_Layout;
  // Static mode stores offsets, so the copy's address is added; client mode already stores
  // addresses. Writes reach GL only at UnmapVertexStreams.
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
  // The whole copy is sent again. Layout and buffer name stay the same, so the vertex array
  // objects remain valid.
  if (m_GLBuffer != 0) {
    GLES().BindBuffer(GL_ARRAY_BUFFER, m_GLBuffer);
    GLES().BufferData(GL_ARRAY_BUFFER, m_VertexDataSize, m_ClientCopy,
                      GL_STATIC_DRAW);
  }
  GLES().BindBuffer(GL_ARRAY_BUFFER, 0);
}

bool GLESVBO::IsVertexBufferLost() const {
  // A static buffer that has not been uploaded yet also counts as lost.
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
  // The size of 0 stops Draw and makes the next non-empty UpdateVertexData allocate afresh.
  m_VertexDataSize = 0;
  ForgetVertexArrays();
}
