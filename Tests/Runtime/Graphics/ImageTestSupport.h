/*
 * Gives image tests an in-memory texture, PNG and JPEG bytes encoded on the spot, and helpers that
 * overwrite the size stored in such bytes. MakePNG and MakeJPEG take packed rows, top row first,
 * while the error image is listed from the bottom row up. On ImageBackedTexture a successful
 * InitTexture has to come first, because it creates the storage that GetWriteImageReference points
 * into and from which UpdateImageData builds the smaller levels. The patch helpers change bytes in
 * place at offsets fixed by the file formats, so they need a complete file from the matching
 * maker.
 */
#pragma once
// A texture stand-in for the decoders: pixel storage of one image with an optional mip chain,
// refusing what Texture2D refuses (sizes above 10000 or below 0, invalid formats), and recording
// the calls decoding makes of it.
#include <gtest/gtest.h>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <jpeglib.h>
#include <png.h>
#include "Runtime/Graphics/ImageDecoding.h"

class ImageBackedTexture : public ImageDecodeTarget
{
public:
    int width = 0;
    int height = 0;
    TextureFormat format = kTexFormatARGB32;
    bool mipMap = false;
    std::vector<uint8_t> pixels;
    int initCalls = 0;
    // Stays -1 until an InitTexture is accepted; a refused one leaves it alone.
    int lastInitFlags = -1;
    int nonReadableCalls = 0;
    int updateCalls = 0;
    // Call names in order. Refused InitTexture calls are listed here too, while initCalls counts
    // only accepted ones.
    std::vector<std::string> calls;

    int GetDataWidth() const override { return width; }
    int GetDataHeight() const override { return height; }
    TextureFormat GetTextureFormat() const override { return format; }
    bool HasMipMap() const override { return mipMap; }
    bool InitTexture(int w, int h, TextureFormat f, int flags, int imageCount) override
    {
        calls.push_back("InitTexture");
        // The cast turns a negative width into a huge unsigned value (-1 becomes 4294967295), so
        // one comparison refuses both ends. Zero passes for either dimension.
        if ((unsigned)w > 10000 || h < 0 || h > 10000 || !IsValidTextureFormat(f) || imageCount != 1)
            return false;
        initCalls++;
        lastInitFlags = flags;
        width = w;
        height = h;
        format = f;
        mipMap = (flags & kMipMapFlag) != 0;
        const int levels = mipMap ? CalculateMipMapCount(w, h) : 1;
        // Old contents are wiped on each accepted call, and pixels that decoding leaves unwritten
        // show up as 0xCD instead of a believable zero.
        pixels.assign((size_t)CalculateMipLevelsSize(w, h, f, levels), 0xCD);
        return true;
    }
    bool GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel) override
    {
        calls.push_back("GetWriteImageReference");
        if (pixels.empty() || IsAnyCompressedTextureFormat(format) || imageIndex != 0)
            return false;
        // The levels before mipLevel are packed in front of it, so their total size is its offset:
        // in a 4 x 2 Alpha8 chain level 1 starts at byte 8.
        const int offset = CalculateMipLevelsSize(width, height, format, mipLevel);
        // Narrow images shift down to 0 before the chain ends (4 >> 3 is 0), yet a level is at
        // least one pixel wide and high.
        const int w = std::max(width >> mipLevel, 1);
        const int h = std::max(height >> mipLevel, 1);
        *image = ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, format), format, pixels.data() + offset);
        return true;
    }
    void MarkNonReadable() override { calls.push_back("MarkNonReadable"); nonReadableCalls++; }
    void UpdateImageData() override
    {
        calls.push_back("UpdateImageData");
        updateCalls++;
        if (mipMap && !IsAnyCompressedTextureFormat(format))
            CreateMipMapChain(pixels.data(), width, height, 1, GetBytesFromTextureFormat(format), format);
    }

    // Level 0's bytes, row 0 first.
    std::vector<uint8_t> Level0() const
    {
        const size_t size = (size_t)CalculateImageSize(width, height, format);
        // The minimum keeps the range inside the storage, so a texture that was never initialised
        // yields an empty vector.
        return std::vector<uint8_t>(pixels.begin(), pixels.begin() + std::min(size, pixels.size()));
    }
};

// The error image by its rows (row 0, the bottom, first), as RGB24 bytes.
inline std::vector<uint8_t> ExpectedErrorImage()
{
    // Since the bottom row comes first, the question mark reads upside down here: the first two
    // strings are its dot.
    const char* rows[8] = {"WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW", "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW"};
    std::vector<uint8_t> bytes;
    for (const char* row : rows)
        for (int i = 0; i < 8; i++)
        {
            const bool red = row[i] == 'R';
            bytes.push_back(255);
            bytes.push_back(red ? 0 : 255);
            bytes.push_back(red ? 0 : 255);
        }
    return bytes;
}

// A texture with a mip chain does not count, even when its level 0 matches.
inline bool HoldsErrorImage(const ImageBackedTexture& texture)
{
    return texture.width == 8 && texture.height == 8 && texture.format == kTexFormatRGB24 && !texture.mipMap &&
           texture.Level0() == ExpectedErrorImage();
}

// PNG files made with libpng. Rows are given top first, in the colour type's own layout.
struct PNGFixture
{
    int width = 1;
    int height = 1;
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_RGB;
    int interlace = PNG_INTERLACE_NONE;
    std::vector<uint8_t> rows = {1, 2, 3};  // packed rows, top first
    std::vector<png_color> palette;
    std::vector<png_byte> transparency;     // palette alphas
    double gamma = 0.0;                     // written as a gAMA chunk when not 0
};

// libpng hands over the file in pieces; each is appended to the vector that png_set_write_fn
// registered as the io pointer.
inline void AppendPNGBytes(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Passed because a null flush function would make libpng fall back to its stdio flush, which
// treats the io pointer as a FILE.
inline void NoFlush(png_structp) {}

inline std::vector<uint8_t> MakePNG(const PNGFixture& f)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng's errors jump back here, for example for a bit depth that the colour type does not
    // allow. The test is then marked as failed and the caller gets an empty vector.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the fixture";
        return {};
    }
    png_set_write_fn(png, &out, AppendPNGBytes, NoFlush);
    png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colourType, f.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!f.palette.empty())
        png_set_PLTE(png, info, f.palette.data(), (int)f.palette.size());
    if (!f.transparency.empty())
        png_set_tRNS(png, info, f.transparency.data(), (int)f.transparency.size(), nullptr);
    if (f.gamma != 0.0)
        png_set_gAMA(png, info, f.gamma);
    // Writes the header chunks, so palette, transparency and gamma must be set before this.
    png_write_info(png, info);
    // Derived from the data rather than from width and bit depth, so rows with several pixels per
    // byte need no special case; f.rows must hold f.height equal rows.
    const size_t rowBytes = f.rows.size() / f.height;
    // Gives 1 without interlacing and 7 for Adam7. Every pass is fed all the rows again, and
    // libpng picks the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; pass++)
        for (int y = 0; y < f.height; y++)
            png_write_row(png, f.rows.data() + y * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// JPEG files made with libjpeg: rows top first, 1 or 3 components (or 4 for CMYK).
inline std::vector<uint8_t> MakeJPEG(int width, int height, int components, const std::vector<uint8_t>& rows, int quality = 100,
                                     bool progressive = false)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // Must be in place before jpeg_create_compress, which can already report errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // Reads in_color_space, so that is set first; quality and progression follow because the
    // defaults would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; y++)
    {
        JSAMPROW row = const_cast<JSAMPROW>(rows.data() + (size_t)y * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size are final only once jpeg_finish_compress has flushed the output.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocated this with malloc, and destroying the compressor does not release it.
    free(buffer);
    return out;
}

inline std::vector<uint8_t> FlatPixels(int width, int height, std::vector<uint8_t> pixel)
{
    std::vector<uint8_t> rows;
    for (int i = 0; i < width * height; i++)
        rows.insert(rows.end(), pixel.begin(), pixel.end());
    return rows;
}

// CRC-32 of PNG chunks (type and data), to keep patched headers valid.
inline uint32_t PNGChunkCRC(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; i++)
    {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void PutBigEndian(uint8_t* p, uint32_t value)
{
    p[0] = (uint8_t)(value >> 24);
    p[1] = (uint8_t)(value >> 16);
    p[2] = (uint8_t)(value >> 8);
    p[3] = (uint8_t)value;
}

// Rewrites the size in a PNG's IHDR (the chunk right after the signature) and its CRC.
inline void PatchPNGSize(std::vector<uint8_t>& png, uint32_t width, uint32_t height)
{
    // The signature takes 8 bytes, the chunk length 4 and the type 4, which puts the width at 16
    // and the height at 20.
    PutBigEndian(&png[16], width);
    PutBigEndian(&png[20], height);
    // Comes after both writes because the CRC covers them: 17 bytes are the 4 of the type plus the
    // 13 of IHDR data, and the CRC follows at 12 + 17 = 29.
    PutBigEndian(&png[29], PNGChunkCRC(&png[12], 17));
}

// Offset of a JPEG's first frame header (SOF0 or SOF2) marker, or 0.
inline size_t FindJPEGFrameHeader(const std::vector<uint8_t>& jpeg)
{
    // Starts behind the two-byte start marker, so 0 is free to mean "not found". The upper bound
    // leaves room for the size bytes up to offset 8 that PatchJPEGSize writes.
    for (size_t i = 2; i + 9 < jpeg.size(); i++)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2))
            return i;
    return 0;
}

// Rewrites the size in a JPEG's frame header (height, then width, 16 bits each).
inline void PatchJPEGSize(std::vector<uint8_t>& jpeg, uint16_t width, uint16_t height)
{
    const size_t at = FindJPEGFrameHeader(jpeg);
    // Returns from this function when no header was found, before the start of the file could be
    // overwritten.
    ASSERT_NE(at, 0u);
    // The marker (2 bytes), segment length (2) and sample precision (1) come before the height.
    jpeg[at + 5] = (uint8_t)(height >> 8);
    jpeg[at + 6] = (uint8_t)height;
    jpeg[at + 7] = (uint8_t)(width >> 8);
    jpeg[at + 8] = (uint8_t)width;
}
