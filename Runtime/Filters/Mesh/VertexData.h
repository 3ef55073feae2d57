#pragma once
// A mesh's vertex data: its channels and streams in one buffer, strided access to a channel, and
// the transfers that store it.
#include <cstddef>
#include <cstdint>
#include "Runtime/Filters/Mesh/VertexChannel.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializationTypes.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;
class PPtrRemapTransfer;

// Where one channel's element of vertex 0 lies in the buffer and how far apart consecutive
// elements are; offset -1 and stride 0 when the channel is absent.
struct ChannelInfo
{
    SInt32 offset = -1;
    SInt32 stride = 0;

    bool IsValid() const { return offset >= 0; }
    bool operator==(const ChannelInfo& o) const { return offset == o.offset && stride == o.stride; }
    bool operator!=(const ChannelInfo& o) const { return !(*this == o); }
};

typedef StreamInfo VertexStreamsLayout[kMaxVertexStreams];
typedef ChannelInfo VertexChannelsLayout[kVertexChannelCount];

// A pointer that advances by a byte stride. A null pointer is an absent channel.
template<class T>
class StrideIterator
{
public:
    StrideIterator() = default;
    StrideIterator(void* data, int stride) : m_Data(static_cast<UInt8*>(data)), m_Stride(stride) {}

    T& operator*() const { return *reinterpret_cast<T*>(m_Data); }
    T* operator->() const { return reinterpret_cast<T*>(m_Data); }
    T& operator[](ptrdiff_t i) const { return *reinterpret_cast<T*>(m_Data + i * m_Stride); }
    StrideIterator& operator++() { m_Data += m_Stride; return *this; }
    StrideIterator operator++(int) { StrideIterator old = *this; m_Data += m_Stride; return old; }
    StrideIterator& operator+=(ptrdiff_t n) { m_Data += n * m_Stride; return *this; }
    StrideIterator operator+(ptrdiff_t n) const { StrideIterator r = *this; r += n; return r; }
    bool operator==(const StrideIterator& o) const { return m_Data == o.m_Data; }
    bool operator!=(const StrideIterator& o) const { return m_Data != o.m_Data; }

    void* GetPointer() const { return m_Data; }
    int GetStride() const { return m_Stride; }
    bool IsNull() const { return m_Data == nullptr; }

private:
    UInt8* m_Data = nullptr;
    int m_Stride = 0;
};

// The streams of the default layout: all six channels interleaved in stream 0 (stride 60).
const VertexStreamsLayout& GetDefaultVertexStreamsLayout();

// The vertices of one mesh: up to six channels interleaved in up to four streams of one owned
// buffer, with a cached channel table (one addition per channel address). The buffer is
// data size + 16 bytes, 32-byte aligned, label VertexData, so that word-wise loops may read
// past the last element. Main thread only.
//
// Several-stream layouts (only stored data has them): a resize that changes the vertex count
// moves every later stream to its new offset, so the bytes are copied channel by channel into a
// new buffer and the channel table always matches the streams. Only when no channel moves (one
// non-empty stream, as in the default layout) is the buffer reallocated in place.
class VertexData
{
public:
    static const char* GetTypeString() { return "VertexData"; }

    VertexData();
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Lays the buffer out for vertexCount vertices of the channels in channelMask with the given
    // streams (null: the default layout) and keeps the vertices and channels both forms hold.
    // Bytes of new vertices and new channels are undefined until the caller writes them.
    void Resize(UInt32 vertexCount, UInt32 channelMask, const StreamInfo* layout = nullptr);
    void Swap(VertexData& other);

    // Algorithm of the stream layout: fills this object's streams and vertex size, returns the
    // data size. layout may be this object's own streams.
    UInt32 CalculateStreamLayout(const StreamInfo* layout, UInt32 channelMask, UInt32 vertexCount);
    static void UpdateChannelInfo(const StreamInfo* streams, ChannelInfo* channels, UInt32 channelMask);

    template<class T> StrideIterator<T> MakeStrideIterator(int channel) const
    {
        const ChannelInfo& info = m_Channels[channel];
        void* p = info.IsValid() && m_Data != nullptr ? m_Data + info.offset : nullptr;
        return StrideIterator<T>(p, info.stride);
    }
    template<class T> StrideIterator<T> MakeEndIterator(int channel) const
    {
        StrideIterator<T> it = MakeStrideIterator<T>(channel);
        return it.IsNull() ? it : it + (ptrdiff_t)m_VertexCount;
    }

    // The serialized form; reading validates the stored layout and size (see the .cpp).
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
    void TransferRead(BinaryReadTransfer& transfer);
    void TransferWrite(BinaryWriteTransfer& transfer);
    void TransferTypeTree(TypeTreeTransfer& transfer);
    void TransferRemap(PPtrRemapTransfer&) {}

    bool HasChannel(int channel) const { return channel >= 0 && channel < kVertexChannelCount && m_Channels[channel].IsValid(); }
    UInt32 GetChannelMask() const { return m_CurrentChannels; }
    UInt32 GetVertexCount() const { return m_VertexCount; }
    UInt32 GetDataSize() const { return m_DataSize; }
    UInt32 GetVertexSize() const { return m_VertexSize; }
    UInt8* GetDataPtr() const { return m_Data; }
    const StreamInfo& GetStream(int i) const { return m_Streams[i]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    const ChannelInfo& GetChannel(int i) const { return m_Channels[i]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    // Byte offset of the channel's element of vertex 0 (-1 when absent) and its stride.
    SInt32 GetChannelOffset(int channel) const { return m_Channels[channel].offset; }
    SInt32 GetChannelStride(int channel) const { return m_Channels[channel].stride; }

private:
    void FreeData();
    void Clear();

    StreamInfo m_Streams[kMaxVertexStreams];
    ChannelInfo m_Channels[kVertexChannelCount];
    UInt32 m_VertexSize = 0;
    UInt8* m_Data = nullptr;
    UInt32 m_CurrentChannels = 0;
    UInt32 m_VertexCount = 0;
    UInt32 m_DataSize = 0;
};

// Copies the channels of mask for vertexCount vertices from one buffer and channel table into
// another, channel after channel.
void CopyVertexChannels(const UInt8* source, UInt32 vertexCount, const ChannelInfo* sourceChannels, UInt8* destination,
                        const ChannelInfo* destinationChannels, UInt32 mask);
