#pragma once
// CPU-side pixels: a view over pixel memory (ImageReference), an owning image (Image), and what
// is done to pixels outside the graphics device: format conversion and rescaling through the
// pixel blitter kit, mip chains, edge replication, clipping, flipping and the pixel writers
// behind a texture's pixel setters. Row 0 is the bottom row of the picture.
#include <cstddef>
#include <cstdint>
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"


// Image buffers belong to the textures they are made for.
constexpr MemoryLabel kMemImage = kMemTexture;

enum ImageBlitMode
{
    kImageBlitIgnoreScale = 0,  // copy the overlapping region, row 0 onto row 0
    kImageBlitPointScale = 1,   // resample the whole source by nearest point
    kImageBlitBilinearScale = 2 // resample the whole source bilinearly
};

// A non-owning view of a 2D pixel buffer. The data pointer is kept only when the size and format
// are valid (IsValidImage); otherwise the view holds nothing and every operation on it does
// nothing. Views are plain values (no destructor).
class ImageReference
{
public:
    ImageReference() = default;
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* image);

    // Width and height above 0 and a format the CPU-side pixel code handles (1-8, 37).
    static bool IsValidImage(int width, int height, TextureFormat format);

    TextureFormat GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }
    uint8_t* GetRowPtr(int row) const { return m_Image + (ptrdiff_t)row * m_RowBytes; }

    bool NeedsReformat(int width, int height, TextureFormat format) const;
    // The part of the view inside the rectangle (clamped to the view); a view without data gives
    // a 0 x 0 view of the same format.
    ImageReference ClipImage(int x, int y, int width, int height) const;
    // Copies the source into this view, converting the layout and, by mode, rescaling. Nothing
    // when either view holds no data.
    void BlitImage(const ImageReference& source, ImageBlitMode mode = kImageBlitIgnoreScale);
    // Reverses the order of the rows in place.
    void FlipImageY();

protected:
    // In this order: format, width, height, row bytes, pixel data.
    int32_t m_Format = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Image = nullptr;
};

// An ImageReference that owns its memory: rows of width x bytes per pixel, row bytes x height +
// GetTextureDataPadding() bytes, 16-byte aligned, under kMemImage. An invalid size or format, or
// memory that cannot be had, leaves it without data.
class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, TextureFormat format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // When size or format differ: a new buffer (none for an invalid size or format) receives the
    // old pixels through BlitImage with the mode, then replaces the old one.
    void ReformatImage(int width, int height, TextureFormat format, ImageBlitMode mode = kImageBlitIgnoreScale);
};

// Fills levels 1 and up of a packed mip chain whose level 0 is at data (each level bytes per
// pixel x width x height x depth bytes after the previous), each level bilinearly from the one
// above.
void CreateMipMapChain(uint8_t* data, int width, int height, int depth, int bytesPerPixel, TextureFormat format);

// For an image whose content fills the first usedWidth columns of its first usedHeight rows:
// repeats the last content column to the right and the last content row upwards.
void PadImageBorder(ImageReference& image, int usedWidth, int usedHeight);

// Copies block-compressed data into a larger block grid, row of blocks by row of blocks; with
// clear set the rest of the destination grid is zeroed. The destination holds the block grid of
// destinationWidth x destinationHeight; source rows beyond it are not copied.
void CopyPaddedCompressedImage(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight, bool clear);

// Writes a rectangle of colours (row by row, x fastest) into an image of imageWidth x imageHeight
// packed rows. Reports and returns false, changing nothing, for a compressed format, a size below
// 1, too few colours, a rectangle outside the image, or a format other than Alpha8, RGB24, RGBA32
// and ARGB32 (checked in that order).
bool SetImagePixelBlock(uint8_t* data, int imageWidth, int imageHeight, TextureFormat format, int x, int y,
                        int blockWidth, int blockHeight, int colourCount, const ColorRGBAf* colours);
// Writes one pixel; coordinates outside the image are clamped or repeated (WrapIndex). Formats
// other than those images carry are reported and not written.
void SetImagePixel(ImageReference& image, int x, int y, bool clamp, const ColorRGBAf& colour);

// The mathematical modulo (-1 on size 4 gives 3); 0 for a size below 1.
int RepeatIndex(int index, int size);
// Clamped (below 0 gives 0, at or past the size size - 1) or repeated; 0 for a size below 1.
int WrapIndex(int index, int size, bool clamp);

// A float channel as a byte: trunc(0.5 + clamp(c, 0, 1) * 255); NaN gives 0.
uint8_t FloatToByte(float value);

// The gamma curve: 0 for x <= 0, 12.92 x up to 0.0031308, 1.055 x^0.41666 - 0.055 up to 1,
// x^0.41666 above.
float LinearToGammaSpace(float x);
