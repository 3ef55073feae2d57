// PVRTC stores two low-resolution colour images (A and B) and a per-pixel modulation weight
// between them. Each block is 4 rows high and bw columns wide (4 at 4 bpp, 8 at 2 bpp), 8 bytes:
// modulation word, colour word. A pixel's colours are bilinear interpolations of the four blocks
// whose centres surround it, so the decoder unpacks that 2 x 2 neighbourhood into locals and
// re-unpacks it only when the neighbourhood changes (every bw pixels along a row). Blocks are
// stored in an interleaved (Morton) order. Nothing is allocated. 4 bpp images of 8 x 8 and more
// go through the square-by-square lane decoder further down instead, which gives the same bytes.
#include "Runtime/Graphics/PVRTCDecompressor.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Utilities/BitUtility.h"
#if defined(__SSE2__)
#include <immintrin.h>
#endif


namespace
{
constexpr int kStandardWeights[4] = {0, 3, 5, 8};
constexpr int kPunchThroughWeights[4] = {0, 4, 4, 8};
constexpr uint32_t kOpaqueColourBit = 0x8000;
constexpr uint32_t kModulationModeBit = 0x1;
constexpr int kBlockHeight = 4;
constexpr int kBlockBytes = 8;
constexpr int kMaxBlockWidth = 8;

enum Channel { kRed, kGreen, kBlue, kAlpha, kChannelCount };

struct Layout
{
    bool twoBit;
    int blockWidth;
    int blocksX;
    int blocksY;
    int interleavedBits;   // bit positions of bx and by interleaved in the address
};

// The 2 x 2 neighbourhood: colours of blocks P, Q, R, S and the modulation of their pixels, the
// top blocks in grid rows 0-3 and the left blocks in grid columns 0 to bw - 1.
struct Neighbourhood
{
    int colourA[4][kChannelCount];
    int colourB[4][kChannelCount];
    uint8_t values[2 * kBlockHeight][2 * kMaxBlockWidth];
    uint8_t modes[2 * kBlockHeight][2 * kMaxBlockWidth];
    // The blocks' own words: at 4 bpp a pixel's weight needs only its own block's bits.
    uint32_t modulationWords[4];
    bool punchThroughModes[4];
};

uint32_t ReadWord(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

constexpr int Widen4To5(int value)
{
    return (value << 1) | (value >> 3);
}

void UnpackColour(uint32_t value, bool isColourA, int out[kChannelCount])
{
    if (value & kOpaqueColourBit)
    {
        out[kRed] = (value >> 10) & 0x1F;
        out[kGreen] = (value >> 5) & 0x1F;
        const int blue = value & 0x1F;
        // Colour A's lowest blue bit holds the modulation mode: repeat the highest one there.
        out[kBlue] = isColourA ? blue | (blue >> 4) : blue;
        out[kAlpha] = 15;
        return;
    }
    out[kAlpha] = (value >> 11) & 0xE;
    out[kRed] = Widen4To5((value >> 8) & 0xF);
    out[kGreen] = Widen4To5((value >> 4) & 0xF);
    if (isColourA)
    {
        const int blue = (value >> 1) & 0x7;
        out[kBlue] = (blue << 2) | (blue >> 1);
    }
    else
        out[kBlue] = Widen4To5(value & 0xF);
}

void UnpackModulation(const Layout& layout, uint32_t word, bool mode, int gridRow, int gridColumn, Neighbourhood& n)
{
    if (!layout.twoBit)
    {
        // 4 bpp: 2 bits for each of the 16 pixels, all in the block's mode.
        for (int row = 0; row < kBlockHeight; row++)
        {
            uint8_t* values = &n.values[gridRow + row][gridColumn];
            memset(&n.modes[gridRow + row][gridColumn], mode ? 1 : 0, 4);
            for (int column = 0; column < 4; column++, word >>= 2)
                values[column] = word & 0x3;
        }
        return;
    }
    int bit = 0;
    for (int row = 0; row < kBlockHeight; row++)
    {
        for (int column = 0; column < layout.blockWidth; column++)
        {
            uint8_t value = 0;
            uint8_t pixelMode = mode ? 1 : 0;
            if (!layout.twoBit)
            {
                value = (word >> bit) & 0x3;
                bit += 2;
            }
            else if (mode)
            {
                // Only pixels on the even checkerboard squares are stored.
                if (((row ^ column) & 1) == 0)
                {
                    value = (word >> bit) & 0x3;
                    bit += 2;
                }
            }
            else
            {
                value = ((word >> bit) & 0x1) ? 3 : 0;
                bit += 1;
            }
            n.values[gridRow + row][gridColumn + column] = value;
            n.modes[gridRow + row][gridColumn + column] = pixelMode;
        }
    }
}

// The low 16 bits of a value spread to the even bit positions. Enough: a decodable image has fewer
// than 2^28 blocks (its size fits an int), so at most 14 bits of bx and by interleave.
uint32_t SpreadBits(uint32_t value)
{
    value &= 0xFFFF;
    value = (value | (value << 8)) & 0x00FF00FF;
    value = (value | (value << 4)) & 0x0F0F0F0F;
    value = (value | (value << 2)) & 0x33333333;
    value = (value | (value << 1)) & 0x55555555;
    return value;
}

uint32_t BlockAddress(const Layout& layout, uint32_t bx, uint32_t by)
{
    const int bits = layout.interleavedBits;
    const uint32_t low = (1u << bits) - 1u;
    uint32_t address = SpreadBits(by & low) | (SpreadBits(bx & low) << 1);
    if (layout.blocksY < layout.blocksX)
        address |= (bx >> bits) << (2 * bits);
    else
        address |= (by >> bits) << (2 * bits);
    return address;
}

void UnpackNeighbourhood(const Layout& layout, const uint8_t* source, const uint32_t addresses[4], bool unpackModulation,
                         Neighbourhood& n)
{
    for (int i = 0; i < 4; i++)
    {
        const uint8_t* block = source + (size_t)addresses[i] * kBlockBytes;
        const uint32_t modulation = ReadWord(block);
        const uint32_t colours = ReadWord(block + 4);
        UnpackColour(colours & 0xFFFE, true, n.colourA[i]);
        UnpackColour(colours >> 16, false, n.colourB[i]);
        n.modulationWords[i] = modulation;
        n.punchThroughModes[i] = (colours & kModulationModeBit) != 0;
        if (unpackModulation)
            UnpackModulation(layout, modulation, n.punchThroughModes[i], (i / 2) * kBlockHeight, (i % 2) * layout.blockWidth, n);
    }
    // The right blocks become differences from the left ones, ready for interpolation.
    for (int c = 0; c < kChannelCount; c++)
    {
        n.colourA[1][c] -= n.colourA[0][c];
        n.colourA[3][c] -= n.colourA[2][c];
        n.colourB[1][c] -= n.colourB[0][c];
        n.colourB[3][c] -= n.colourB[2][c];
    }
}

// Along a row (v fixed) the interpolation of one neighbourhood is linear in u:
//   ((c0 bw + u d01) 4 + v ((c2 bw + u d23) - (c0 bw + u d01))) >> shift
//   = (4 c0 bw + v bw (c2 - c0) + u (4 d01 + v (d23 - d01))) >> shift
// so each channel needs only its start and its step per u, both exact integers.
// The four channels go side by side in one vector. Alpha is shifted one bit less than the
// colours and widened by 4 bits instead of 5: its lane carries twice its value, so that one shift
// serves all lanes (2x >> (s + 1) is x >> s exactly) and the widening's shift by 5 of a doubled
// lane is the shift by 4 of the alpha.
typedef int32_t Lanes __attribute__((vector_size(16)));

struct RowLine
{
    Lanes start;
    Lanes step;
};

template<int BlockWidth> void LineOf(const int colour[4][kChannelCount], int v, RowLine& line)
{
    for (int c = 0; c < kChannelCount; c++)
    {
        const int scale = c == kAlpha ? 2 : 1;
        line.start[c] = scale * (4 * colour[0][c] * BlockWidth + v * BlockWidth * (colour[2][c] - colour[0][c]));
        line.step[c] = scale * (4 * colour[1][c] + v * (colour[3][c] - colour[1][c]));
    }
}

template<bool TwoBit> inline Lanes InterpolatedColour(const RowLine& line, int u)
{
    constexpr int colourShift = TwoBit ? 2 : 1;
    const Lanes alphaLane = {0, 0, 0, -1};
    const Lanes value = (line.start + u * line.step) >> colourShift;   // alpha: the plain value
    const Lanes doubledAlpha = value + (value & alphaLane);
    return value + (doubledAlpha >> 5);
}

int StandardWeight(const Neighbourhood& n, int row, int column)
{
    return kStandardWeights[n.values[row][column]];
}

int ModulationWeight(const Layout& layout, const Neighbourhood& n, int row, int column, bool& punchThrough)
{
    punchThrough = false;
    const int value = n.values[row][column];
    if (!layout.twoBit)
    {
        if (n.modes[row][column] == 0)
            return kStandardWeights[value];
        punchThrough = value == 2;
        return kPunchThroughWeights[value];
    }
    if (n.modes[row][column] == 0 || ((row ^ column) & 1) == 0)
        return kStandardWeights[value];
    return (StandardWeight(n, row - 1, column) + StandardWeight(n, row + 1, column) + StandardWeight(n, row, column - 1) +
            StandardWeight(n, row, column + 1) + 2) / 4;
}

template<bool TwoBit> inline void DecodePixel(const Neighbourhood& n, const Layout& layout, const RowLine& lineA,
                                              const RowLine& lineB, int u, int v, uint8_t* out)
{
    constexpr int bw = TwoBit ? 8 : 4;
    bool punchThrough = false;
    int weight;
    if constexpr (TwoBit)
        weight = ModulationWeight(layout, n, v + kBlockHeight / 2, u + bw / 2, punchThrough);
    else
    {
        // 4 bpp: 2 bits a pixel, row by row, in the pixel's own block and its mode.
        const int row = v + kBlockHeight / 2;
        const int column = u + bw / 2;
        const int block = (row / kBlockHeight) * 2 + column / bw;
        const int value = (n.modulationWords[block] >> (2 * ((row % kBlockHeight) * bw + column % bw))) & 0x3;
        if (n.punchThroughModes[block])
        {
            punchThrough = value == 2;
            weight = kPunchThroughWeights[value];
        }
        else
            weight = kStandardWeights[value];
    }
    const Lanes a = InterpolatedColour<TwoBit>(lineA, u);
    const Lanes b = InterpolatedColour<TwoBit>(lineB, u);
    const Lanes blended = (a * 8 + weight * (b - a)) >> 3;
    for (int c = 0; c < kChannelCount; c++)
        out[c] = (uint8_t)blended[c];
    if (punchThrough)
        out[kAlpha] = 0;
}

// The image goes in bands of rows that share their block rows (up to 4) and, within a band, in
// runs of columns that share their block columns (up to bw): each neighbourhood is unpacked once
// for all the pixels it covers.
template<bool TwoBit> void Decode(const Layout& layout, int width, int height, const uint8_t* source, uint8_t* destination)
{
    constexpr int bw = TwoBit ? 8 : 4;
    Neighbourhood n;
    uint32_t previous[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (int y0 = 0; y0 < height;)
    {
        const int by0 = ((y0 - kBlockHeight / 2) & (height - 1)) / kBlockHeight;
        int y1 = y0 + 1;
        while (y1 < height && ((y1 - kBlockHeight / 2) & (height - 1)) / kBlockHeight == by0)
            y1++;
        const int by1 = (by0 + 1) & (layout.blocksY - 1);
        for (int x0 = 0; x0 < width;)
        {
            const int bx0 = ((x0 - bw / 2) & (width - 1)) / bw;
            int x1 = x0 + 1;
            while (x1 < width && ((x1 - bw / 2) & (width - 1)) / bw == bx0)
                x1++;
            const int bx1 = (bx0 + 1) & (layout.blocksX - 1);
            const uint32_t addresses[4] = {BlockAddress(layout, bx0, by0), BlockAddress(layout, bx1, by0),
                                           BlockAddress(layout, bx0, by1), BlockAddress(layout, bx1, by1)};
            if (!std::equal(addresses, addresses + 4, previous))
            {
                UnpackNeighbourhood(layout, source, addresses, TwoBit, n);
                std::copy(addresses, addresses + 4, previous);
            }
            for (int y = y0; y < y1; y++)
            {
                const int v = (y + kBlockHeight / 2) % kBlockHeight;
                RowLine lineA;
                RowLine lineB;
                LineOf<bw>(n.colourA, v, lineA);
                LineOf<bw>(n.colourB, v, lineB);
                uint8_t* out = destination + ((size_t)y * (size_t)width + (size_t)x0) * 4;
                for (int x = x0; x < x1; x++, out += 4)
                    DecodePixel<TwoBit>(n, layout, lineA, lineB, (x + bw / 2) % bw, v, out);
            }
            x0 = x1;
        }
        y0 = y1;
    }
}
}

#if defined(__SSE2__)
// The 4 bpp decoder in vector lanes, for images of 8 x 8 and more (where the block grid is exactly
// width / 4 by height / 4 and only the last block row and column wrap). It gives the bytes of
// the pixel-by-pixel decoder: the arithmetic is the same, only regrouped. Its lane code
// (PVRTCDecompressorLanes.h) is compiled for SSE2 and for AVX2 and chosen by the processor.
//
// The pixels between the centres of four blocks (a 4 x 4 square, the last one of each row and
// column wrapping round the image's edge) share their neighbourhood. Its colours interpolate
//   value(u, v) = P (4 - u)(4 - v) + Q u (4 - v) + R (4 - u) v + S u v
// (the same integer as interpolating the top and bottom rows and then between them), so along a
// row the values step by a constant and from row to row the start and the step change by
// constants: four adds a row of four pixels. Each pixel is four 16-bit lanes R, G, B, A, two
// pixels a register; alpha is carried doubled so that the 4 bpp shift (colours by 1, alpha by
// none) is one shift of all lanes, and the widening v + (v >> 5) or a + (a >> 4) of the shifted
// value is x >> 1 plus x >> 6 (colours) or 2a >> 5 (alpha), a multiply-high of each lane.
namespace
{
// Two pixels of one block's row: four bytes each, the weight in every channel, bit 7 of the alpha
// byte set where the pixel is punch-through (its alpha becomes 0). Index: the two pixels' 2-bit
// values (first pixel in the low bits), 16 when the block's mode is punch-through.
struct PairWeights
{
    uint64_t entries[32];
};

constexpr PairWeights MakePairWeights()
{
    PairWeights table{};
    for (int index = 0; index < 32; index++)
    {
        const bool punchThroughMode = (index & 16) != 0;
        uint64_t entry = 0;
        for (int pixel = 0; pixel < 2; pixel++)
        {
            const int value = (index >> (2 * pixel)) & 3;
            const uint64_t weight = (uint64_t)(punchThroughMode ? kPunchThroughWeights[value] : kStandardWeights[value]);
            const uint64_t alphaWeight = punchThroughMode && value == 2 ? (weight | 0x80) : weight;
            entry |= (weight | (weight << 8) | (weight << 16) | (alphaWeight << 24)) << (32 * pixel);
        }
        table.entries[index] = entry;
    }
    return table;
}

constexpr PairWeights kPairWeights = MakePairWeights();

// A whole row of a square, four pixels, in the same bytes: the left block's pair (index in the
// low 5 bits) then the right block's (the next 5).
struct alignas(16) RowWeights
{
    uint8_t bytes[16];
};

struct RowWeightTable
{
    RowWeights rows[1024];
};

constexpr RowWeightTable MakeRowWeightTable()
{
    RowWeightTable table{};
    for (int index = 0; index < 1024; index++)
        for (int byte = 0; byte < 16; byte++)
        {
            const int pair = byte < 8 ? index & 31 : index >> 5;
            table.rows[index].bytes[byte] = (uint8_t)(kPairWeights.entries[pair] >> (8 * (byte % 8)));
        }
    return table;
}

constexpr RowWeightTable kRowWeightTable = MakeRowWeightTable();
constexpr const RowWeights* kRowWeights = kRowWeightTable.rows;

// A colour's lanes R, G, B, 2A (16 bits each) are the OR of one entry for its high byte and one
// for its low byte: every channel's bits come from one byte, but green's from both, whose parts
// do not overlap. The high byte holds the opaque bit, which picks the low byte's table; colour
// A's low byte has its own tables, since its lowest bit is the mode and not blue.
struct ColourTables
{
    uint64_t high[256];
    uint64_t lowA[2][256]; // [opaque][low byte]
    uint64_t lowB[2][256];
};

constexpr uint64_t PackedLanes(int red, int green, int blue, int alpha)
{
    return (uint64_t)red | ((uint64_t)green << 16) | ((uint64_t)blue << 32) | ((uint64_t)(2 * alpha) << 48);
}

constexpr ColourTables MakeColourTables()
{
    ColourTables t{};
    for (int byte = 0; byte < 256; byte++)
    {
        const int value = byte << 8;
        if (value & kOpaqueColourBit)
            t.high[byte] = PackedLanes((value >> 10) & 0x1F, ((value >> 5) & 0x1F), 0, 15);
        else
            t.high[byte] = PackedLanes(Widen4To5((value >> 8) & 0xF), 0, 0, (value >> 11) & 0xE);
        const int opaqueBlueA = byte & 0x1E;
        t.lowA[1][byte] = PackedLanes(0, (byte >> 5) & 0x7, opaqueBlueA | (opaqueBlueA >> 4), 0);
        t.lowB[1][byte] = PackedLanes(0, (byte >> 5) & 0x7, byte & 0x1F, 0);
        const int translucentBlueA = (byte >> 1) & 0x7;
        t.lowA[0][byte] = PackedLanes(0, Widen4To5((byte >> 4) & 0xF), (translucentBlueA << 2) | (translucentBlueA >> 1), 0);
        t.lowB[0][byte] = PackedLanes(0, Widen4To5((byte >> 4) & 0xF), Widen4To5(byte & 0xF), 0);
    }
    return t;
}

constexpr ColourTables kColourTables = MakeColourTables();

namespace Sse2
{
#include "Runtime/Graphics/PVRTCDecompressorLanes.h"
}
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace Avx2
{
#define VELTA_PVRTC_WIDE_ROWS 1
#include "Runtime/Graphics/PVRTCDecompressorLanes.h"
#undef VELTA_PVRTC_WIDE_ROWS
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool HasAvx2()
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
}
}
#endif

namespace
{
// The checks both decoders share; fills the block layout when the data can be decoded.
bool PrepareLayout(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceSize,
                   const uint8_t* destination, Layout& layout)
{
    if (!IsPVRTCTextureFormat(format))
        return false;
    if (width <= 0 || height <= 0 || !IsPowerOfTwo((uint32_t)width) || !IsPowerOfTwo((uint32_t)height))
        return false;
    if (source == nullptr || destination == nullptr)
        return false;
    layout.twoBit = format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2;
    layout.blockWidth = layout.twoBit ? 8 : 4;
    layout.blocksX = std::max(2, width / layout.blockWidth);
    layout.blocksY = std::max(2, height / kBlockHeight);
    const int smaller = std::min(layout.blocksX, layout.blocksY);
    layout.interleavedBits = 0;
    while ((1 << layout.interleavedBits) < smaller)
        layout.interleavedBits++;
    // The block grid is what is read; for powers of two it is exactly CalculateImageSize.
    const size_t gridBytes = (size_t)layout.blocksX * (size_t)layout.blocksY * kBlockBytes;
    const int imageSize = CalculateImageSize(width, height, format);
    return imageSize > 0 && sourceSize >= (size_t)imageSize && sourceSize >= gridBytes;
}
}

namespace
{
bool LanesTake(const Layout& layout, int width, int height)
{
    return !layout.twoBit && width >= 8 && height >= 8;
}

void DecodePixelByPixel(const Layout& layout, int width, int height, const uint8_t* source, uint8_t* destination)
{
    if (layout.twoBit)
        Decode<true>(layout, width, height, source, destination);
    else
        Decode<false>(layout, width, height, source, destination);
}
}

bool DecompressPVRTC(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceSize, uint8_t* destination)
{
    Layout layout;
    if (!PrepareLayout(format, width, height, source, sourceSize, destination, layout))
        return false;
#if defined(__SSE2__)
    if (LanesTake(layout, width, height))
    {
        if (HasAvx2())
            Avx2::DecodeFourBitLanes(layout, width, height, source, destination);
        else
            Sse2::DecodeFourBitLanes(layout, width, height, source, destination);
        return true;
    }
#endif
    DecodePixelByPixel(layout, width, height, source, destination);
    return true;
}

bool DecompressPVRTCWith(PVRTCDecoder decoder, TextureFormat format, int width, int height, const uint8_t* source,
                         size_t sourceSize, uint8_t* destination)
{
    Layout layout;
    if (!PrepareLayout(format, width, height, source, sourceSize, destination, layout))
        return false;
    switch (decoder)
    {
    case kPVRTCDecoderPixelByPixel:
        DecodePixelByPixel(layout, width, height, source, destination);
        return true;
#if defined(__SSE2__)
    case kPVRTCDecoderSse2Lanes:
        if (!LanesTake(layout, width, height))
            return false;
        Sse2::DecodeFourBitLanes(layout, width, height, source, destination);
        return true;
    case kPVRTCDecoderAvx2Lanes:
        if (!LanesTake(layout, width, height) || !HasAvx2())
            return false;
        Avx2::DecodeFourBitLanes(layout, width, height, source, destination);
        return true;
#endif
    default:
        return false;
    }
}

bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, int mipLevel, const uint8_t* source,
                                   size_t sourceSize, int paddedWidth, int paddedHeight, uint8_t* destination)
{
    return DecompressPVRTC(format, width, height, source, sourceSize, destination);
}
