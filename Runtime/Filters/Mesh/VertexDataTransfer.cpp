// Vertex data comes from files, so reading trusts nothing it reads: channel bits above 5 are
// dropped, the layout is recomputed from the stored streams' masks and alignments in 64-bit
// arithmetic, and the stored data size must cover what that layout needs. Data that fails is
// reported, its bytes are skipped, and the vertex data is left empty (as newly made), so no
// later reader of a channel can reach outside the buffer. A larger stored size is kept: the
// extra bytes are read into the buffer and never addressed by a channel. A vertex count is only
// believed when stored bytes back it: vertices without any channel are refused too.
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Filters/Mesh/VertexDataLocal.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"


template<> struct SerializeTraits<StreamInfo>
{
    static const char* GetTypeString() { return "StreamInfo"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTransfersWholeField = false;
    static constexpr size_t kMinByteSize = 16;
    template<class TransferFunction> static void Transfer(StreamInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.channelMask, "channelMask", kHideInEditorMask);
        transfer.Transfer(data.offset, "offset", kHideInEditorMask);
        transfer.Transfer(data.stride, "stride", kHideInEditorMask);
        transfer.Transfer(data.align, "align", kHideInEditorMask);
    }
};

namespace
{
const char* const kStreamFieldNames[kMaxVertexStreams] = {"m_Streams[0]", "m_Streams[1]", "m_Streams[2]", "m_Streams[3]"};

// The fields before the data block, in their serialized order.
template<class TransferFunction>
void TransferHeader(TransferFunction& transfer, UInt32& channels, UInt32& vertexCount, StreamInfo* streams)
{
    transfer.Transfer(channels, "m_CurrentChannels", kHideInEditorMask);
    transfer.Transfer(vertexCount, "m_VertexCount", kHideInEditorMask);
    for (int s = 0; s < kMaxVertexStreams; s++)
        transfer.Transfer(streams[s], kStreamFieldNames[s]);
}
}

template<class TransferFunction> void VertexData::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        TransferRead(transfer);
    else if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
        TransferWrite(transfer);
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
        TransferTypeTree(transfer);
    else
        TransferRemap(transfer);
}
INSTANTIATE_TEMPLATE_TRANSFER(VertexData)

void VertexData::TransferWrite(BinaryWriteTransfer& transfer)
{
    TransferHeader(transfer, m_CurrentChannels, m_VertexCount, m_Streams);
    SInt32 size = (SInt32)m_DataSize;
    transfer.TransferTypeless(size, "m_DataSize", kHideInEditorMask);
    transfer.TransferTypelessData(size, m_Data);
}

void VertexData::TransferTypeTree(TypeTreeTransfer& transfer)
{
    TransferHeader(transfer, m_CurrentChannels, m_VertexCount, m_Streams);
    SInt32 size = 0;
    transfer.TransferTypeless(size, "m_DataSize", kHideInEditorMask);
    transfer.TransferTypelessData(size, m_Data);
}

void VertexData::TransferRead(BinaryReadTransfer& transfer)
{
    UInt32 channels = 0, vertexCount = 0;
    StreamInfo streams[kMaxVertexStreams];
    TransferHeader(transfer, channels, vertexCount, streams);
    SInt32 size = 0;
    transfer.TransferTypeless(size, "m_DataSize", kHideInEditorMask);

    Clear();
    UInt32 stored = 0;
    for (StreamInfo& s : streams)
    {
        s.channelMask &= kVertexChannelMaskAll;
        stored |= s.channelMask;
    }
    channels &= kVertexChannelMaskAll;
    if (vertexCount != 0 && channels == 0)
        channels = stored;
    // A channel no stream stores would read as present without bytes.
    channels &= stored;

    // Vertices without a channel hold no bytes, so nothing in the file backs their count.
    if (vertexCount != 0 && channels == 0)
    {
        ErrorString(Format("Vertex data is corrupted: %u vertices, but no stream stores a channel", vertexCount));
        transfer.TransferTypelessData(size, nullptr);
        return;
    }
    const UInt64 needed = VertexLayoutDataSize(streams, channels, vertexCount);
    if (needed == kInvalidVertexLayout || needed > kMaxVertexDataSize || needed > (UInt64)size)
    {
        if (needed == kInvalidVertexLayout)
            ErrorString(Format("Vertex data is corrupted: a stream alignment is not a power of two (%u vertices)", vertexCount));
        else
            ErrorString(Format("Vertex data is corrupted: %d bytes stored, but %u vertices need %llu bytes", size, vertexCount,
                               (unsigned long long)needed));
        transfer.TransferTypelessData(size, nullptr);
        return;
    }

    CalculateStreamLayout(streams, channels, vertexCount);
    UpdateChannelInfo(m_Streams, m_Channels, channels);
    m_CurrentChannels = channels;
    m_VertexCount = vertexCount;
    m_DataSize = (UInt32)size;
    m_Data = static_cast<UInt8*>(AllocateWithLabel((size_t)m_DataSize + kVertexDataPadding, kVertexDataAlign, kMemVertexData,
                                                   kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Data == nullptr)
    {
        Clear();
        transfer.TransferTypelessData(size, nullptr);
        return;
    }
    transfer.TransferTypelessData(size, m_Data);
}
