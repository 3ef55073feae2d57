#pragma once
// Software decoding of PVRTC data (2 and 4 bits a pixel) into R, G, B, A bytes, used when the
// device cannot sample PVRTC and when pixels of a PVRTC texture are read back.
//
// The destination receives width * height pixels of 4 bytes, row after row, the first row of the
// data first. False, with nothing written, for formats other than 30-33, for sizes that are not
// powers of two and for sources shorter than CalculateImageSize (the decoder reads a grid of at
// least 2 x 2 blocks).
#include <cstddef>
#include <cstdint>
#include "Runtime/Graphics/TextureFormat.h"

bool DecompressPVRTC(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceSize, uint8_t* destination);

// The decoders DecompressPVRTC chooses from: pixel by pixel for 2 bpp data and for images smaller
// than 8 x 8, and for the rest square by square in vector lanes (SSE2, or compiled for AVX2 on
// processors that have it), giving the same bytes. Each can be run on its own, so that the lane
// decoders can be held against the pixel-by-pixel one; false, with nothing written, where the
// chosen one does not take the data or the processor lacks it.
enum PVRTCDecoder
{
    kPVRTCDecoderPixelByPixel,
    kPVRTCDecoderSse2Lanes,
    kPVRTCDecoderAvx2Lanes
};
bool DecompressPVRTCWith(PVRTCDecoder decoder, TextureFormat format, int width, int height, const uint8_t* source,
                         size_t sourceSize, uint8_t* destination);

// The entry the texture code calls: ignores the mip level and the padded sizes.
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, int mipLevel, const uint8_t* source,
                                   size_t sourceSize, int paddedWidth, int paddedHeight, uint8_t* destination);
