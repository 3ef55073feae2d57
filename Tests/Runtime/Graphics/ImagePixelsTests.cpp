// The pixel writers behind the texture pixel setters, one pixel and blocks.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include <cmath>
#include <vector>
#include "Runtime/Graphics/Image.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
// The full text that both setters report for a format they can't write; the ExpectReport lines
// give only its beginning.
const char* const kUnsupported = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
// Four colours fill a 2 x 2 block. Their alphas (1, 0.5, 0, 0.8) all differ, so Alpha8 output
// shows a swapped order too.
const ColorRGBAf kColours[4] = {{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 0}, {0.2f, 0.4f, 0.6f, 0.8f}};
}

// Some cases break several rules at once, and the message reported shows which check comes first:
// the DXT1 case also has a bad x, size and count, yet only its format is named.
TEST(SetImagePixelBlock, ChecksRunInOrderAndChangeNothing)
{
    ExpectReport expected0("Unsupported texture format - needs to be ARGB");
    ExpectReport expected1("Width and height must be positive");
    ExpectReport expected2("Array size must be at least width*height");
    ExpectReport expected3("Texture rectangle is out of bounds");
    struct Case
    {
        const char* name;
        TextureFormat format;
        int x, y, width, height, count;
        const char* message;
    };
    // In the overflowing case 65536 * 65536 is 2^32, which wraps to 0 in 32 bits; four colours
    // would then seem enough. The edge cases overrun by one: 3 + 2 = 5 in a 4 x 4 image.
    const Case cases[] = {
        {"compressed format first", kTexFormatDXT1, -1, 0, 0, 0, 0, kUnsupported},
        {"zero width", kTexFormatRGBA32, -1, 0, 0, 2, 4, "Width and height must be positive"},
        {"negative height", kTexFormatRGBA32, 0, 0, 2, -1, 4, "Width and height must be positive"},
        {"three colours for 2 x 2", kTexFormatRGBA32, 0, 0, 2, 2, 3, "Array size must be at least width*height"},
        {"overflowing block", kTexFormatRGBA32, 0, 0, 65536, 65536, 4, "Array size must be at least width*height"},
        {"one pixel past the right edge", kTexFormatRGBA32, 3, 0, 2, 1, 4, "Texture rectangle is out of bounds"},
        {"past the top", kTexFormatRGBA32, 0, 3, 1, 2, 4, "Texture rectangle is out of bounds"},
        {"negative x", kTexFormatRGBA32, -1, 0, 1, 1, 4, "Texture rectangle is out of bounds"},
        {"ARGB4444 last", kTexFormatARGB4444, 0, 0, 1, 1, 4, kUnsupported},
        {"BGRA32", kTexFormatBGRA32, 0, 0, 1, 1, 4, kUnsupported},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // 0xEE is not a byte that these colours convert to, so even a partial write before the
        // refusal would show.
        std::vector<uint8_t> data(4 * 4 * 4, 0xEE);
        // A fresh capture for each case keeps the count to that case's own messages.
        ConsoleCapture console;
        EXPECT_FALSE(SetImagePixelBlock(data.data(), 4, 4, c.format, c.x, c.y, c.width, c.height, c.count, kColours));
        EXPECT_EQ(console.Count(c.message), 1) << console.str();
        EXPECT_EQ(data, std::vector<uint8_t>(64, 0xEE));
    }
}

TEST(SetImagePixelBlock, WritesRowByRowInEachLayout)
{
    struct Case
    {
        TextureFormat format;
        // Column 0 must keep its ee bytes in both rows, and the third colour starts the second
        // row. Rows are packed without padding: an RGB24 row is 3 * 3 = 9 bytes.
        std::vector<uint8_t> expected; // a 3 x 2 image, the block at (1, 0) of 2 x 2
    };
    // Colour bytes: (ff 00 00 ff), (00 ff 00 80), (00 00 ff 00), (33 66 99 cc).
    const Case cases[] = {
        {kTexFormatRGBA32, Hex("ee ee ee ee ff 00 00 ff 00 ff 00 80 | ee ee ee ee 00 00 ff 00 33 66 99 cc")},
        {kTexFormatARGB32, Hex("ee ee ee ee ff ff 00 00 80 00 ff 00 | ee ee ee ee 00 00 00 ff cc 33 66 99")},
        {kTexFormatRGB24, Hex("ee ee ee ff 00 00 00 ff 00 | ee ee ee 00 00 ff 33 66 99")},
        {kTexFormatAlpha8, Hex("ee ff 80 | ee 00 cc")},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data(c.expected.size(), 0xEE);
        EXPECT_TRUE(SetImagePixelBlock(data.data(), 3, 2, c.format, 1, 0, 2, 2, 4, kColours));
        EXPECT_EQ(data, c.expected) << c.format;
    }
}

TEST(SetImagePixel, OutsideCoordinatesRepeatOrClamp)
{
    struct Case
    {
        int x, y;
        bool clamp;
        int column, row;
    };
    // Repeating wraps by the size of each axis: x -6 in width 4 gives 2, and y 5 in height 2 gives
    // 1. Clamping takes the nearest edge: x 9 gives 3, y -3 gives 0.
    const Case cases[] = {
        {-1, 0, false, 3, 0}, {-1, 0, true, 0, 0}, {4, 1, false, 0, 1}, {9, -3, true, 3, 0}, {-6, 5, false, 2, 1}, {2, 1, true, 2, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data(4 * 2, 0);
        ImageReference image(4, 2, 4, kTexFormatAlpha8, data.data());
        // Alpha8 stores just the alpha, 1 becoming 255, so the full comparison proves that one
        // pixel changed and no other.
        SetImagePixel(image, c.x, c.y, c.clamp, ColorRGBAf(0, 0, 0, 1));
        std::vector<uint8_t> expected(8, 0);
        expected[c.row * 4 + c.column] = 255;
        EXPECT_EQ(data, expected) << c.x << ", " << c.y << (c.clamp ? " clamped" : " repeated");
    }
}

TEST(SetImagePixel, WritesEveryImageLayoutAndRefusesOthers)
{
    ExpectReport expected("Unsupported texture format - needs to be ARGB");
    const ColorRGBAf colour(1.0f, 0.5f, 0.0f, 0.2f); // bytes ff 80 00 33
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> expected;
    };
    // The 16-bit formats are stored low byte first: RGB565 is 31 << 11 | 32 << 5 = 0xFC00, giving
    // 00 fc.
    const Case cases[] = {
        {kTexFormatAlpha8, Hex("33")},
        {kTexFormatARGB4444, Hex("80 3f")},         // A 3, R f, G 8, B 0
        {kTexFormatRGB24, Hex("ff 80 00")},
        {kTexFormatRGB24Alias, Hex("ff 80 00")},
        {kTexFormatRGBA32, Hex("ff 80 00 33")},
        {kTexFormatARGB32, Hex("33 ff 80 00")},
        {kTexFormatBGRA32, Hex("00 80 ff 33")},
        {kTexFormatRGB565, Hex("00 fc")},           // R 31, G 32, B 0
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data(c.expected.size(), 0xEE);
        ImageReference image(1, 1, (int)data.size(), c.format, data.data());
        SetImagePixel(image, 0, 0, false, colour);
        EXPECT_EQ(data, c.expected) << c.format;
    }
    float channels[4] = {};
    // Float channels are also alpha first, but keep the exact values instead of rounding to bytes;
    // a row is four floats, 16 bytes.
    ImageReference floats(1, 1, 16, kTexFormatARGBFloat, channels);
    SetImagePixel(floats, 0, 0, false, colour);
    EXPECT_EQ(channels[0], 0.2f);
    EXPECT_EQ(channels[1], 1.0f);

    // Capturing starts after the supported formats, so the count covers the DXT1 call alone.
    ConsoleCapture console;
    uint8_t block[8] = {};
    ImageReference dxt(4, 4, 8, kTexFormatDXT1, block);
    SetImagePixel(dxt, 0, 0, false, colour);
    EXPECT_EQ(console.Count(kUnsupported), 1);
}

TEST(ImagePixels, IndexWrappingAndByteConversion)
{
    EXPECT_EQ(RepeatIndex(-1, 4), 3);
    // An exact negative multiple must give 0, not 4, as adding the size to every negative
    // remainder would.
    EXPECT_EQ(RepeatIndex(-4, 4), 0);
    EXPECT_EQ(RepeatIndex(9, 4), 1);
    // A size of 0 must return before any division by it.
    EXPECT_EQ(RepeatIndex(5, 0), 0);
    EXPECT_EQ(WrapIndex(-1, 4, true), 0);
    EXPECT_EQ(WrapIndex(4, 4, true), 3);
    // Clamping to size - 1 would give -1 here; an empty axis gives 0.
    EXPECT_EQ(WrapIndex(7, 0, true), 0);
    EXPECT_EQ(WrapIndex(-5, 4, false), 3);

    // 0.5 * 255 is 127.5, so conversion rounds; truncation would give 127.
    EXPECT_EQ(FloatToByte(0.5f), 128);
    EXPECT_EQ(FloatToByte(0.2f), 51);
    EXPECT_EQ(FloatToByte(-1.0f), 0);
    EXPECT_EQ(FloatToByte(7.0f), 255);
    // NaN fails ordered comparisons and has no defined integer conversion, so it needs a definite
    // result.
    EXPECT_EQ(FloatToByte(std::nanf("")), 0);
}

TEST(ImagePixels, LinearToGammaCurve)
{
    EXPECT_EQ(LinearToGammaSpace(-0.5f), 0.0f);
    EXPECT_EQ(LinearToGammaSpace(0.0f), 0.0f);
    // Near black the curve is a straight line: 0.002 * 12.92 = 0.02584.
    EXPECT_FLOAT_EQ(LinearToGammaSpace(0.002f), 0.02584f);
    EXPECT_NEAR(LinearToGammaSpace(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(LinearToGammaSpace(0.5f), 1.055f * std::pow(0.5f, 0.41666f) - 0.055f, 1e-7f);
    // Above 1 the curve is the bare power, about 1.335; the scaled and offset form used at 0.5
    // would give about 1.353.
    EXPECT_NEAR(LinearToGammaSpace(2.0f), std::pow(2.0f, 0.41666f), 1e-6f);
}
