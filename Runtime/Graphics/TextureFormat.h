#pragma once
// The pixel layout of every texture, image and device upload: one small integer, stored as it is
// in serialized textures. Valid values are 1-20 and 30-40; the byte order given is the order in
// memory. The device's GL formats for each value are the device's table; this header holds the
// sizes, block layouts and predicates the rest of the graphics code branches on.
#include <cstdint>

typedef int32_t TextureFormat;

enum : TextureFormat
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,   // 16-bit word: A 12-15, R 8-11, G 4-7, B 0-3
    kTexFormatRGB24 = 3,      // R, G, B
    kTexFormatRGBA32 = 4,     // R, G, B, A: the common decode target
    kTexFormatARGB32 = 5,     // A, R, G, B: a new Texture2D's format
    kTexFormatARGBFloat = 6,  // four 32-bit floats
    kTexFormatRGB565 = 7,     // 16-bit word: R 11-15, G 5-10, B 0-4
    kTexFormatRGB24Alias = 8, // laid out as RGB24
    kTexFormat16Bit = 9,      // 16 bits a pixel, no conversion defined
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatTiledFirst = 13, // 13-20: stored as whole tiles (see GetTiledFormatBitsPerPixel)
    kTexFormatTiledLast = 20,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatBGRA32 = 37,     // B, G, R, A
    kTexFormatUnsizedFirst = 38, // 38-40: compressed, with no data size
    kTexFormatUnsizedLast = 40
};

bool IsValidTextureFormat(TextureFormat format);
// 10-20, 30-36 and 38-40; everything else that is valid has bytes per pixel.
bool IsAnyCompressedTextureFormat(TextureFormat format);
inline bool IsDXTTextureFormat(TextureFormat format) { return format >= kTexFormatDXT1 && format <= kTexFormatDXT5; }
inline bool IsPVRTCTextureFormat(TextureFormat format) { return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4; }

// Bytes of one pixel of an uncompressed format (1-9, 37); 0 for anything else.
int GetBytesFromTextureFormat(TextureFormat format);
int GetRowBytesFromWidthAndFormat(int width, TextureFormat format);

// Formats 13-20: bits per pixel (0 for other formats) and the size rounded up to whole tiles
// (unchanged for other formats).
int GetTiledFormatBitsPerPixel(TextureFormat format);
void RoundUpToTiledBlock(TextureFormat format, int& width, int& height);
// Tile width and height of formats 13-20 (1 x 1 for other formats).
void GetTiledFormatTileSize(TextureFormat format, int& tileWidth, int& tileHeight);

// Spare bytes every image buffer has beyond its pixels.
inline int GetTextureDataPadding() { return 16; }

// Byte size of one image level (0 for formats without a size). Computed in 64 bits; a negative
// result or one that does not fit an int gives 0 (no valid texture is that large).
int CalculateImageSize(int width, int height, TextureFormat format);
// The chain down to 1 x 1: 1 + the highest set bit of the largest size (256 x 64 has 9 levels).
int CalculateMipMapCount(int width, int height, int depth = 1);
// Sum of the first levelCount level sizes (0 when width or height is 0): the byte offset of level
// levelCount inside a chain.
int CalculateMipLevelsSize(int width, int height, TextureFormat format, int levelCount);
int CalculateFullMipChainSize(int width, int height, TextureFormat format);
// The level at which the image is still at least the wanted size in both directions (0 when the
// wanted size is larger than the image).
int GetMipLevelForSize(int width, int height, int wantedWidth, int wantedHeight);
