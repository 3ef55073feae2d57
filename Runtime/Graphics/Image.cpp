// Views never own memory and never check more than the validity rule: the code that made the
// view vouches for row bytes and buffer size. Every format conversion goes through the blitter
// kit with the layout descriptions below; a view outside the validity rule has no data and so
// never reaches the kit.
#include "Runtime/Graphics/Image.h"
#include <algorithm>
#include <climits>
#include <cstring>
#include "Kits/Blitter/Blitter.h"
#include "Runtime/Allocator/MemoryManager.h"


namespace
{
// Each integer format is given as bits per pixel and the red, green, blue and alpha masks of the
// pixel read as a little-endian word. RGBA32 has red in the lowest byte and ARGB32 has alpha
// there, which is the byte order StorePixel writes. A format added to IsValidImage needs a case
// here too, or its views reach the blitter with a default format.
Blitter::PixelFormat BlitterFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return Blitter::IntegerFormat(8, 0, 0, 0, 0xFF);
    case kTexFormatARGB4444: return Blitter::IntegerFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
    case kTexFormatRGB24:
    case kTexFormatRGB24Alias: return Blitter::IntegerFormat(24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    case kTexFormatRGBA32: return Blitter::IntegerFormat(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    case kTexFormatARGB32: return Blitter::IntegerFormat(32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF);
    case kTexFormatARGBFloat: return Blitter::FloatFormat();
    case kTexFormatRGB565: return Blitter::IntegerFormat(16, 0xF800, 0x07E0, 0x001F, 0);
    case kTexFormatBGRA32: return Blitter::IntegerFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    default: return Blitter::PixelFormat();
    }
}

// The view's own row bytes are passed on, so a clipped view, whose rows lie further apart than its
// width, blits correctly.
Blitter::Surface Surface(const ImageReference& image)
{
    Blitter::Surface surface;
    surface.format = BlitterFormat(image.GetFormat());
    surface.width = image.GetWidth();
    surface.height = image.GetHeight();
    surface.rowBytes = image.GetRowBytes();
    surface.pixels = image.GetImageData();
    return surface;
}

// Row bytes and buffer size of an owned image; false when they do not fit.
bool ImageBufferSize(int width, int height, TextureFormat format, int& rowBytes, size_t& bytes)
{
    // The product is taken in 64 bits so that an oversized row is noticed before narrowing:
    // 600,000,000 RGBA32 pixels need 2,400,000,000 bytes, more than an int holds, so the row bytes
    // become 0 and the result is false.
    const int64_t row = (int64_t)width * GetBytesFromTextureFormat(format);
    // Written on failure as well, because callers store the row bytes whatever the result.
    rowBytes = row > INT_MAX || row < 0 ? 0 : (int)row;
    if (!ImageReference::IsValidImage(width, height, format) || row > INT_MAX)
        return false;
    bytes = (size_t)row * (size_t)height + (size_t)GetTextureDataPadding();
    return true;
}

// Running out of memory gives null here, which callers treat as an image without data.
uint8_t* AllocateImageBuffer(size_t bytes)
{
    return static_cast<uint8_t*>(AllocateWithLabel(bytes, 16, kMemImage, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}

// Rounds up, so a partly filled block counts as a whole one: 5 pixels in blocks of 4 take 2
// blocks.
int BlocksAlong(int pixels, int block)
{
    return pixels <= 0 ? 0 : (pixels + block - 1) / block;
}
}

ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* image)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    // Only the pointer is dropped for an invalid view; the size and format stay as passed, so
    // callers must test the data pointer and not the size.
    m_Image = IsValidImage(width, height, format) ? static_cast<uint8_t*>(image) : nullptr;
}

bool ImageReference::IsValidImage(int width, int height, TextureFormat format)
{
    if (width <= 0 || height <= 0)
        return false;
    // The range test relies on the enum values from Alpha8 to RGB24Alias being contiguous.
    return (format >= kTexFormatAlpha8 && format <= kTexFormatRGB24Alias) || format == kTexFormatBGRA32;
}

bool ImageReference::NeedsReformat(int width, int height, TextureFormat format) const
{
    return width != m_Width || height != m_Height || format != m_Format;
}

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (m_Image == nullptr)
        return ImageReference(0, 0, m_RowBytes, m_Format, nullptr);
    // 64-bit arithmetic keeps cx + width and cy + height from overflowing for huge rectangles. On
    // a view 8 wide, x 6 with width 4 gives 8 - 6 = 2 columns; an x at or past the right edge
    // gives 0.
    const int64_t cx = std::clamp<int64_t>(x, 0, m_Width);
    const int64_t cy = std::clamp<int64_t>(y, 0, m_Height);
    const int64_t w = std::max<int64_t>(std::min<int64_t>(cx + width, m_Width) - cx, 0);
    const int64_t h = std::max<int64_t>(std::min<int64_t>(cy + height, m_Height) - cy, 0);
    // The row bytes stay those of the parent, so stepping a row in the clipped view skips the
    // pixels outside the rectangle. For an empty result the pointer may lie past the pixels, but
    // the constructor then drops it.
    uint8_t* data = m_Image + cx * GetBytesFromTextureFormat(m_Format) + cy * m_RowBytes;
    return ImageReference((int)w, (int)h, m_RowBytes, m_Format, data);
}

void ImageReference::BlitImage(const ImageReference& source, ImageBlitMode mode)
{
    if (m_Image == nullptr || source.m_Image == nullptr)
        return;
    if (mode == kImageBlitIgnoreScale)
        Blitter::Blit(Surface(source), Surface(*this));
    else
        Blitter::BlitScaled(Surface(source), Surface(*this), mode == kImageBlitPointScale ? Blitter::kNearest : Blitter::kBilinear);
}

void ImageReference::FlipImageY()
{
    if (m_Image == nullptr)
        return;
    // Only the pixel bytes are swapped, not the full row bytes, so flipping a clipped view leaves
    // its neighbours in the parent image alone.
    const size_t bytes = (size_t)m_Width * GetBytesFromTextureFormat(m_Format);
    // The two indexes meet in the middle: with 5 rows, 0 swaps with 4, 1 with 3, and row 2 stays.
    for (int top = 0, bottom = m_Height - 1; top < bottom; top++, bottom--)
        std::swap_ranges(GetRowPtr(top), GetRowPtr(top) + bytes, GetRowPtr(bottom));
}

Image::Image(int width, int height, TextureFormat format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    size_t bytes = 0;
    // On failure m_Image keeps the null from the base class, and the destructor has nothing to
    // free.
    if (ImageBufferSize(width, height, format, m_RowBytes, bytes))
        m_Image = AllocateImageBuffer(bytes);
}

Image::~Image()
{
    if (m_Image != nullptr)
        FreeWithLabel(m_Image, kMemImage);
}

void Image::ReformatImage(int width, int height, TextureFormat format, ImageBlitMode mode)
{
    if (!NeedsReformat(width, height, format))
        return;
    int rowBytes = 0;
    size_t bytes = 0;
    uint8_t* buffer = nullptr;
    if (ImageBufferSize(width, height, format, rowBytes, bytes))
        buffer = AllocateImageBuffer(bytes);
    // With a null buffer this view holds no data and the blit below does nothing.
    ImageReference fresh(width, height, rowBytes, format, buffer);
    fresh.BlitImage(*this, mode);
    // The old buffer is the source of the blit, so it may be freed only after it. It is freed even
    // when no new buffer could be had: the image then takes the new size and format without data,
    // and the old pixels are gone.
    if (m_Image != nullptr)
        FreeWithLabel(m_Image, kMemImage);
    m_Image = buffer;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = rowBytes;
}

// The buffer at data must already have room for the whole chain, as nothing here checks its size.
// A format outside the validity rule makes both views empty, so the lower levels stay unwritten.
void CreateMipMapChain(uint8_t* data, int width, int height, int depth, int bytesPerPixel, TextureFormat format)
{
    const int levels = CalculateMipMapCount(width, height, depth);
    uint8_t* level = data;
    // Each pass writes the level after the current one, hence one pass fewer than there are
    // levels.
    for (int i = 0; i + 1 < levels; i++)
    {
        // A side that reaches 1 stays there while the other goes on halving: 8 x 2 is followed by
        // 4 x 1, 2 x 1 and 1 x 1.
        const int nextWidth = std::max(width / 2, 1);
        const int nextHeight = std::max(height / 2, 1);
        // Levels are packed without gaps. For 8 x 8 at 4 bytes and depth 1, level 1 starts at byte
        // 256 and level 2 at 256 + 64 = 320.
        uint8_t* next = level + (size_t)bytesPerPixel * (size_t)width * (size_t)height * (size_t)depth;
        ImageReference source(width, height, bytesPerPixel * width, format, level);
        ImageReference destination(nextWidth, nextHeight, bytesPerPixel * nextWidth, format, next);
        destination.BlitImage(source, kImageBlitBilinearScale);
        level = next;
        width = nextWidth;
        height = nextHeight;
    }
}

void PadImageBorder(ImageReference& image, int usedWidth, int usedHeight)
{
    uint8_t* data = image.GetImageData();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (data == nullptr || usedWidth <= 0 || usedHeight <= 0)
        return;
    // Clamping keeps the edge pixel and last content row inside the image when the caller's
    // content size exceeds it.
    usedWidth = std::min(usedWidth, width);
    usedHeight = std::min(usedHeight, height);
    const size_t bpp = (size_t)GetBytesFromTextureFormat(image.GetFormat());
    for (int row = 0; row < usedHeight; row++)
    {
        uint8_t* pixels = image.GetRowPtr(row);
        // With 5 used columns of 8, column 4 is the edge and is copied into columns 5 to 7.
        const uint8_t* edge = pixels + (size_t)(usedWidth - 1) * bpp;
        for (int column = usedWidth; column < width; column++)
            memcpy(pixels + (size_t)column * bpp, edge, bpp);
    }
    // The last content row is already padded, so the rows above copy it whole.
    const uint8_t* lastRow = image.GetRowPtr(usedHeight - 1);
    for (int row = usedHeight; row < height; row++)
        memcpy(image.GetRowPtr(row), lastRow, (size_t)width * bpp);
}

void CopyPaddedCompressedImage(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight, bool clear)
{
    // The default is 4 x 4 pixels in 16 bytes. The formats tested below use 8 bytes per block, and
    // tiled ones use 32 bytes with a tile size that depends on the format.
    int blockWidth = 4;
    int blockHeight = 4;
    size_t blockBytes = 16;
    if (format >= kTexFormatTiledFirst && format <= kTexFormatTiledLast)
    {
        GetTiledFormatTileSize(format, blockWidth, blockHeight);
        blockBytes = 32;
    }
    else if (format == kTexFormatDXT1 || format == kTexFormatETC_RGB4 || format == kTexFormatATC_RGB4)
        blockBytes = 8;
    if (source == nullptr || destination == nullptr)
        return;
    const int destinationRowBlocks = BlocksAlong(destinationWidth, blockWidth);
    const int destinationRows = BlocksAlong(destinationHeight, blockHeight);
    const int sourceRowBlocks = std::min(BlocksAlong(sourceWidth, blockWidth), destinationRowBlocks);
    const int sourceRows = std::min(BlocksAlong(sourceHeight, blockHeight), destinationRows);
    // The source advances by its full row of blocks even when fewer are copied, so a source wider
    // than the destination still lines up on each row.
    const size_t sourceRowBytes = (size_t)BlocksAlong(sourceWidth, blockWidth) * blockBytes;
    const size_t copyBytes = (size_t)sourceRowBlocks * blockBytes;
    const size_t destinationRowBytes = (size_t)destinationRowBlocks * blockBytes;
    // A 10 x 10 DXT1 image going into 16 x 16 has 3 x 3 blocks. Each of the 3 rows copies 24 bytes
    // into a 32-byte row and clears the last 8; the fourth row is zeroed after the loop.
    for (int row = 0; row < sourceRows; row++)
    {
        uint8_t* target = destination + (size_t)row * destinationRowBytes;
        memcpy(target, source + (size_t)row * sourceRowBytes, copyBytes);
        if (clear)
            memset(target + copyBytes, 0, destinationRowBytes - copyBytes);
    }
    if (clear && destinationRows > sourceRows)
        memset(destination + (size_t)sourceRows * destinationRowBytes, 0, (size_t)(destinationRows - sourceRows) * destinationRowBytes);
}
