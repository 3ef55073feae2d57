// The blitter's resampling, channel widening and narrowing, copies and refusals, checked
// against pixels worked out by hand.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include <random>
#include <vector>
#include "Kits/Blitter/Blitter.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
const Blitter::PixelFormat kGrey = Blitter::IntegerFormat(8, 0, 0, 0, 0xFF);
const Blitter::PixelFormat kRGBA = Blitter::IntegerFormat(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);

Blitter::Surface Make(const Blitter::PixelFormat& format, int width, int height, std::vector<uint8_t>& pixels, int rowBytes = 0)
{
    Blitter::Surface s;
    s.format = format;
    s.width = width;
    s.height = height;
    s.rowBytes = rowBytes != 0 ? rowBytes : width * format.bitsPerPixel / 8;
    s.pixels = pixels.data();
    return s;
}

// One row of single-channel pixels resampled to the given width.
std::vector<uint8_t> ResampleRow(std::vector<uint8_t> source, int width, Blitter::ScaleFilter filter)
{
    std::vector<uint8_t> out(width, 0xEE);
    EXPECT_TRUE(Blitter::BlitScaled(Make(kGrey, (int)source.size(), 1, source), Make(kGrey, width, 1, out), filter));
    return out;
}

using Bytes = std::vector<uint8_t>;
}

TEST(Blitter, NearestSamplesStartHalfAStepIn)
{
    // step = src * 65536 / dst; the first sample at step / 2.
    EXPECT_EQ(ResampleRow({10, 20, 30, 40}, 2, Blitter::kNearest), (Bytes{20, 40}));
    EXPECT_EQ(ResampleRow({10, 20, 30}, 2, Blitter::kNearest), (Bytes{10, 30}));   // at 0.75 and 2.25
    // step 26214 (0.4 cut to 16.16), from 13107: the third sample lands at 65535, still pixel 0.
    EXPECT_EQ(ResampleRow({10, 20}, 5, Blitter::kNearest), (Bytes{10, 10, 10, 20, 20}));
}

TEST(Blitter, BilinearShrinkingStartsHalfAPixelEarlier)
{
    // 4 -> 2: samples at 0.5 and 2.5.
    EXPECT_EQ(ResampleRow({0, 100, 200, 250}, 2, Blitter::kBilinear), (Bytes{50, 225}));
    // 4 -> 1: at 1.5.
    EXPECT_EQ(ResampleRow({0, 100, 200, 250}, 1, Blitter::kBilinear), (Bytes{150}));
    // 3 -> 2: step 1.5, samples at 0.25 and 1.75.
    EXPECT_EQ(ResampleRow({0, 200, 40}, 2, Blitter::kBilinear), (Bytes{50, 80}));
}

TEST(Blitter, BilinearEnlargingSpansTheEndsExactly)
{
    // step = (src - 1) / (dst - 1): 0, 1/3, 2/3 and the last pixel (65535 / 65536).
    EXPECT_EQ(ResampleRow({0, 255}, 4, Blitter::kBilinear), (Bytes{0, 85, 170, 255}));
    EXPECT_EQ(ResampleRow({7}, 3, Blitter::kBilinear), (Bytes{7, 7, 7}));
}

TEST(Blitter, BilinearFiltersBothAxes)
{
    Bytes source = {0, 100, 200, 60};
    Bytes out(1, 0);
    EXPECT_TRUE(Blitter::BlitScaled(Make(kGrey, 2, 2, source), Make(kGrey, 1, 1, out), Blitter::kBilinear));
    EXPECT_EQ(out, (Bytes{90}));
    // Only one axis changes: the other is left alone.
    Bytes column(2, 0);
    EXPECT_TRUE(Blitter::BlitScaled(Make(kGrey, 2, 2, source), Make(kGrey, 1, 2, column), Blitter::kBilinear));
    EXPECT_EQ(column, (Bytes{50, 130}));
}

TEST(Blitter, ChannelsWidenAndNarrowByRounding)
{
    // 4-bit channels in a 16-bit word, alpha absent from the source: opaque.
    const Blitter::PixelFormat rgb444 = Blitter::IntegerFormat(16, 0x0F00, 0x00F0, 0x000F, 0);
    Bytes source = {0x8F, 0x01}; // word 0x018F: red 1, green 8, blue 15
    Bytes rgba(4, 0);
    EXPECT_TRUE(Blitter::Blit(Make(rgb444, 1, 1, source), Make(kRGBA, 1, 1, rgba)));
    EXPECT_EQ(rgba, (Bytes{17, 136, 255, 255}));

    // Back to 3 bits a channel: (v * 7 + 127) / 255.
    const Blitter::PixelFormat rgb333 = Blitter::IntegerFormat(16, 0x01C0, 0x0038, 0x0007, 0);
    Bytes narrow(2, 0);
    Bytes colour = {36, 37, 255, 0};
    EXPECT_TRUE(Blitter::Blit(Make(kRGBA, 1, 1, colour), Make(rgb333, 1, 1, narrow)));
    EXPECT_EQ(narrow, (Bytes{0x4F, 0x00})); // red 1, green 1, blue 7
}

TEST(Blitter, EqualLayoutsCopyRowsAndLeaveRowPaddingAlone)
{
    Bytes source = {1, 2, 0xAA, 3, 4, 0xAA};
    Bytes target(6, 0xEE);
    EXPECT_TRUE(Blitter::Blit(Make(kGrey, 2, 2, source, 3), Make(kGrey, 2, 2, target, 3)));
    EXPECT_EQ(target, (Bytes{1, 2, 0xEE, 3, 4, 0xEE}));
}

TEST(Blitter, FloatPixelsAreOnlyCopied)
{
    ExpectReport expected("Float blitting is not supported in the standalone player");
    float pixel[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    float copy[8] = {};
    Blitter::Surface source;
    source.format = Blitter::FloatFormat();
    source.width = 2;
    source.height = 1;
    source.rowBytes = 32;
    source.pixels = pixel;
    Blitter::Surface target = source;
    target.pixels = copy;
    EXPECT_TRUE(Blitter::Blit(source, target));
    EXPECT_EQ(copy[7], 8.0f);

    ConsoleCapture console;
    target.width = 1;
    EXPECT_FALSE(Blitter::BlitScaled(source, target, Blitter::kNearest));
    Bytes rgba(8, 0);
    EXPECT_FALSE(Blitter::Blit(source, Make(kRGBA, 2, 1, rgba)));
    EXPECT_EQ(console.Count("Float blitting is not supported in the standalone player"), 2);
    EXPECT_EQ(rgba, Bytes(8, 0));
}

TEST(Blitter, EmptyDescriptionsAndSurfacesWriteNothing)
{
    Bytes source = {1, 2, 3, 4};
    Bytes target(4, 0xEE);
    EXPECT_FALSE(Blitter::Blit(Make(Blitter::PixelFormat(), 1, 1, source), Make(kRGBA, 1, 1, target)));
    EXPECT_FALSE(Blitter::Blit(Make(kGrey, 0, 1, source), Make(kGrey, 1, 1, target)));
    EXPECT_FALSE(Blitter::BlitScaled(Make(kGrey, 2, 2, source), Make(Blitter::IntegerFormat(12, 0, 0, 0, 0xFF), 1, 1, target),
                                     Blitter::kBilinear));
    EXPECT_EQ(target, Bytes(4, 0xEE));
}

TEST(Blitter, WholeByteLayoutsReorderFillAndClearBytes)
{
    const Blitter::PixelFormat rgb24 = Blitter::IntegerFormat(24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    const Blitter::PixelFormat bgr24 = Blitter::IntegerFormat(24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    const Blitter::PixelFormat argb = Blitter::IntegerFormat(32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF);
    const Blitter::PixelFormat rgbx = Blitter::IntegerFormat(32, 0xFF, 0xFF00, 0xFF0000, 0); // byte 3 unused
    struct Case
    {
        Blitter::PixelFormat from, to;
        Bytes source, expected;
    };
    const Case cases[] = {
        {rgb24, kRGBA, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},   // the source lacks alpha: opaque
        {kRGBA, rgb24, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 5, 6, 7}},       // alpha dropped
        {kRGBA, bgr24, {1, 2, 3, 4, 5, 6, 7, 8}, {3, 2, 1, 7, 6, 5}},
        {argb, kRGBA, {9, 1, 2, 3, 8, 4, 5, 6}, {1, 2, 3, 9, 4, 5, 6, 8}},
        {kRGBA, rgbx, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 0, 5, 6, 7, 0}},  // a byte no channel covers is 0
        {kGrey, kRGBA, {7, 200}, {255, 255, 255, 7, 255, 255, 255, 200}}, // alpha only: white
        {kRGBA, kGrey, {1, 2, 3, 4, 5, 6, 7, 8}, {4, 8}},
    };
    for (const Case& c : cases)
    {
        Bytes source = c.source;
        Bytes target(c.expected.size(), 0xEE);
        EXPECT_TRUE(Blitter::Blit(Make(c.from, 2, 1, source), Make(c.to, 2, 1, target)));
        EXPECT_EQ(target, c.expected);
    }
}

TEST(Blitter, HalvingBothSidesAveragesTwoByTwoWithRounding)
{
    // 4 x 2 -> 2 x 1: samples at (0.5, 0.5) and (2.5, 0.5), each the rounded mean of four pixels.
    const Blitter::PixelFormat rgbx = Blitter::IntegerFormat(32, 0xFF, 0xFF00, 0xFF0000, 0);
    Bytes source = {0, 10, 255, 9, 1, 11, 255, 9, 100, 0, 0, 9, 200, 0, 3, 9,
                    1, 12, 254, 9, 1, 13, 254, 9, 50, 0, 0, 9, 51, 0, 0, 9};
    Bytes target(8, 0xEE);
    EXPECT_TRUE(Blitter::BlitScaled(Make(rgbx, 4, 2, source), Make(rgbx, 2, 1, target), Blitter::kBilinear));
    EXPECT_EQ(target, (Bytes{1, 12, 255, 0, 100, 0, 1, 0}));
}

TEST(Blitter, HalvingAgreesWithTheGeneralBilinearSampler)
{
    // An exact halving within one layout takes the 2 x 2 box filter; into another layout the same
    // sampling goes through the general bilinear sampler. With red and blue swapped between the
    // two layouts both must give the same bytes, on random pixels, for sizes where both sides
    // halve (including 2 x 2 -> 1 x 1 and long thin ones) and for sizes where only one side
    // does or neither (1 x N, odd sides), which both take through the general sampler.
    const Blitter::PixelFormat bgra = Blitter::IntegerFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    const int sizes[][4] = {{2, 2, 1, 1},  {4, 2, 2, 1},   {2, 16, 1, 8},  {64, 2, 32, 1}, {6, 10, 3, 5},
                            {34, 18, 17, 9}, {1, 8, 1, 4},   {8, 1, 4, 1},   {7, 9, 3, 4},   {5, 4, 2, 2}};
    std::mt19937 random(135);
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1] << " -> " << size[2] << " x " << size[3]);
        Bytes source((size_t)size[0] * size[1] * 4);
        for (uint8_t& b : source)
            b = (uint8_t)random();
        Bytes same((size_t)size[2] * size[3] * 4, 0xEE);
        Bytes swapped(same.size(), 0x11);
        EXPECT_TRUE(Blitter::BlitScaled(Make(kRGBA, size[0], size[1], source), Make(kRGBA, size[2], size[3], same), Blitter::kBilinear));
        EXPECT_TRUE(Blitter::BlitScaled(Make(kRGBA, size[0], size[1], source), Make(bgra, size[2], size[3], swapped), Blitter::kBilinear));
        for (size_t i = 0; i < swapped.size(); i += 4)
            std::swap(swapped[i], swapped[i + 2]);
        ASSERT_EQ(same, swapped);
    }
}
