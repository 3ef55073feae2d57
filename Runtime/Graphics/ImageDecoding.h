#pragma once
// Encoded image files held in memory (JPEG or PNG bytes: a download, a platform picture) become a
// texture's pixels, and images become PNG bytes or files (screenshots). libjpeg and libpng do the
// coding; this layer fixes the pixel layouts (PNG decodes to ARGB32, JPEG to RGB24), flips rows so
// that a file's top row is the picture's top (texture row 0 is the bottom), checks every size
// before it is used, and falls back to the error image when a file cannot be decoded.
#include <cstddef>
#include <cstdint>
#include <string>
#include "Runtime/Graphics/Image.h"
#include "Runtime/Utilities/dynamic_array.h"


// What decoding asks of the texture it fills; Texture2D answers it.
class ImageDecodeTarget
{
public:
    enum { kMipMapFlag = 1 }; // InitTexture flags bit 0: each image carries a mip chain

    virtual ~ImageDecodeTarget() {}
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual TextureFormat GetTextureFormat() const = 0;
    virtual bool HasMipMap() const = 0;
    // Re-initialises the pixel storage; false (storage unchanged) when the size or format is
    // refused.
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags, int imageCount) = 0;
    // A writable view of one level of one image; false without pixel data or for a compressed
    // format.
    virtual bool GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel) = 0;
    // The pixel copy is dropped after upload and the texture is never reloaded into the device.
    virtual void MarkNonReadable() = 0;
    // Rebuilds the mip maps from level 0 (when the texture has them) and uploads.
    virtual void UpdateImageData() = 0;
};

// Decodes JPEG, else PNG bytes into the texture; when both fail the texture becomes the 8 x 8
// RGB24 error image (a red question mark on white) and the result is still true. False only when
// the texture ends up in a DXT format (a device that compresses on load). Never reads outside the
// data; a cut JPEG loads as far as its data goes.
bool LoadImageIntoTexture(ImageDecodeTarget& texture, const uint8_t* data, size_t size, bool compress, bool markNonReadable);

// False when either size is 0xFFFFFFFD or more, when the product overflows 32 bits or when it is
// 2^27 pixels or more.
bool CheckImageDimensions(uint32_t width, uint32_t height);

// PNG bytes of an image (8 bits a channel, colour type 2 for RGB24 and RGB565, 6 otherwise,
// compression level 1), the image's last row first. False for an image without data, or when
// libpng fails; the array then holds nothing useful.
bool EncodePNGImage(const ImageReference& image, dynamic_array<uint8_t>& png);
// EncodePNGImage, then the bytes replace any file at the path; the result of the write.
bool WriteImageToPNGFile(const ImageReference& image, const std::string& path);
