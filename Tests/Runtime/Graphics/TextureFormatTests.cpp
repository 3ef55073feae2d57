// Texture formats: validity, image sizes, tiles, mip counts and chain sizes.
#include <gtest/gtest.h>
#include "Runtime/Graphics/TextureFormat.h"

// Checks the texture format helpers against hand-computed tables, passing most formats as plain
// numbers so that gaps in the numbering are covered too. The tests build on one another: class and
// bytes per pixel come first, then the size of one image, the tile rounding behind some of those
// sizes, and finally mip chains that add up image sizes level by level. The helpers are called as
// free functions on plain values, so no setup or order is needed.
TEST(TextureFormat, ValidityAndTheCompressedClass)
{
    // The range runs past both ends and through the gap from 21 to 29, so a check that tests only
    // the lowest and highest number fails here.
    for (int format = -1; format <= 42; format++)
    {
        const bool valid = (format >= 1 && format <= 20) || (format >= 30 && format <= 40);
        const bool compressed = (format >= 10 && format <= 20) || (format >= 30 && format <= 36) || (format >= 38 && format <= 40);
        EXPECT_EQ(IsValidTextureFormat(format), valid) << format;
        EXPECT_EQ(IsAnyCompressedTextureFormat(format), compressed) << format;
    }
    // 37 sits between compressed neighbours but has 4 bytes a pixel.
    EXPECT_FALSE(IsValidTextureFormat(21));
    EXPECT_TRUE(IsValidTextureFormat(37));
    EXPECT_FALSE(IsAnyCompressedTextureFormat(37));
    // Entry 0 is only padding, so that the format number can be used as the index.
    const int bytes[] = {0, 1, 2, 3, 4, 4, 16, 2, 3, 2};
    for (int format = 1; format <= 9; format++)
        EXPECT_EQ(GetBytesFromTextureFormat(format), bytes[format]) << format;
    EXPECT_EQ(GetBytesFromTextureFormat(kTexFormatBGRA32), 4);
    // 5 pixels of 3 bytes give 15: rows are packed, not padded to a multiple of 4.
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(5, kTexFormatRGB24), 15);
}

TEST(TextureFormat, ImageSizesByFormat)
{
    struct Case
    {
        TextureFormat format;
        int width;
        int height;
        int bytes;
    };
    // Block formats count whole blocks, so DXT1 at 5 x 9 takes 2 x 3 blocks of 8 bytes. PVRTC has
    // a smallest size instead: 8 x 8 pixels at 4 bits and 16 x 8 at 2 bits, both 32 bytes. Formats
    // 38 to 40 are valid, yet give 0 here.
    const Case cases[] = {
        {kTexFormatDXT1, 1, 1, 8},          {kTexFormatDXT1, 5, 9, 2 * 3 * 8},   {kTexFormatATC_RGB4, 8, 4, 16},
        {kTexFormatDXT3, 4, 4, 16},         {kTexFormatDXT5, 5, 5, 64},          {kTexFormatATC_RGBA8, 1, 1, 16},
        {kTexFormatPVRTC_RGB4, 1, 1, 32},   {kTexFormatPVRTC_RGBA4, 8, 8, 32},   {kTexFormatPVRTC_RGB4, 16, 8, 64},
        {kTexFormatPVRTC_RGB4, 32, 32, 512}, {kTexFormatPVRTC_RGB2, 16, 8, 32},  {kTexFormatPVRTC_RGBA2, 2, 2, 32},
        {kTexFormatPVRTC_RGB2, 32, 8, 64},  {kTexFormatPVRTC_RGB2, 16, 16, 64},  {kTexFormatETC_RGB4, 1, 1, 8},
        {kTexFormatETC_RGB4, 8, 4, 16},     {38, 64, 64, 0},                     {39, 1, 1, 0},
        {40, 512, 512, 0},                  {13, 9, 9, 16 * 16 * 4 / 8},         {14, 8, 5, 8 * 8 * 8 / 8},
        {16, 3, 3, 4 * 4 * 16 / 8},         {19, 4, 4, 4 * 4 * 32 / 8},          {kTexFormatRGB24, 5, 3, 45},
        {kTexFormatARGBFloat, 2, 2, 64},    {kTexFormatBGRA32, 3, 1, 12},        {kTexFormatAlpha8, 0, 7, 0},
        {kTexFormatRGBA32, 60000, 60000, 0}, // does not fit an int
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateImageSize(c.width, c.height, c.format), c.bytes) << c.format << ": " << c.width << " x " << c.height;
}

TEST(TextureFormat, TiledFormatsRoundUpToWholeTiles)
{
    const int bits[] = {4, 8, 8, 16, 16, 16, 32, 4};
    for (int format = 13; format <= 20; format++)
        EXPECT_EQ(GetTiledFormatBitsPerPixel(format), bits[format - 13]) << format;
    EXPECT_EQ(GetTiledFormatBitsPerPixel(kTexFormatDXT1), 0);
    // Format 14 has tiles of 8 x 4, so 9 x 9 grows to 16 x 12, each side by its own step.
    int width = 9, height = 9;
    RoundUpToTiledBlock(14, width, height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 12);
    // Formats without tiles must leave both sides as they were.
    width = 5;
    height = 1;
    RoundUpToTiledBlock(kTexFormatRGB24, width, height);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 1);
}

TEST(TextureFormat, MipCountsAndChainSizes)
{
    // The longest side decides: 100 halves to 50, 25, 12, 6, 3 and 1, which makes 7 levels. A
    // depth of 32 counts as a side too.
    EXPECT_EQ(CalculateMipMapCount(256, 64), 9);
    EXPECT_EQ(CalculateMipMapCount(1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount(100, 3), 7);
    EXPECT_EQ(CalculateMipMapCount(4, 4, 32), 6);

    // 4 x 4 RGBA32: 64 + 16 + 4.
    EXPECT_EQ(CalculateFullMipChainSize(4, 4, kTexFormatRGBA32), 84);
    // 8 x 2 RGB24: 8x2, 4x1, 2x1, 1x1.
    EXPECT_EQ(CalculateFullMipChainSize(8, 2, kTexFormatRGB24), 48 + 12 + 6 + 3);
    // DXT1 8 x 8: 32, then 8 for every smaller level.
    EXPECT_EQ(CalculateFullMipChainSize(8, 8, kTexFormatDXT1), 56);
    // PVRTC 4 bpp: 32 for every level up to 8 x 8.
    EXPECT_EQ(CalculateFullMipChainSize(16, 16, kTexFormatPVRTC_RGB4), 128 + 32 * 4);
    // The offset of level 2 inside a 16 x 16 RGBA32 chain.
    EXPECT_EQ(CalculateMipLevelsSize(16, 16, kTexFormatRGBA32, 2), 1024 + 256);
    // An empty image stays empty: the zero width is not raised to 1 on the smaller levels.
    EXPECT_EQ(CalculateMipLevelsSize(0, 16, kTexFormatRGBA32, 5), 0);
    // Levels past the chain stay 1 x 1 (shift counts are taken as at most 31).
    EXPECT_EQ(CalculateMipLevelsSize(1, 1, kTexFormatAlpha8, 40), 40);
}

TEST(TextureFormat, MipLevelForAWantedSize)
{
    struct Case
    {
        int width, height, wantedWidth, wantedHeight, level;
    };
    // The result is the deepest level that still covers the wanted size on both sides. 256 x 64
    // for 32 x 32 stops at level 1 (128 x 32), as level 2 would be only 16 high.
    const Case cases[] = {
        {256, 256, 64, 64, 2}, {256, 256, 512, 512, 0}, {256, 64, 32, 32, 1},
        {100, 100, 25, 25, 2}, {256, 256, 256, 256, 0}, {1024, 16, 1, 1, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMipLevelForSize(c.width, c.height, c.wantedWidth, c.wantedHeight), c.level)
            << c.width << " x " << c.height << " for " << c.wantedWidth << " x " << c.wantedHeight;
}
