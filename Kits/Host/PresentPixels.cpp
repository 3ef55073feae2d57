// The window backend's last step of a present, kept apart so that it can be measured and tested
// without a display. A 5-6-5 picture goes through two small tables (one entry per byte of the
// value), and in the usual X layout (red in bits 16-23, blue in 0-7) through SSE2 lanes, eight
// pixels at a time; the widening is the same bit repetition either way. RGBA bytes in the usual
// layout are reordered in SSE2 lanes too.
#include "Kits/Host/PresentPixels.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace HostKit
{
namespace
{
uint32_t Widen565(uint32_t p, const WindowPixelLayout& l)
{
    const uint32_t r = ((p >> 8) & 0xF8u) | (p >> 13);
    const uint32_t g = ((p >> 3) & 0xFCu) | ((p >> 9) & 0x03u);
    const uint32_t b = ((p << 3) & 0xF8u) | ((p >> 2) & 0x07u);
    return (r << l.redShift) | (g << l.greenShift) | (b << l.blueShift) | l.setBits;
}

// Each widened channel is an OR of bits from one byte of the 5-6-5 value (green's top three
// bits and its repeated top bits from the high byte, its low three from the low byte), so a
// window pixel is the OR of one entry per byte.
struct Tables565
{
    uint32_t high[256];
    uint32_t low[256];
};

void Fill(Tables565& t, const WindowPixelLayout& l)
{
    const WindowPixelLayout bare = {l.redShift, l.greenShift, l.blueShift, 0u};
    for (uint32_t i = 0; i < 256; ++i)
    {
        t.high[i] = Widen565(i << 8, bare) | l.setBits;
        t.low[i] = Widen565(i, bare);
    }
}

void Row565(const uint8_t* in, uint32_t* __restrict out, int32_t count, const Tables565& t)
{
    for (int32_t i = 0; i < count; ++i)
    {
        uint16_t p;
        std::memcpy(&p, in + 2 * i, 2);
        out[i] = t.high[p >> 8] | t.low[p & 0xFFu];
    }
}

#if defined(__SSE2__)
// The usual layout, eight pixels at a time: the widened channels as 16-bit lanes, then blue and
// green, red and the set byte interleaved into the window's byte order.
int32_t Row565Usual(const uint8_t* in, uint32_t* out, int32_t count, uint32_t setBits)
{
    const __m128i redMask = _mm_set1_epi16((short)0xF800), greenMask = _mm_set1_epi16(0x07E0), blueMask = _mm_set1_epi16(0x001F);
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    const __m128i top = _mm_set1_epi16((short)((setBits >> 16) & 0xFF00u));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i));
        const __m128i r5 = _mm_and_si128(p, redMask);   // rrrrr000 00000000
        const __m128i r = _mm_or_si128(_mm_srli_epi16(r5, 8), _mm_srli_epi16(r5, 13));
        const __m128i g6 = _mm_and_si128(p, greenMask);   // 00000ggg ggg00000
        const __m128i g = _mm_and_si128(_mm_or_si128(_mm_srli_epi16(g6, 3), _mm_srli_epi16(g6, 9)), lowByte);
        const __m128i b5 = _mm_and_si128(p, blueMask);
        const __m128i b = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
        const __m128i blueGreen = _mm_or_si128(b, _mm_slli_epi16(g, 8));
        const __m128i redTop = _mm_or_si128(r, top);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(blueGreen, redTop));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(blueGreen, redTop));
    }
    return i;
}

// RGBA bytes read as a little-endian word are 0xAABBGGRR; the usual layout wants red and blue
// swapped and alpha replaced by the set bits.
int32_t RowRGBAUsual(const uint8_t* in, uint32_t* out, int32_t count, uint32_t setBits)
{
    const __m128i byte0 = _mm_set1_epi32(0xFF), byte1 = _mm_set1_epi32(0xFF00), set = _mm_set1_epi32((int)setBits);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i));
        const __m128i red = _mm_slli_epi32(_mm_and_si128(v, byte0), 16);
        const __m128i blue = _mm_and_si128(_mm_srli_epi32(v, 16), byte0);
        const __m128i pixel = _mm_or_si128(_mm_or_si128(red, blue), _mm_or_si128(_mm_and_si128(v, byte1), set));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), pixel);
    }
    return i;
}
#endif

void RowRGBA(const uint8_t* __restrict in, uint32_t* __restrict out, int32_t count, const WindowPixelLayout& l)
{
    for (int32_t i = 0; i < count; ++i)
        out[i] = (uint32_t(in[i * 4]) << l.redShift) | (uint32_t(in[i * 4 + 1]) << l.greenShift) |
                 (uint32_t(in[i * 4 + 2]) << l.blueShift) | l.setBits;
}
}   // namespace

void CopyPictureToWindowRows(const uint8_t* source, size_t sourceRowBytes, bool packed565, int32_t width, int32_t height, uint8_t* target,
                             size_t targetRowBytes, const WindowPixelLayout& layout)
{
    const bool usual = layout.redShift == 16 && layout.greenShift == 8 && layout.blueShift == 0 && (layout.setBits & 0x00FFFFFFu) == 0;
    Tables565 tables;
    if (packed565)
        Fill(tables, layout);
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* in = source + static_cast<size_t>(height - 1 - y) * sourceRowBytes;
        uint32_t* out = reinterpret_cast<uint32_t*>(target + static_cast<size_t>(y) * targetRowBytes);
        if (packed565)
        {
            int32_t done = 0;
#if defined(__SSE2__)
            if (usual)
                done = Row565Usual(in, out, width, layout.setBits);
#endif
            Row565(in + 2 * done, out + done, width - done, tables);
        }
        else
        {
            int32_t done = 0;
#if defined(__SSE2__)
            if (usual)
                done = RowRGBAUsual(in, out, width, layout.setBits);
#endif
            RowRGBA(in + 4 * done, out + done, width - done, layout);
        }
    }
}
}
