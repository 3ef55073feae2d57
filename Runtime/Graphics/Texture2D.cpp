// Texture2D: pixel storage, its serialized form and the upload to the device.
//
// The pixels of all images sit in one block (m_TexData); the block is replaced
// only through DestroyTexture, by reading, InitTexture and destruction. Data
// read from files is checked against the sizes the fields describe before any
// pixel is kept, so an upload never walks past the block. The device is
// optional: without one (tests, the data tool) uploads only change the state.
// Pixel access and read-back are in Texture2DPixels.cpp, the background-upload
// list in Texture2DBackground.cpp.
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/PVRTCDecompressor.h"
#include "Runtime/Graphics/Texture2DLocal.h"
#include "Runtime/Math/Geometry.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/BitUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {
// Owns the pixel block of a 2D texture and carries it from file or InitTexture to the device. Both
// paths check sizes first, allocate through AllocateTextureData and call UpdateGLSize, whose
// power-of-two result decides whether UploadTexture sends one device texture or two. Edits go
// through GetWriteImageReference or the raw pointer, then UpdateImageData. An upload of a
// non-readable texture frees the block, so later pixel access fails and a reload has to read the
// file again.
const int kMaxTextureDimension = 10000;
const int kTextureDataAlignment = 32;
} // namespace

// Both device IDs are drawn up front, but m_UnscaledTexID is used only when a side is not a power
// of two.
Texture2D::Texture2D(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_UnscaledTexID(CreateTextureID())
{
}

Texture2D::~Texture2D()
{
    // The deferred read-backs and the background list refer to this object, so it is taken out of
    // them before its pixels go.
    ForgetDeferredWork();
    DestroyTexture();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// Counts levels of the stored size, which is what pixel offsets need. UploadTexture counts from
// the power-of-two size instead, so the two can differ.
int Texture2D::GetMipMapCount() const
{
    return m_MipMap ? CalculateMipMapCount(m_Width, m_Height) : 1;
}

// Overwrites m_TexData without freeing it, so DestroyTexture must run first. Uncompressed formats
// get one pixel more than asked for; that extra is not part of m_CompleteImageSize. Returns false,
// with m_TexData null, when memory runs out.
bool Texture2D::AllocateTextureData(int bytes, TextureFormat format)
{
    size_t total = (size_t)bytes;
    if (!IsAnyCompressedTextureFormat(format))
        total += (size_t)GetBytesFromTextureFormat(format);
    m_TexData = static_cast<uint8_t*>(AllocateWithLabel(total, kTextureDataAlignment, kMemTexture,
                                                        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    return m_TexData != nullptr;
}

// Drops the pixels and the device textures but keeps both IDs, so a later upload uses the same
// ones. The size and format fields are left alone; callers set them afterwards.
void Texture2D::DestroyTexture()
{
    if (m_TexData != nullptr)
        VELTA_FREE(kMemTexture, m_TexData);
    m_TexData = nullptr;
    const bool device = IsGfxDevice();
    if (m_TextureUploaded && device)
        GetGfxDevice().DeleteTexture(m_TexID);
    m_TextureUploaded = false;
    if (m_UnscaledTextureUploaded && device)
        GetGfxDevice().DeleteTexture(m_UnscaledTexID);
    m_UnscaledTextureUploaded = false;
}

// Must follow every change of width or height. For 100 x 64 the device size is 128 x 64, the texel
// size 1/128 by 1/64, and m_PowerOfTwo is false, which makes UploadTexture send two copies.
void Texture2D::UpdateGLSize()
{
    m_GLWidth = (int)NextPowerOfTwo((uint32_t)std::max(m_Width, 0));
    m_GLHeight = (int)NextPowerOfTwo((uint32_t)std::max(m_Height, 0));
    m_TexelSizeX = m_GLWidth > 0 ? 1.0f / (float)m_GLWidth : 1.0f;
    m_TexelSizeY = m_GLHeight > 0 ? 1.0f / (float)m_GLHeight : 1.0f;
    m_PowerOfTwo = IsPowerOfTwo((uint32_t)m_Width) && IsPowerOfTwo((uint32_t)m_Height);
}

bool Texture2D::InitTexture(int width, int height, TextureFormat format, int flags, int imageCount)
{
    // The unsigned cast turns a negative width into a huge number, so one comparison covers both
    // ends.
    if ((unsigned)width > (unsigned)kMaxTextureDimension || height < 0 || height > kMaxTextureDimension)
    {
        ErrorStringObject("Texture has out of range widht / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    const bool mips = (flags & kMipMapFlag) != 0;
    const int imageSize = mips ? CalculateFullMipChainSize(width, height, format) : CalculateImageSize(width, height, format);
    // Computed in 64 bits, since image size times image count can pass the int range. The spare
    // pixel that AllocateTextureData adds is counted too: 256 x 256 ARGB32 without mips is 262144
    // bytes plus 4.
    const uint64_t total = (uint64_t)std::max(imageSize, 0) * (uint64_t)std::max(imageCount, 0);
    if (imageCount < 0 || total + (uint64_t)GetBytesFromTextureFormat(format) > 0x7FFFFFFFull)
        return false;

    // Comes after all the checks, so a refused request keeps the old texture. Once past this point
    // the old pixels are gone, even if the allocation fails.
    DestroyTexture();
    if (!AllocateTextureData((int)total, format))
        return false;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = imageSize;
    m_MipMap = mips;
    m_ImageCount = imageCount;
    m_TextureDimension = kTexDim2D;
    UpdateGLSize();
    return true;
}

// Recomputes the image size from width, height, format and mip flag instead of believing the
// stored one. For two 4 x 4 ARGB32 images without mips, m_CompleteImageSize must be 64 and
// byteCount 128. A negative byteCount counts as 0.
bool Texture2D::CheckLoadedLayout(int byteCount) const
{
    if (!IsValidTextureFormat(m_TextureFormat) || (unsigned)m_Width > (unsigned)kMaxTextureDimension ||
        (unsigned)m_Height > (unsigned)kMaxTextureDimension || m_ImageCount < 0)
        return false;
    const int imageSize = m_MipMap ? CalculateFullMipChainSize(m_Width, m_Height, m_TextureFormat)
                                   : CalculateImageSize(m_Width, m_Height, m_TextureFormat);
    return imageSize == m_CompleteImageSize &&
           (uint64_t)imageSize * (uint64_t)m_ImageCount == (uint64_t)(uint32_t)std::max(byteCount, 0);
}

// The order, names and alignment of these calls are the stored format, so changing them changes
// what existing data means. Reading replaces the fields first and the pixel block only afterwards.
template<class TransferFunction> void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", 16);
    transfer.Transfer(m_Height, "m_Height", 16);
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", 16);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", 1);
    transfer.Transfer(m_MipMap, "m_MipMap", 16);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 16);
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", 16);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", 1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");

    // When writing, this is the size to store; when reading, the call below replaces it with the
    // stored size. A texture that has dropped its pixels writes 0.
    SInt32 byteCount = m_TexData != nullptr ? m_CompleteImageSize * m_ImageCount : 0;
    transfer.TransferTypeless(byteCount, "image data", 1);
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        // The old block belongs to the fields as they were before reading, so it goes before a new
        // one is allocated.
        DestroyTexture();
        if (!CheckLoadedLayout(byteCount))
        {
            ErrorStringObject(Format("Texture2D '%s' has invalid image data (%d x %d, format %d, %d images of %d "
                                     "bytes, %d bytes given); its pixels are not loaded",
                                     GetName(), m_Width, m_Height, m_TextureFormat, m_ImageCount,
                                     m_CompleteImageSize, byteCount),
                              GetInstanceID());
            // The refused bytes still pass through the transfer, without a destination, so that
            // whatever follows is read from the right position.
            transfer.TransferTypelessData(byteCount, nullptr);
            // With both at zero, no later offset or loop over the images can reach for pixels that
            // were not loaded.
            m_CompleteImageSize = 0;
            m_ImageCount = 0;
            UpdateGLSize();
            return;
        }
        if (byteCount > 0)
            AllocateTextureData(byteCount, m_TextureFormat);
        UpdateGLSize();
    }
    transfer.TransferTypelessData(byteCount, m_TexData);
}

IMPLEMENT_OBJECT_SERIALIZE(Texture2D)
INSTANTIATE_TEMPLATE_TRANSFER(Texture2D)

void Texture2D::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // UploadTexture reports an error without pixels, so these two modes leave an empty texture
    // quietly alone.
    if ((mode == 0 || mode == 4) && m_TexData == nullptr)
        return;
    // With this bit set, a texture that has already reached the device is not sent a second time.
    if ((mode & 2) != 0 && m_TextureUploaded)
        return;
    UploadTexture(false);
}

// Gives a view straight into m_TexData, not a copy, so it is valid only until the block is freed,
// which an upload of a non-readable texture also does. Compressed formats are refused because
// their pixels cannot be addressed singly.
bool Texture2D::GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel)
{
    if (m_TexData == nullptr || IsAnyCompressedTextureFormat(m_TextureFormat) || imageIndex < 0 ||
        imageIndex >= m_ImageCount || mipLevel < 0 || mipLevel >= GetMipMapCount())
        return false;
    // Each side halves per level but stops at 1: level 5 of 64 x 16 is 2 x 1.
    const int w = std::max(m_Width >> mipLevel, 1), h = std::max(m_Height >> mipLevel, 1);
    uint8_t* data = m_TexData + (size_t)imageIndex * m_CompleteImageSize +
                    CalculateMipLevelsSize(m_Width, m_Height, m_TextureFormat, mipLevel);
    *image = ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, m_TextureFormat), m_TextureFormat, data);
    return true;
}

// Frees nothing itself: the next UploadTexture drops the pixels. From here on ReloadToGfxDevice
// does nothing, so the device copy is not rebuilt from the file.
void Texture2D::MarkNonReadable()
{
    m_IsReadable = false;
    m_DataReleasedForGood = true;
}

void Texture2D::UpdateImageData()
{
    // The mip levels must be rebuilt first, because the upload sends them and may then free the
    // pixels.
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::RebuildMipMap()
{
    if (m_TexData == nullptr || !m_MipMap)
        return;
    if (IsAnyCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // Each image has its own chain, made from its level 0; the images lie m_CompleteImageSize
    // bytes apart.
    for (int i = 0; i < m_ImageCount; ++i)
        CreateMipMapChain(m_TexData + (size_t)i * m_CompleteImageSize, m_Width, m_Height, 1,
                          GetBytesFromTextureFormat(m_TextureFormat), m_TextureFormat);
}

bool Texture2D::ExtractImage(ImageReference* image, int imageIndex) const
{
    return ExtractImageInternal(image, true, imageIndex);
}

bool Texture2D::ExtractImageInternal(ImageReference* image, bool scale, int imageIndex) const
{
    if (m_TexData == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount || image == nullptr)
        return false;
    // Picks the level that suits the destination size, capped at the last one stored, so a texture
    // without mips gives level 0.
    const int level = std::min(GetMipMapCount() - 1,
                               GetMipLevelForSize(m_Width, m_Height, image->GetWidth(), image->GetHeight()));
    const int w = std::max(m_Width >> level, 1), h = std::max(m_Height >> level, 1);
    uint8_t* data = m_TexData + (size_t)imageIndex * m_CompleteImageSize +
                    CalculateMipLevelsSize(m_Width, m_Height, m_TextureFormat, level);
    // Declared out here because source only refers to its pixels and is still used by the blit
    // after the branch ends.
    Image decoded;
    ImageReference source;
    if (IsAnyCompressedTextureFormat(m_TextureFormat))
    {
        decoded.ReformatImage(w, h, kTexFormatRGBA32);
        if (decoded.GetImageData() == nullptr ||
            !DecompressNativeTextureFormat(m_TextureFormat, w, h, level, data,
                                           (size_t)CalculateImageSize(w, h, m_TextureFormat), w, h,
                                           decoded.GetImageData()))
            return false;
        source = decoded;
    }
    else
        source = ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, m_TextureFormat), m_TextureFormat, data);
    if (scale)
        image->BlitImage(source, kImageBlitBilinearScale);
    else
    {
        image->BlitImage(source, kImageBlitIgnoreScale);
        // Only the overlap of the two sizes was copied; the rest of a larger destination is filled
        // from its last column and row.
        PadImageBorder(*image, std::min(w, image->GetWidth()), std::min(h, image->GetHeight()));
    }
    return true;
}


// Sends the scaled or original pixels under m_TexID and, for other sizes, a padded copy under
// m_UnscaledTexID. The state flags change even without a device. Passing true asks for fresh
// device textures rather than an update of existing ones.
void Texture2D::UploadTexture(bool dontUseSubImage)
{
    if (m_TexData == nullptr)
    {
        ErrorStringObject("No Texture memory available to upload", GetInstanceID());
        return;
    }
    if (m_Width == 0 || m_Height == 0)
        return;
    if (m_TextureDimension == kTexDim1D)
        m_TextureDimension = kTexDim2D;

    // Uses the device size, since the scaled and padded copies have that size; for a power-of-two
    // texture it equals the stored size.
    const int mipCount = m_MipMap ? CalculateMipMapCount(m_GLWidth, m_GLHeight) : 1;
    // A power-of-two texture sends its own pixels; otherwise each copy lives
    // only while it is sent.
    bool scaledMade = true;
    {
        Texture2DUploadImage scaled;
        if (m_PowerOfTwo)
        {
            scaled.data = m_TexData;
            scaled.size = (size_t)m_CompleteImageSize * (size_t)m_ImageCount;
            scaled.format = m_TextureFormat;
            scaled.width = m_Width;
            scaled.height = m_Height;
            m_TexelSizeX = 1.0f / (float)m_Width;
            m_TexelSizeY = 1.0f / (float)m_Height;
        }
        else
        {
            PrepareScaledCopy(*this, scaled, mipCount);
            scaledMade = scaled.data != nullptr;
        }
        // The scope closes after this call, so the scaled copy is gone before the padded one is
        // made and the two never take memory together.
        SendUploadImage(*this, m_TexID, scaled, mipCount, dontUseSubImage || !m_TextureUploaded);
    }
    m_TextureSettings.Apply(m_TexID, GetDimension(), m_MipMap, GetActiveTextureColorSpace());
    m_TextureUploaded = true;
    if (!m_PowerOfTwo)
    {
        // Read before the flag is set on the next line; afterwards a first upload would look like
        // an update.
        const bool fresh = dontUseSubImage || !m_UnscaledTextureUploaded;
        m_UnscaledTextureUploaded = true;
        Texture2DUploadImage padded;
        // If the scaled copy could not be made, the padded one is not tried and an empty image is
        // passed on.
        if (scaledMade)
            PreparePaddedCopy(*this, padded, mipCount);
        SendUploadImage(*this, m_UnscaledTexID, padded, mipCount, fresh);
        m_TextureSettings.Apply(m_UnscaledTexID, GetDimension(), m_MipMap, GetActiveTextureColorSpace());
    }
    // Comes last because both copies are made from m_TexData. m_ImageCount keeps its value, while
    // the image size becomes 0.
    if (!m_IsReadable)
    {
        VELTA_FREE(kMemTexture, m_TexData);
        m_TexData = nullptr;
        m_CompleteImageSize = 0;
    }
}

// Replaces the base version to cover the second device texture as well, so it has to notify the
// texture environments itself.
void Texture2D::ApplySettings()
{
    m_TextureSettings.Apply(m_TexID, GetDimension(), m_MipMap, GetActiveTextureColorSpace());
    if (m_UnscaledTextureUploaded)
        m_TextureSettings.Apply(m_UnscaledTexID, GetDimension(), m_MipMap, GetActiveTextureColorSpace());
    NotifyMipBiasChanged();
}

void Texture2D::ReloadToGfxDevice()
{
    if (m_DataReleasedForGood)
        return;
    if (m_TexData != nullptr || m_IsReadable)
    {
        const bool device = IsGfxDevice();
        if (m_TextureUploaded && device)
            GetGfxDevice().DeleteTexture(m_TexID);
        if (m_UnscaledTextureUploaded && device)
            GetGfxDevice().DeleteTexture(m_UnscaledTexID);
        // The device textures were just deleted but their uploaded flags are still set, so true is
        // needed to have them made anew.
        UploadTexture(true);
        return;
    }
    // Rereading overwrites m_TextureSettings with the values in the file; the copy brings back
    // filter, wrap and other changes made since loading.
    const GLTextureSettings settings = m_TextureSettings;
    if (PersistentManager* manager = GetPersistentManager())
        manager->RereadObjectFromFile(this);
    m_TextureSettings = settings;
    ApplySettings();
}

void Texture2D::ForgetDeferredWork()
{
    ForgetDeferredReadPixels(*this);
    ForgetBackgroundUpload(*this);
}
