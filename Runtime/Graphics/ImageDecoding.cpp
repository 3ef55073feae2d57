// LoadImageIntoTexture tries JPEG first, then PNG, then settles on the error image. The decoders
// only ever write through a view the texture handed out after it accepted the decoded size, so a
// refused size can never be written into the old, smaller storage.
#include "Runtime/Graphics/ImageDecoding.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/ImageDecodingLocal.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"


namespace
{
constexpr int kErrorImageSize = 8;

// The device capability that permits compressing textures on load; the GLES device leaves it
// false, so a compress request never counts on this device.
constexpr bool kCanCompressTexturesOnLoad = false;

// Row 0 (the bottom of the picture) first; seen upright it is a red question mark on white.
constexpr const char* kErrorImageRows[kErrorImageSize] = {
    "WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW", "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW",
};

// Expands the letter rows into packed RGB bytes at compile time. Red and white share a full red
// channel and differ only in green and blue.
struct ErrorImageTable
{
    uint8_t pixels[kErrorImageSize * kErrorImageSize * 3];
    constexpr ErrorImageTable() : pixels()
    {
        for (int row = 0; row < kErrorImageSize; row++)
            for (int column = 0; column < kErrorImageSize; column++)
            {
                const bool red = kErrorImageRows[row][column] == 'R';
                // Row 0, column 3 is an R, so bytes 9 to 11 become 255, 0, 0.
                uint8_t* p = pixels + (row * kErrorImageSize + column) * 3;
                p[0] = 255;
                p[1] = red ? 0 : 255;
                p[2] = red ? 0 : 255;
            }
    }
};
constexpr ErrorImageTable kErrorImage;

// If the texture refuses the size or gives no view, this returns silently and LoadImageIntoTexture
// carries on with whatever the texture then holds.
void LoadErrorImage(ImageDecodeTarget& texture)
{
    if (!texture.InitTexture(kErrorImageSize, kErrorImageSize, kTexFormatRGB24, 0, 1))
        return;
    ImageReference view;
    if (!texture.GetWriteImageReference(&view, 0, 0))
        return;
    // The cast only satisfies the view's constructor; the table is constant and must serve solely
    // as a blit source.
    const ImageReference source(kErrorImageSize, kErrorImageSize, kErrorImageSize * 3, kTexFormatRGB24,
                                const_cast<uint8_t*>(kErrorImage.pixels));
    view.BlitImage(source);
}

// Bytes for RGBA32 pixels over all the levels, or 0 when the sum would overflow. A 4 x 2 image
// with levels down to 1 x 1 takes 32 + 8 + 4 = 44 bytes.
size_t TemporaryBufferSize(int width, int height, bool mipMaps)
{
    const int levels = mipMaps ? CalculateMipMapCount(width, height) : 1;
    size_t total = 0;
    for (int level = 0; level < levels; level++)
    {
        const size_t size = (size_t)std::max(width >> level, 1) * (size_t)std::max(height >> level, 1) * 4;
        if (size > SIZE_MAX - total)
            return 0;
        total += size;
    }
    return total;
}
}

void PrintImageLibraryMessage(const char* library, const char* kind, const char* message)
{
    PrintConsole("%s %s: %s\n", library, kind, message);
}

// Clearing the pointer makes repeated calls harmless, which LoadImageIntoTexture relies on after a
// failed decode.
void FreeDecodeBuffer(uint8_t*& buffer)
{
    if (buffer != nullptr)
        FreeWithLabel(buffer, kMemImage);
    buffer = nullptr;
}

bool CheckImageDimensions(uint32_t width, uint32_t height)
{
    constexpr uint32_t kSizeLimit = 0xFFFFFFFDu;
    constexpr uint64_t kPixelLimit = (uint64_t)1 << 27;
    if (width >= kSizeLimit || height >= kSizeLimit)
        return false;
    // The product is taken in 64 bits, so it cannot wrap before the tests. 16384 x 8192 is exactly
    // 2^27 and is refused; 16384 x 8191 passes.
    const uint64_t pixels = (uint64_t)width * height;
    return pixels <= 0xFFFFFFFFu && pixels < kPixelLimit;
}

bool PrepareDecodeDestination(ImageDecodeTarget& texture, int width, int height, TextureFormat format, bool compress,
                              uint8_t** temporary, DecodeDestination& destination)
{
    // CheckImageDimensions lets zero through and sees negative values as large unsigned ones, so
    // the signed sizes are tested here as well.
    if (!CheckImageDimensions((uint32_t)width, (uint32_t)height) || width <= 0 || height <= 0)
        return false;
    const TextureFormat wanted = !compress ? format : format == kTexFormatRGB24 ? kTexFormatDXT1 : kTexFormatDXT5;
    // Storage that already matches is reused. Otherwise the mip setting is read from the texture
    // before InitTexture, so that it survives the change.
    if (texture.GetDataWidth() != width || texture.GetDataHeight() != height || texture.GetTextureFormat() != wanted)
    {
        const int flags = texture.HasMipMap() ? ImageDecodeTarget::kMipMapFlag : 0;
        if (!texture.InitTexture(width, height, wanted, flags, 1))
            return false;
    }
    // When compressing, the decoder writes 4-byte pixels into the temporary buffer instead of the
    // texture. The buffer is handed out through temporary, and the caller must free it even after
    // a failure.
    if (compress)
    {
        const size_t bytes = TemporaryBufferSize(width, height, texture.HasMipMap());
        *temporary = bytes == 0 ? nullptr : static_cast<uint8_t*>(VELTA_MALLOC_NULL(kMemImage, bytes));
        destination.pixels = *temporary;
        destination.rowBytes = (size_t)width * 4;
        return destination.pixels != nullptr;
    }
    ImageReference view;
    if (!texture.GetWriteImageReference(&view, 0, 0) || view.GetImageData() == nullptr)
        return false;
    // The decoder will write full rows through this pointer, so the view must match the decoded
    // size and format. Row bytes may exceed the pixel bytes of a row but must not be smaller.
    if (view.GetWidth() != width || view.GetHeight() != height || view.GetFormat() != format ||
        view.GetRowBytes() < width * GetBytesFromTextureFormat(format))
        return false;
    destination.pixels = view.GetImageData();
    destination.rowBytes = (size_t)view.GetRowBytes();
    return true;
}

bool LoadImageIntoTexture(ImageDecodeTarget& texture, const uint8_t* data, size_t size, bool compress, bool markNonReadable)
{
    compress = compress && kCanCompressTexturesOnLoad;
    uint8_t* temporary = nullptr;
    bool decoded = DecodeJPEGIntoTexture(texture, data, size, compress, &temporary);
    if (!decoded)
    {
        // Anything the JPEG attempt allocated is freed before the PNG decoder gets the same
        // pointer, which it could otherwise overwrite and leak.
        FreeDecodeBuffer(temporary);
        decoded = DecodePNGIntoTexture(texture, data, size, compress, &temporary);
    }
    if (!decoded)
    {
        FreeDecodeBuffer(temporary);
        LoadErrorImage(texture);
    }
    FreeDecodeBuffer(temporary);
    // A texture in a DXT format leaves here, before it is marked or uploaded.
    if (IsDXTTextureFormat(texture.GetTextureFormat()))
        return false;
    // Marking comes before UpdateImageData because the pixel copy is dropped after that upload.
    if (markNonReadable)
        texture.MarkNonReadable();
    texture.UpdateImageData();
    return true;
}

bool WriteImageToPNGFile(const ImageReference& image, const std::string& path)
{
    // WriteBytesToFile runs only after encoding has succeeded, so a failed encode leaves an
    // existing file at the path as it was.
    dynamic_array<uint8_t> png(kMemImage);
    if (!EncodePNGImage(image, png))
        return false;
    return WriteBytesToFile(png.data(), (int64_t)png.size(), path);
}
