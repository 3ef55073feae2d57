// Vertex data's stored form against bytes written by hand, and bad stored layouts refused.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <cstring>
#include <random>
#include <string>

#include "Runtime/Filters/Mesh/VertexData.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
// Gives a stream its offset and stride as plain numbers, to compare with what a read has worked
// out.
StreamInfo MakeStream(UInt32 mask, UInt32 offset, UInt32 stride, UInt32 align)
{
    StreamInfo s;
    s.channelMask = mask;
    s.offset = offset;
    s.stride = stride;
    s.align = align;
    return s;
}

// Two vertices of position and colour in the default layout: 16-byte records, 32 bytes.
const char* const kPositionColorHeader =
    "05 00 00 00 | 02 00 00 00 |"                                  // m_CurrentChannels, m_VertexCount
    "05 00 00 00 | 00 00 00 00 | 10 00 00 00 | 10 00 00 00 |"      // m_Streams[0]
    "00 00 00 00 | 00 00 00 00 | 00 00 00 00 | 10 00 00 00 |"      // m_Streams[1]
    "00 00 00 00 | 00 00 00 00 | 00 00 00 00 | 10 00 00 00 |"      // m_Streams[2]
    "00 00 00 00 | 00 00 00 00 | 00 00 00 00 | 10 00 00 00 |";     // m_Streams[3]
// The size field takes up exactly 12 characters of this text, "20 00 00 00 ". Tests that store
// another size skip it with kPositionColorData + 12, so its width must not change.
const char* const kPositionColorData =
    "20 00 00 00 |"                                                // m_DataSize: 32 bytes
    "00 00 80 3F | 00 00 00 40 | 00 00 40 40 | 11 22 33 44 |"      // (1, 2, 3), colour
    "00 00 80 BF | 00 00 00 3F | 00 00 00 00 | AA BB CC DD";       // (-1, 0.5, 0), colour

std::vector<UInt8> Bytes(const std::string& hex) { return Hex(hex.c_str()); }

// One little-endian UInt32 as hex text.
std::string Word(UInt32 v)
{
    // Four groups of three characters and the terminator make 13, which fits in 16. Word(34) gives
    // "22 00 00 00 ", low byte first.
    char text[16];
    snprintf(text, sizeof(text), "%02X %02X %02X %02X ", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
    return text;
}

// The fields before the block: stream 0 as given, streams 1-3 empty with align 16.
std::string Header(UInt32 channels, UInt32 count, UInt32 mask0, UInt32 offset0, UInt32 stride0, UInt32 align0)
{
    // The order is the stored one: channels, count, then mask, offset, stride and align for each
    // stream. Header(5, 2, 5, 0, 16, 16) describes the same bytes as kPositionColorHeader.
    std::string text = Word(channels) + Word(count) + Word(mask0) + Word(offset0) + Word(stride0) + Word(align0);
    for (int s = 1; s < kMaxVertexStreams; s++)
        text += Word(0) + Word(0) + Word(0) + Word(16);
    return text;
}

void FillPositionColor(VertexData& data)
{
    data.Resize(2, kVertexChannelMaskVertex | kVertexChannelMaskColor);
    StrideIterator<Vector3f> p = data.MakeStrideIterator<Vector3f>(kVertexChannelVertex);
    StrideIterator<ColorRGBA32> c = data.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
    p[0] = Vector3f(1, 2, 3);
    p[1] = Vector3f(-1, 0.5f, 0);
    // The colour bytes are copied in raw, so they lie in memory in the same order as in the
    // hand-written block: 11 is red and 44 is alpha.
    const UInt8 colors[8] = {0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xCC, 0xDD};
    std::memcpy(&c[0], colors, 4);
    std::memcpy(&c[1], colors + 4, 4);
}

// Empty means the state of a newly made VertexData, not all zeros: stream 0 goes back to the
// default mask of 63.
void ExpectEmpty(const VertexData& data)
{
    EXPECT_EQ(data.GetDataPtr(), nullptr);
    EXPECT_EQ(data.GetVertexCount(), 0u);
    EXPECT_EQ(data.GetChannelMask(), 0u);
    EXPECT_EQ(data.GetDataSize(), 0u);
    for (int i = 0; i < kVertexChannelCount; i++)
        EXPECT_FALSE(data.HasChannel(i));
    EXPECT_EQ(data.GetStream(0).channelMask, 63u);
}
}

TEST(VertexDataTransfer, WritesTheHandWrittenBytes)
{
    VertexData data;
    FillPositionColor(data);
    // The stored form is 8 bytes of channels and count, 4 * 16 of streams, 4 of size and 32 of
    // vertices: 108 bytes.
    EXPECT_EQ(WriteToBytes(data), Bytes(std::string(kPositionColorHeader) + kPositionColorData));
}

TEST(VertexDataTransfer, ReadsTheHandWrittenBytes)
{
    const std::vector<UInt8> bytes = Bytes(std::string(kPositionColorHeader) + kPositionColorData);
    VertexData data;
    // Starting from another count and more channels makes anything the read fails to replace show
    // up in the checks below.
    data.Resize(7, 63);   // replaced by what is read
    EXPECT_EQ(ReadFromBytes(bytes, data), bytes.size());
    EXPECT_EQ(data.GetChannelMask(), 5u);
    EXPECT_EQ(data.GetVertexCount(), 2u);
    EXPECT_EQ(data.GetDataSize(), 32u);
    EXPECT_EQ(data.GetVertexSize(), 16u);
    EXPECT_EQ(data.GetChannelOffset(kVertexChannelColor), 12);
    EXPECT_EQ(data.GetChannelStride(kVertexChannelColor), 16);
    EXPECT_EQ(data.MakeStrideIterator<Vector3f>(kVertexChannelVertex)[1], Vector3f(-1, 0.5f, 0));
    EXPECT_EQ(data.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor)[1].r, 0xAA);
    EXPECT_EQ((uintptr_t)data.GetDataPtr() % 32, 0u);
}

TEST(VertexDataTransfer, StoredChannelsZeroWithVerticesTakeTheStreamMasks)
{
    VertexData data;
    // The stored channel mask is 0 but there are two vertices, so the mask is taken from stream 0,
    // which lists position and colour (5).
    ReadFromBytes(Bytes(Header(0, 2, 5, 0, 16, 16) + kPositionColorData), data);
    EXPECT_EQ(data.GetChannelMask(), 5u);
    EXPECT_EQ(data.MakeStrideIterator<Vector3f>(kVertexChannelVertex)[0], Vector3f(1, 2, 3));
}

TEST(VertexDataTransfer, ALargerStoredBlockIsKeptAndPaddedToFour)
{
    // The size is 0x22 = 34: the 32 bytes needed and two extra EE bytes. Two zero bytes then pad
    // the block to 36, and the integer 123 follows.
    const std::vector<UInt8> bytes = Bytes(std::string(kPositionColorHeader) +
                                           "22 00 00 00 |" + (kPositionColorData + 12) + "| EE EE | 00 00 | 7B 00 00 00");
    VertexData data;
    MemoryCacheReader cacher(bytes.data(), bytes.size());
    BinaryReadTransfer transfer;
    // One transfer reads both values, so the second read starts where the first stopped. If the
    // padding were not skipped, the integer would not come out as 123.
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    transfer.Transfer(data, "m_VertexData");
    SInt32 after = 0;
    transfer.Transfer(after, "after");
    EXPECT_EQ(after, 123);
    EXPECT_EQ(data.GetDataSize(), 34u);
    // Byte 33 is the last of the 34, so the surplus is kept in the buffer and not cut to the 32
    // bytes the vertices need.
    EXPECT_EQ(data.GetDataPtr()[33], 0xEE);
}

// Stored values that do not describe a buffer: each is reported, its bytes are skipped, and the
// vertex data stays empty.
TEST(VertexDataTransfer, BadStoredLayoutsLeaveTheDataEmpty)
{
    ExpectReport expected0("Vertex data is corrupted:");
    ExpectReport expected1("Vertex data is corrupted: a stream alignment is not a power of two");
    struct Case
    {
        const char* name;
        std::string header;
        std::string block;
        const char* report;
    };
    const std::string sixteenBytes = "00 00 80 3F | 00 00 00 40 | 00 00 40 40 | 11 22 33 44";
    // Several cases turn on arithmetic. 0x10000000 * 16 is exactly 2^32, which in 32 bits would be
    // 0 and seem to fit any block, so the need must be counted in 64 bits. In the last case the
    // channels ask for the normal (2) while stream 0 holds only position (1), and with nothing in
    // common a vertex has no bytes.
    const Case cases[] = {
        {"smaller size", kPositionColorHeader, "10 00 00 00 |" + sixteenBytes,
         "Vertex data is corrupted: 16 bytes stored, but 2 vertices need 32 bytes"},
        {"absurd count", Header(5, 0x40000000, 5, 0, 16, 16), kPositionColorData,
         "Vertex data is corrupted: 32 bytes stored, but 1073741824 vertices need 17179869184 bytes"},
        {"count wrapping 32 bits", Header(5, 0x10000000, 5, 0, 16, 16), kPositionColorData,
         "Vertex data is corrupted: 32 bytes stored, but 268435456 vertices need 4294967296 bytes"},
        {"bad alignment", Header(5, 2, 5, 0, 16, 12), kPositionColorData,
         "Vertex data is corrupted: a stream alignment is not a power of two"},
        {"zero alignment", Header(5, 2, 5, 0, 16, 0), kPositionColorData,
         "Vertex data is corrupted: a stream alignment is not a power of two"},
        // No channel means no bytes per vertex: nothing stored backs the count.
        {"a billion vertices without channels", Header(0, 1460000000, 0, 0, 0, 16), kPositionColorData,
         "Vertex data is corrupted: 1460000000 vertices, but no stream stores a channel"},
        {"channels no stream stores", Header(2, 2, 1, 0, 12, 16), kPositionColorData,
         "Vertex data is corrupted: 2 vertices, but no stream stores a channel"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<UInt8> bytes = Bytes(c.header + c.block);
        ConsoleCapture console;
        VertexData data;
        // The data holds three vertices beforehand, so ending up empty means that a refused read
        // clears the old contents and does not keep them.
        data.Resize(3, 63);
        // The whole input is consumed even when the layout is refused, so whatever is stored
        // behind the vertex data would still be read from the right place.
        EXPECT_EQ(ReadFromBytes(bytes, data), bytes.size());
        EXPECT_EQ(console.Count(c.report), 1) << console.str();
        ExpectEmpty(data);
    }
}

TEST(VertexDataTransfer, ABlockSizePastTheDataIsRefused)
{
    ExpectReport expected0("The file 'MemoryStream' is corrupted! Remove it and launch velta again!");
    ExpectReport expected1("Vertex data is corrupted:");
    // The claimed 255 bytes reach past the end of the input. The reader reports that and the block
    // counts as 0 bytes, which is why the layout report below says 0 and not 255 or 32.
    const std::string block = std::string("FF 00 00 00 |") + (kPositionColorData + 12);   // 255 bytes claimed, 32 present
    ConsoleCapture console;
    VertexData data;
    ReadFromBytes(Bytes(kPositionColorHeader + block), data);
    EXPECT_EQ(console.Count("Vertex data is corrupted: 0 bytes stored, but 2 vertices need 32 bytes"), 1) << console.str();
    // At least one report is required, not an exact number, while the layout report above must
    // appear once.
    EXPECT_GE(console.Count("[Position out of bounds!]"), 1) << console.str();
    ExpectEmpty(data);
}

TEST(VertexDataTransfer, UnknownChannelBitsAndStoredOffsetsAreIgnored)
{
    // Bits above 5 everywhere, texcoord0 claimed without a stream, and stored offset and stride
    // that the layout recomputes.
    ConsoleCapture console;
    VertexData data;
    // Only the low six bits count: 0xFFFFFFCD leaves 13 (position, colour, texcoord0) and 0xC5
    // leaves 5 (position, colour). Their common part is 5, so texcoord0 is dropped. The stored
    // offset 0x40 and stride 999 give way to 0 and 16.
    ReadFromBytes(Bytes(Header(0xFFFFFFCD, 2, 0xC5, 0x40, 999, 16) + kPositionColorData), data);
    // Such input is accepted without a word in the console, unlike the layouts that are refused.
    EXPECT_EQ(console.str(), "");
    EXPECT_EQ(data.GetChannelMask(), 5u);
    EXPECT_EQ(data.GetStream(0), MakeStream(5, 0, 16, 16));
    EXPECT_FALSE(data.HasChannel(kVertexChannelTexCoord0));
    EXPECT_EQ(data.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor)[0].a, 0x44);
}

TEST(VertexDataTransfer, TypeTreeNamesFourStreamsAndATypelessBlock)
{
    VertexData data;
    TypeTree tree;
    GenerateTypeTreeOf(data, tree, 0);
    EXPECT_EQ(tree.m_Type, "VertexData");
    // Two counters, four streams and one data block. The order matters, because the checks below
    // pick children by position.
    ASSERT_EQ(tree.m_Children.size(), 7u);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name + ":" + child.m_Type);
    EXPECT_EQ(names, (std::vector<std::string>{"m_CurrentChannels:UInt32", "m_VertexCount:UInt32", "m_Streams[0]:StreamInfo",
                                               "m_Streams[1]:StreamInfo", "m_Streams[2]:StreamInfo", "m_Streams[3]:StreamInfo",
                                               "m_DataSize:TypelessData"}));
    const TypeTree& stream = *std::next(tree.m_Children.begin(), 2);
    // The stream node carries no flag of its own; the flag sits on each of its four fields.
    EXPECT_EQ(stream.m_MetaFlag, 0u);
    ASSERT_EQ(stream.m_Children.size(), 4u);
    for (const TypeTree& field : stream.m_Children)
    {
        EXPECT_EQ(field.m_Type, "UInt32");
        EXPECT_EQ(field.m_MetaFlag, 1u);
    }
    EXPECT_EQ(stream.m_Children.back().m_Name, "align");
    EXPECT_EQ(tree.m_Children.front().m_MetaFlag, 1u);
    // The align flag on the block goes with the padding to four bytes that follows its data.
    EXPECT_EQ(tree.m_Children.back().m_MetaFlag, 1u | kAlignBytesFlag);
}

// Random headers and block sizes in front of a short block: whatever is accepted addresses
// only bytes inside its buffer, through every channel and every vertex.
TEST(VertexDataTransfer, RandomHeadersNeverAddressOutsideTheBuffer)
{
    ExpectReport expected("corrupted");
    // The fixed seed lets a failing round be run again by its number.
    std::mt19937 random(99);
    // Small counts give layouts that can be accepted, while the two large ones would overflow a
    // 32-bit size. The alignments likewise mix valid powers of two with 0 and 12.
    const UInt32 counts[] = {0, 1, 2, 3, 7, 0x10000000, 0xFFFFFFFF};
    const UInt32 aligns[] = {0, 1, 2, 12, 16, 32, 0x80000000};
    int accepted = 0;
    for (int round = 0; round < 500; round++)
    {
        std::string header = Word(random()) + Word(counts[random() % 7]);
        for (int s = 0; s < kMaxVertexStreams; s++)
            header += Word(random() & 0xFF) + Word(random()) + Word(random()) + Word(aligns[random() % 7]);
        // Sizes run from 0 to 199 with only 160 bytes behind them, so some blocks claim more than
        // is there.
        const UInt32 size = random() % 200;
        std::string block = Word(size);
        for (UInt32 i = 0; i < 160; i++)
            block += "AB ";
        ConsoleCapture console;
        VertexData data;
        ReadFromBytes(Bytes(header + block), data);
        if (data.GetDataPtr() == nullptr)
            continue;
        accepted++;
        for (int c = 0; c < kVertexChannelCount; c++)
        {
            // With no vertices there is nothing to address, and GetVertexCount() - 1 below would
            // wrap.
            if (!data.HasChannel(c) || data.GetVertexCount() == 0)
                continue;
            ASSERT_TRUE(data.GetChannelMask() & (1u << c));
            // One past the last byte of the channel in the last vertex, summed in 64 bits so the
            // check itself cannot wrap. For colour in two 16-byte records it is 12 + 16 * 1 + 4 =
            // 32, exactly the buffer's size.
            const UInt64 last = (UInt64)data.GetChannelOffset(c) + (UInt64)data.GetChannelStride(c) * (data.GetVertexCount() - 1) +
                                GetVertexChannelSize(c);
            ASSERT_LE(last, data.GetDataSize()) << "round " << round << " channel " << c;
        }
        for (int c = 0; c < kVertexChannelCount; c++)
            if (data.GetChannelMask() & (1u << c))
                ASSERT_TRUE(data.HasChannel(c));
    }
    // Rounds that end without a buffer are skipped, so without this the test would pass even if
    // every header were refused.
    EXPECT_GT(accepted, 20);
}
