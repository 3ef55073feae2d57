// The vertex-layout record and its interleaving copy.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Tests/TestSupport/HexBytes.h"

// A VertexBufferData is filled by hand with channel pointers, a vertex count and sometimes a
// source stride, and CopyInterleaved then writes one record per vertex into a caller's buffer. The
// sizes follow from the channels whose pointers are set, so each test sets those first and reads
// the sizes or copies afterwards. Output is compared byte by byte or float by float with
// hand-written records.
TEST(VertexBufferData, StartsEmptyWithAlignedStreams)
{
    VertexBufferData data;
    for (void* p : data.channelData)
        EXPECT_EQ(p, nullptr);
    for (const StreamInfo& s : data.streams)
    {
        EXPECT_EQ(s.channelMask, 0u);
        EXPECT_EQ(s.stride, 0u);
        EXPECT_EQ(s.align, 16u);
    }
    EXPECT_EQ(data.GetVertexSize(), 0u);
    EXPECT_EQ(data.GetDataSize(), 0u);
}

// Two vertices of position, colour and texcoord1 from separate packed arrays: the records hold
// the present channels in channel order with no gaps.
TEST(VertexBufferData, CopyInterleavedPacksPresentChannelsInChannelOrder)
{
    const float positions[6] = {1, 2, 3, 4, 5, 6};
    const UInt8 colors[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    const float uv1[4] = {0.5f, 0.25f, -1, 2};
    VertexBufferData data;
    // The pointers are set out of channel order, so the output order cannot come from the order of
    // assignment.
    data.channelData[kVertexChannelTexCoord1] = (void*)uv1;
    data.channelData[kVertexChannelVertex] = (void*)positions;
    data.channelData[kVertexChannelColor] = (void*)colors;
    data.vertexCount = 2;
    // 12 bytes of position, 4 of colour and 8 of texcoord1 make 24; two vertices make 48.
    EXPECT_EQ(data.GetVertexSize(), 24u);
    EXPECT_EQ(data.GetDataSize(), 48u);

    std::vector<UInt8> out(48);
    EXPECT_EQ(data.CopyInterleaved(out.data(), 24), 24u);
    EXPECT_EQ(out, Hex("00 00 80 3F 00 00 00 40 00 00 40 40 | 11 22 33 44 | 00 00 00 3F 00 00 80 3E |"
                       "00 00 80 40 00 00 A0 40 00 00 C0 40 | 55 66 77 88 | 00 00 80 BF 00 00 00 40"));
}

TEST(VertexBufferData, CopyInterleavedReadsAnInterleavedSourceByItsStride)
{
    // Source records of 20 bytes: position, then 8 bytes the copy leaves out.
    std::vector<float> source = {1, 2, 3, 99, 99, 4, 5, 6, 99, 99, 7, 8, 9, 99, 99};
    VertexBufferData data;
    data.channelData[kVertexChannelVertex] = source.data();
    // Vertex 1 starts at byte 20, which is float 5 of the source, the value 4.
    data.stride = 20;
    data.vertexCount = 3;
    std::vector<float> out(9);
    data.CopyInterleaved(out.data(), 12);
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(VertexBufferData, ARecordSmallerThanTheVertexWritesNothing)
{
    const float positions[3] = {1, 2, 3};
    VertexBufferData data;
    data.channelData[kVertexChannelVertex] = (void*)positions;
    data.channelData[kVertexChannelNormal] = (void*)positions;
    data.vertexCount = 1;
    // The 0xCD fill makes even a partial write visible. Position and normal need 24 bytes, but the
    // record offers 12.
    std::vector<UInt8> out(24, 0xCD);
    EXPECT_EQ(data.CopyInterleaved(out.data(), 12), 0u);
    EXPECT_EQ(out, std::vector<UInt8>(24, 0xCD));
}
