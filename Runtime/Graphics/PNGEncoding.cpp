// PNG encoding: the image is first converted into a temporary RGB24 or RGBA32 image, then libpng
// writes it, last row first (row 0 is the bottom of the picture). The temporary lives in
// EncodePNGImage; the libpng calls, which may longjmp on error, run in WritePNG, whose frame holds
// nothing with a destructor.
#include <png.h>
#include "Runtime/Graphics/ImageDecodingLocal.h"


namespace
{
constexpr size_t kReservedBytes = 4096;
constexpr int kCompressionLevel = 1;

void AppendToArray(png_structp png, png_bytep data, png_size_t length)
{
    dynamic_array<uint8_t>* out = static_cast<dynamic_array<uint8_t>*>(png_get_io_ptr(png));
    const size_t before = out->size();
    out->insert(out->end(), data, data + length);
    if (out->size() != before + length)
        png_error(png, "Out of memory for the encoded image");
}

void Flush(png_structp) {}

[[noreturn]] void ReportError(png_structp png, png_const_charp message)
{
    PrintImageLibraryMessage("libpng", "error", message);
    png_longjmp(png, 1);
}

void ReportWarning(png_structp, png_const_charp message)
{
    PrintImageLibraryMessage("libpng", "warning", message);
}

struct PNGWriteState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
};

bool WritePNG(PNGWriteState& s, const ImageReference& image, int colourType, dynamic_array<uint8_t>& out)
{
    if (setjmp(png_jmpbuf(s.png)))
    {
        png_destroy_write_struct(&s.png, &s.info);
        return false;
    }
    out.reserve(kReservedBytes);
    png_set_write_fn(s.png, &out, AppendToArray, Flush);
    png_set_compression_level(s.png, kCompressionLevel);
    png_set_IHDR(s.png, s.info, (png_uint_32)image.GetWidth(), (png_uint_32)image.GetHeight(), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s.png, s.info);
    for (int row = image.GetHeight() - 1; row >= 0; row--)
        png_write_row(s.png, image.GetRowPtr(row));
    png_write_end(s.png, s.info);
    png_destroy_write_struct(&s.png, &s.info);
    return !out.empty();
}
}

bool EncodePNGImage(const ImageReference& image, dynamic_array<uint8_t>& out)
{
    out.clear();
    if (image.GetImageData() == nullptr)
        return false;
    const bool rgb = image.GetFormat() == kTexFormatRGB24 || image.GetFormat() == kTexFormatRGB565;
    Image converted(image.GetWidth(), image.GetHeight(), rgb ? kTexFormatRGB24 : kTexFormatRGBA32);
    if (converted.GetImageData() == nullptr)
        return false;
    converted.BlitImage(image, kImageBlitIgnoreScale);
    // The blitter refuses float pixels (and reports it): the temporary would be left unwritten.
    if (image.GetFormat() == kTexFormatARGBFloat)
        return false;

    PNGWriteState state;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ReportError, ReportWarning);
    if (state.png == nullptr)
        return false;
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr)
    {
        png_destroy_write_struct(&state.png, nullptr);
        return false;
    }
    return WritePNG(state, converted, rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, out);
}
