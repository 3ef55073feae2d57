#pragma once
// The six vertex channels by bit number in every channel mask, their fixed element sizes, and
// the description of one vertex stream. Shared by the mesh's vertex data and the graphics
// device's vertex-layout record, so it depends on nothing else.
#include <cstdint>

enum VertexChannel
{
    kVertexChannelVertex = 0,   // 3 floats
    kVertexChannelNormal = 1,   // 3 floats
    kVertexChannelColor = 2,    // ColorRGBA32
    kVertexChannelTexCoord0 = 3,// 2 floats
    kVertexChannelTexCoord1 = 4,// 2 floats
    kVertexChannelTangent = 5,  // 4 floats (x, y, z, w)
    kVertexChannelCount = 6
};

enum VertexChannelMask : uint32_t
{
    kVertexChannelMaskVertex = 1u << kVertexChannelVertex,
    kVertexChannelMaskNormal = 1u << kVertexChannelNormal,
    kVertexChannelMaskColor = 1u << kVertexChannelColor,
    kVertexChannelMaskTexCoord0 = 1u << kVertexChannelTexCoord0,
    kVertexChannelMaskTexCoord1 = 1u << kVertexChannelTexCoord1,
    kVertexChannelMaskTangent = 1u << kVertexChannelTangent,
    kVertexChannelMaskAll = 63u
};

enum
{
    kMaxVertexStreams = 4,
    kVertexStreamAlign = 16,
    kDefaultVertexStride = 60   // all six channels in one record
};

// Bytes of one element of the channel; 0 for a number outside 0-5.
inline uint32_t GetVertexChannelSize(int channel)
{
    static constexpr uint32_t kSizes[kVertexChannelCount] = {12, 12, 4, 8, 8, 16};
    return channel >= 0 && channel < kVertexChannelCount ? kSizes[channel] : 0u;
}

// Bytes of one vertex holding the channels of mask (bits above 5 are ignored).
inline uint32_t GetVertexSizeOfChannels(uint32_t mask)
{
    uint32_t size = 0;
    for (int i = 0; i < kVertexChannelCount; i++)
        if (mask & (1u << i))
            size += GetVertexChannelSize(i);
    return size;
}

// One vertex stream: its channels, where its first vertex lies, bytes per vertex, and the
// alignment of its start (a power of two; 16 in every layout the engine builds).
struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint32_t stride = 0;
    uint32_t align = kVertexStreamAlign;

    StreamInfo() = default;
    StreamInfo(uint32_t mask, uint32_t inAlign) : channelMask(mask), offset(0), stride(GetVertexSizeOfChannels(mask)), align(inAlign) {}

    bool operator==(const StreamInfo& o) const
    {
        return channelMask == o.channelMask && offset == o.offset && stride == o.stride && align == o.align;
    }
    bool operator!=(const StreamInfo& o) const { return !(*this == o); }
};
