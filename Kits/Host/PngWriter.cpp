// The PNG writer over libpng: rows encoded into a file beside the final name, then renamed.
#include "Kits/Host/PngWriter.h"
#include <png.h>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace HostKit
{
namespace
{
struct PngErrorState
{
    char message[256];
};

void OnPngError(png_structp png, png_const_charp message)
{
    PngErrorState* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    snprintf(state->message, sizeof(state->message), "%s", message ? message : "unknown libpng error");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The libpng part lives alone so that nothing with a destructor crosses its longjmp.
bool EncodeRows(FILE* file, uint32_t width, uint32_t height, const uint8_t* rgba, size_t rowBytes, PngErrorState& state)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
    if (png == nullptr)
    {
        snprintf(state.message, sizeof(state.message), "cannot create the PNG writer");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        snprintf(state.message, sizeof(state.message), "cannot create the PNG header");
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A captured run writes every frame it presents: the fastest compression keeps that from
    // costing many times the frame itself (the pictures stay lossless, only larger).
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(y) * rowBytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}

bool WritePNG(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgba, size_t rowBytes, std::string* error)
{
    // PNG limits each side to 2^31 - 1; libpng's own default limit is 1,000,000.
    if (width == 0 || height == 0 || width > 1000000 || height > 1000000 || rgba == nullptr ||
        rowBytes < static_cast<size_t>(width) * 4)
    {
        if (error)
            *error = "invalid image for " + path;
        return false;
    }
    const std::string temporary = path + ".part";
    FILE* file = fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        if (error)
            *error = "cannot open " + temporary + ": " + strerror(errno);
        return false;
    }
    PngErrorState state;
    state.message[0] = '\0';
    const bool encoded = EncodeRows(file, width, height, rgba, rowBytes, state);
    const bool closed = fclose(file) == 0;
    if (!encoded || !closed)
    {
        remove(temporary.c_str());
        if (error)
            *error = "cannot write " + path + ": " + (encoded ? strerror(errno) : state.message);
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0)
    {
        const int code = errno;
        remove(temporary.c_str());
        if (error)
            *error = "cannot rename " + temporary + ": " + strerror(code);
        return false;
    }
    return true;
}
}
