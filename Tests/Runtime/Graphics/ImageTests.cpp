// Image views and images: validity, clipping, blits, scaling, flipping, mip chains and padding.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include <cstring>
#include <vector>
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Image.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// Copies width * bpp bytes of each row and skips whatever the stride adds, so expected values can
// be written as packed pixels.
Bytes Pixels(const ImageReference& image)
{
    Bytes out;
    const int bpp = GetBytesFromTextureFormat(image.GetFormat());
    for (int row = 0; row < image.GetHeight(); row++)
        out.insert(out.end(), image.GetRowPtr(row), image.GetRowPtr(row) + image.GetWidth() * bpp);
    return out;
}

// Fills an Alpha8 image with row * 16 + column.
void FillIndices(ImageReference& image)
{
    // The high hex digit is the row and the low one the column, so 0x12 is row 1, column 2. Values
    // are unique up to 16 x 16.
    for (int row = 0; row < image.GetHeight(); row++)
        for (int column = 0; column < image.GetWidth(); column++)
            image.GetRowPtr(row)[column] = (uint8_t)(row * 16 + column);
}
}

// A view that refuses its data still reports the width and format it was given; only the pointer
// becomes null.
TEST(ImageReference, DataIsKeptOnlyForValidSizesAndFormats)
{
    uint8_t buffer[64] = {};
    struct Case
    {
        int width, height;
        TextureFormat format;
        bool keeps;
    };
    const Case cases[] = {
        {4, 4, kTexFormatRGBA32, true}, {4, 4, kTexFormatDXT1, false},     {4, 4, kTexFormatBGRA32, true},
        {2, 2, kTexFormatRGB24Alias, true}, {2, 2, kTexFormat16Bit, false}, {0, 4, kTexFormatAlpha8, false},
        {4, -1, kTexFormatAlpha8, false}, {4, 4, kTexFormatPVRTC_RGB4, false}, {1, 1, kTexFormatARGBFloat, true},
    };
    for (const Case& c : cases)
    {
        // Nothing here reads pixels, so one 64-byte buffer and a row size of width * 4 serve all
        // the formats.
        const ImageReference view(c.width, c.height, c.width * 4, c.format, buffer);
        EXPECT_EQ(view.GetImageData() != nullptr, c.keeps) << c.format << " " << c.width << " x " << c.height;
        EXPECT_EQ(view.GetWidth(), c.width);
        EXPECT_EQ(view.GetFormat(), c.format);
    }
    const ImageReference view(2, 2, 8, kTexFormatRGBA32, buffer);
    // A difference in height alone or in format alone is enough to ask for a reformat.
    EXPECT_FALSE(view.NeedsReformat(2, 2, kTexFormatRGBA32));
    EXPECT_TRUE(view.NeedsReformat(2, 3, kTexFormatRGBA32));
    EXPECT_TRUE(view.NeedsReformat(2, 2, kTexFormatARGB32));
}

TEST(Image, AllocatesPackedRowsWithSixteenBytesOfPaddingUnderTheImageLabel)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemImage);
    ASSERT_NE(allocator, nullptr);
    // Other allocations may already live under this label, so the checks below compare against
    // this amount instead of zero.
    const size_t before = allocator->GetAllocatedMemorySize();
    {
        Image image(3, 2, kTexFormatRGB24);
        ASSERT_NE(image.GetImageData(), nullptr);
        EXPECT_EQ(image.GetRowBytes(), 9);
        EXPECT_EQ((uintptr_t)image.GetImageData() % 16, 0u);
        // Three bytes for each of 3 x 2 pixels make 18, plus 16 of padding: 34 bytes, with no
        // rounding of the 9-byte rows.
        EXPECT_EQ(allocator->GetAllocatedMemorySize() - before, 3u * 3 * 2 + 16);
        // The padding is usable memory (the sanitizer build checks it).
        memset(image.GetImageData() + 18, 0, 16);
    }
    // The block above ended the image's lifetime, so its memory must be back with the allocator.
    EXPECT_EQ(allocator->GetAllocatedMemorySize(), before);
    {
        // A compressed format gets no storage at all, not even the padding.
        Image compressed(4, 4, kTexFormatDXT5);
        EXPECT_EQ(compressed.GetImageData(), nullptr);
        EXPECT_EQ(allocator->GetAllocatedMemorySize(), before);
    }
}

TEST(ImageReference, ClipImageClampsTheRectangle)
{
    Image image(4, 3, kTexFormatAlpha8);
    FillIndices(image);
    struct Case
    {
        int x, y, width, height;
        int clippedWidth, clippedHeight;
        int firstPixel;
    };
    // A negative origin moves to 0 while the size is kept, so -5 with width 2 still gives two
    // columns. Huge sizes are cut to what remains (4 - 3 = 1 column, 3 - 2 = 1 row); computing x +
    // width would overflow there. An origin past the edge or a negative width gives width 0 with
    // the height still clipped normally. A firstPixel of -1 stands for a view without data.
    const Case cases[] = {
        {1, 1, 2, 2, 2, 2, 0x11}, {-5, -5, 2, 2, 2, 2, 0x00}, {2, 1, 10, 10, 2, 2, 0x12},
        {3, 2, 0x7FFFFFFF, 0x7FFFFFFF, 1, 1, 0x23}, {9, 1, 2, 2, 0, 2, -1}, {1, 1, -3, 2, 0, 2, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.width << ", " << c.height);
        const ImageReference clipped = image.ClipImage(c.x, c.y, c.width, c.height);
        EXPECT_EQ(clipped.GetWidth(), c.clippedWidth);
        EXPECT_EQ(clipped.GetHeight(), c.clippedHeight);
        // The stride stays the parent's 4 bytes whatever the clipped width, because the view steps
        // through the parent's rows.
        EXPECT_EQ(clipped.GetRowBytes(), 4);
        if (c.firstPixel >= 0)
            EXPECT_EQ(clipped.GetImageData()[0], c.firstPixel);
        else
            EXPECT_EQ(clipped.GetImageData(), nullptr);
    }
    // Without parent data the result is 0 x 0, even for a rectangle that would fit, and only the
    // format carries over.
    const ImageReference empty(4, 4, 16, kTexFormatDXT1, nullptr);
    const ImageReference clipped = empty.ClipImage(0, 0, 2, 2);
    EXPECT_EQ(clipped.GetWidth(), 0);
    EXPECT_EQ(clipped.GetHeight(), 0);
    EXPECT_EQ(clipped.GetFormat(), kTexFormatDXT1);
    EXPECT_EQ(clipped.GetImageData(), nullptr);
}

TEST(ImageReference, BlitConvertsBetweenTheImageFormats)
{
    // One pixel R 0x12, G 0x34, B 0x56, A 0x78 in each layout (bytes in memory order).
    struct Layout
    {
        TextureFormat format;
        Bytes bytes;
    };
    const Layout layouts[] = {
        {kTexFormatRGBA32, Hex("12 34 56 78")}, {kTexFormatARGB32, Hex("78 12 34 56")}, {kTexFormatBGRA32, Hex("56 34 12 78")},
    };
    // All nine pairs run, including each format onto itself, which has to be a plain copy.
    for (const Layout& from : layouts)
        for (const Layout& to : layouts)
        {
            Bytes source = from.bytes;
            Bytes target(4, 0);
            ImageReference(1, 1, 4, to.format, target.data()).BlitImage(ImageReference(1, 1, 4, from.format, source.data()));
            EXPECT_EQ(target, to.bytes) << from.format << " -> " << to.format;
        }

    struct Case
    {
        const char* name;
        TextureFormat from;
        Bytes source;
        TextureFormat to;
        Bytes expected;
    };
    // The 16-bit words are stored low byte first, so 0xF81F appears as 1f f8. Channels the source
    // lacks come out as ff.
    const Case cases[] = {
        {"RGB24 to RGBA32 is opaque", kTexFormatRGB24, Hex("12 34 56"), kTexFormatRGBA32, Hex("12 34 56 ff")},
        {"format 8 is laid out as RGB24", kTexFormatRGB24Alias, Hex("12 34 56"), kTexFormatRGB24, Hex("12 34 56")},
        {"RGBA32 to RGB24 drops alpha", kTexFormatRGBA32, Hex("12 34 56 78"), kTexFormatRGB24, Hex("12 34 56")},
        {"Alpha8 keeps only alpha", kTexFormatRGBA32, Hex("12 34 56 78"), kTexFormatAlpha8, Hex("78")},
        {"Alpha8 becomes white", kTexFormatAlpha8, Hex("78"), kTexFormatARGB32, Hex("78 ff ff ff")},
        // Word 0xF81F: red 31, green 0, blue 31.
        {"RGB565 widens", kTexFormatRGB565, Hex("1f f8"), kTexFormatRGBA32, Hex("ff 00 ff ff")},
        // Red 0x12 -> 2 of 31 ((18 * 31 + 127) / 255), green 0x34 -> 13 of 63, blue 0x56 -> 10:
        // word 0x11AA.
        {"RGBA32 to RGB565 rounds", kTexFormatRGBA32, Hex("12 34 56 78"), kTexFormatRGB565, Hex("aa 11")},
        // Word 0x8F3C: A 8, R 15, G 3, B 12, each widened by 17.
        {"ARGB4444 widens", kTexFormatARGB4444, Hex("3c 8f"), kTexFormatRGBA32, Hex("ff 33 cc 88")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes source = c.source;
        // The fill differs from the expected bytes, so a blit that writes too little is noticed.
        // The size of the expected pixel also serves as the target's row size.
        Bytes target(c.expected.size(), 0xEE);
        const int toBytes = (int)c.expected.size();
        ImageReference(1, 1, toBytes, c.to, target.data()).BlitImage(ImageReference(1, 1, (int)source.size(), c.from, source.data()));
        EXPECT_EQ(target, c.expected);
    }
}

TEST(ImageReference, ScaleModeZeroCopiesTheBottomLeftOverlap)
{
    Image big(8, 8, kTexFormatAlpha8);
    FillIndices(big);
    Image small(4, 4, kTexFormatAlpha8);
    // No scaling takes place: the 4 x 4 target receives rows 0 to 3 and columns 0 to 3 of the
    // larger source.
    small.BlitImage(big, kImageBlitIgnoreScale);
    EXPECT_EQ(Pixels(small), Hex("00 01 02 03 10 11 12 13 20 21 22 23 30 31 32 33"));

    // Point and bilinear modes resample the whole source.
    small.BlitImage(big, kImageBlitPointScale);
    // Halving the size samples at target pixel centres: (0 + 0.5) * 2 = 1, then 3, 5 and 7. The
    // second pixel of row 0 therefore reads source row 1, column 3, which is 0x13.
    EXPECT_EQ(Pixels(small), Hex("11 13 15 17 31 33 35 37 51 53 55 57 71 73 75 77"));

    // Into a larger view only the overlap is written.
    Image large(3, 2, kTexFormatAlpha8);
    memset(large.GetImageData(), 0xEE, 6);
    Image tiny(2, 1, kTexFormatAlpha8);
    FillIndices(tiny);
    large.BlitImage(tiny);
    // tiny covers two columns of row 0; the third column and all of row 1 keep the 0xEE fill.
    EXPECT_EQ(Pixels(large), Hex("00 01 ee ee ee ee"));
}

TEST(ImageReference, FloatPixelsAreCopiedButNeverConverted)
{
    ExpectReport expected("Float blitting is not supported in the standalone player");
    float pixel[4] = {1.0f, 0.5f, 0.25f, 0.0f};
    float copy[4] = {};
    // Equal formats need no conversion, so even float pixels arrive bit for bit.
    ImageReference(1, 1, 16, kTexFormatARGBFloat, copy).BlitImage(ImageReference(1, 1, 16, kTexFormatARGBFloat, pixel));
    EXPECT_EQ(memcmp(pixel, copy, sizeof(pixel)), 0);

    ConsoleCapture console;
    uint8_t rgba[4] = {1, 2, 3, 4};
    ImageReference(1, 1, 4, kTexFormatRGBA32, rgba).BlitImage(ImageReference(1, 1, 16, kTexFormatARGBFloat, pixel));
    EXPECT_EQ(console.Count("Float blitting is not supported in the standalone player"), 1);
    // The refused conversion leaves the target's former bytes as they were.
    EXPECT_EQ(Bytes(rgba, rgba + 4), Hex("01 02 03 04"));
}

TEST(ImageReference, FlipImageYReversesTheRows)
{
    // Covers a single row, an even count, and an odd count whose middle row stays put. With height
    // 3, row 0 must end up holding row 2's value, 2 * 16 + 1 = 33.
    for (int height : {1, 2, 3})
    {
        Image image(2, height, kTexFormatAlpha8);
        FillIndices(image);
        image.FlipImageY();
        for (int row = 0; row < height; row++)
            EXPECT_EQ(image.GetRowPtr(row)[1], (height - 1 - row) * 16 + 1) << height;
    }
    // A view without pixels must come through the flip without its null data being touched.
    ImageReference nothing(2, 2, 2, kTexFormatDXT1, nullptr);
    nothing.FlipImageY();
}

TEST(Image, ReformatImageReplacesSizeAndFormat)
{
    Image image(2, 1, kTexFormatRGBA32);
    memcpy(image.GetImageData(), Hex("10 20 30 40 50 60 70 80").data(), 8);
    // Asking for the size and format the image already has must keep the allocation, so the
    // pointer is compared and not just the contents.
    uint8_t* before = image.GetImageData();
    image.ReformatImage(2, 1, kTexFormatRGBA32);
    EXPECT_EQ(image.GetImageData(), before);

    image.ReformatImage(3, 2, kTexFormatARGB32);
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetRowBytes(), 12);
    // The two old pixels are carried over and reordered: RGBA 10 20 30 40 becomes ARGB 40 10 20
    // 30. Only these 8 bytes are compared because the third column and row 1 have no source pixel.
    EXPECT_EQ(Bytes(image.GetImageData(), image.GetImageData() + 8), Hex("40 10 20 30 80 50 60 70"));

    image.ReformatImage(1, 1, kTexFormatARGB32, kImageBlitBilinearScale);
    EXPECT_EQ(image.GetHeight(), 1);

    // Changing to a compressed format gives up the pixels, yet the new format is still recorded.
    image.ReformatImage(4, 4, kTexFormatDXT1);
    EXPECT_EQ(image.GetImageData(), nullptr);
    EXPECT_EQ(image.GetFormat(), kTexFormatDXT1);
}

TEST(Image, MipMapChainsAverageEachLevelFromTheOneAbove)
{
    // 4 x 2 Alpha8, then 2 x 1 and 1 x 1, packed.
    uint8_t chain[8 + 2 + 1 + 16];
    // The chain takes 8 + 2 + 1 = 11 bytes; the fill marks the spare bytes behind it.
    memset(chain, 0xEE, sizeof(chain));
    const Bytes level0 = Hex("00 40 80 c0 20 60 a0 e0");
    memcpy(chain, level0.data(), 8);
    // The last number is the bytes per pixel. Level 0 has to be in place already, as the smaller
    // levels are computed from it.
    CreateMipMapChain(chain, 4, 2, 1, 1, kTexFormatAlpha8);
    // (0x00 + 0x40 + 0x20 + 0x60) / 4 = 0x30, (0x80 + 0xc0 + 0xa0 + 0xe0) / 4 = 0xb0; then their mean.
    EXPECT_EQ(Bytes(chain, chain + 11), Hex("00 40 80 c0 20 60 a0 e0 30 b0 70"));
    // The first byte after the 1 x 1 level must still hold the fill, so the chain stopped where it
    // should.
    EXPECT_EQ(chain[11], 0xEE);
}

TEST(Image, PadImageBorderRepeatsTheContentEdge)
{
    Image image(4, 3, kTexFormatAlpha8);
    memset(image.GetImageData(), 0, 12);
    image.GetRowPtr(0)[0] = 1;
    image.GetRowPtr(0)[1] = 2;
    image.GetRowPtr(1)[0] = 3;
    image.GetRowPtr(1)[1] = 4;
    // The content is the lower left 2 x 2 corner; the other two columns and the last row are
    // border.
    PadImageBorder(image, 2, 2);
    // Columns 2 and 3 repeat column 1 of their row, and row 2 repeats row 1 including its padding,
    // so the corner gets the content's corner value 4.
    EXPECT_EQ(Pixels(image), Hex("01 02 02 02 03 04 04 04 03 04 04 04"));
}

TEST(Image, PaddedCompressedCopiesLayBlockRowsIntoTheLargerGrid)
{
    // DXT1 8 x 4 (two 8-byte blocks) into 16 x 8 (4 x 2 blocks), cleared.
    Bytes source(16);
    for (int i = 0; i < 16; i++)
        source[i] = (uint8_t)(i + 1);
    Bytes destination(64, 0xEE);
    CopyPaddedCompressedImage(kTexFormatDXT1, source.data(), 8, 4, destination.data(), 16, 8, true);
    // Both source blocks land at the start of the first 32-byte block row. The remaining 48 bytes
    // are zero because the last argument asks for clearing.
    Bytes expected(64, 0);
    std::copy(source.begin(), source.end(), expected.begin());
    EXPECT_EQ(destination, expected);

    // DXT5 5 x 5 (2 x 2 blocks of 16) into 12 x 4: one block row of three, not cleared.
    Bytes dxt5(64);
    for (int i = 0; i < 64; i++)
        dxt5[i] = (uint8_t)i;
    Bytes target(48, 0xEE);
    // Sizes round up to whole blocks, so 5 x 5 has block rows of 2 * 16 = 32 bytes. The target
    // holds a single block row of 48 bytes: the source's second row is dropped, and the third
    // block keeps 0xEE as nothing is cleared.
    CopyPaddedCompressedImage(kTexFormatDXT5, dxt5.data(), 5, 5, target.data(), 12, 4, false);
    Bytes wanted(dxt5.begin(), dxt5.begin() + 32);
    wanted.insert(wanted.end(), 16, 0xEE);
    EXPECT_EQ(target, wanted);

    // Format 13: 8 x 8 tiles of 32 bytes; 8 x 8 into 16 x 16.
    Bytes tile(32, 0x5A);
    Bytes grid(128, 0xEE);
    // The source is one 32-byte tile and the target a grid of four, 128 bytes. The tile goes first
    // and the other 96 bytes are cleared.
    CopyPaddedCompressedImage(13, tile.data(), 8, 8, grid.data(), 16, 16, true);
    Bytes gridExpected(128, 0);
    std::fill(gridExpected.begin(), gridExpected.begin() + 32, 0x5A);
    EXPECT_EQ(grid, gridExpected);
}
