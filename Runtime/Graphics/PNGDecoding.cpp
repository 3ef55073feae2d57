// PNG decoding through libpng into ARGB32 (A, R, G, B), the file's first row becoming the
// texture's last. A library error longjmps back into DecodePNG over libpng's frames and the plain
// callbacks below only; DecodePNG holds trivially destructible locals, and the one allocation of
// its own (the row pointers) sits in the state record so that the error path can free it.
// libpng's user limits refuse huge headers before anything is sized from them.
#include <png.h>
#include <cstring>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/ImageDecodingLocal.h"


namespace
{
constexpr size_t kSignatureBytes = 8;
// No texture is wider or taller; larger headers stop in libpng before they allocate.
constexpr png_uint_32 kMaxImageSide = 16384;

// Deflate's largest expansion: the bytes one compressed byte can give.
constexpr uint64_t kMostInflatedBytesPerByte = 1032;
struct MemoryReader
{
    const uint8_t* data;
    size_t size;
    size_t offset;
};

// Everything the error path needs, kept in memory the longjmp cannot lose.
struct PNGDecodeState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
};

// A request past the end is answered with what is left and zeros, never with stale memory;
// libpng then fails on the chunk it was reading.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    const size_t available = reader->size - reader->offset;
    const size_t count = length < available ? length : available;
    memcpy(out, reader->data + reader->offset, count);
    if (count < length)
        memset(out + count, 0, length - count);
    reader->offset += count;
}

[[noreturn]] void ReportError(png_structp png, png_const_charp message)
{
    PrintImageLibraryMessage("libpng", "error", message);
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

void Destroy(PNGDecodeState& state)
{
    if (state.rows != nullptr)
        FreeWithLabel(state.rows, kMemImage);
    state.rows = nullptr;
    png_destroy_read_struct(&state.png, state.info != nullptr ? &state.info : nullptr, nullptr);
}

void RequestTransformations(PNGDecodeState& s, int bitDepth, int colourType, bool compress)
{
    const bool transparency = png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0;
    if (bitDepth == 16)
        png_set_strip_16(s.png);
    if (bitDepth < 8)
        png_set_packing(s.png);
    if (colourType == PNG_COLOR_TYPE_PALETTE || (!(colourType & PNG_COLOR_MASK_COLOR) && bitDepth < 8) || transparency)
        png_set_expand(s.png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(s.png);
    if (!compress)
        png_set_swap_alpha(s.png);
    if (!(colourType & PNG_COLOR_MASK_ALPHA) && !transparency)
        png_set_filler(s.png, 0xFF, compress ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
    double gamma = 0.0;
    if (png_get_gAMA(s.png, s.info, &gamma))
        png_set_gamma(s.png, 2.0, gamma);
}

bool DecodePNG(PNGDecodeState& s, MemoryReader& reader, ImageDecodeTarget& texture, bool compress, uint8_t** temporary)
{
    if (setjmp(png_jmpbuf(s.png)))
    {
        Destroy(s);
        return false;
    }
    png_set_user_limits(s.png, kMaxImageSide, kMaxImageSide);
    png_set_read_fn(s.png, &reader, ReadFromMemory);
    png_read_info(s.png, s.info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(s.png, s.info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    if (!CheckImageDimensions(width, height))
        png_error(s.png, "Image dimensions are out of range");
    // The rows (each a filter byte and its packed pixels) are deflated, and deflate gives at most
    // 1032 bytes for one (a longest match, 258 bytes, costs two bits or more): a file too short
    // to hold the rows its header declares is refused before the texture is sized for them.
    const uint64_t rowBytes = ((uint64_t)width * png_get_channels(s.png, s.info) * (uint64_t)bitDepth + 7) / 8;
    if ((uint64_t)height * (1 + rowBytes) > kMostInflatedBytesPerByte * reader.size)
        png_error(s.png, "The file is too short for the image it declares");
    RequestTransformations(s, bitDepth, colourType, compress);
    const int passes = png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    if (png_get_rowbytes(s.png, s.info) != (size_t)width * 4)
        png_error(s.png, "Unexpected row size after transformations");

    DecodeDestination destination;
    if (!PrepareDecodeDestination(texture, (int)width, (int)height, kTexFormatARGB32, compress, temporary, destination))
        png_error(s.png, "The texture cannot take the image");
    s.rows = static_cast<png_bytep*>(VELTA_MALLOC_NULL(kMemImage, (size_t)height * sizeof(png_bytep)));
    if (s.rows == nullptr)
        png_error(s.png, "Out of memory for row pointers");
    for (png_uint_32 i = 0; i < height; i++)
        s.rows[i] = destination.pixels + (size_t)(height - 1 - i) * destination.rowBytes;
    for (int pass = 0; pass < passes; pass++)
        for (png_uint_32 i = 0; i < height; i++)
            png_read_row(s.png, s.rows[i], nullptr);
    png_read_end(s.png, s.info);
    Destroy(s);
    return true;
}
}

bool DecodePNGIntoTexture(ImageDecodeTarget& texture, const uint8_t* data, size_t size, bool compress, uint8_t** temporary)
{
    if (data == nullptr || size < kSignatureBytes || png_sig_cmp(data, 0, kSignatureBytes) != 0)
        return false;
    PNGDecodeState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ReportError, IgnoreWarning);
    if (state.png == nullptr)
        return false;
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr)
    {
        Destroy(state);
        return false;
    }
    MemoryReader reader{data, size, 0};
    return DecodePNG(state, reader, texture, compress, temporary);
}
