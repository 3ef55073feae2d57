#pragma once
// Vertex buffers as the mesh and draw code see them: static buffers (VBO), one
// per mesh, created and deleted through the device, and the device's one
// streaming buffer (DynamicVBO) for geometry built every frame. Indices stay in
// the caller's memory, 16-bit.
#include <cstdint>

#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Utilities/LinkedList.h"

class ChannelAssigns;


enum VertexStreamMode { kStreamModeStatic = 0, kStreamModeClient = 1 };

class VBO {
public:
  VBO() : m_ListNode(this) {}
  virtual ~VBO() {}
  VBO(const VBO &) = delete;
  VBO &operator=(const VBO &) = delete;

  virtual void UpdateVertexData(const VertexBufferData &buffer) = 0;
  // The indices stay in the caller's memory.
  virtual void UpdateIndexData(const uint16_t *indices, int count,
                               uint32_t word) = 0;
  virtual void DrawVBO(const ChannelAssigns &channels, uint32_t firstIndexByte,
                       uint32_t indexCount, bool strip, uint32_t triangles,
                       uint32_t firstVertex, uint32_t vertexCount,
                       uint32_t channelsOff) = 0;
  virtual void DrawCustomIndexed(const ChannelAssigns &channels,
                                 const uint16_t *indices, uint32_t indexCount,
                                 bool strip, uint32_t triangles,
                                 uint32_t firstVertex, uint32_t vertexRangeEnd,
                                 uint32_t vertexCount,
                                 uint32_t channelsOff) = 0;
  virtual void Recreate() {}
  // Writable channel pointers into the buffer's vertices and its stride.
  virtual bool MapVertexStreams(VertexBufferData &out) = 0;
  virtual bool IsIndexBufferLost() const { return false; }
  virtual void UnmapVertexStreams() = 0;
  virtual bool IsVertexBufferLost() const = 0;
  virtual bool IsMapped() const { return m_Mapped != 0; }
  virtual void SetVertexStreamMode(int mode) { m_StreamMode = mode; }
  virtual void MarkAsSkinTarget() { m_SkinTarget = 1; }
  bool IsSkinTarget() const { return m_SkinTarget != 0; }
  virtual uint32_t GetVertexDataSize() const = 0;
  virtual void Unload() = 0;

  int GetStride() const { return m_Stride; }
  int GetVertexStreamMode() const { return m_StreamMode; }
  ListNode<VBO> &GetListNode() { return m_ListNode; }

protected:
  ListNode<VBO> m_ListNode;
  int32_t m_Stride = 0;
  uint8_t m_Mapped = 0;
  uint8_t m_SkinTarget = 0;
  int32_t m_StreamMode = kStreamModeStatic;
};

// Render modes of a streaming chunk.
enum DynamicVBORenderMode {
  kDrawIndexedTriangles = 0,
  kDrawTriangleStrip = 1,
  kDrawQuads = 2,
  kDrawIndexedTriangleStrip = 3
};

// The streaming buffer, used as GetChunk, write, ReleaseChunk, DrawChunk.
class DynamicVBO {
public:
  DynamicVBO() = default;
  virtual ~DynamicVBO() {}
  DynamicVBO(const DynamicVBO &) = delete;
  DynamicVBO &operator=(const DynamicVBO &) = delete;

  // Room for maxVertices vertices of the channels (interleaved in channel
  // order) and maxIndices indices; false when the memory cannot be had (or
  // the sizes overflow), and nothing may then be written.
  virtual bool GetChunk(uint32_t channels, uint32_t maxVertices,
                        uint32_t maxIndices, int renderMode, void **outVertices,
                        void **outIndices) = 0;
  virtual void ReleaseChunk(uint32_t vertices, uint32_t indices) = 0;
  virtual void DrawChunk(const ChannelAssigns &channels,
                         uint32_t triangles) = 0;
  virtual void Recreate() {}

protected:
  uint32_t m_LastChunkChannels = 0;
  uint32_t m_LastChunkStride = 0;
  uint32_t m_LastChunkVertices = 0;
  uint32_t m_LastChunkIndices = 0;
  uint8_t m_IsLocked = 0;
};
