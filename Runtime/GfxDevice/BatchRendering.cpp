// Dynamic and static batching: meshes gathered into one draw through the
// streaming buffer or a combined mesh's buffer, the room checked before use.
#include "Runtime/GfxDevice/BatchRendering.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/LogAssert.h"

namespace {

// Joins several meshes into one draw in two ways. A dynamic batch copies vertices, moved to world
// space, and rebased indices into a chunk of the device's dynamic buffer; a static batch gathers
// only indices and draws them from a vertex buffer the caller supplies. Both run as BeginBatch,
// any number of appends, then EndBatch, with their running counts in s_Batching, so one batch of
// each kind can be open at a time. A mesh that does not fit is reported and left out whole.
const uint32_t kStripStitchIndices = 2;

struct DynamicBatchState {
  uint64_t startTicks = 0;
  ChannelAssigns channels;
  uint32_t channelMask = 0;
  uint32_t maxVertices = 0;
  uint32_t maxIndices = 0;
  uint32_t vertexCount = 0;
  uint32_t indexCount = 0;
  uint32_t meshCount = 0;
  bool strip = false;
  uint32_t stride = 0;
  // Both write pointers stand just past the last element written.
  uint8_t *vertexWrite = nullptr;
  uint16_t *indexWrite = nullptr;
  // While false, AppendMesh does nothing and EndBatch releases zero counts and records no
  // statistics.
  bool haveChunk = false;
};

struct StaticBatchState {
  uint64_t startTicks = 0;
  ChannelAssigns channels;
  uint32_t indexCount = 0;
  uint32_t vertexSum = 0;
  uint32_t submeshCount = 0;
  bool strip = false;
  // Starts at the maximum so that the first submesh's value replaces it.
  uint32_t lowestFirstVertex = std::numeric_limits<uint32_t>::max();
  uint32_t highestVertexEnd = 0;
  bool active = false;
};

struct BatchingState {
  DynamicBatchState dynamicBatch;
  StaticBatchState staticBatch;
  uint16_t *scratchIndices = nullptr; // kept until exit
};
BatchingState s_Batching;

// Degenerate triangles count too: two strips of 4 indices joined by 2 make 10 indices and 8
// triangles, 4 of them visible at most. The guard keeps a short strip from wrapping below zero.
uint32_t TrianglesFromIndices(uint32_t indexCount, bool strip) {
  if (strip)
    return indexCount > 2 ? indexCount - 2 : 0;
  return indexCount / 3;
}

// Indices a strip or list adds to a batch already holding `present` indices.
uint32_t IndicesNeeded(uint32_t indexCount, bool strip, bool present) {
  // A strip of 5 indices takes 6 places in an empty batch and 8 in one that holds indices; a list
  // of 6 takes 6. Strip totals thus stay even, so each strip starts at an even position with its
  // winding intact. The room checks rely on this matching what the append methods write.
  uint32_t n = indexCount;
  if (strip && indexCount > 0) {
    if (present)
      n += kStripStitchIndices;
    if (indexCount & 1u)
      n += 1;
  }
  return n;
}

uint32_t ChannelStride(const VertexBufferData &data, int channel) {
  // A channel's own stride wins, then the stride shared by the mesh, and with neither the
  // channel's data counts as tightly packed.
  return data.channelStrides[channel] != 0 ? (uint32_t)data.channelStrides[channel]
         : data.stride != 0                ? (uint32_t)data.stride
                                           : GetVertexChannelSize(channel);
}

const uint8_t *Element(const VertexBufferData &data, int channel,
                       uint32_t vertex) {
  // The vertex number is widened before multiplying, so the product is formed in size_t.
  return static_cast<const uint8_t *>(data.channelData[channel]) +
         (size_t)vertex * ChannelStride(data, channel);
}

} // namespace

uint32_t GetMaxStaticBatchIndices() { return kMaxStaticBatchIndices; }

// ---- Dynamic batches ----

void DynamicBatching::BeginBatch(const ChannelAssigns &channels,
                                 uint32_t channelMask, uint32_t maxVertices,
                                 uint32_t maxIndices, bool strip) {
  DynamicBatchState &b = s_Batching.dynamicBatch;
  // Clears the counts and pointers of the previous batch.
  b = DynamicBatchState();
  b.startTicks = GetGfxTicks();
  b.channels = channels;
  b.channelMask = channelMask;
  b.maxVertices = maxVertices;
  b.maxIndices = maxIndices;
  b.strip = strip;
  b.stride = GetVertexSizeOfChannels(channelMask);
  void *vertices = nullptr, *indices = nullptr;
  b.haveChunk = GetGfxDevice().GetDynamicVBO().GetChunk(
      channelMask, maxVertices, maxIndices,
      strip ? kDrawIndexedTriangleStrip : kDrawIndexedTriangles, &vertices,
      &indices);
  b.vertexWrite = static_cast<uint8_t *>(vertices);
  b.indexWrite = static_cast<uint16_t *>(indices);
  // An index pointer is demanded only when indices were asked for.
  if (b.vertexWrite == nullptr || (maxIndices > 0 && b.indexWrite == nullptr))
    b.haveChunk = false;
}

void DynamicBatching::AppendMesh(const Matrix4x4f &matrix,
                                 const VertexBufferData &data,
                                 uint32_t firstVertex, uint32_t vertexCount,
                                 const uint16_t *indexData,
                                 uint32_t firstIndexByte, uint32_t indexCount) {
  DynamicBatchState &b = s_Batching.dynamicBatch;
  if (!b.haveChunk)
    return;
  const uint32_t needed =
      IndicesNeeded(indexCount, b.strip, b.indexCount > 0);
  // The counts never exceed their maxima, so these subtractions cannot wrap, while a sum with a
  // huge count could.
  if (vertexCount > b.maxVertices - b.vertexCount ||
      needed > b.maxIndices - b.indexCount) {
    ErrorString("Mesh does not fit in its dynamic batch and is left out");
    return;
  }
  // Checked before the first write, so a rejected mesh leaves nothing half-written in the chunk.
  for (int c = 0; c < kVertexChannelCount; ++c) {
    if ((b.channelMask & (1u << c)) && data.channelData[c] == nullptr) {
      ErrorString("Mesh lacks a channel of its dynamic batch and is left out");
      return;
    }
  }

  // Indices, offset so that they refer to this mesh's place in the batch.
  const uint16_t *src = reinterpret_cast<const uint16_t *>(
      reinterpret_cast<const uint8_t *>(indexData) + firstIndexByte);
  // The subtraction may go below zero and relies on 16-bit wrap-around. With 10 vertices in the
  // batch and firstVertex 100, delta is 65446, and index 103 becomes 65549 - 65536 = 13, the
  // fourth vertex of this mesh.
  const uint16_t delta = (uint16_t)(b.vertexCount - firstVertex);
  uint16_t *out = b.indexWrite;
  if (indexCount > 0) {
    // b.indexCount still excludes this mesh, so out[-1] is the previous strip's last index. If
    // that is 7 and this strip begins 10, 11, the buffer reads 7, 7, 10, 10, 11.
    if (b.strip && b.indexCount > 0) {
      // Two degenerate triangles join the strips.
      const uint16_t last = out[-1];
      *out++ = last;
      *out++ = (uint16_t)(src[0] + delta);
    }
    for (uint32_t i = 0; i < indexCount; ++i)
      *out++ = (uint16_t)(src[i] + delta);
    if (b.strip && (indexCount & 1u)) {
      // Keeps the winding of the next strip.
      const uint16_t last = out[-1];
      *out++ = last;
    }
  }

  // Vertices in the chunk's interleaved layout (channel order). Where each
  // channel comes from and how it is carried over is worked out once per
  // mesh, not per vertex.
  struct ChannelCopy {
    const uint8_t *source;
    uint32_t stride;
    uint32_t size;
    int channel;
  };
  ChannelCopy copies[kVertexChannelCount];
  int copyCount = 0;
  for (int c = 0; c < kVertexChannelCount; ++c) {
    if (!(b.channelMask & (1u << c)))
      continue;
    copies[copyCount++] =
        ChannelCopy{Element(data, c, firstVertex), ChannelStride(data, c),
                    GetVertexChannelSize(c), c};
  }
  uint8_t *v = b.vertexWrite;
  const bool positionsAndNormals =
      b.channelMask == (kVertexChannelMaskVertex | kVertexChannelMaskNormal);
  // This path avoids the per-channel switch. It takes copies[0] as positions and copies[1] as
  // normals, which holds as long as the position channel has the lower number.
  if (positionsAndNormals) {
    const ChannelCopy &p = copies[0], &q = copies[1];
    for (uint32_t n = 0; n < vertexCount; ++n) {
      const float *position =
          reinterpret_cast<const float *>(p.source + (size_t)n * p.stride);
      const float *normal =
          reinterpret_cast<const float *>(q.source + (size_t)n * q.stride);
      const Vector3f world = matrix.MultiplyPoint3(
          Vector3f(position[0], position[1], position[2]));
      // The turned normal is stored as it comes out, without being normalised again.
      const Vector3f turned =
          matrix.MultiplyVector3(Vector3f(normal[0], normal[1], normal[2]));
      std::memcpy(v, &world, 12);
      std::memcpy(v + 12, &turned, 12);
      v += 24;
    }
  } else {
    for (uint32_t n = 0; n < vertexCount; ++n) {
      for (int k = 0; k < copyCount; ++k) {
        const ChannelCopy &copy = copies[k];
        const float *in = reinterpret_cast<const float *>(
            copy.source + (size_t)n * copy.stride);
        float *dst = reinterpret_cast<float *>(v);
        switch (copy.channel) {
        case kVertexChannelVertex: {
          const Vector3f p =
              matrix.MultiplyPoint3(Vector3f(in[0], in[1], in[2]));
          std::memcpy(dst, &p, 12);
          break;
        }
        case kVertexChannelNormal: {
          const Vector3f p =
              matrix.MultiplyVector3(Vector3f(in[0], in[1], in[2]));
          std::memcpy(dst, &p, 12);
          break;
        }
        // Only the first three components are a direction to transform; the fourth is carried over
        // unchanged.
        case kVertexChannelTangent: {
          const Vector3f p =
              matrix.MultiplyVector3(Vector3f(in[0], in[1], in[2]));
          std::memcpy(dst, &p, 12);
          dst[3] = in[3];
          break;
        }
        default:
          std::memcpy(dst, in, copy.size);
          break;
        }
        // Each channel starts right after the one before it, so the channel sizes add up to the
        // distance between vertices.
        v += copy.size;
      }
    }
  }

  // Counts and pointers move on only after the whole mesh is written. The pointer difference
  // includes stitching and padding indices, which indexCount alone would miss.
  b.indexCount += (uint32_t)(out - b.indexWrite);
  b.indexWrite = out;
  b.vertexWrite = v;
  b.vertexCount += vertexCount;
  b.meshCount++;
}

void DynamicBatching::EndBatch(int transformKind, uint32_t triangles) {
  DynamicBatchState &b = s_Batching.dynamicBatch;
  GfxDeviceGLES &device = GetGfxDevice();
  DynamicVBO &vbo = device.GetDynamicVBO();
  // Reports what was filled, not the maxima reserved in BeginBatch, before the chunk is drawn.
  vbo.ReleaseChunk(b.haveChunk ? b.vertexCount : 0,
                   b.haveChunk ? b.indexCount : 0);
  Matrix4x4f identity;
  // The vertices were already transformed while being appended; a mesh matrix here would apply
  // twice.
  identity.SetIdentity();
  device.SetWorldMatrixAndType(identity.GetPtr(), transformKind);
  vbo.DrawChunk(b.channels, triangles);
  if (b.haveChunk)
    device.GetFrameStats().AddBatch(
        (int32_t)b.meshCount, (int32_t)TrianglesFromIndices(b.indexCount, b.strip),
        (int32_t)b.vertexCount, GetGfxTicks() - b.startTicks);
  // Keeps a later append from writing through the old pointers before the next BeginBatch.
  b.haveChunk = false;
}

// ---- Static batches ----

void StaticBatching::BeginBatch(const ChannelAssigns &channels, bool strip) {
  // Allocated on first use at the full limit, so appends never have to grow it, and reused by
  // later batches until Cleanup.
  if (s_Batching.scratchIndices == nullptr)
    s_Batching.scratchIndices = static_cast<uint16_t *>(VELTA_MALLOC_ALIGNED(
        kMemBatchedGeometry, kMaxStaticBatchIndices * sizeof(uint16_t), 32));
  StaticBatchState &b = s_Batching.staticBatch;
  b = StaticBatchState();
  b.startTicks = GetGfxTicks();
  b.channels = channels;
  b.strip = strip;
  b.active = true;
}

void StaticBatching::AppendSubmesh(uint32_t firstVertex, uint32_t vertexCount,
                                   const uint16_t *indexData,
                                   uint32_t firstIndexByte,
                                   uint32_t indexCount) {
  StaticBatchState &b = s_Batching.staticBatch;
  if (!b.active)
    return;
  const uint32_t needed = IndicesNeeded(indexCount, b.strip, b.indexCount > 0);
  if (needed > kMaxStaticBatchIndices - b.indexCount) {
    ErrorString("Submesh does not fit in its static batch and is left out");
    return;
  }
  // The sum and the range differ when there are gaps: submeshes of 50 vertices at 100 and 20 at
  // 400 give a sum of 70 but the range 100 up to, not including, 420.
  b.vertexSum += vertexCount;
  b.lowestFirstVertex = std::min(b.lowestFirstVertex, firstVertex);
  b.highestVertexEnd = std::max(b.highestVertexEnd, firstVertex + vertexCount);
  const uint16_t *src = reinterpret_cast<const uint16_t *>(
      reinterpret_cast<const uint8_t *>(indexData) + firstIndexByte);
  uint16_t *out = s_Batching.scratchIndices + b.indexCount;
  if (indexCount > 0) {
    if (b.strip && b.indexCount > 0) {
      const uint16_t last = out[-1];
      *out++ = last;
      *out++ = src[0];
    }
    // No offset is added, unlike in a dynamic batch: these indices already refer to the buffer
    // passed to EndBatch.
    std::memcpy(out, src, indexCount * sizeof(uint16_t));
    out += indexCount;
    if (b.strip && (indexCount & 1u)) {
      const uint16_t last = out[-1];
      *out++ = last;
    }
  }
  b.indexCount = (uint32_t)(out - s_Batching.scratchIndices);
  b.submeshCount++;
}

void StaticBatching::EndBatch(VBO &buffer, const Matrix4x4f &matrix,
                              int transformKind, uint32_t triangles,
                              uint32_t channelsLacking) {
  StaticBatchState &b = s_Batching.staticBatch;
  // Without an open batch nothing is drawn, so a second EndBatch has no effect.
  if (!b.active)
    return;
  GfxDeviceGLES &device = GetGfxDevice();
  device.SetWorldMatrixAndType(matrix.GetPtr(), transformKind);
  // With no submesh the lowest vertex is still the starting maximum, so 0 is passed and the range
  // becomes 0 to 0.
  const uint32_t lowest = b.submeshCount > 0 ? b.lowestFirstVertex : 0;
  buffer.DrawCustomIndexed(b.channels, s_Batching.scratchIndices, b.indexCount,
                           b.strip, triangles, lowest, b.highestVertexEnd,
                           b.vertexSum, channelsLacking);
  device.GetFrameStats().AddBatch(
      (int32_t)b.submeshCount,
      (int32_t)TrianglesFromIndices(b.indexCount, b.strip),
      (int32_t)b.vertexSum, GetGfxTicks() - b.startTicks);
  b.active = false;
}

void StaticBatching::Cleanup() {
  VELTA_FREE(kMemBatchedGeometry, s_Batching.scratchIndices);
  // Clears the freed pointer as well, so the next static BeginBatch allocates afresh; a batch
  // still open is dropped.
  s_Batching = BatchingState();
}
