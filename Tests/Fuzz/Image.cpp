// Encoded images (JPEG, PNG) as a download or a platform picture hands them to a texture. The
// stand-in texture refuses what Texture2D refuses (sizes above 10000, a second image); a decoded
// image must fill exactly the storage its size calls for.
#include <cstdint>
#include <cstdlib>
#include <vector>
#include "Runtime/Graphics/ImageDecoding.h"

namespace
{
// Stands in for a texture so the decoder can run without a device. InitTexture sets the size and
// storage, GetWriteImageReference then lends out a view into that storage, and UpdateImageData
// derives the smaller levels from level 0.
class FuzzTexture : public ImageDecodeTarget
{
public:
    int width = 0;
    int height = 0;
    TextureFormat format = kTexFormatARGB32;
    bool mipMap = false;
    std::vector<uint8_t> pixels;

    int GetDataWidth() const override { return width; }
    int GetDataHeight() const override { return height; }
    TextureFormat GetTextureFormat() const override { return format; }
    bool HasMipMap() const override { return mipMap; }
    bool InitTexture(int w, int h, TextureFormat f, int flags, int imageCount) override
    {
        // The cast turns a negative width into a huge number (-1 becomes 4294967295), so one
        // comparison covers both ends; zero passes for either side.
        if ((unsigned)w > 10000 || h < 0 || h > 10000 || !IsValidTextureFormat(f) || imageCount != 1)
            return false;
        width = w;
        height = h;
        format = f;
        mipMap = (flags & kMipMapFlag) != 0;
        pixels.assign((size_t)CalculateMipLevelsSize(w, h, f, mipMap ? CalculateMipMapCount(w, h) : 1), 0xCD);
        return true;
    }
    bool GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel) override
    {
        // Until InitTexture has succeeded there is no storage to point into.
        if (pixels.empty() || IsAnyCompressedTextureFormat(format) || imageIndex != 0)
            return false;
        // Halving stops at one pixel: an 8x2 image has 2x1 at level 2, where 2 >> 2 alone would
        // give height 0.
        const int w = std::max(width >> mipLevel, 1);
        const int h = std::max(height >> mipLevel, 1);
        *image = ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, format), format,
                                pixels.data() + CalculateMipLevelsSize(width, height, format, mipLevel));
        return true;
    }
    void MarkNonReadable() override {}
    void UpdateImageData() override
    {
        if (mipMap && !IsAnyCompressedTextureFormat(format))
            CreateMipMapChain(pixels.data(), width, height, 1, GetBytesFromTextureFormat(format), format);
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzTexture texture;
    // Bytes that are no image must also report success and leave a texture of positive size.
    if (!LoadImageIntoTexture(texture, data, size, false, false))
        std::abort();
    // Only the base level is measured, so storage with further levels passes too.
    if (texture.width <= 0 || texture.height <= 0 || texture.pixels.size() < (size_t)CalculateImageSize(texture.width, texture.height, texture.format))
        std::abort();
    return 0;
}
