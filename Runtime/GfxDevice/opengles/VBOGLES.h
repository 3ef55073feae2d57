#pragma once
// A static vertex buffer: the interleaved vertices (without tangents) in a
// client copy, uploaded to a GL buffer in stream mode 0, drawn from the copy in
// stream mode 1. Indices stay in the caller's memory. One vertex array object
// per source channel mask caches the set-up when the device has them.
#include <cstdint>
#include <map>

#include "Runtime/GfxDevice/VBO.h"

class GfxDeviceGLES;

class GLESVBO : public VBO {
public:
  explicit GLESVBO(GfxDeviceGLES &device);
  ~GLESVBO() override;

  void UpdateVertexData(const VertexBufferData &buffer) override;
  void UpdateIndexData(const uint16_t *indices, int count,
                       uint32_t word) override;
  // Index ranges beyond the index data, and indices at or beyond the vertex
  // count, draw nothing.
  void DrawVBO(const ChannelAssigns &channels, uint32_t firstIndexByte,
               uint32_t indexCount, bool strip, uint32_t triangles,
               uint32_t firstVertex, uint32_t vertexCount,
               uint32_t channelsOff) override;
  void DrawCustomIndexed(const ChannelAssigns &channels,
                         const uint16_t *indices, uint32_t indexCount,
                         bool strip, uint32_t triangles, uint32_t firstVertex,
                         uint32_t vertexRangeEnd, uint32_t vertexCount,
                         uint32_t channelsOff) override;
  void Recreate() override;
  bool MapVertexStreams(VertexBufferData &out) override;
  void UnmapVertexStreams() override;
  bool IsVertexBufferLost() const override;
  uint32_t GetVertexDataSize() const override { return m_VertexDataSize; }
  void Unload() override;

  uint32_t GetGLBuffer() const { return m_GLBuffer; }
  const VertexBufferData &GetLayout() const { return m_Layout; }

private:
  void Upload();
  void ForgetVertexArrays();
  void Draw(const ChannelAssigns &channels, const uint16_t *indices,
            uint32_t indexCount, bool strip, uint32_t triangles,
            uint32_t vertexCount, uint32_t channelsOff);

  GfxDeviceGLES &m_Device;
  VertexBufferData m_Layout; // channel pointers relative to the GL buffer
  uint32_t m_ChannelMask = 0;
  const uint16_t *m_Indices = nullptr;
  int32_t m_IndexCount = 0;
  uint32_t m_IndexWord = 0;
  uint32_t m_GLBuffer = 0;
  uint32_t m_VertexDataSize = 0;
  uint8_t *m_ClientCopy = nullptr;
  std::map<uint32_t, uint32_t> m_VertexArrays;
};

// The device's streaming buffer in client memory; its buffers only grow.
class DynamicGLESVBO : public DynamicVBO {
public:
  enum {
    kInitialVertexBytes = 32768,
    kInitialIndexBytes = 8096,
    kQuadCount = 16380, // 65520 vertices: every index fits 16 bits
  };

  explicit DynamicGLESVBO(GfxDeviceGLES &device);
  ~DynamicGLESVBO() override;

  bool GetChunk(uint32_t channels, uint32_t maxVertices, uint32_t maxIndices,
                int renderMode, void **outVertices, void **outIndices) override;
  // Counts above what GetChunk granted are cut to it.
  void ReleaseChunk(uint32_t vertices, uint32_t indices) override;
  void DrawChunk(const ChannelAssigns &channels, uint32_t triangles) override;

  uint32_t GetVertexCapacity() const { return m_VertexCapacity; }
  uint32_t GetIndexCapacity() const { return m_IndexCapacity; }

private:
  void DrawQuads(const ChannelAssigns &channels, uint32_t lacking);

  GfxDeviceGLES &m_Device;
  void *m_ChannelData[kVertexChannelCount] = {};
  uint16_t *m_QuadIndices = nullptr;
  uint8_t *m_VertexBuffer = nullptr;
  uint32_t m_VertexCapacity = kInitialVertexBytes;
  uint16_t *m_IndexBuffer = nullptr;
  uint32_t m_IndexCapacity = kInitialIndexBytes;
  int32_t m_RenderMode = kDrawIndexedTriangles;
  uint32_t m_GrantedVertices = 0, m_GrantedIndices = 0;
};
