// The interleaving copy walks vertex by vertex (the destination is written once, in order, which
// is what a mapped GL buffer wants); each channel's source advances by the common stride, or by
// its own element size when the channels are separate arrays.
#include "Runtime/GfxDevice/VertexBufferData.h"
#include <cstring>


VertexBufferData::VertexBufferData()
{
    for (int i = 0; i < kVertexChannelCount; i++)
    {
        channelData[i] = nullptr;
        channelStrides[i] = 0;
    }
    for (StreamInfo& s : streams)
        s = StreamInfo(0, kVertexStreamAlign);
}

uint32_t VertexBufferData::GetVertexSize() const
{
    uint32_t size = 0;
    for (int i = 0; i < kVertexChannelCount; i++)
        if (channelData[i] != nullptr)
            size += GetVertexChannelSize(i);
    return size;
}

size_t VertexBufferData::GetDataSize() const
{
    return vertexCount > 0 ? (size_t)GetVertexSize() * (size_t)vertexCount : 0;
}

uint32_t VertexBufferData::CopyInterleaved(void* destination, uint32_t vertexSize) const
{
    if (vertexSize < GetVertexSize())
        return 0;
    const uint8_t* source[kVertexChannelCount];
    size_t step[kVertexChannelCount];
    uint32_t size[kVertexChannelCount];
    int present = 0;
    for (int i = 0; i < kVertexChannelCount; i++)
    {
        if (channelData[i] == nullptr)
            continue;
        source[present] = static_cast<const uint8_t*>(channelData[i]);
        size[present] = GetVertexChannelSize(i);
        step[present] = channelStrides[i] > 0 ? (size_t)channelStrides[i] : stride > 0 ? (size_t)stride : size[present];
        present++;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int v = 0; v < vertexCount; v++)
    {
        uint8_t* record = out;
        for (int c = 0; c < present; c++)
        {
            std::memcpy(record, source[c], size[c]);
            record += size[c];
            source[c] += step[c];
        }
        out += vertexSize;
    }
    return vertexSize;
}
