// UTF-8 to UTF-16 conversion.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Utilities/UTF8.h"

namespace
{
struct Result
{
    bool ok;
    std::vector<uint16_t> units;
};
// UTF-8 never needs more UTF-16 units than it has bytes: up to three bytes give one unit, four
// give two. The extra slot keeps its 0xBEEF unless the conversion writes too far, and count starts
// at -1 to show that it is set even on failure.
Result Convert(const std::vector<uint8_t>& bytes)
{
    std::vector<uint16_t> out(bytes.size() + 1, 0xBEEF);
    int count = -1;
    bool ok = ConvertUTF8ToUTF16(reinterpret_cast<const char*>(bytes.data()), (int)bytes.size(), out.data(), count);
    EXPECT_GE(count, 0);
    EXPECT_EQ(0xBEEF, out[bytes.size()]) << "wrote past the output";
    out.resize((size_t)count);
    return { ok, out };
}
}

TEST(UTF8, DecodesToUTF16)
{
    struct Case { std::vector<uint8_t> bytes; bool ok; std::vector<uint16_t> units; };
    // The four-byte case traced: F0 9F 98 80 is U+1F600. Less 0x10000 that is 0xF600, whose upper
    // ten bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00. Illegal input also drops
    // what was decoded before it, so 'a', 0x80, 'b' gives no units.
    const Case cases[] = {
        { { 'H', 'i' }, true, { 'H', 'i' } },
        { { 0xC3, 0xA4 }, true, { 0x00E4 } },
        { { 0xE2, 0x82, 0xAC }, true, { 0x20AC } },
        { { 0xEF, 0xBF, 0xBF }, true, { 0xFFFF } },
        { { 0xF0, 0x9F, 0x98, 0x80 }, true, { 0xD83D, 0xDE00 } },
        { { 0xF4, 0x8F, 0xBF, 0xBF }, true, { 0xDBFF, 0xDFFF } },
        // Cut off by the end: success with what came before.
        { { 'a', 'b', 0xE2 }, true, { 'a', 'b' } },
        { { 'a', 0xF0, 0x9F, 0x98 }, true, { 'a' } },
        // Illegal: overlong forms, stray continuation bytes, surrogates, beyond U+10FFFF, 5-byte forms.
        { { 0xC0, 0x80 }, false, {} },
        { { 'a', 0xC1, 0xBF }, false, {} },
        { { 0xE0, 0x9F, 0x80 }, false, {} },
        { { 0xF0, 0x8F, 0x80, 0x80 }, false, {} },
        { { 'a', 0x80, 'b' }, false, {} },
        { { 0xED, 0xA0, 0x80 }, false, {} },
        { { 0xF4, 0x90, 0x80, 0x80 }, false, {} },
        { { 0xF5, 0x80, 0x80, 0x80 }, false, {} },
        { { 0xF8, 0x88, 0x80, 0x80, 0x80 }, false, {} },
        { { 0xC3, 0x28 }, false, {} },
    };
    for (const Case& c : cases)
    {
        Result r = Convert(c.bytes);
        EXPECT_EQ(c.ok, r.ok) << "case of " << c.bytes.size() << " bytes starting 0x" << std::hex << (int)c.bytes[0];
        EXPECT_EQ(c.units, r.units) << "case starting 0x" << std::hex << (int)c.bytes[0];
    }
}

TEST(UTF8, StringConversionSizesTheArray)
{
    dynamic_array<uint16_t> units;
    // One, two and four bytes become 1 + 1 + 2 units, so the array must end up with 4 entries and
    // not 7.
    EXPECT_TRUE(ConvertUTF8ToUTF16String("a\xC3\xA4\xF0\x9F\x98\x80", units));
    EXPECT_EQ((std::vector<uint16_t>{ 'a', 0xE4, 0xD83D, 0xDE00 }), std::vector<uint16_t>(units.begin(), units.end()));
    EXPECT_FALSE(ConvertUTF8ToUTF16String(std::string("\xC0\x80", 2), units));
    // The array still held the four units from the call above, so a failure has to empty it.
    EXPECT_EQ(0u, units.size());
}
