// JPEG decoding through libjpeg. A library error leaves through the error manager's longjmp back
// into DecodeJPEG. The frames it jumps over are libjpeg's and the plain callbacks below, and
// DecodeJPEG itself holds only trivially destructible locals, so no destructor is skipped; the
// one scanline comes from the decompressor's own image pool, freed when it is destroyed.
//
// This libjpeg delivers each RGB pixel red first, so triples are copied as they come.
#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>
#include "Runtime/Graphics/ImageDecodingLocal.h"


namespace
{
struct JPEGErrorManager
{
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// The whole encoded buffer is offered at once; past its end the source keeps supplying an
// end-of-image marker, so a cut file decodes as far as its data goes.
struct JPEGMemorySource
{
    jpeg_source_mgr pub;
    JOCTET endOfImage[2];
};

// The most pixels one byte of a file can stand for. A scan codes every 8 x 8 block of its
// components with one bit or more (a Huffman code for the block's DC difference is at least one
// bit long), so a byte covers eight blocks of 64 pixels at best. Arithmetic-coded files, rare
// and able to do better on flat images, are held to the same bound.
constexpr uint64_t kMostPixelsPerByte = 8 * 64;

void OutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    PrintImageLibraryMessage("libjpeg", "message", text);
}

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<JPEGErrorManager*>(info->err)->jump, 1);
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info)
{
    JPEGMemorySource* source = reinterpret_cast<JPEGMemorySource*>(info->src);
    WARNMS(info, JWRN_JPEG_EOF);
    source->endOfImage[0] = 0xFF;
    source->endOfImage[1] = JPEG_EOI;
    source->pub.next_input_byte = source->endOfImage;
    source->pub.bytes_in_buffer = 2;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    while ((size_t)count > source->bytes_in_buffer)
    {
        count -= (long)source->bytes_in_buffer;
        FillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= (size_t)count;
}

void AttachMemorySource(j_decompress_ptr info, const uint8_t* data, size_t size)
{
    if (info->src == nullptr)
        info->src = static_cast<jpeg_source_mgr*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JPEGMemorySource)));
    jpeg_source_mgr* source = info->src;
    source->init_source = InitSource;
    source->fill_input_buffer = FillInputBuffer;
    source->skip_input_data = SkipInputData;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = TermSource;
    source->next_input_byte = data;
    source->bytes_in_buffer = size;
}

void CopyScanline(const JSAMPLE* samples, int width, int components, bool rgba, uint8_t* row)
{
    const int out = rgba ? 4 : 3;
    for (int x = 0; x < width; x++, row += out)
    {
        const JSAMPLE* s = samples + (size_t)x * components;
        row[0] = s[0];
        row[1] = components == 3 ? s[1] : s[0];
        row[2] = components == 3 ? s[2] : s[0];
        if (rgba)
            row[3] = 255;
    }
}

bool Fail(jpeg_decompress_struct& info)
{
    jpeg_destroy_decompress(&info);
    return false;
}

bool DecodeJPEG(jpeg_decompress_struct& info, JPEGErrorManager& errors, ImageDecodeTarget& texture, const uint8_t* data,
                size_t size, bool compress, uint8_t** temporary)
{
    if (setjmp(errors.jump))
        return Fail(info);
    jpeg_create_decompress(&info);
    AttachMemorySource(&info, data, size);
    jpeg_read_header(&info, TRUE);
    // Checked before decompression starts: a progressive file buffers the whole image.
    if (!CheckImageDimensions(info.image_width, info.image_height))
        return Fail(info);
    // A file too short to code the image its frame declares is refused before the texture is
    // sized for it. A cut file still loads as far as its data goes while it holds a byte for
    // every 512 pixels.
    if ((uint64_t)info.image_width * info.image_height > kMostPixelsPerByte * size)
    {
        PrintImageLibraryMessage("libjpeg", "error", "The file is too short for the image it declares");
        return Fail(info);
    }
    jpeg_start_decompress(&info);

    const uint64_t rowLength = (uint64_t)info.output_width * (uint64_t)info.output_components;
    if (rowLength == 0 || rowLength > 0x7FFFFFFFu)
        return Fail(info);
    JSAMPARRAY scanline = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, (JDIMENSION)rowLength, 1);
    const int components = info.output_components;
    if (components != 1 && components != 3)
        return Fail(info);

    const int width = (int)info.output_width;
    const int height = (int)info.output_height;
    DecodeDestination destination;
    if (!PrepareDecodeDestination(texture, width, height, kTexFormatRGB24, compress, temporary, destination))
        return Fail(info);
    while (info.output_scanline < info.output_height)
    {
        const int k = (int)info.output_scanline;
        if (jpeg_read_scanlines(&info, scanline, 1) != 1)
            return Fail(info);
        CopyScanline(scanline[0], width, components, compress, destination.pixels + (size_t)(height - 1 - k) * destination.rowBytes);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}
}

bool DecodeJPEGIntoTexture(ImageDecodeTarget& texture, const uint8_t* data, size_t size, bool compress, uint8_t** temporary)
{
    if (data == nullptr || size == 0)
        return false;
    jpeg_decompress_struct info;
    JPEGErrorManager errors;
    memset(&info, 0, sizeof(info));
    memset(&errors, 0, sizeof(errors));
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.output_message = OutputMessage;
    return DecodeJPEG(info, errors, texture, data, size, compress, temporary);
}
