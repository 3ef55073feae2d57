// The layout (streams, then the channel table) is always recomputed from the streams' channel
// masks and alignments; offsets and strides held in the streams are results, never inputs. Every
// size is first computed in 64-bit arithmetic and refused when it cannot be a buffer, so the
// 32-bit fields never wrap.
#include "Runtime/Filters/Mesh/VertexData.h"
#include <cstring>
#include <utility>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Filters/Mesh/VertexDataLocal.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"


namespace
{
UInt64 AlignUp(UInt64 size, UInt32 align)
{
    // The alignment must be a power of two: size 20 with alignment 16 gives 35 with the low four
    // bits cleared, 32. The cast comes before the inversion so that the mask keeps the upper 32
    // bits of the size.
    return (size + align - 1) & ~(UInt64)(align - 1);
}

bool IsPowerOfTwo(UInt32 v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

bool SameChannelTable(const ChannelInfo* a, const ChannelInfo* b)
{
    for (int i = 0; i < kVertexChannelCount; i++)
        if (a[i] != b[i])
            return false;
    return true;
}

// Returns null when memory runs out, so the caller must check the result. The size is widened
// before the padding is added.
UInt8* AllocateVertexBuffer(UInt32 dataSize)
{
    return static_cast<UInt8*>(AllocateWithLabel((size_t)dataSize + kVertexDataPadding, kVertexDataAlign, kMemVertexData,
                                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}
}

const VertexStreamsLayout& GetDefaultVertexStreamsLayout()
{
    static const VertexStreamsLayout kDefault = {StreamInfo(kVertexChannelMaskAll, kVertexStreamAlign),
                                                 StreamInfo(0, kVertexStreamAlign), StreamInfo(0, kVertexStreamAlign),
                                                 StreamInfo(0, kVertexStreamAlign)};
    return kDefault;
}

// Follows the same steps as CalculateStreamLayout, but in 64 bits and without changing anything.
// For 3 vertices, a first stream of 24 bytes per vertex ends at 72, so a 4-byte colour stream
// starts at 80 and the total is 92. Streams left without channels take no space and their
// alignment is not checked.
UInt64 VertexLayoutDataSize(const StreamInfo* streams, UInt32 channelMask, UInt32 vertexCount)
{
    UInt64 size = 0;
    for (int s = 0; s < kMaxVertexStreams; s++)
    {
        const UInt32 mask = channelMask & streams[s].channelMask & kVertexChannelMaskAll;
        if (mask == 0)
            continue;
        if (!IsPowerOfTwo(streams[s].align))
            return kInvalidVertexLayout;
        const UInt64 offset = AlignUp(size, streams[s].align);
        // Only the stream's start is limited to 32 bits here. The returned total may be larger, so
        // the caller has to compare it with its own limit.
        if (offset > 0xFFFFFFFFull)
            return kInvalidVertexLayout;
        size = offset + (UInt64)GetVertexSizeOfChannels(mask) * vertexCount;
    }
    return size;
}

VertexData::VertexData()
{
    for (int s = 0; s < kMaxVertexStreams; s++)
        m_Streams[s] = GetDefaultVertexStreamsLayout()[s];
}

VertexData::~VertexData()
{
    FreeData();
}

// Resets the pointer so that a later call or the destructor does not free the block twice. Counts,
// streams and channels stay as they were; the caller has to bring them in line.
void VertexData::FreeData()
{
    FreeWithLabel(m_Data, kMemVertexData);
    m_Data = nullptr;
}

void VertexData::Clear()
{
    FreeData();
    for (int s = 0; s < kMaxVertexStreams; s++)
        m_Streams[s] = GetDefaultVertexStreamsLayout()[s];
    for (ChannelInfo& c : m_Channels)
        c = ChannelInfo();
    m_VertexSize = 0;
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    m_DataSize = 0;
}

// Rewrites m_Streams and m_VertexSize and returns the data size; the caller stores it and updates
// the rest. The caller must have passed the same layout through VertexLayoutDataSize first, since
// the casts to 32 bits below are not checked.
UInt32 VertexData::CalculateStreamLayout(const StreamInfo* layout, UInt32 channelMask, UInt32 vertexCount)
{
    if (layout == nullptr)
        layout = GetDefaultVertexStreamsLayout();
    // With the object's own streams and nothing changed, the stored result still holds. Only a
    // vertex size of 0 is filled in again, from the strides.
    if (layout == m_Streams && channelMask == m_CurrentChannels && vertexCount == m_VertexCount)
    {
        if (m_VertexSize == 0)
            for (const StreamInfo& s : m_Streams)
                if (s.channelMask != 0)
                    m_VertexSize += s.stride;
        return m_DataSize;
    }
    if (layout != m_Streams)
        for (int s = 0; s < kMaxVertexStreams; s++)
            m_Streams[s] = layout[s];

    UInt64 size = 0;
    m_VertexSize = 0;
    for (StreamInfo& stream : m_Streams)
    {
        // The constructor recomputes the stride and sets the offset to 0. Channels missing from
        // channelMask also leave the stream's stored mask, so they can come back only through a
        // layout that names them.
        stream = StreamInfo(channelMask & stream.channelMask, stream.align);
        if (stream.channelMask == 0)
            continue;
        stream.offset = (UInt32)AlignUp(size, stream.align);
        size = stream.offset + (UInt64)stream.stride * vertexCount;
        m_VertexSize += stream.stride;
    }
    return (UInt32)size;
}

void VertexData::UpdateChannelInfo(const StreamInfo* streams, ChannelInfo* channels, UInt32 channelMask)
{
    for (int i = 0; i < kVertexChannelCount; i++)
        channels[i] = ChannelInfo();
    for (int s = 0; s < kMaxVertexStreams; s++)
    {
        const UInt32 mask = channelMask & streams[s].channelMask;
        UInt32 sum = 0;
        for (int i = 0; i < kVertexChannelCount; i++)
        {
            if ((mask & (1u << i)) == 0)
                continue;
            // Offsets count from the start of the buffer, and channels lie in bit order within a
            // vertex. Position, normal and colour in a stream at offset 0 get 0, 12 and 24, each
            // with stride 28.
            channels[i].offset = (SInt32)(streams[s].offset + sum);
            channels[i].stride = (SInt32)streams[s].stride;
            sum += GetVertexChannelSize(i);
        }
    }
}

void VertexData::Resize(UInt32 vertexCount, UInt32 channelMask, const StreamInfo* layout)
{
    channelMask &= kVertexChannelMaskAll;
    const StreamInfo* streams = layout != nullptr ? layout : GetDefaultVertexStreamsLayout();
    // Checked before any member changes, so a refused size really leaves the object as it was.
    const UInt64 needed = VertexLayoutDataSize(streams, channelMask, vertexCount);
    if (needed == kInvalidVertexLayout || needed > kMaxVertexDataSize)
    {
        ErrorString(Format("Vertex data of %u vertices cannot be laid out in one buffer; the vertex data is left as it was.", vertexCount));
        return;
    }

    const UInt32 oldCount = m_VertexCount;
    const UInt32 oldChannels = m_CurrentChannels;
    // From here on m_Streams and m_DataSize describe the new layout, while m_Channels, m_Data and
    // m_VertexCount still describe the old buffer. The new channel table therefore goes into a
    // local, because the copy below needs both.
    m_DataSize = CalculateStreamLayout(layout, channelMask, vertexCount);
    VertexChannelsLayout channels;
    UpdateChannelInfo(m_Streams, channels, channelMask);

    // In place only when no channel moves; several-stream layouts move their later streams.
    if (m_Data != nullptr && channelMask == oldChannels && SameChannelTable(channels, m_Channels))
    {
        UInt8* data = static_cast<UInt8*>(ReallocateWithLabel(m_Data, (size_t)m_DataSize + kVertexDataPadding, kVertexDataAlign,
                                                              kMemVertexData, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (data == nullptr)
        {
            // The streams and the data size have already changed, so a failed allocation empties
            // the object instead of leaving them beside the old buffer.
            Clear();
            return;
        }
        m_Data = data;
        m_VertexCount = vertexCount;
        return;
    }

    UInt8* data = AllocateVertexBuffer(m_DataSize);
    if (data == nullptr)
    {
        Clear();
        return;
    }
    if (m_Data != nullptr)
    {
        // Copies only the vertices and channels that both layouts have; this method writes no
        // values for added ones. The old buffer may be freed only after this.
        CopyVertexChannels(m_Data, oldCount < vertexCount ? oldCount : vertexCount, m_Channels, data, channels,
                           channelMask & oldChannels);
        FreeData();
    }
    for (int i = 0; i < kVertexChannelCount; i++)
        m_Channels[i] = channels[i];
    m_Data = data;
    m_CurrentChannels = channelMask;
    m_VertexCount = vertexCount;
}

// Exchanges every member including the buffer pointer, so each block keeps exactly one owner and
// no vertex is copied.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
}

// Moves one channel at a time, with separate offsets and strides for both sides, so it can convert
// between interleaved and split layouts. The two buffers must not overlap, and both must hold
// vertexCount vertices of each copied channel.
void CopyVertexChannels(const UInt8* source, UInt32 vertexCount, const ChannelInfo* sourceChannels, UInt8* destination,
                        const ChannelInfo* destinationChannels, UInt32 mask)
{
    for (int i = 0; i < kVertexChannelCount; i++)
    {
        // A channel missing from either table is skipped even when the mask names it, so no
        // invalid offset is used.
        if ((mask & (1u << i)) == 0 || !sourceChannels[i].IsValid() || !destinationChannels[i].IsValid())
            continue;
        const UInt8* src = source + sourceChannels[i].offset;
        UInt8* dst = destination + destinationChannels[i].offset;
        const size_t srcStride = (size_t)sourceChannels[i].stride, dstStride = (size_t)destinationChannels[i].stride;
        const UInt32 size = GetVertexChannelSize(i);
        // Fixed sizes let the compiler turn each copy into word moves.
        for (UInt32 v = 0; v < vertexCount; v++, src += srcStride, dst += dstStride)
        {
            switch (size)
            {
                case 4: std::memcpy(dst, src, 4); break;
                case 8: std::memcpy(dst, src, 8); break;
                case 12: std::memcpy(dst, src, 12); break;
                default: std::memcpy(dst, src, size); break;
            }
        }
    }
}
