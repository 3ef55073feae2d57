// The 4 bpp square decoder's lane code, included twice by PVRTCDecompressor.cpp: once for SSE2,
// and once compiled for processors with AVX2 (VELTA_PVRTC_WIDE_ROWS), where a square's row is one
// 256-bit register and the three-operand forms spare the register copies. No include guard: each
// inclusion defines the code in its own namespace. It uses the layout, the block addressing and
// the tables defined before it.

struct LaneBlock
{
    __m128i colourA;   // R, G, B, 2A of colour A in both halves
    __m128i colourB;
    uint32_t modulation;
    uint32_t modeIndex; // 16 in punch-through mode, else 0
};

// The parts of a block's address that come from its column and from its row: the address is
// their OR.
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

// Row V's weights and punch-through flags, packed: the left block's columns 2 and 3, then the
// right block's columns 0 and 1 (the top blocks P, Q for rows 0 and 1, the bottom ones R, S after).
template<int V>
inline __m128i PackedRowWeights(const LaneBlock& p, const LaneBlock& q, const LaneBlock& r, const LaneBlock& s)
{
    constexpr bool top = V < 2;
    constexpr int shift = 8 * ((V + 2) & 3);
    const LaneBlock& left = top ? p : r;
    const LaneBlock& right = top ? q : s;
    const uint32_t leftIndex = ((left.modulation >> (shift + 4)) & 0xF) | left.modeIndex;
    const uint32_t rightIndex = ((right.modulation >> shift) & 0xF) | right.modeIndex;
    return _mm_load_si128(reinterpret_cast<const __m128i*>(kRowWeights[leftIndex | (rightIndex << 5)].bytes));
}

#if defined(VELTA_PVRTC_WIDE_ROWS)
// With AVX2 a square's row of four pixels is one register of 16 lanes, its colour values
// stepping from row to row by one add.
struct Steps
{
    __m256i value;
    __m256i perRow;
};

inline __m256i BothHalves(__m128i low, __m128i high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

inline Steps MakeColourSteps(__m128i p, __m128i q, __m128i r, __m128i s)
{
    const ColourSteps half = MakeSteps(p, q, r, s);
    Steps steps;
    steps.value = BothHalves(half.first, _mm_add_epi16(half.first, half.toSecond));
    steps.perRow = BothHalves(half.firstPerRow, _mm_add_epi16(half.firstPerRow, half.toSecondPerRow));
    return steps;
}

inline void AdvanceRow(Steps& steps)
{
    steps.value = _mm256_add_epi16(steps.value, steps.perRow);
}

inline __m256i WidenRow(__m256i value)
{
    const __m256i tail = _mm256_set_epi16(2048, 1024, 1024, 1024, 2048, 1024, 1024, 1024, 2048, 1024, 1024, 1024, 2048, 1024, 1024, 1024);
    return _mm256_add_epi16(_mm256_srli_epi16(value, 1), _mm256_mulhi_epu16(value, tail));
}

template<int V>
inline __m128i SquareRow(const LaneBlock& p, const LaneBlock& q, const LaneBlock& r, const LaneBlock& s, const Steps& a, const Steps& b)
{
    const __m128i packedWeights = PackedRowWeights<V>(p, q, r, s);
    const __m256i weights = _mm256_cvtepu8_epi16(_mm_and_si128(packedWeights, _mm_set1_epi8(0x0F)));
    const __m128i punchThrough = _mm_cmplt_epi8(packedWeights, _mm_setzero_si128());
    const __m256i widenedA = WidenRow(a.value);
    const __m256i widenedB = WidenRow(b.value);
    const __m256i pixels = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_slli_epi16(widenedA, 3), _mm256_mullo_epi16(weights, _mm256_sub_epi16(widenedB, widenedA))), 3);
    // Packing works within each half; the permutation brings pixels 2 and 3 next to 0 and 1.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(pixels, pixels), 0x08);
    return _mm_andnot_si128(punchThrough, _mm256_castsi256_si128(packed));
}
#else
using Steps = ColourSteps;

inline Steps MakeColourSteps(__m128i p, __m128i q, __m128i r, __m128i s)
{
    return MakeSteps(p, q, r, s);
}

inline void AdvanceRow(Steps& steps)
{
    NextRow(steps);
}

// The four pixels of row V of the square of P, Q (top) and R, S (bottom): 16 bytes.
template<int V>
inline __m128i SquareRow(const LaneBlock& p, const LaneBlock& q, const LaneBlock& r, const LaneBlock& s, const ColourSteps& a,
                         const ColourSteps& b)
{
    const __m128i packedWeights = PackedRowWeights<V>(p, q, r, s);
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

#endif

template<int V, bool Wraps>
inline void StoreSquareRow(const LaneBlock& p, const LaneBlock& q, const LaneBlock& r, const LaneBlock& s, Steps& a, Steps& b,
                           uint8_t* const rows[4], size_t x)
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
        AdvanceRow(a);
        AdvanceRow(b);
    }
}

template<bool Wraps>
inline void DecodeSquare(const LaneBlock& p, const LaneBlock& q, const LaneBlock& r, const LaneBlock& s, uint8_t* const rows[4],
                         size_t x)
{
    Steps a = MakeColourSteps(p.colourA, q.colourA, r.colourA, s.colourA);
    Steps b = MakeColourSteps(p.colourB, q.colourB, r.colourB, s.colourB);
    StoreSquareRow<0, Wraps>(p, q, r, s, a, b, rows, x);
    StoreSquareRow<1, Wraps>(p, q, r, s, a, b, rows, x);
    StoreSquareRow<2, Wraps>(p, q, r, s, a, b, rows, x);
    StoreSquareRow<3, Wraps>(p, q, r, s, a, b, rows, x);
}

// The squares go in strips of up to kStripSquares block columns, band by band down each strip:
// a band's bottom blocks, unpacked once, are the next band's top blocks.
constexpr uint32_t kStripSquares = 64;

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
    LaneBlock upper[kStripSquares + 1];
    for (uint32_t strip = 0; strip < blocksX; strip += kStripSquares)
    {
        const uint32_t squares = std::min(kStripSquares, blocksX - strip);
        const uint32_t stripColumn = ColumnAddress(layout, strip);
        for (uint32_t by0 = 0; by0 < blocksY; by0++)
        {
            const uint32_t by1 = (by0 + 1) & (blocksY - 1);
            uint8_t* rows[4];
            for (int v = 0; v < 4; v++)
                rows[v] = destination + (size_t)(((int)by0 * 4 + 2 + v) & (height - 1)) * rowBytes;
            const uint32_t top = RowAddress(layout, by0);
            const uint32_t bottom = RowAddress(layout, by1);
            LaneBlock r = LoadLaneBlock(source, stripColumn | bottom);
            uint32_t column = stripColumn;
            if (by0 == 0)
                upper[0] = LoadLaneBlock(source, stripColumn | top);
            for (uint32_t i = 0; i < squares; i++)
            {
                const uint32_t bx1 = (strip + i + 1) & (blocksX - 1);
                const uint32_t interleaved = ((column | ~interleavedColumnBits) + 2) & interleavedColumnBits;
                column = interleaved != 0 && bx1 != 0 ? (column & ~interleavedColumnBits) | interleaved : ColumnAddress(layout, bx1);
                if (by0 == 0)
                    upper[i + 1] = LoadLaneBlock(source, column | top);
                const LaneBlock s = LoadLaneBlock(source, column | bottom);
                const size_t x = (size_t)(strip + i) * 16 + 8;
                if (bx1 != 0)
                    DecodeSquare<false>(upper[i], upper[i + 1], r, s, rows, x);
                else
                    DecodeSquare<true>(upper[i], upper[i + 1], r, s, rows, x);
                upper[i] = r;
                r = s;
            }
            upper[squares] = r;
        }
    }
}
