// Sample conversion to and from floats for each PCM format, against bytes written by hand.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <cstdint>
#include <vector>

#include "Runtime/Audio/Utilities/Conversion.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
TEST(AudioConversion, SamplesToFloatPerFormat)
{
    // Bytes are little-endian, and the integer formats divide by half their range: in format 3, 00
    // 00 40 is 0x400000, and 4194304 / 8388608 gives 0.5.
    struct Case { int format; const char* hex; std::vector<float> expected; } cases[] = {
        { 1, "80 7F 00 C0", { -1.0f, 127.0f / 128.0f, 0.0f, -0.5f } },
        { 2, "00 80 00 40 FF 7F", { -1.0f, 0.5f, 32767.0f / 32768.0f } },
        { 3, "00 00 40 00 00 C0 FF FF FF", { 0.5f, -0.5f, -1.0f / 8388608.0f } },
        { 4, "00 00 00 80 00 00 00 40", { -1.0f, 0.5f } },
        { 5, "00 00 80 3F 00 00 00 BF", { 1.0f, -0.5f } },
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = Hex(c.hex);
        // Starting at 9, a value no case expects, shows up a sample that the conversion left
        // unwritten.
        std::vector<float> out(c.expected.size(), 9.0f);
        ConvertSamplesToFloat(c.format, bytes.data(), out.data(), (uint32_t)out.size());
        EXPECT_EQ(c.expected, out) << c.format;
    }
    ExpectReport unsupported("Conversion from this format NOT supported");
    float untouched = 9.0f;
    const uint8_t byte = 0;
    // Format 6 is refused with the report above and must leave the output as it was.
    ConvertSamplesToFloat(6, &byte, &untouched, 1);
    EXPECT_EQ(9.0f, untouched);
}

// Products truncate toward zero and keep their low bits: no clamping to the sample range.
TEST(AudioConversion, FloatToSamplesTruncatesAndWraps)
{
    const std::vector<float> in = { 1.0f, 0.5f, -1.0f, 0.99999f };
    // In format 1, 1.0 becomes 128, whose byte 80 reads back as -1.0; in format 2, 0.99999 * 32768
    // is about 32767.67 and is cut to 7FFF. Format 4 expects 7FFFFFFF for 1.0, not a wrapped
    // value.
    struct Case { int format; const char* expected; } cases[] = {
        { 1, "80 40 80 7F" },
        { 2, "00 80 00 40 00 80 FF 7F" },
        { 4, "FF FF FF 7F 00 00 00 40 00 00 00 80 00 AC FF 7F" },
        { 5, "00 00 80 3F 00 00 00 3F 00 00 80 BF 58 FF 7F 3F" },
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> expected = Hex(c.expected);
        std::vector<uint8_t> out(expected.size(), 0xEE);
        ConvertSamplesFromFloat(c.format, in.data(), out.data(), (uint32_t)in.size());
        EXPECT_EQ(expected, out) << c.format;
    }
    // Format 3 can be read but not written, so like 0 and 6 it leaves all sixteen bytes alone.
    for (int format : { 3, 0, 6 })
    {
        std::vector<uint8_t> out(16, 0xEE);
        ConvertSamplesFromFloat(format, in.data(), out.data(), (uint32_t)in.size());
        EXPECT_EQ(std::vector<uint8_t>(16, 0xEE), out) << format;
    }
}
}
