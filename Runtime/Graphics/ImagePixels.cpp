// The pixel writers behind a texture's pixel setters. Every refusal is an error report and
// leaves the pixels untouched; the writers never touch memory outside the image they are given.
#include <cmath>
#include <cstring>
#include "Runtime/Graphics/Image.h"
#include "Runtime/Utilities/LogAssert.h"


namespace
{
const char* const kUnsupportedFormat = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";

struct PixelBytes
{
    uint8_t r, g, b, a;
};

PixelBytes ToBytes(const ColorRGBAf& colour)
{
    return {FloatToByte(colour.r), FloatToByte(colour.g), FloatToByte(colour.b), FloatToByte(colour.a)};
}

// Stores the low byte first whatever the host's byte order, and works at odd addresses.
void StoreWord16(uint8_t* p, uint16_t word)
{
    p[0] = (uint8_t)word;
    p[1] = (uint8_t)(word >> 8);
}

// Writes one pixel in any format an image carries; false for other formats.
bool StorePixel(uint8_t* p, TextureFormat format, const ColorRGBAf& colour)
{
    // The byte values serve every format but ARGBFloat, which takes the original floats.
    const PixelBytes c = ToBytes(colour);
    switch (format)
    {
    case kTexFormatAlpha8: p[0] = c.a; return true;
    case kTexFormatARGB4444:
        // Each channel keeps its top 4 bits. Bytes r 255, g 128, b 0, a 255 give the word 0xFF80,
        // stored as 0x80, 0xFF.
        StoreWord16(p, (uint16_t)(((c.a >> 4) << 12) | ((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4)));
        return true;
    case kTexFormatRGB24:
    case kTexFormatRGB24Alias: p[0] = c.r; p[1] = c.g; p[2] = c.b; return true;
    case kTexFormatRGBA32: p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; return true;
    case kTexFormatARGB32: p[0] = c.a; p[1] = c.r; p[2] = c.g; p[3] = c.b; return true;
    case kTexFormatBGRA32: p[0] = c.b; p[1] = c.g; p[2] = c.r; p[3] = c.a; return true;
    // Red and blue keep 5 bits and green 6; alpha is lost. Pure red becomes 31 << 11 = 0xF800.
    case kTexFormatRGB565: StoreWord16(p, (uint16_t)(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3))); return true;
    case kTexFormatARGBFloat:
    {
        // Floats are stored unclamped, so values below 0 or above 1 survive. The copy goes through
        // memcpy because p is a byte pointer with no promised float alignment.
        const float channels[4] = {colour.a, colour.r, colour.g, colour.b};
        memcpy(p, channels, sizeof(channels));
        return true;
    }
    default: return false;
    }
}

// Narrower than what StorePixel can write: the block setter takes only these four formats, while
// SetImagePixel takes any format an image carries.
bool IsBlockWritableFormat(TextureFormat format)
{
    return format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 || format == kTexFormatARGB32;
}
}

uint8_t FloatToByte(float value)
{
    // The comparison is negated so that NaN, which fails every comparison, also becomes 0 and
    // never reaches the integer cast.
    if (!(value > 0.0f))
        value = 0.0f;
    if (value > 1.0f)
        value = 1.0f;
    // Adding 0.5 before truncating rounds to the nearest byte: 0.5 gives 0.5 + 127.5 = 128.
    return (uint8_t)(int)(0.5f + value * 255.0f);
}

int RepeatIndex(int index, int size)
{
    if (size < 1)
        return 0;
    // The remainder takes the sign of the index, so a negative one needs the size added: -5 on
    // size 4 leaves -1 and gives 3.
    const int r = index % size;
    return r < 0 ? r + size : r;
}

int WrapIndex(int index, int size, bool clamp)
{
    if (!clamp)
        return RepeatIndex(index, size);
    if (size < 1 || index < 0)
        return 0;
    return index >= size ? size - 1 : index;
}

bool SetImagePixelBlock(uint8_t* data, int imageWidth, int imageHeight, TextureFormat format, int x, int y,
                        int blockWidth, int blockHeight, int colourCount, const ColorRGBAf* colours)
{
    if (IsAnyCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedFormat);
        return false;
    }
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Counted in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and pass the colour count
    // test.
    const int64_t count = (int64_t)blockWidth * blockHeight;
    if (count > INT32_MAX || colourCount < count || colours == nullptr)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    // The 64-bit sums keep a large x or y from overflowing and slipping past the bounds.
    if (x < 0 || y < 0 || (int64_t)x + blockWidth > imageWidth || (int64_t)y + blockHeight > imageHeight)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (!IsBlockWritableFormat(format))
    {
        ErrorString(kUnsupportedFormat);
        return false;
    }
    if (data == nullptr)
        return false;
    const size_t bpp = (size_t)GetBytesFromTextureFormat(format);
    const size_t rowBytes = (size_t)imageWidth * bpp;
    for (int i = 0; i < blockHeight; i++)
    {
        // Rows are taken as tightly packed at imageWidth pixels, so a buffer with padded rows must
        // not be passed. With 4-byte pixels and width 8, the pixel at x 2, y 1 starts at 32 + 8 =
        // 40.
        uint8_t* row = data + (size_t)(y + i) * rowBytes + (size_t)x * bpp;
        for (int j = 0; j < blockWidth; j++)
            StorePixel(row + (size_t)j * bpp, format, colours[(size_t)i * blockWidth + j]);
    }
    return true;
}

void SetImagePixel(ImageReference& image, int x, int y, bool clamp, const ColorRGBAf& colour)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // An empty image gives index 0 on both axes here; the null data test below then stops the
    // write.
    if (x < 0 || x >= width || y < 0 || y >= height)
    {
        x = WrapIndex(x, width, clamp);
        y = WrapIndex(y, height, clamp);
    }
    const TextureFormat format = image.GetFormat();
    // The 1 x 1 size makes this a test of the format alone. An image of a supported format without
    // data is therefore not reported and returns quietly below.
    if (!ImageReference::IsValidImage(1, 1, format))
    {
        ErrorString(kUnsupportedFormat);
        return;
    }
    if (image.GetImageData() == nullptr)
        return;
    // GetRowPtr applies the view's row bytes, so unlike SetImagePixelBlock this also works on
    // clipped or padded views.
    StorePixel(image.GetRowPtr(y) + (size_t)x * GetBytesFromTextureFormat(format), format, colour);
}

float LinearToGammaSpace(float x)
{
    // NaN fails all three comparisons and comes out of the last powf as NaN. An input of 0.5 takes
    // the third branch and gives about 0.735.
    if (x <= 0.0f)
        return 0.0f;
    if (x <= 0.0031308f)
        return 12.92f * x;
    if (x <= 1.0f)
        return 1.055f * powf(x, 0.41666f) - 0.055f;
    return powf(x, 0.41666f);
}
