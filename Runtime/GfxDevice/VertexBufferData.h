#pragma once
// The vertex-layout record handed to vertex buffers: one data pointer per channel in channel
// order (null when the channel is absent), one common source stride (0: each channel is its own
// tightly packed array) and the vertex count. The streams start empty and are not read by the
// interleaving copy.
#include <cstddef>
#include <cstdint>
#include "Runtime/Filters/Mesh/VertexChannel.h"

struct VertexBufferData
{
    void* channelData[kVertexChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    // Per-channel source strides for data laid out in several streams; 0 falls back to the
    // common stride.
    int channelStrides[kVertexChannelCount];
    int stride = 0;
    int vertexCount = 0;

    VertexBufferData();

    // Sum of the element sizes of the channels whose pointer is set.
    uint32_t GetVertexSize() const;
    // GetVertexSize() x vertex count, in 64-bit arithmetic (0 for a negative count).
    size_t GetDataSize() const;
    // Writes every vertex as the present channels' elements in channel order, packed without
    // gaps, records vertexSize bytes apart; returns vertexSize. A vertexSize smaller than
    // GetVertexSize() would make records overlap: nothing is written and 0 is returned.
    uint32_t CopyInterleaved(void* destination, uint32_t vertexSize) const;
};
