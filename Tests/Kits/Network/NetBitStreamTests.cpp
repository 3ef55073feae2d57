// The kit's bit stream and addresses against bytes written by hand, and name resolution.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "Kits/Network/NetBitStream.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
// Checks a bit stream by writing values, comparing the bytes used with hex typed out by hand, then
// usually reading the values back, so an error shared by writer and reader still shows. Writes go
// in most significant bit first with no alignment between values, and a final partial byte is
// filled with zero bits. Several tests make a read fail and then check that the target variable
// and the read position are as before. The rest cover address text, GUIDs and name lookup, where
// refused input likewise leaves the old value alone.
std::vector<uint8_t> BytesOf(const NetBitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
}

TEST(NetBitStream, AnAddressIsTheComplementOfItsMemoryFormThenTheBigEndianPort)
{
    NetBitStream stream;
    stream.Write(SystemAddress("127.0.0.1", 23466));
    EXPECT_EQ(BytesOf(stream), Hex("80 FF FF FE 5B AA"));

    SystemAddress read;
    ASSERT_TRUE(stream.Read(read));
    EXPECT_EQ(read.ToString(), "127.0.0.1:23466");
    // The six bytes on the wire hold no index, so an address that was read carries 0xFFFF here.
    EXPECT_EQ(read.systemIndex, 0xFFFF);
}

TEST(NetBitStream, ValuesGoMostSignificantBitFirstInNetworkOrderWithoutAlignment)
{
    NetBitStream stream;
    stream.WriteBits(0x5, 3);         // 101
    stream.Write(true);               // 1
    stream.Write(uint16_t(0x1234));   // 0001 0010 0011 0100
    stream.Write(int32_t(-2));        // FF FF FF FE
    stream.Write(uint64_t(0x0102030405060708ull));
    // 1011 0001 | 0010 0011 | 0100 1111 ... the 32-bit value and the 64-bit one four bits late.
    EXPECT_EQ(BytesOf(stream), Hex("B1 23 4F FF FF FF E0 10 20 30 40 50 60 70 80"));
    // The sum is 116 bits, or 14 and a half bytes: the stream uses 15 bytes and the low half of
    // the last one is padding, which the bit count leaves out.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 3u + 1 + 16 + 32 + 64);

    uint64_t three;
    bool flag;
    uint16_t word;
    int32_t negative;
    uint64_t wide;
    ASSERT_TRUE(stream.ReadBits(three, 3));
    ASSERT_TRUE(stream.Read(flag));
    ASSERT_TRUE(stream.Read(word));
    ASSERT_TRUE(stream.Read(negative));
    ASSERT_TRUE(stream.Read(wide));
    EXPECT_EQ(three, 5u);
    EXPECT_TRUE(flag);
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(negative, -2);
    EXPECT_EQ(wide, 0x0102030405060708ull);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
}

TEST(NetBitStream, AFloatTravelsAsItsBitsInNetworkOrder)
{
    NetBitStream stream;
    stream.Write(1.0f);
    // Without the f suffix this is a double, so it takes eight bytes, C0 04 and six zeros, after
    // the four of 1.0f.
    stream.Write(-2.5);
    EXPECT_EQ(BytesOf(stream), Hex("3F 80 00 00 C0 04 00 00 00 00 00 00"));
}

TEST(NetBitStream, AReadWithTooFewBitsLeftFailsAndKeepsTheVariableAndPosition)
{
    NetBitStream stream;
    // One bit short of the 32 that an int32_t needs, so the failure comes at the very edge.
    stream.WriteBits(0x7FFFFFFF, 31);
    int32_t value = 1234;
    EXPECT_FALSE(stream.Read(value));
    EXPECT_EQ(value, 1234);
    EXPECT_EQ(stream.GetReadOffset(), 0u);

    SystemAddress address("10.0.0.1", 7);
    // An address needs 48 bits and 31 are left; neither its binary part nor its port may be half
    // replaced.
    EXPECT_FALSE(stream.Read(address));
    EXPECT_EQ(address.ToString(), "10.0.0.1:7");

    uint64_t bits;
    // Both failed reads left the position at 0, so all 31 bits can still be read, and after them
    // even a one-bit bool fails.
    ASSERT_TRUE(stream.ReadBits(bits, 31));
    EXPECT_EQ(bits, 0x7FFFFFFFu);
    bool flag = true;
    EXPECT_FALSE(stream.Read(flag));
    EXPECT_TRUE(flag);
}

TEST(NetBitStream, StringsOfNoneUpToTheLimitRoundTripAndLongerOnesAreRefused)
{
    for (size_t length : {size_t(0), size_t(1), size_t(4096)})
    {
        NetBitStream stream;
        stream.WriteBits(1, 1);   // unaligned on purpose
        std::string text(length, 'a');
        // A repeating alphabet rather than one letter, so bytes that are shifted or swapped would
        // not compare equal.
        for (size_t i = 0; i < length; i++)
            text[i] = static_cast<char>('a' + i % 26);
        ASSERT_TRUE(stream.WriteCompressedString(text));
        stream.IgnoreBits(1);
        std::string read = "previous";
        ASSERT_TRUE(stream.ReadCompressedString(read)) << length;
        EXPECT_EQ(read, text);
        // Nothing is left over: the string ends on its last bit, with no padding written after it,
        // even though it began one bit into a byte.
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    }
    NetBitStream tooLong;
    EXPECT_FALSE(tooLong.WriteCompressedString(std::string(4097, 'x')));
    // The length is refused before anything is written, so no stray length prefix stays in the
    // stream.
    EXPECT_EQ(tooLong.GetNumberOfBitsUsed(), 0u);
}

TEST(NetBitStream, AStringWhoseLengthPassesTheLimitOrTheEndIsNotRead)
{
    struct Case
    {
        const char* name;
        uint64_t length;
        // The first case supplies all 4097 bytes, so the limit alone can refuse it; the second is
        // within the limit but one byte short.
        size_t bytesPresent;
    } cases[] = {{"length over the limit", 4097, 4097}, {"bytes missing", 10, 9}};
    for (const Case& c : cases)
    {
        NetBitStream stream;
        // Writes the length prefix by hand, since WriteCompressedString would refuse 4097; 13 bits
        // hold up to 8191, so the value arrives intact.
        stream.WriteBits(c.length, 13);
        stream.WriteBytes(std::string(c.bytesPresent, 'z').data(), c.bytesPresent);
        std::string read = "kept";
        EXPECT_FALSE(stream.ReadCompressedString(read)) << c.name;
        EXPECT_EQ(read, "kept") << c.name;
        EXPECT_EQ(stream.GetReadOffset(), 0u) << c.name;
    }
}

TEST(NetBitStream, AStreamOverOutsideBytesReadsThemInPlaceAndCopiesOnWrite)
{
    const uint8_t bytes[] = {0xAB, 0xCD};
    NetBitStream view(bytes, sizeof(bytes), false);
    EXPECT_EQ(view.GetData(), bytes);
    uint8_t first;
    ASSERT_TRUE(view.Read(first));
    EXPECT_EQ(first, 0xAB);
    // Writing appends after the 16 existing bits, although the read position is at bit 8. The
    // stream must move to its own storage first, because the outside array is const and has no
    // room.
    view.WriteBits(0xF, 4);
    EXPECT_NE(view.GetData(), bytes);
    EXPECT_EQ(BytesOf(view), Hex("AB CD F0"));
    EXPECT_EQ(bytes[1], 0xCD);
}

TEST(NetBitStream, UnreadBitsOfOneStreamCopyIntoAnotherAtAnyOffset)
{
    NetBitStream source;
    source.WriteBits(0x2D, 7);   // 010 1101
    source.Write(uint16_t(0xBEEF));
    uint64_t skipped;
    // Moves the read position past 010, so the copy has to start in the middle of a byte at both
    // ends.
    source.ReadBits(skipped, 3);

    NetBitStream target;
    target.WriteBits(1, 1);
    target.WriteUnreadBitsOf(source);
    // 1 | 1101 | 1011 1110 1110 1111 -> 1110 1101 1111 0111 0111 1000
    EXPECT_EQ(BytesOf(target), Hex("ED F7 78"));
    EXPECT_EQ(target.GetNumberOfBitsUsed(), 1u + 4 + 16);
    // Copying does not consume the source: its 20 unread bits can still be read.
    EXPECT_EQ(source.GetReadOffset(), 3u);
}

TEST(SystemAddress, TextFormsAndTheUnassignedAddress)
{
    EXPECT_EQ(UNASSIGNED_SYSTEM_ADDRESS.binaryAddress, 0xFFFFFFFFu);
    EXPECT_EQ(UNASSIGNED_SYSTEM_ADDRESS.port, 0xFFFF);
    EXPECT_EQ(SystemAddress().ToString(), "255.255.255.255:65535");

    SystemAddress address;
    ASSERT_TRUE(address.FromString("192.168.1.20:50005"));
    EXPECT_EQ(address.ToString(false), "192.168.1.20");
    EXPECT_EQ(address.port, 50005);
    // The binary form keeps network order in memory, first octet at the lowest address, whatever
    // the byte order of the host.
    const uint8_t* memory = reinterpret_cast<const uint8_t*>(&address.binaryAddress);
    EXPECT_EQ(memory[0], 192);
    EXPECT_EQ(memory[3], 20);

    // Some of these have a valid address before a bad port, such as 70000, which is above 65535;
    // the address part must not be taken over when the port fails.
    for (const char* bad : {"", "192.168.1", "a.b.c.d", "1.2.3.4:", "1.2.3.4:70000", "1.2.3.4:1x"})
    {
        SystemAddress kept("1.1.1.1", 1);
        EXPECT_FALSE(kept.FromString(bad)) << bad;
        EXPECT_EQ(kept.ToString(), "1.1.1.1:1") << bad;
    }
    SystemAddress portKept("1.1.1.1", 9);
    // Replaces the address only; the port 9 set before stays.
    ASSERT_TRUE(portKept.SetBinaryAddress("10.1.2.3"));
    EXPECT_EQ(portKept.ToString(), "10.1.2.3:9");
    EXPECT_TRUE(SystemAddress("10.1.2.3", 9) == portKept);
}

TEST(RakNetGUID, SixtyFourBitsBigEndianOnTheWire)
{
    NetBitStream stream;
    stream.Write(RakNetGUID(0x0011223344556677ull));
    EXPECT_EQ(BytesOf(stream), Hex("00 11 22 33 44 55 66 77"));
    RakNetGUID read;
    ASSERT_TRUE(stream.Read(read));
    EXPECT_EQ(read.ToString(), "0011223344556677");
}

TEST(NetDomainNameToIP, ResolvesNamesAndDottedTextAndRefusesAnEmptyName)
{
    std::string dotted = "kept";
    ASSERT_TRUE(NetDomainNameToIP("localhost", dotted));
    // Only the 127. prefix is checked, since the system decides which loopback address localhost
    // stands for.
    EXPECT_EQ(dotted.compare(0, 4, "127."), 0) << dotted;
    ASSERT_TRUE(NetDomainNameToIP("10.20.30.40", dotted));
    EXPECT_EQ(dotted, "10.20.30.40");
    dotted = "kept";
    EXPECT_FALSE(NetDomainNameToIP("", dotted));
    EXPECT_FALSE(NetDomainNameToIP(nullptr, dotted));
    EXPECT_EQ(dotted, "kept");
}
