#pragma once
// Shared by the JPEG and PNG decoders and LoadImageIntoTexture; library types stay in the
// decoders' own files.
#include "Runtime/Graphics/ImageDecoding.h"


// Each decoder fills the texture (or, when compressing, a temporary RGBA32 buffer handed back
// through temporary, which the caller frees with FreeDecodeBuffer whether or not decoding
// succeeded). False when the bytes are not a decodable image of that kind.
bool DecodeJPEGIntoTexture(ImageDecodeTarget& texture, const uint8_t* data, size_t size, bool compress, uint8_t** temporary);
bool DecodePNGIntoTexture(ImageDecodeTarget& texture, const uint8_t* data, size_t size, bool compress, uint8_t** temporary);
void FreeDecodeBuffer(uint8_t*& buffer);

// Steps 4 and 5 of both decoders: re-initialises the texture when its size or format differ
// (keeping its mip setting, one image) and finds where decoded rows go. Rows of 4 (or, for an
// uncompressed RGB24 target, 3) bytes; row 0 is the bottom. False when the texture refuses the
// size, hands back a view that does not fit, or the temporary buffer cannot be had.
struct DecodeDestination
{
    uint8_t* pixels = nullptr;
    size_t rowBytes = 0;
};
bool PrepareDecodeDestination(ImageDecodeTarget& texture, int width, int height, TextureFormat format, bool compress,
                              uint8_t** temporary, DecodeDestination& destination);

// libpng's and libjpeg's messages go to the engine console.
void PrintImageLibraryMessage(const char* library, const char* kind, const char* message);
