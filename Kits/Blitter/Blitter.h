#pragma once
// The pixel blitter kit: pixel layouts, surfaces and the blit and scaled-blit calls.
#include <cstdint>

// The pixel blitter kit: converts and rescales rectangles of pixels between layouts described by
// channel bit masks over a little-endian pixel word of 8, 16, 24 or 32 bits. Float layouts (four
// 32-bit channels) are described too, but only ever copied unchanged.
//
// Conversion goes through 8 bits a channel: a narrower source channel is widened by rounding
// v * 255 / max, a destination channel is narrowed by rounding; a channel the source lacks reads
// as 255 (so alpha-only pixels become white, colour-only pixels opaque). Rescaling samples in
// 16.16 fixed point per axis:
//   nearest: step = src * 65536 / dst, first sample at step / 2;
//   bilinear, shrinking (dst < src): the same step, first sample at step / 2 - 0.5 pixel;
//   bilinear, otherwise: step = (src - 1) * 65536 / (dst - 1) (divisor 1 when dst is 1), first
//   sample at 0.
// The kit allocates one row buffer per call and reports only the float refusal.
namespace Blitter
{
struct PixelFormat
{
    int bitsPerPixel = 0; // 0: an empty description, which is never blitted
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    bool isFloat = false; // four 32-bit float channels, 128 bits

    bool operator==(const PixelFormat& o) const
    {
        return bitsPerPixel == o.bitsPerPixel && redMask == o.redMask && greenMask == o.greenMask &&
               blueMask == o.blueMask && alphaMask == o.alphaMask && isFloat == o.isFloat;
    }
};

PixelFormat IntegerFormat(int bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);
PixelFormat FloatFormat();

// A rectangle of pixels; rows are rowBytes apart, row 0 first.
struct Surface
{
    PixelFormat format;
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    void* pixels = nullptr;
};

enum ScaleFilter
{
    kNearest,
    kBilinear
};

// Copies the region both surfaces cover (the smaller width by the smaller height, row 0 onto
// row 0), converting the layout. False when nothing was written (an empty surface or
// description, or a float conversion).
bool Blit(const Surface& source, const Surface& destination);
// Resamples the whole source onto the whole destination; equal sizes are only converted.
bool BlitScaled(const Surface& source, const Surface& destination, ScaleFilter filter);
}
