// PVRTC image data (2 and 4 bits a pixel, with or without alpha) as a texture's software upload
// and its pixel read-back hand it to the decoder: a PVRTC texture's stored image is any bytes of
// the right size. The first byte picks the format (30-33), the next two the width and height as
// powers of two (1 to 1024); the rest is the image, the decoder told its true size. Every decoder
// the processor has must give the pixel-by-pixel decoder's bytes, and a source too short for the
// size is refused with nothing written (the destination is then a block of 4 bytes).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "Runtime/Graphics/PVRTCDecompressor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const TextureFormat format = (TextureFormat)(30 + data[0] % 4);
    const int width = 1 << (data[1] % 11);
    const int height = 1 << (data[2] % 11);
    const uint8_t* image = data + 3;
    const size_t imageSize = size - 3;
    const bool whole = imageSize >= (size_t)CalculateImageSize(width, height, format);
    const size_t pixelBytes = whole ? (size_t)width * (size_t)height * 4 : 4;
    std::vector<uint8_t> expected(pixelBytes, 0xCD);
    const bool decoded = DecompressNativeTextureFormat(format, width, height, 0, image, imageSize, width, height, expected.data());
    std::vector<uint8_t> reference(pixelBytes, 0xCD);
    if (DecompressPVRTCWith(kPVRTCDecoderPixelByPixel, format, width, height, image, imageSize, reference.data()) != decoded)
        std::abort();
    if ((decoded && reference != expected) || (decoded && !whole))
        std::abort();
    for (PVRTCDecoder lanes : {kPVRTCDecoderSse2Lanes, kPVRTCDecoderAvx2Lanes})
    {
        std::vector<uint8_t> other(pixelBytes, 0xCD);
        if (DecompressPVRTCWith(lanes, format, width, height, image, imageSize, other.data()) && other != reference)
            std::abort();
    }
    return 0;
}
