// The bitstream packer's plain and delta forms, bit by bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include "Kits/Network/NetBitStream.h"
#include "Runtime/Network/BitstreamPacker.h"

namespace
{
// The stream's bits as '0' and '1', in writing order.
std::string BitsOf(const NetBitStream& stream)
{
    // Bits fill each byte from the top: bit 9 is in byte 9 >> 3 = 1 and is shifted down by 7 - 1 =
    // 6.
    std::string bits;
    for (size_t i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        bits += ((stream.GetData()[i >> 3] >> (7 - (i & 7))) & 1) ? '1' : '0';
    return bits;
}

// Writes one bit at a time, so a test can build a stream that ends in the middle of a byte or a
// value.
NetBitStream StreamOf(const std::string& bits)
{
    NetBitStream stream;
    for (char c : bits)
        stream.WriteBits(c == '1' ? 1 : 0, 1);
    return stream;
}

// Highest bit first, the order in which the stream holds 32-bit values: 7 becomes 29 zeros and
// then 111.
std::string Bits32(uint32_t value)
{
    std::string bits;
    for (int i = 31; i >= 0; --i)
        bits += ((value >> i) & 1) ? '1' : '0';
    return bits;
}

uint32_t FloatBits(float value)
{
    uint32_t bits;
    // Copying the bytes gives the exact bit pattern without a value conversion or an aliasing
    // cast.
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Lays the words end to end in the machine's own byte order, without padding, as the packer
// records 4-byte values in its state.
std::vector<uint8_t> StateOf(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> state;
    for (uint32_t word : words)
    {
        uint8_t bytes[4];
        std::memcpy(bytes, &word, 4);
        state.insert(state.end(), bytes, bytes + 4);
    }
    return state;
}
}

TEST(BitstreamPackerTest, PlainFormsAreTheKitsTypedWrites)
{
    NetBitStream stream;
    BitstreamPacker packer(stream, false);
    bool flag = true;
    uint8_t byte = 0xA5;
    int32_t number = -2;
    float real = 1.0f;
    Vector3f vector(0.0f, 2.0f, 0.0f);
    NetworkViewID id;
    id.SetAllocatedID(5);
    uint8_t block[2] = {0x0F, 0xF0};
    packer.Serialize(flag);
    packer.Serialize(byte);
    packer.Serialize(number);
    // The plain form takes a threshold but does not act on it: the zero components of the vector
    // below travel in full too.
    packer.Serialize(real, 0.5f);
    packer.Serialize(vector, 0.5f);
    packer.Serialize(id);
    packer.Serialize(block, 2);
    // The plain form has no previous state to compare with and reports a change.
    EXPECT_TRUE(packer.HasChanged());
    // The signed -2 travels as 0xFFFFFFFE. The view ID takes 16 bits, a 01 for an allocated ID and
    // then 14 bits holding 5. No delta flags stand between the fields.
    EXPECT_EQ("1"
              "10100101" +
                  Bits32(0xFFFFFFFEu) + Bits32(0x3F800000u) + Bits32(0) + Bits32(0x40000000u) + Bits32(0) +
                  "01"
                  "00000000000101"
                  "0000111111110000",
              BitsOf(stream));

    // The stream carries no field names or types, so the reader must make the same calls in the
    // same order as the writer.
    BitstreamPacker reader(stream, true);
    bool flagBack = false;
    uint8_t byteBack = 0;
    int32_t numberBack = 0;
    float realBack = 0;
    Vector3f vectorBack(9, 9, 9);
    NetworkViewID idBack;
    uint8_t blockBack[2] = {};
    reader.Serialize(flagBack);
    reader.Serialize(byteBack);
    reader.Serialize(numberBack);
    reader.Serialize(realBack, 0.5f);
    reader.Serialize(vectorBack, 0.5f);
    reader.Serialize(idBack);
    reader.Serialize(blockBack, 2);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_TRUE(flagBack);
    EXPECT_EQ(0xA5, byteBack);
    EXPECT_EQ(-2, numberBack);
    EXPECT_EQ(1.0f, realBack);
    EXPECT_EQ(2.0f, vectorBack.y);
    EXPECT_EQ(id, idBack);
    EXPECT_EQ(0xF0, blockBack[1]);
}

TEST(BitstreamPackerTest, DeltaAgainstAnEmptyStateSendsOnlyWhatLeftZero)
{
    NetBitStream stream;
    std::vector<uint8_t> state;
    // No previous state is given, so each field is compared with zero.
    BitstreamPacker packer(stream, &state, nullptr, 0, false);
    int32_t zero = 0;
    float tiny = 0.000004f;
    bool off = false;
    int32_t seven = 7;
    packer.Serialize(zero);
    packer.Serialize(tiny, 0.00001f);
    packer.Serialize(off);
    EXPECT_FALSE(packer.HasChanged());
    packer.Serialize(seven);
    EXPECT_TRUE(packer.HasChanged());
    EXPECT_EQ("0"
              "0"
              "0"
              "1" +
                  Bits32(7),
              BitsOf(stream));
    // The float that stayed within its threshold is recorded as its previous value, zero.
    std::vector<uint8_t> expected = StateOf({0, 0});
    // A bool takes one byte in the state, which makes 4 + 4 + 1 + 4 = 13 bytes in all.
    expected.push_back(0);
    std::vector<uint8_t> seventh = StateOf({7});
    expected.insert(expected.end(), seventh.begin(), seventh.end());
    EXPECT_EQ(expected, state);

    // The reader rebuilds the same state and the values.
    std::vector<uint8_t> readState;
    BitstreamPacker reader(stream, &readState, nullptr, 0, true);
    // The first three start away from zero, so a 0 flag must overwrite them with the previous
    // value and not just skip them.
    int32_t a = 99, d = 0;
    float b = 99;
    bool c = true;
    reader.Serialize(a);
    reader.Serialize(b, 0.00001f);
    reader.Serialize(c);
    reader.Serialize(d);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(0, a);
    EXPECT_EQ(0.0f, b);
    EXPECT_FALSE(c);
    EXPECT_EQ(7, d);
    // Both ends need identical states, because the next delta is computed against one and applied
    // to the other.
    EXPECT_EQ(state, readState);
}

TEST(BitstreamPackerTest, EqualPassesWriteFlagsOnlyAndDriftsAddUp)
{
    struct Fields
    {
        bool flag = true;
        int32_t number = 12;
        float drift = 0;
        NetworkViewID id;
        uint8_t block[3] = {1, 2, 3};
    } fields;
    fields.id.SetSceneID(3);
    std::vector<uint8_t> previous;
    std::vector<std::string> passes;
    std::vector<bool> changed;
    for (int pass = 0; pass < 3; ++pass)
    {
        NetBitStream stream;
        std::vector<uint8_t> state;
        // On the first pass previous is empty, so everything is compared with zero, as in the test
        // above.
        BitstreamPacker packer(stream, &state, previous.data(), previous.size(), false);
        packer.Serialize(fields.flag);
        packer.Serialize(fields.number);
        packer.Serialize(fields.drift, 0.00001f);
        packer.Serialize(fields.id);
        packer.Serialize(fields.block, 3);
        passes.push_back(BitsOf(stream));
        changed.push_back(packer.HasChanged());
        // The state just built becomes the base of the next pass. Since it records the old value
        // for a float that was not sent, small drifts add up instead of being lost.
        previous = state;
        // The three passes therefore see 0, 0.000009 and 0.000018 against a threshold of 0.00001.
        fields.drift += 0.000009f;
    }
    // First pass: everything but the zero float travels.
    EXPECT_EQ("1"
              "1" +
                  Bits32(12) +
                  "0"
                  "1"
                  "0000000000000011"
                  "1"
                  "000000010000001000000011",
              passes[0]);
    // Second: 0.000009 away from the recorded 0, below the threshold.
    EXPECT_EQ("1"
              "0"
              "0"
              "0"
              "0",
              passes[1]);
    EXPECT_FALSE(changed[1]);
    // Third: 0.000018 away from the recorded 0 goes out.
    EXPECT_EQ("1"
              "0"
              "1" +
                  Bits32(FloatBits(0.000009f + 0.000009f)) +
                  "0"
                  "0",
              passes[2]);
    EXPECT_TRUE(changed[2]);
}

TEST(BitstreamPackerTest, NotANumberAlwaysTravels)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float before : {nan, 1.0f})
    {
        // Only NaN differs from itself, so this pairs NaN with 1 and 1 with NaN and covers both
        // directions.
        float after = before == before ? nan : 1.0f;
        std::vector<uint8_t> previous = StateOf({FloatBits(before)});
        NetBitStream stream;
        std::vector<uint8_t> state;
        BitstreamPacker packer(stream, &state, previous.data(), previous.size(), false);
        // The threshold would swallow any ordinary step of this size. A difference involving NaN
        // is NaN and compares false with everything, so the field has to count as changed.
        packer.Serialize(after, 1000.0f);
        EXPECT_TRUE(packer.HasChanged());
        // One flag bit and the 32 bits of the value.
        EXPECT_EQ(33u, stream.GetNumberOfBitsUsed());
    }
}

TEST(BitstreamPackerTest, ShortStreamsClearOkAndKeepTheVariables)
{
    // One bit short of the 32 that an integer needs.
    NetBitStream stream = StreamOf(std::string(31, '1'));
    BitstreamPacker plain(stream, true);
    int32_t number = 5;
    plain.Serialize(number);
    EXPECT_FALSE(plain.IsOk());
    EXPECT_EQ(5, number);

    // Delta: a 1 flag without its value; the state keeps the previous value.
    NetBitStream cut = StreamOf("1" + std::string(10, '0'));
    std::vector<uint8_t> previous = StateOf({FloatBits(2.5f)});
    std::vector<uint8_t> state;
    BitstreamPacker delta(cut, &state, previous.data(), previous.size(), true);
    float value = 8.0f;
    // The flag announces a value, but only 10 of its 32 bits follow.
    delta.Serialize(value, 0.1f);
    EXPECT_FALSE(delta.IsOk());
    EXPECT_EQ(8.0f, value);
    EXPECT_EQ(previous, state);
    // Missing fields of a previous state count as zero.
    NetBitStream zeroFlags = StreamOf("00");
    std::vector<uint8_t> more;
    BitstreamPacker beyond(zeroFlags, &more, previous.data(), previous.size(), true);
    // The previous state holds a single float, 2.5. The first 0 flag yields it and the second
    // reads past its end, so 4 is replaced by zero.
    float first = 0, second = 4;
    beyond.Serialize(first, 0.1f);
    beyond.Serialize(second, 0.1f);
    EXPECT_TRUE(beyond.IsOk());
    EXPECT_EQ(2.5f, first);
    EXPECT_EQ(0.0f, second);
}

TEST(BitstreamPackerTest, AViewIDWithoutCompactFormIsReported)
{
    NetBitStream stream;
    BitstreamPacker packer(stream, false);
    NetworkViewID id;
    // 16384 is 2 to the 14th, one more than the 14 bits of the compact form can hold.
    id.SetSceneID(16384);
    packer.Serialize(id);
    EXPECT_FALSE(packer.WroteAllViewIDs());
    // The ID is left out entirely, so WroteAllViewIDs is the writer's sign that the stream lacks
    // it.
    EXPECT_EQ(0u, stream.GetNumberOfBitsUsed());
}
