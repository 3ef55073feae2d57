// The memory stream of cooked meshes: growth, byte order and reads.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Dynamics/nxmemorystream.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
class MemoryStreamTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureEngineCoreInitialized(); }
};

void StoreZeros(MemoryStream& stream, UInt32 count)
{
    std::vector<UInt8> block(count, 0);
    stream.StoreBuffer(block.data(), count);
}
}

TEST_F(MemoryStreamTest, GrowsByAPageForSmallBlocksAndByTwiceALargeOneWhenAStoreWouldFillIt)
{
    struct Case
    {
        UInt32 first, second, capacityAfterFirst, capacityAfterSecond;
    };
    // A store that leaves no free byte adds to the capacity instead of replacing it: after 3
    // bytes, 5000 more give 4096 + 2 x 5000 = 14096. In the last row 4097 + 1 = 4098 stays below
    // 8194, so nothing grows.
    const Case cases[] = {
        {3, 5000, 4096, 14096},   // 3 + 5000 passes 4096: 2 x 5000 more
        {4093, 3, 4096, 8192},    // 4093 + 3 fills the buffer exactly: that grows it too
        {4092, 3, 4096, 4096},
        {4097, 1, 8194, 8194},   // a block of 4097 bytes doubles
    };
    for (const Case& c : cases)
    {
        MemoryStream stream(nullptr, 0);
        StoreZeros(stream, c.first);
        EXPECT_EQ(c.capacityAfterFirst, stream.GetCapacity()) << c.first;
        StoreZeros(stream, c.second);
        EXPECT_EQ(c.capacityAfterSecond, stream.GetCapacity()) << c.first << " then " << c.second;
        EXPECT_EQ(c.first + c.second, stream.GetSize());
        EXPECT_EQ(0u, (uintptr_t)stream.GetBuffer() % 16);
    }
}

TEST_F(MemoryStreamTest, TypedValuesAreTheirLittleEndianBytesOneAfterAnother)
{
    MemoryStream stream(nullptr, 0);
    // The values take 1 + 2 + 4 + 4 + 8 = 19 bytes with no padding between them, so the word
    // starts at the odd offset 1.
    stream.StoreByte(0xAB).StoreWord(0x1234).StoreDword(0xDEADBEEF).StoreFloat(1.0f).StoreDouble(-2.0);
    const UInt8 expected[] = {0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0x00, 0x00, 0x80,
                              0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0};
    ASSERT_EQ(sizeof expected, stream.GetSize());
    EXPECT_EQ(std::vector<UInt8>(expected, expected + sizeof expected),
              std::vector<UInt8>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize()));

    // Reading has its own position, which the stores left at 0; the reads must repeat the order
    // and widths of the stores.
    EXPECT_EQ(0xAB, stream.ReadByte());
    EXPECT_EQ(0x1234, stream.ReadWord());
    EXPECT_EQ(0xDEADBEEFu, stream.ReadDword());
    EXPECT_EQ(1.0f, stream.ReadFloat());
    EXPECT_EQ(-2.0, stream.ReadDouble());
}

TEST_F(MemoryStreamTest, ReadsStopAtTheBytesStoredNotAtTheCapacity)
{
    MemoryStream stream(nullptr, 0);
    stream.StoreWord(7);
    ASSERT_EQ(4096u, stream.GetCapacity());
    // A read that lacks bytes returns 0 and moves nothing, so the word read below still finds the
    // 7 at position 0.
    EXPECT_EQ(0u, stream.ReadDword()) << "only two bytes were stored";
    EXPECT_EQ(0u, stream.GetReadPosition());
    EXPECT_EQ(7, stream.ReadWord());
    // The 9 shows that a failed read leaves its destination alone; a read of no bytes succeeds
    // even at the end.
    UInt8 byte = 9;
    EXPECT_FALSE(stream.ReadBuffer(&byte, 1));
    EXPECT_EQ(9, byte);
    EXPECT_TRUE(stream.ReadBuffer(&byte, 0));
}

TEST_F(MemoryStreamTest, AStreamOverABufferReadsItAndCopiesItOutBeforeStoring)
{
    UInt8 bytes[] = {1, 0, 0, 0, 2, 0};
    MemoryStream stream(bytes, sizeof bytes);
    EXPECT_EQ(1u, stream.ReadDword());
    // The read position of 4 survives the move to the stream's own buffer: the word 2 comes from
    // there, then the new 5 at offset 6.
    stream.StoreByte(5);
    EXPECT_NE(bytes, stream.GetBuffer());
    EXPECT_EQ(0, bytes[sizeof bytes - 1]) << "the caller's buffer is left as it was";
    EXPECT_EQ(2, stream.ReadWord());
    EXPECT_EQ(5, stream.ReadByte());
}
