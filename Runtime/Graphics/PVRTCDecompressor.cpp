#include "Runtime/Graphics/PVRTCDecompressor.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Utilities/BitUtility.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// PVRTC stores two low-resolution colour images (A and B) and a per-pixel modulation weight
// between them. Each block is 4 rows high and bw columns wide (4 at 4 bpp, 8 at 2 bpp), 8 bytes:
// modulation word, colour word. A pixel's colours are bilinear interpolations of the four blocks
// whose centres surround it, so the decoder unpacks that 2 x 2 neighbourhood into locals and
// re-unpacks it only when the neighbourhood changes (every bw pixels along a row). Blocks are
// stored in an interleaved (Morton) order. Nothing is allocated.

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
// The 4 bpp decoder in SSE2 lanes, for images of 8 x 8 and more (where the block grid is exactly
// width / 4 by height / 4 and only the last block row and column wrap). It gives the bytes of
// the pixel-by-pixel decoder: the arithmetic is the same, only regrouped.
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

struct LaneBlock
{
    __m128i colourA;   // R, G, B, 2A of colour A in both halves
    __m128i colourB;
    uint32_t modulation;
    uint32_t modeIndex; // 16 in punch-through mode, else 0
};

// The parts of a block's address that come from its column and from its row (step 2 of the
// addressing): the address is their OR.
inline uint32_t ColumnAddress(const Layout& layout, uint32_t bx)
{
    const int bits = layout.interleavedBits;
    const uint32_t high = layout.blocksY < layout.blocksX ? (bx >> bits) << (2 * bits) : 0;
    return (SpreadBits(bx & ((1u << bits) - 1u)) << 1) | high;
}

inline uint32_t RowAddress(const Layout& layout, uint32_t by)
{
    const int bits = layout.interleavedBits;
    const uint32_t high = layout.blocksY < layout.blocksX ? 0 : (by >> bits) << (2 * bits);
    return SpreadBits(by & ((1u << bits) - 1u)) | high;
}

inline LaneBlock LoadLaneBlock(const uint8_t* source, uint32_t address)
{
    const uint8_t* block = source + (size_t)address * kBlockBytes;
    const uint32_t colours = ReadWord(block + 4);
    const uint32_t highA = (colours >> 8) & 0xFF;
    const uint32_t highB = colours >> 24;
    const uint64_t a = kColourTables.high[highA] | kColourTables.lowA[highA >> 7][colours & 0xFE];
    const uint64_t b = kColourTables.high[highB] | kColourTables.lowB[highB >> 7][(colours >> 16) & 0xFF];
    LaneBlock lanes;
    lanes.colourA = _mm_set1_epi64x((long long)a);
    lanes.colourB = _mm_set1_epi64x((long long)b);
    lanes.modulation = ReadWord(block);
    lanes.modeIndex = (colours & kModulationModeBit) << 4;
    return lanes;
}

// One colour's interpolation over a square: the values of pixels 0 and 1 of the current row, the
// step from them to pixels 2 and 3, and the changes of both from row to row.
struct ColourSteps
{
    __m128i first;
    __m128i toSecond;
    __m128i firstPerRow;
    __m128i toSecondPerRow;
};

inline ColourSteps MakeSteps(__m128i p, __m128i q, __m128i r, __m128i s)
{
    const __m128i upperHalf = _mm_set_epi32(-1, -1, 0, 0);
    const __m128i qp = _mm_sub_epi16(q, p);
    const __m128i bend = _mm_sub_epi16(_mm_sub_epi16(s, r), qp);
    ColourSteps steps;
    steps.first = _mm_add_epi16(_mm_slli_epi16(p, 4), _mm_and_si128(_mm_slli_epi16(qp, 2), upperHalf));
    steps.toSecond = _mm_slli_epi16(qp, 3);
    steps.firstPerRow = _mm_add_epi16(_mm_slli_epi16(_mm_sub_epi16(r, p), 2), _mm_and_si128(bend, upperHalf));
    steps.toSecondPerRow = _mm_slli_epi16(bend, 1);
    return steps;
}

inline void NextRow(ColourSteps& steps)
{
    steps.first = _mm_add_epi16(steps.first, steps.firstPerRow);
    steps.toSecond = _mm_add_epi16(steps.toSecond, steps.toSecondPerRow);
}

inline __m128i Widen(__m128i value)
{
    const __m128i tail = _mm_set_epi16(2048, 1024, 1024, 1024, 2048, 1024, 1024, 1024);
    return _mm_add_epi16(_mm_srli_epi16(value, 1), _mm_mulhi_epu16(value, tail));
}

inline __m128i Blend(__m128i a, __m128i b, __m128i weights)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(a, 3), _mm_mullo_epi16(weights, _mm_sub_epi16(b, a))), 3);
}

// The four pixels of row V of the square of P, Q (top) and R, S (bottom): 16 bytes.
template<int V>
inline __m128i SquareRow(const LaneBlock& p, const LaneBlock& q, const LaneBlock& r, const LaneBlock& s, const ColourSteps& a,
                         const ColourSteps& b)
{
    constexpr bool top = V < 2;
    constexpr int shift = 8 * ((V + 2) & 3);
    const LaneBlock& left = top ? p : r;
    const LaneBlock& right = top ? q : s;
    // The left block's columns 2 and 3, then the right block's columns 0 and 1.
    const uint32_t leftIndex = ((left.modulation >> (shift + 4)) & 0xF) | left.modeIndex;
    const uint32_t rightIndex = ((right.modulation >> shift) & 0xF) | right.modeIndex;
    const __m128i packedWeights = _mm_set_epi64x((long long)kPairWeights.entries[rightIndex], (long long)kPairWeights.entries[leftIndex]);
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights = _mm_and_si128(packedWeights, _mm_set1_epi8(0x0F));
    const __m128i punchThrough = _mm_cmplt_epi8(packedWeights, zero);
    const __m128i a01 = Widen(a.first);
    const __m128i a23 = Widen(_mm_add_epi16(a.first, a.toSecond));
    const __m128i b01 = Widen(b.first);
    const __m128i b23 = Widen(_mm_add_epi16(b.first, b.toSecond));
    const __m128i pixels01 = Blend(a01, b01, _mm_unpacklo_epi8(weights, zero));
    const __m128i pixels23 = Blend(a23, b23, _mm_unpackhi_epi8(weights, zero));
    return _mm_andnot_si128(punchThrough, _mm_packus_epi16(pixels01, pixels23));
}

template<int V, bool Wraps>
inline void StoreSquareRow(const LaneBlock& p, const LaneBlock& q, const LaneBlock& r, const LaneBlock& s, ColourSteps& a,
                           ColourSteps& b, uint8_t* const rows[4], size_t x)
{
    const __m128i pixels = SquareRow<V>(p, q, r, s, a, b);
    if constexpr (!Wraps)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[V] + x), pixels);
    else
    {
        // The last square's left half ends its row, its right half starts it.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[V] + x), pixels);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[V]), _mm_unpackhi_epi64(pixels, pixels));
    }
    if constexpr (V < 3)
    {
        NextRow(a);
        NextRow(b);
    }
}

template<bool Wraps>
inline void DecodeSquare(const LaneBlock& p, const LaneBlock& q, const LaneBlock& r, const LaneBlock& s, uint8_t* const rows[4],
                         size_t x)
{
    ColourSteps a = MakeSteps(p.colourA, q.colourA, r.colourA, s.colourA);
    ColourSteps b = MakeSteps(p.colourB, q.colourB, r.colourB, s.colourB);
    StoreSquareRow<0, Wraps>(p, q, r, s, a, b, rows, x);
    StoreSquareRow<1, Wraps>(p, q, r, s, a, b, rows, x);
    StoreSquareRow<2, Wraps>(p, q, r, s, a, b, rows, x);
    StoreSquareRow<3, Wraps>(p, q, r, s, a, b, rows, x);
}

void DecodeFourBitLanes(const Layout& layout, int width, int height, const uint8_t* source, uint8_t* destination)
{
    const uint32_t blocksX = (uint32_t)layout.blocksX;
    const uint32_t blocksY = (uint32_t)layout.blocksY;
    const size_t rowBytes = (size_t)width * 4;
    // The column part of the address of the block right of each square, stepped along the row:
    // adding one to a number whose bits sit at the odd positions carries through the even ones
    // when those are all set. When the interleaved bits wrap, the part is worked out afresh.
    const uint32_t interleavedColumnBits = ColumnAddress(layout, (1u << layout.interleavedBits) - 1u) &
                                           (layout.interleavedBits > 0 ? 0xAAAAAAAAu >> (32 - 2 * layout.interleavedBits) : 0u);
    for (uint32_t by0 = 0; by0 < blocksY; by0++)
    {
        const uint32_t by1 = (by0 + 1) & (blocksY - 1);
        uint8_t* rows[4];
        for (int v = 0; v < 4; v++)
            rows[v] = destination + (size_t)(((int)by0 * 4 + 2 + v) & (height - 1)) * rowBytes;
        const uint32_t top = RowAddress(layout, by0);
        const uint32_t bottom = RowAddress(layout, by1);
        LaneBlock p = LoadLaneBlock(source, top);
        LaneBlock r = LoadLaneBlock(source, bottom);
        uint32_t column = 0;
        for (uint32_t bx1 = 1; bx1 < blocksX; bx1++)
        {
            const uint32_t interleaved = ((column | ~interleavedColumnBits) + 2) & interleavedColumnBits;
            column = interleaved != 0 ? (column & ~interleavedColumnBits) | interleaved : ColumnAddress(layout, bx1);
            const LaneBlock q = LoadLaneBlock(source, column | top);
            const LaneBlock s = LoadLaneBlock(source, column | bottom);
            DecodeSquare<false>(p, q, r, s, rows, (size_t)(bx1 - 1) * 16 + 8);
            p = q;
            r = s;
        }
        const LaneBlock q = LoadLaneBlock(source, top);
        const LaneBlock s = LoadLaneBlock(source, bottom);
        DecodeSquare<true>(p, q, r, s, rows, (size_t)(blocksX - 1) * 16 + 8);
    }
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

bool DecompressPVRTC(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceSize, uint8_t* destination)
{
    Layout layout;
    if (!PrepareLayout(format, width, height, source, sourceSize, destination, layout))
        return false;
#if defined(__SSE2__)
    if (!layout.twoBit && width >= 8 && height >= 8)
    {
        DecodeFourBitLanes(layout, width, height, source, destination);
        return true;
    }
#endif
    if (layout.twoBit)
        Decode<true>(layout, width, height, source, destination);
    else
        Decode<false>(layout, width, height, source, destination);
    return true;
}

bool DecompressPVRTCPixelByPixel(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceSize,
                                 uint8_t* destination)
{
    Layout layout;
    if (!PrepareLayout(format, width, height, source, sourceSize, destination, layout))
        return false;
    if (layout.twoBit)
        Decode<true>(layout, width, height, source, destination);
    else
        Decode<false>(layout, width, height, source, destination);
    return true;
}

bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, int mipLevel, const uint8_t* source,
                                   size_t sourceSize, int paddedWidth, int paddedHeight, uint8_t* destination)
{
    return DecompressPVRTC(format, width, height, source, sourceSize, destination);
}
