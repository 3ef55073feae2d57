// The texture formats' sizes: bytes per pixel and per row, tiled blocks, images and mip chains.
#include "Runtime/Graphics/TextureFormat.h"
#include <algorithm>
#include <climits>
#include "Runtime/Math/Geometry.h"
#include "Runtime/Utilities/BitUtility.h"

namespace
{
// Answers how many bytes a pixel, row, level or mip chain takes in each texture format.
// CalculateImageSize is the centre: it picks a block, tile or per-pixel rule, and the chain
// functions add up its results level by level. Sizes are worked out in 64 bits and brought back to
// int, with 0 standing for unknown or too large, so callers have to treat 0 as no size. Tiled
// formats take their figures from one table indexed by the distance from the first tiled format,
// so its order must follow the format numbers.
struct TiledFormat
{
    int tileWidth;
    int tileHeight;
    int bitsPerPixel;
};

// Formats 13 to 20, in order.
constexpr TiledFormat kTiledFormats[] = {
    {8, 8, 4}, {8, 4, 8}, {8, 4, 8}, {4, 4, 16}, {4, 4, 16}, {4, 4, 16}, {4, 4, 32}, {8, 8, 4},
};

bool IsTiledFormat(TextureFormat format)
{
    return format >= kTexFormatTiledFirst && format <= kTexFormatTiledLast;
}

// A value out of range becomes 0 rather than the nearest limit, so an overflow cannot pass for a
// real size.
int ClampToInt(int64_t value)
{
    return value < 0 || value > INT_MAX ? 0 : (int)value;
}

// The multiple must be a power of two, because its negative serves as a bit mask: 13 rounded to 8
// is 20 & -8, which is 16.
int64_t RoundUp(int64_t value, int64_t multiple)
{
    return (value + multiple - 1) & -multiple;
}
}

bool IsValidTextureFormat(TextureFormat format)
{
    // Values 21 to 29 lie between the two ranges and are invalid.
    return (format >= kTexFormatAlpha8 && format <= kTexFormatTiledLast) ||
           (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatUnsizedLast);
}

bool IsAnyCompressedTextureFormat(TextureFormat format)
{
    // Three ranges are needed because BGRA32, at 37, sits between compressed formats but is plain
    // pixels.
    return (format >= kTexFormatDXT1 && format <= kTexFormatTiledLast) ||
           (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatATC_RGBA8) ||
           (format >= kTexFormatUnsizedFirst && format <= kTexFormatUnsizedLast);
}

int GetBytesFromTextureFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return 1;
    case kTexFormatARGB4444: return 2;
    case kTexFormatRGB24: return 3;
    case kTexFormatRGBA32: return 4;
    case kTexFormatARGB32: return 4;
    case kTexFormatARGBFloat: return 16;
    case kTexFormatRGB565: return 2;
    case kTexFormatRGB24Alias: return 3;
    case kTexFormat16Bit: return 2;
    case kTexFormatBGRA32: return 4;
    default: return 0;
    }
}

int GetRowBytesFromWidthAndFormat(int width, TextureFormat format)
{
    // Gives 0 for compressed formats, which have no single-pixel size.
    return width * GetBytesFromTextureFormat(format);
}

int GetTiledFormatBitsPerPixel(TextureFormat format)
{
    return IsTiledFormat(format) ? kTiledFormats[format - kTexFormatTiledFirst].bitsPerPixel : 0;
}

void GetTiledFormatTileSize(TextureFormat format, int& tileWidth, int& tileHeight)
{
    // Set before the format test, so the outputs are defined for other formats too.
    tileWidth = tileHeight = 1;
    if (!IsTiledFormat(format))
        return;
    tileWidth = kTiledFormats[format - kTexFormatTiledFirst].tileWidth;
    tileHeight = kTiledFormats[format - kTexFormatTiledFirst].tileHeight;
}

void RoundUpToTiledBlock(TextureFormat format, int& width, int& height)
{
    if (!IsTiledFormat(format))
        return;
    const TiledFormat& tiled = kTiledFormats[format - kTexFormatTiledFirst];
    width = ClampToInt(RoundUp(width, tiled.tileWidth));
    height = ClampToInt(RoundUp(height, tiled.tileHeight));
}

int CalculateImageSize(int width, int height, TextureFormat format)
{
    const int64_t w = width;
    const int64_t h = height;
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATC_RGB4:
        // Partial 4 x 4 blocks count as whole ones: 10 x 6 needs 3 x 2 blocks of 8 bytes, 48 in
        // all.
        return ClampToInt(((w + 3) / 4) * ((h + 3) / 4) * 8);
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATC_RGBA8:
        return ClampToInt(((w + 3) / 4) * ((h + 3) / 4) * 16);
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        // A side below 8 is stored as 8, so a 4 x 4 level still takes 32 bytes.
        return ClampToInt((std::max<int64_t>(w, 8) * std::max<int64_t>(h, 8) * 4 + 7) / 8);
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        // At 2 bits a pixel the smallest width is 16, which gives the same 32 byte minimum.
        return ClampToInt((std::max<int64_t>(w, 16) * std::max<int64_t>(h, 8) * 2 + 7) / 8);
    case kTexFormatETC_RGB4:
        return ClampToInt((std::max<int64_t>(w, 4) * std::max<int64_t>(h, 4) * 4 + 7) / 8);
    case kTexFormatUnsizedFirst:
    case kTexFormatUnsizedFirst + 1:
    case kTexFormatUnsizedLast:
        return 0;
    default:
        break;
    }
    if (IsTiledFormat(format))
    {
        const TiledFormat& tiled = kTiledFormats[format - kTexFormatTiledFirst];
        // Both sides grow to whole tiles first: 10 x 10 in the first tiled format, 8 x 8 tiles at
        // 4 bits, is stored as 16 x 16 and takes 128 bytes.
        return ClampToInt(RoundUp(w, tiled.tileWidth) * RoundUp(h, tiled.tileHeight) * tiled.bitsPerPixel / 8);
    }
    // A format without bytes per pixel gives 0 here, so unknown values need no case of their own.
    return ClampToInt(w * GetBytesFromTextureFormat(format) * h);
}

int CalculateMipMapCount(int width, int height, int depth)
{
    const int largest = std::max(width, std::max(height, depth));
    // Negative sizes are turned into 0 before the cast, which would otherwise make them huge. For
    // 100 x 60 the highest bit of 100 is 6, so there are 7 levels.
    return HighestBit(largest > 0 ? (uint32_t)largest : 0u) + 1;
}

int CalculateMipLevelsSize(int width, int height, TextureFormat format, int levelCount)
{
    if (width == 0 || height == 0)
        return 0;
    int64_t total = 0;
    for (int level = 0; level < levelCount; level++)
    {
        // Shifting an int by 32 or more is undefined, so the shift stops at 31, where any size has
        // already reached 1.
        const int shift = std::min(level, 31);
        // Each level is sized by itself because small ones keep their block minimum: DXT1 at 8 x 8
        // with 4 levels is 32 + 8 + 8 + 8, or 56 bytes.
        total += CalculateImageSize(std::max(width >> shift, 1), std::max(height >> shift, 1), format);
        // Tested after each level, so the 64-bit sum stays small however large levelCount is.
        if (total > INT_MAX)
            return 0;
    }
    return (int)total;
}

int CalculateFullMipChainSize(int width, int height, TextureFormat format)
{
    return CalculateMipLevelsSize(width, height, format, CalculateMipMapCount(width, height));
}

int GetMipLevelForSize(int width, int height, int wantedWidth, int wantedHeight)
{
    auto levelBits = [](int size) { return HighestBit(NextPowerOfTwo((uint32_t)size)); };
    // The smaller of the two differences wins, so neither side falls below the request: 256 x 64
    // wanted at 64 x 32 allows 2 levels by width but 1 by height, giving level 1, which is 128 x
    // 32.
    const int level = std::min(levelBits(width) - levelBits(wantedWidth), levelBits(height) - levelBits(wantedHeight));
    // A request larger than the image gives a negative difference, which becomes level 0.
    return std::max(0, level);
}
