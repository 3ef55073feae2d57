// Vertex data: layouts, channels added and removed, resizing and streams.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <cstring>
#include <vector>

#include "Runtime/Filters/Mesh/VertexData.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
// Sets the four fields directly, so a test states the stride and offset it expects. The
// two-argument StreamInfo constructor works the stride out from the mask, and comparing against
// that would repeat the calculation under test.
StreamInfo MakeStream(UInt32 mask, UInt32 offset, UInt32 stride, UInt32 align)
{
    StreamInfo s;
    s.channelMask = mask;
    s.offset = offset;
    s.stride = stride;
    s.align = align;
    return s;
}

// Bits 1, 2 and 8, so the mask is 11 and one record takes 12 + 12 + 8 = 32 bytes.
const UInt32 kPNT0 = kVertexChannelMaskVertex | kVertexChannelMaskNormal | kVertexChannelMaskTexCoord0;

// Both tables are indexed by channel number: position, normal, colour, texcoord0, texcoord1,
// tangent. They need kVertexChannelCount entries, because the loop does not check their length. A
// channel without storage is expected as offset -1 and stride 0.
void ExpectChannels(const VertexData& data, const std::vector<SInt32>& offsets, const std::vector<SInt32>& strides)
{
    for (int i = 0; i < kVertexChannelCount; i++)
    {
        EXPECT_EQ(data.GetChannelOffset(i), offsets[i]) << "channel " << i;
        EXPECT_EQ(data.GetChannelStride(i), strides[i]) << "channel " << i;
    }
}

// Ten vertices with position, normal and texcoord0, every float numbered by vertex and slot.
void FillPNT0(VertexData& data)
{
    // The three channels must already exist in the data, since an iterator made for an absent
    // channel is null and the loop below writes through it.
    StrideIterator<Vector3f> p = data.MakeStrideIterator<Vector3f>(kVertexChannelVertex);
    StrideIterator<Vector3f> n = data.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
    StrideIterator<Vector2f> uv = data.MakeStrideIterator<Vector2f>(kVertexChannelTexCoord0);
    for (UInt32 v = 0; v < data.GetVertexCount(); v++, ++p, ++n, ++uv)
    {
        *p = Vector3f(v, v + 0.1f, v + 0.2f);
        *n = Vector3f(-1.0f * v, 0.5f, 0.25f);
        *uv = Vector2f(v * 2.0f, v * 3.0f);
    }
}

// Takes the count separately from the data's own, so that after growing from 10 to 25 vertices
// only the 10 that were filled are compared. The expressions must stay the same as in FillPNT0.
void ExpectPNT0(const VertexData& data, UInt32 count)
{
    StrideIterator<Vector3f> p = data.MakeStrideIterator<Vector3f>(kVertexChannelVertex);
    StrideIterator<Vector3f> n = data.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
    StrideIterator<Vector2f> uv = data.MakeStrideIterator<Vector2f>(kVertexChannelTexCoord0);
    for (UInt32 v = 0; v < count; v++)
    {
        EXPECT_EQ(p[v], Vector3f(v, v + 0.1f, v + 0.2f)) << v;
        // v is unsigned, so -v would wrap to a huge number; multiplying by -1.0f gives the
        // negative float.
        EXPECT_EQ(n[v], Vector3f(-1.0f * v, 0.5f, 0.25f)) << v;
        EXPECT_EQ(uv[v].x, v * 2.0f) << v;
        EXPECT_EQ(uv[v].y, v * 3.0f) << v;
    }
}
}

TEST(VertexData, NewDataHasTheDefaultLayoutAndNoChannels)
{
    VertexData data;
    EXPECT_EQ(data.GetVertexCount(), 0u);
    EXPECT_EQ(data.GetDataSize(), 0u);
    EXPECT_EQ(data.GetChannelMask(), 0u);
    EXPECT_EQ(data.GetDataPtr(), nullptr);
    // The stream's mask and the data's channel mask are separate things. Stream 0 already lists
    // the six channels (mask 63, 12 + 12 + 4 + 8 + 8 + 16 = 60 bytes), while the channel mask is 0
    // because nothing is stored yet.
    EXPECT_EQ(data.GetStream(0).channelMask, 63u);
    EXPECT_EQ(data.GetStream(0).stride, 60u);
    EXPECT_EQ(data.GetStream(0).align, 16u);
    for (int s = 1; s < kMaxVertexStreams; s++)
        EXPECT_EQ(data.GetStream(s), StreamInfo(0, 16));
    ExpectChannels(data, {-1, -1, -1, -1, -1, -1}, {0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(data.MakeStrideIterator<Vector3f>(kVertexChannelVertex).IsNull());
}

TEST(VertexData, ChannelSizesAndStreamDescriptions)
{
    const UInt32 sizes[] = {12, 12, 4, 8, 8, 16};
    for (int i = 0; i < kVertexChannelCount; i++)
        EXPECT_EQ(GetVertexChannelSize(i), sizes[i]);
    // An index outside 0 to 5 has size 0, on either side of the range.
    EXPECT_EQ(GetVertexChannelSize(-1), 0u);
    EXPECT_EQ(GetVertexChannelSize(6), 0u);
    EXPECT_EQ(StreamInfo(kPNT0, 16).stride, 32u);
    EXPECT_EQ(StreamInfo(63 | 0x40, 16).stride, 60u);   // bits above 5 carry no storage
}

TEST(VertexData, ResizeLaysOutOneInterleavedStream)
{
    VertexData data;
    data.Resize(10, kPNT0);
    // Stream 0 is narrowed from the default mask 63 to the channels asked for, and its stride
    // follows: 32 bytes a vertex, 320 for ten.
    EXPECT_EQ(data.GetStream(0), MakeStream(11, 0, 32, 16));
    EXPECT_EQ(data.GetDataSize(), 320u);
    EXPECT_EQ(data.GetVertexSize(), 32u);
    EXPECT_EQ(data.GetChannelMask(), kPNT0);
    // Channels are packed in channel order and an absent one leaves no gap: without colour,
    // texcoord0 starts at 24, right behind the normal.
    ExpectChannels(data, {0, 12, -1, 24, -1, -1}, {32, 32, 0, 32, 0, 0});
    EXPECT_EQ((uintptr_t)data.GetDataPtr() % 32, 0u);
}

TEST(VertexData, AddingAChannelKeepsTheOldValuesAtTheirNewOffsets)
{
    VertexData data;
    data.Resize(10, kPNT0);
    FillPNT0(data);
    data.Resize(10, kPNT0 | kVertexChannelMaskColor);
    EXPECT_EQ(data.GetStream(0).stride, 36u);
    // Colour comes before texcoord0 in channel order, so texcoord0 moves from 24 to 28 and the
    // stride grows from 32 to 36. Copying the old buffer as one block would therefore put values
    // in the wrong places; each channel has to be moved by itself.
    ExpectChannels(data, {0, 12, 24, 28, -1, -1}, {36, 36, 36, 36, 0, 0});
    ExpectPNT0(data, 10);
    // The bytes themselves: vertex 1's texcoord0 lies at 36 + 28.
    float uv[2];
    std::memcpy(uv, data.GetDataPtr() + 36 + 28, 8);
    EXPECT_EQ(uv[0], 2.0f);
    EXPECT_EQ(uv[1], 3.0f);
}

TEST(VertexData, ShrinkingKeepsTheFirstVerticesAndGrowingKeepsAll)
{
    VertexData data;
    data.Resize(10, kPNT0);
    FillPNT0(data);
    data.Resize(4, kPNT0);
    EXPECT_EQ(data.GetDataSize(), 128u);
    ExpectPNT0(data, 4);
    // The shrink dropped vertices 4 to 9, so the data is filled again before growth is tested with
    // ten known vertices.
    data.Resize(10, kPNT0);
    FillPNT0(data);
    data.Resize(25, kPNT0);
    EXPECT_EQ(data.GetDataSize(), 800u);
    // Only the first ten are compared; nothing is expected of the values in vertices 10 to 24.
    ExpectPNT0(data, 10);
    data.Resize(3, kVertexChannelMaskVertex);   // channels and count change together
    ExpectChannels(data, {0, -1, -1, -1, -1, -1}, {12, 0, 0, 0, 0, 0});
    // Vertex 2 lay at byte 64 under the old stride of 32 and now lies at 24 under the stride of
    // 12, so its value shows that old and new strides were kept apart during the copy.
    EXPECT_EQ(data.MakeStrideIterator<Vector3f>(kVertexChannelVertex)[2], Vector3f(2, 2.1f, 2.2f));
}

TEST(VertexData, TwoStreamLayoutAlignsTheSecondStream)
{
    const StreamInfo layout[kMaxVertexStreams] = {
        StreamInfo(kVertexChannelMaskVertex | kVertexChannelMaskNormal | kVertexChannelMaskTangent, 16),
        StreamInfo(kVertexChannelMaskColor | kVertexChannelMaskTexCoord0 | kVertexChannelMaskTexCoord1, 16),
        StreamInfo(0, 16), StreamInfo(0, 16)};
    VertexData data;
    data.Resize(5, 63, layout);
    EXPECT_EQ(data.GetStream(0), MakeStream(35, 0, 40, 16));
    // Stream 0 ends at 5 * 40 = 200, and rounding up to its neighbour's alignment of 16 gives 208.
    // Stream 1 adds 5 * 20 = 100 bytes, and the total of 308 has no padding after the last stream.
    EXPECT_EQ(data.GetStream(1), MakeStream(28, 208, 20, 16));
    EXPECT_EQ(data.GetDataSize(), 308u);
    EXPECT_EQ(data.GetVertexSize(), 60u);
    // A channel's offset counts from the start of the buffer, so those in stream 1 include its
    // 208: colour at 208, texcoord0 at 212, texcoord1 at 220. The tangent stays in stream 0, at 24
    // behind the normal.
    ExpectChannels(data, {0, 12, 208, 212, 220, 24}, {40, 40, 20, 20, 20, 40});
}

TEST(VertexData, ResizingASeveralStreamLayoutMovesTheLaterStreamWithItsBytes)
{
    const StreamInfo layout[kMaxVertexStreams] = {StreamInfo(kVertexChannelMaskVertex, 16),
                                                  StreamInfo(kVertexChannelMaskTexCoord0, 16), StreamInfo(0, 16), StreamInfo(0, 16)};
    const UInt32 mask = kVertexChannelMaskVertex | kVertexChannelMaskTexCoord0;
    VertexData data;
    data.Resize(3, mask, layout);
    EXPECT_EQ(data.GetChannelOffset(kVertexChannelTexCoord0), 48);   // 36 rounded up to 16
    StrideIterator<Vector2f> uv = data.MakeStrideIterator<Vector2f>(kVertexChannelTexCoord0);
    for (int v = 0; v < 3; v++)
        uv[v] = Vector2f(v + 1.0f, -v - 1.0f);

    // Passes the data's own streams back in as the layout. The offset of 48 they hold belongs to
    // three vertices and must be worked out again for five.
    data.Resize(5, mask, data.GetStreams());
    EXPECT_EQ(data.GetStream(1).offset, 64u);   // 60 rounded up to 16
    EXPECT_EQ(data.GetChannelOffset(kVertexChannelTexCoord0), 64);
    EXPECT_EQ(data.GetDataSize(), 104u);
    // The iterator has to be made again, because the old one points to where texcoord0 lay before
    // the resize.
    uv = data.MakeStrideIterator<Vector2f>(kVertexChannelTexCoord0);
    for (int v = 0; v < 3; v++)
    {
        EXPECT_EQ(uv[v].x, v + 1.0f);
        EXPECT_EQ(uv[v].y, -v - 1.0f);
    }
}

TEST(VertexData, ChannelsNoStreamHoldsGetNoStorage)
{
    const StreamInfo layout[kMaxVertexStreams] = {StreamInfo(kVertexChannelMaskVertex, 16), StreamInfo(0, 16), StreamInfo(0, 16),
                                                  StreamInfo(0, 16)};
    VertexData data;
    // Colour is requested, but no stream in the layout lists it. It is dropped, which leaves 2 *
    // 12 = 24 bytes of positions.
    data.Resize(2, kVertexChannelMaskVertex | kVertexChannelMaskColor, layout);
    EXPECT_EQ(data.GetDataSize(), 24u);
    EXPECT_FALSE(data.HasChannel(kVertexChannelColor));
    EXPECT_TRUE(data.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor).IsNull());
}

TEST(VertexData, SwapExchangesEverything)
{
    VertexData a, b;
    a.Resize(10, kPNT0);
    FillPNT0(a);
    // Comparing this address after the swap shows that the buffer itself changed hands and was not
    // copied.
    const UInt8* buffer = a.GetDataPtr();
    a.Swap(b);
    EXPECT_EQ(a.GetDataPtr(), nullptr);
    EXPECT_EQ(a.GetVertexCount(), 0u);
    EXPECT_EQ(a.GetChannelOffset(kVertexChannelVertex), -1);
    EXPECT_EQ(b.GetDataPtr(), buffer);
    EXPECT_EQ(b.GetDataSize(), 320u);
    ExpectPNT0(b, 10);
}

TEST(VertexData, StrideIteratorsStepByTheChannelStride)
{
    VertexData data;
    data.Resize(3, kVertexChannelMaskVertex | kVertexChannelMaskColor | kVertexChannelMaskTangent);
    StrideIterator<ColorRGBA32> c = data.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
    StrideIterator<Vector4f> t = data.MakeStrideIterator<Vector4f>(kVertexChannelTangent);
    // One record is 12 + 4 + 16 = 32 bytes, with colour at 12 and the tangent at 16. One step
    // takes the tangent to 16 + 32 = 48, and the end iterator stands at 3 * 32 = 96, one record
    // past the last.
    EXPECT_EQ(c.GetStride(), 32);
    EXPECT_EQ((UInt8*)c.GetPointer() - data.GetDataPtr(), 12);
    EXPECT_EQ((UInt8*)t.GetPointer() - data.GetDataPtr(), 16);
    ++t;
    EXPECT_EQ((UInt8*)t.GetPointer() - data.GetDataPtr(), 48);
    EXPECT_EQ((UInt8*)data.MakeEndIterator<Vector3f>(kVertexChannelVertex).GetPointer() - data.GetDataPtr(), 96);
}

TEST(VertexData, ALayoutThatCannotBeABufferIsRefusedAndChangesNothing)
{
    ExpectReport expected("Vertex data of");
    StreamInfo layout[kMaxVertexStreams] = {StreamInfo(63, 12), StreamInfo(0, 16), StreamInfo(0, 16), StreamInfo(0, 16)};
    VertexData data;
    // The state each refused call must leave as it was: 4 vertices of 32 bytes, 128 in all. The
    // cases share this object, so damage done by one would also show in the next.
    data.Resize(4, kPNT0);
    struct Case
    {
        UInt32 count;
        const StreamInfo* layout;
        const char* report;
    };
    // The first case fails on its alignment of 12, which is not a power of two. The other two need
    // more bytes than 32 bits can count: 0x40000000 * 60 is a multiple of 2^32, so a 32-bit
    // product would be 0 and look as if it fitted.
    const Case cases[] = {
        {8, layout, "Vertex data of 8 vertices cannot be laid out in one buffer"},
        {0x40000000, nullptr, "Vertex data of 1073741824 vertices cannot be laid out in one buffer"},
        {0xFFFFFFFF, nullptr, "Vertex data of 4294967295 vertices cannot be laid out in one buffer"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        data.Resize(c.count, 63, c.layout);
        EXPECT_EQ(console.Count(c.report), 1) << console.str();
        EXPECT_EQ(data.GetVertexCount(), 4u);
        EXPECT_EQ(data.GetDataSize(), 128u);
        EXPECT_EQ(data.GetChannelMask(), kPNT0);
        EXPECT_EQ(data.GetStream(0).stride, 32u);
    }
}
