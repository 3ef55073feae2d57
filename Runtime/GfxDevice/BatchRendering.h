#pragma once
// Dynamic batching (small meshes transformed on the CPU into one streamed
// draw) and static batching (submeshes of one combined mesh in one draw).
#include <cstdint>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VertexBufferData.h"

class Matrix4x4f;
class VBO;

// Size of the static batch index scratch buffer, in indices: the mesh renderer
// stops adding submeshes to a static batch before it would exceed it.
const uint32_t kMaxStaticBatchIndices = 12288;
uint32_t GetMaxStaticBatchIndices();

// Small meshes transformed to world space on the CPU and streamed through the
// device's streaming buffer as one draw. One batch at a time: every
// BeginBatch is followed by its EndBatch. A mesh that does not fit in the room
// announced at BeginBatch is reported and left out.
namespace DynamicBatching {
void BeginBatch(const ChannelAssigns &channels, uint32_t channelMask,
                uint32_t maxVertices, uint32_t maxIndices, bool strip);
void AppendMesh(const Matrix4x4f &matrix, const VertexBufferData &data,
                uint32_t firstVertex, uint32_t vertexCount,
                const uint16_t *indexData, uint32_t firstIndexByte,
                uint32_t indexCount);
void EndBatch(int transformKind, uint32_t triangles);
} // namespace DynamicBatching

// Submeshes of one combined mesh whose index ranges are concatenated into a
// scratch buffer and drawn from the combined mesh's vertex buffer. A submesh
// whose indices do not fit in the scratch buffer is reported and left out.
namespace StaticBatching {
void BeginBatch(const ChannelAssigns &channels, bool strip);
void AppendSubmesh(uint32_t firstVertex, uint32_t vertexCount,
                   const uint16_t *indexData, uint32_t firstIndexByte,
                   uint32_t indexCount);
void EndBatch(VBO &buffer, const Matrix4x4f &matrix, int transformKind,
              uint32_t triangles, uint32_t channelsLacking);
// Releases the scratch buffer (process exit, tests).
void Cleanup();
} // namespace StaticBatching
