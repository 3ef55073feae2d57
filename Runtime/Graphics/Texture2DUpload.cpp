// The copies a texture whose size is not a power of two sends to the device:
// a scaled copy for m_TexID and a padded copy (pixels at the bottom left, the
// border repeated, or compressed blocks with zeros around) for m_UnscaledTexID.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2DLocal.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

// Builds power-of-two copies of a texture and hands them to the device. A Prepare function
// allocates one zeroed block for all images and their mip chains, then fills it level by level,
// and SendUploadImage passes it on. The block's destructor frees it when it is owned, so a block
// must outlive its send. The same mipCount has to be used for preparing and sending, because the
// distance between images is computed from it and not stored.
Texture2DUploadImage::~Texture2DUploadImage()
{
    if (owned && data != nullptr)
        VELTA_FREE(kMemTexture, data);
}

namespace {
// Allocates the copy (zeroed) for every image with its chain; false without
// memory.
bool AllocateCopy(const Texture2D& texture, Texture2DUploadImage& copy, TextureFormat format, int mipCount)
{
    copy.format = format;
    copy.width = texture.GetGLWidth();
    copy.height = texture.GetGLHeight();
    const size_t imageSize = (size_t)CalculateMipLevelsSize(copy.width, copy.height, format, mipCount);
    copy.size = imageSize * (size_t)texture.GetImageCount();
    // The spare bytes are not counted in copy.size, so they are neither cleared below nor included
    // in the size given to the device.
    copy.data = static_cast<uint8_t*>(VELTA_MALLOC_NULL(kMemTexture, copy.size + GetTextureDataPadding()));
    copy.owned = true;
    // On failure data stays null, which the destructor accepts and SendUploadImage takes as
    // nothing to send.
    if (copy.data == nullptr)
        return false;
    // The zeros matter for compressed padding, where the area around the copied blocks is left as
    // it is here.
    memset(copy.data, 0, copy.size);
    return true;
}

// Same layout as the texture's own data: images in sequence, each with mipCount levels from
// largest to smallest.
uint8_t* LevelOf(const Texture2DUploadImage& copy, int mipCount, int image, int level)
{
    const size_t imageSize = (size_t)CalculateMipLevelsSize(copy.width, copy.height, copy.format, mipCount);
    return copy.data + imageSize * (size_t)image +
           CalculateMipLevelsSize(copy.width, copy.height, copy.format, level);
}

// Usable only for formats with bytes per pixel, since a compressed format would give a row size of
// 0. Both callers keep to that: one converts compressed textures to RGBA32, the other branches
// away to FillPaddedCompressed.
ImageReference LevelReference(const Texture2DUploadImage& copy, int mipCount, int image, int level)
{
    const int w = std::max(copy.width >> level, 1), h = std::max(copy.height >> level, 1);
    return ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, copy.format), copy.format,
                          LevelOf(copy, mipCount, image, level));
}

void FillPaddedCompressed(const Texture2D& texture, Texture2DUploadImage& padded, int mipCount, int image)
{
    const uint8_t* source = texture.GetRawImageData();
    if (source == nullptr)
    {
        ErrorStringObject("Texture data can not be accessed", texture.GetInstanceID());
        // The image's part of the copy keeps its zeros.
        return;
    }
    const int width = texture.GetDataWidth(), height = texture.GetDataHeight();
    const TextureFormat format = texture.GetTextureFormat();
    for (int j = 0; j < mipCount; ++j)
    {
        const int w = std::max(padded.width >> j, 1), h = std::max(padded.height >> j, 1);
        // Picks the source level that matches the padded level's size. The cap keeps the index
        // inside the chain the texture really has, as the padded copy may ask for more levels than
        // that.
        const int level = std::min(texture.GetMipMapCount() - 1, GetMipLevelForSize(width, height, w, h));
        // Offsets here come from the texture's data size, whereas LevelOf uses the padded copy's
        // GL size. The two must not be mixed.
        const uint8_t* levelData = source + (size_t)image * texture.GetCompleteImageSize() +
                                   CalculateMipLevelsSize(width, height, format, level);
        CopyPaddedCompressedImage(format, levelData, std::max(width >> level, 1), std::max(height >> level, 1),
                                  LevelOf(padded, mipCount, image, j), w, h, true);
    }
}
} // namespace

void PrepareScaledCopy(const Texture2D& texture, Texture2DUploadImage& scaled, int mipCount)
{
    const TextureFormat format = texture.GetTextureFormat();
    // Scaling needs single pixels, which block formats do not offer, so those are decoded to
    // RGBA32. The copy's format then differs from the texture's, and the send uses the copy's.
    if (!AllocateCopy(texture, scaled, IsAnyCompressedTextureFormat(format) ? kTexFormatRGBA32 : format, mipCount))
        return;
    for (int i = 0; i < texture.GetImageCount(); ++i)
        for (int j = 0; j < mipCount; ++j)
        {
            ImageReference level = LevelReference(scaled, mipCount, i, j);
            // The second argument selects scaling to fill the level. The padded copy passes false
            // to keep the pixels at their size.
            texture.ExtractImageInternal(&level, true, i);
        }
}

void PreparePaddedCopy(const Texture2D& texture, Texture2DUploadImage& padded, int mipCount)
{
    const TextureFormat format = texture.GetTextureFormat();
    if (!AllocateCopy(texture, padded, format, mipCount))
        return;
    for (int i = 0; i < texture.GetImageCount(); ++i)
    {
        // Compressed blocks are copied whole and keep their format, so nothing is decoded here.
        if (IsAnyCompressedTextureFormat(format))
        {
            FillPaddedCompressed(texture, padded, mipCount, i);
            continue;
        }
        for (int j = 0; j < mipCount; ++j)
        {
            ImageReference level = LevelReference(padded, mipCount, i, j);
            texture.ExtractImageInternal(&level, false, i);
        }
    }
}

void SendUploadImage(const Texture2D& texture, TextureID tid, const Texture2DUploadImage& image, int mipCount,
                     bool freshUpload)
{
    // A null block is what a failed allocation leaves behind, so running out of memory skips the
    // upload.
    if (!IsGfxDevice() || image.data == nullptr)
        return;
    const uint32_t kFreshUpload = 1;
    GetGfxDevice().UploadTexture2D(tid, texture.GetDimension(), image.data, image.size, image.width, image.height,
                                   image.format, mipCount, freshUpload ? kFreshUpload : 0,
                                   Texture::GetGlobalMipLimit());
}
