// Blocks are written by hand as (modulation word, colour word); the expected pixels are worked out
// by hand from the block layout, not by a second decoder.
#include <gtest/gtest.h>
#include <random>
#include <vector>
#include "Runtime/Graphics/PVRTCDecompressor.h"


namespace
{
struct Block
{
    uint32_t modulation;
    uint32_t colours; // colour B in the high half, colour A (bit 0: mode) in the low half
};

void PutWord(std::vector<uint8_t>& out, uint32_t word)
{
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)(word >> (8 * i)));
}

std::vector<uint8_t> Blocks(const std::vector<Block>& blocks)
{
    std::vector<uint8_t> out;
    for (const Block& b : blocks)
    {
        PutWord(out, b.modulation);
        PutWord(out, b.colours);
    }
    return out;
}

std::vector<uint8_t> Decode(TextureFormat format, int width, int height, const std::vector<uint8_t>& source)
{
    std::vector<uint8_t> pixels((size_t)width * height * 4, 0xEE);
    EXPECT_TRUE(DecompressPVRTC(format, width, height, source.data(), source.size(), pixels.data()));
    return pixels;
}

std::vector<uint8_t> Pixel(const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    const size_t at = ((size_t)y * width + x) * 4;
    return std::vector<uint8_t>(pixels.begin() + at, pixels.begin() + at + 4);
}

using Bytes = std::vector<uint8_t>;
}

TEST(PVRTCDecompression, OpaqueAndTranslucentColoursUnpackAndWiden)
{
    struct Case
    {
        const char* name;
        uint32_t colours;
        uint32_t modulation; // the same value for every pixel
        Bytes pixel;
    };
    const Case cases[] = {
        // Opaque A: red 31 (bits 10-14); its blue 0x1E gets the highest bit repeated into bit 0.
        {"opaque colour A", 0x0000FC1E, 0x00000000, {255, 0, 255, 255}},
        // Translucent A 0x7ABC: alpha 14, red 10 -> 21, green 11 -> 23, blue bits 1-3 = 6 -> 27.
        // Each becomes v * 16 >> 1 (alpha v * 16), then v + (v >> 5) (alpha v + (v >> 4)).
        {"translucent colour A", 0x00007ABC, 0x00000000, {173, 189, 222, 238}},
        // Translucent B 0x1234 at weight 8: alpha 2, red 2 -> 4, green 3 -> 6, blue 4 -> 8.
        {"translucent colour B", 0x12340000, 0xFFFFFFFF, {33, 49, 66, 34}},
        // Weight 5 between black and white opaque colours: (5 * 255) >> 3.
        {"standard weight 5", 0xFFFF8000, 0xAAAAAAAA, {159, 159, 159, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Block block{c.modulation, c.colours};
        const Bytes pixels = Decode(kTexFormatPVRTC_RGBA4, 8, 8, Blocks({block, block, block, block}));
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                ASSERT_EQ(Pixel(pixels, 8, x, y), c.pixel) << x << ", " << y;
    }
}

TEST(PVRTCDecompression, ColoursInterpolateBetweenTheFourNeighbouringBlocks)
{
    // 8 x 8 at 4 bpp: 2 x 2 blocks stored as (0,0), (0,1), (1,0), (1,1) (by in bit 0, bx in bit
    // 1). Only block (0,0) has red 31; all are opaque and modulation 0 picks colour A.
    const Block red{0, 0x8000FC00};
    const Block black{0, 0x80008000};
    const Bytes pixels = Decode(kTexFormatPVRTC_RGB4, 8, 8, Blocks({red, black, black, black}));
    // At the block's centre (2, 2) the colour is the block's own: 31 * 16 >> 1 = 248 -> 255.
    EXPECT_EQ(Pixel(pixels, 8, 2, 2), (Bytes{255, 0, 0, 255}));
    // (0, 0): P = block (1,1), S = block (0,0); u = v = 2: value = 2 * (2 * 31) = 124 >> 1 = 62 -> 63.
    EXPECT_EQ(Pixel(pixels, 8, 0, 0), (Bytes{63, 0, 0, 255}));
    // (1, 1): u = v = 3: value = 3 * (3 * 31) = 279 >> 1 = 139 -> 143.
    EXPECT_EQ(Pixel(pixels, 8, 1, 1), (Bytes{143, 0, 0, 255}));
    // (6, 6) is the centre of block (1,1): black.
    EXPECT_EQ(Pixel(pixels, 8, 6, 6), (Bytes{0, 0, 0, 255}));
}

TEST(PVRTCDecompression, PunchThroughModeGivesWeightFourAndNoAlpha)
{
    // Mode bit set, every stored value 2, black A and white B.
    const Block block{0xAAAAAAAA, 0xFFFF8001};
    const Bytes pixels = Decode(kTexFormatPVRTC_RGBA4, 8, 8, Blocks({block, block, block, block}));
    EXPECT_EQ(Pixel(pixels, 8, 3, 5), (Bytes{127, 127, 127, 0}));
    // Stored value 1 in the same mode: weight 4, alpha kept.
    const Block one{0x55555555, 0xFFFF8001};
    const Bytes kept = Decode(kTexFormatPVRTC_RGBA4, 8, 8, Blocks({one, one, one, one}));
    EXPECT_EQ(Pixel(kept, 8, 3, 5), (Bytes{127, 127, 127, 255}));
}

TEST(PVRTCDecompression, TwoBitInterpolatedPixelsAverageTheirFourNeighbours)
{
    // 16 x 8 at 2 bpp, four equal 8 x 4 blocks in mode 1: the stored (even) squares hold 1
    // (weight 3) in rows 0 and 2 and 0 in rows 1 and 3. Every other pixel averages two weights 3
    // and two weights 0: (6 + 2) / 4 = 2.
    const Block block{0x00550055, 0xFFFF8001};
    const Bytes pixels = Decode(kTexFormatPVRTC_RGBA2, 16, 8, Blocks({block, block, block, block}));
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++)
        {
            const int weight = (x + y) % 2 == 1 ? 2 : y % 2 == 0 ? 3 : 0;
            const uint8_t grey = (uint8_t)((weight * 255) >> 3);
            ASSERT_EQ(Pixel(pixels, 16, x, y), (Bytes{grey, grey, grey, 255})) << x << ", " << y;
        }
}

TEST(PVRTCDecompression, TwoBitDirectModeUsesOneBitPerPixel)
{
    // Mode 0: bit set gives value 3 (weight 8, colour B), clear gives colour A. Odd pixels of every
    // row set: 0xAAAAAAAA.
    const Block block{0xAAAAAAAA, 0xFFFF8000};
    const Bytes pixels = Decode(kTexFormatPVRTC_RGB2, 16, 8, Blocks({block, block, block, block}));
    EXPECT_EQ(Pixel(pixels, 16, 0, 0), (Bytes{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(pixels, 16, 1, 0), (Bytes{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(pixels, 16, 9, 7), (Bytes{255, 255, 255, 255}));
}

TEST(PVRTCDecompression, WideImagesPutTheHighColumnBitsAboveTheInterleavedOnes)
{
    // 64 x 16 at 4 bpp: 16 x 4 blocks. The low two bits of bx and by interleave (by in the even
    // bits), and bx >> 2 sits above them. Marked blocks (by hand): (5, 3) -> 23, (12, 1) -> 49,
    // (15, 0) -> 58, (2, 2) -> 12.
    const Block plain{0, 0x80008000};
    std::vector<Block> blocks(64, plain);
    struct Mark
    {
        int bx, by, address;
        uint32_t red;
    };
    const Mark marks[] = {{5, 3, 23, 31}, {12, 1, 49, 16}, {15, 0, 58, 8}, {2, 2, 12, 4}};
    for (const Mark& m : marks)
        blocks[m.address] = Block{0, 0x80008000 | (m.red << 10)};
    const Bytes pixels = Decode(kTexFormatPVRTC_RGB4, 64, 16, Blocks(blocks));
    for (const Mark& m : marks)
    {
        // A block's centre shows its own colour: red * 8 widened.
        const int value = (int)m.red * 8;
        const uint8_t expected = (uint8_t)(value + (value >> 5));
        EXPECT_EQ(Pixel(pixels, 64, m.bx * 4 + 2, m.by * 4 + 2)[0], expected) << m.bx << ", " << m.by;
    }
    EXPECT_EQ(Pixel(pixels, 64, 6, 2)[0], 0); // block (1, 0) is plain
}

TEST(PVRTCDecompression, RefusesOtherFormatsBadSizesAndShortSources)
{
    const std::vector<uint8_t> source(512, 0);
    std::vector<uint8_t> pixels(64 * 64 * 4, 0xEE);
    struct Case
    {
        const char* name;
        TextureFormat format;
        int width, height;
        size_t sourceSize;
    };
    const Case cases[] = {
        {"DXT1", kTexFormatDXT1, 8, 8, 512},
        {"RGBA32", kTexFormatRGBA32, 8, 8, 512},
        {"not a power of two", kTexFormatPVRTC_RGB4, 12, 8, 512},
        {"zero height", kTexFormatPVRTC_RGB4, 8, 0, 512},
        {"negative width", kTexFormatPVRTC_RGB2, -16, 8, 512},
        {"one byte short", kTexFormatPVRTC_RGB4, 32, 32, 511},
        {"small level with fewer than 32 bytes", kTexFormatPVRTC_RGB2, 4, 4, 31},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecompressPVRTC(c.format, c.width, c.height, source.data(), c.sourceSize, pixels.data()));
        EXPECT_EQ(pixels, std::vector<uint8_t>(64 * 64 * 4, 0xEE));
    }
    // A 1 x 1 level still reads its 2 x 2 block grid, and writes one pixel.
    EXPECT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 1, 1, 3, source.data(), 32, 4, 4, pixels.data()));
    EXPECT_EQ(pixels[4], 0xEE);
}

TEST(PVRTCDecompression, LaneDecodersMatchThePixelByPixelDecoderOnRandomData)
{
    // Random blocks hit every colour kind, mode and modulation value; the sizes include the
    // smallest grids (every square wraps), long thin images and both orders of the high address
    // bits, rows of more than 64 blocks (the lane decoders go in strips of 64 block columns), and
    // the sizes below 8 that only the pixel-by-pixel decoder takes.
    const int sizes[][2] = {{8, 8},    {16, 8},   {8, 16},  {8, 256},  {256, 8}, {32, 32}, {64, 16}, {16, 64},
                            {128, 32}, {64, 64},  {512, 8}, {1024, 16}, {8, 512}, {512, 32},
                            {4, 4},    {1, 1},    {2, 8},   {8, 2},    {1, 32},  {32, 4}};
    std::mt19937 random(135);
    int lanesRuns = 0;
    for (TextureFormat format : {kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGBA4, kTexFormatPVRTC_RGBA2})
        for (const auto& size : sizes)
            for (int round = 0; round < 3; round++)
            {
                const int width = size[0];
                const int height = size[1];
                SCOPED_TRACE(testing::Message() << format << ": " << width << " x " << height << ", round " << round);
                std::vector<uint8_t> source((size_t)CalculateImageSize(width, height, format));
                for (uint8_t& b : source)
                    b = (uint8_t)random();
                std::vector<uint8_t> general((size_t)width * height * 4, 0xEE);
                ASSERT_TRUE(DecompressPVRTCWith(kPVRTCDecoderPixelByPixel, format, width, height, source.data(), source.size(),
                                                general.data()));
                std::vector<uint8_t> chosen((size_t)width * height * 4, 0x11);
                ASSERT_TRUE(DecompressPVRTC(format, width, height, source.data(), source.size(), chosen.data()));
                ASSERT_EQ(chosen, general);
                const bool lanesTake = format != kTexFormatPVRTC_RGBA2 && width >= 8 && height >= 8;
                for (PVRTCDecoder lanes : {kPVRTCDecoderSse2Lanes, kPVRTCDecoderAvx2Lanes})
                {
                    std::vector<uint8_t> pixels((size_t)width * height * 4, 0x22);
                    if (!DecompressPVRTCWith(lanes, format, width, height, source.data(), source.size(), pixels.data()))
                    {
                        // Not taken (or, for AVX2, not on this processor): nothing written.
                        EXPECT_EQ(pixels, std::vector<uint8_t>((size_t)width * height * 4, 0x22));
                        EXPECT_TRUE(!lanesTake || lanes == kPVRTCDecoderAvx2Lanes);
                        continue;
                    }
                    EXPECT_TRUE(lanesTake);
                    ASSERT_EQ(pixels, general) << "lane decoder " << lanes;
                    lanesRuns++;
                }
            }
    EXPECT_GT(lanesRuns, 0);
}
