// Packing works bit by bit on a 64-bit cursor so that widths up to 32 bits never shift by the
// full width of a word; the checks of IsConsistent make every later read stay inside m_Data.
#include "Runtime/Filters/Mesh/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Rounds up to whole bytes: 10 items of 3 bits are 30 bits and take 4 bytes. The 64-bit product
// cannot overflow for 32-bit item counts.
UInt64 BytesFor(UInt64 items, UInt32 bits) { return (items * bits + 7) / 8; }

// Writes the lowest bit first and only ever sets bits, so the data must be zeroed and sized
// beforehand. Value 5 in 3 bits at cursor 6 sets bit 6 of byte 0 and bit 0 of byte 1.
void WriteBits(std::vector<UInt8>& data, UInt64& cursor, UInt32 value, int bits)
{
    for (int b = 0; b < bits; b++, cursor++)
        if ((value >> b) & 1u)
            data[(size_t)(cursor >> 3)] |= (UInt8)(1u << (cursor & 7));
}

UInt32 ReadBits(const std::vector<UInt8>& data, UInt64& cursor, int bits)
{
    UInt32 value = 0;
    for (int b = 0; b < bits; b++, cursor++)
        if ((data[(size_t)(cursor >> 3)] >> (cursor & 7)) & 1u)
            value |= 1u << b;
    return value;
}

// 2^bits - 1 for 0..32 bits.
UInt32 MaxValue(int bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }

// The width needed to hold the value: 5 takes 3 bits and 0 takes none. The test for 32 comes first
// because shifting a 32-bit value by 32 is undefined.
int BitsOf(UInt32 value)
{
    int bits = 0;
    while (bits < 32 && (value >> bits) != 0)
        bits++;
    return bits;
}

// The stride is in bytes and may exceed the chunk's own floats, so values can be read out of
// interleaved vertex data.
const float& FloatAt(const float* base, int chunk, int chunkStride, int item)
{
    return *reinterpret_cast<const float*>(reinterpret_cast<const UInt8*>(base) + (ptrdiff_t)chunk * chunkStride + item * 4);
}
}

// Call this on vectors read from a file before unpacking, since ReadBits does not check its
// cursor.
bool PackedFloatVector::IsConsistent() const
{
    return m_BitSize <= 32 && BytesFor(m_NumItems, m_BitSize) <= m_Data.size();
}

void PackedFloatVector::PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int baseBits, bool adjustBits)
{
    // The range spans the finite values only (values read from a file may be anything): an
    // infinite value packs as the range's end on its side, a NaN as its start.
    float maximum = -std::numeric_limits<float>::infinity();
    float minimum = std::numeric_limits<float>::infinity();
    for (int c = 0; c < chunkCount; c++)
        for (int i = 0; i < itemsPerChunk; i++)
        {
            const float v = FloatAt(data, c, chunkStride, i);
            if (!std::isfinite(v))
                continue;
            maximum = std::max(maximum, v);
            minimum = std::min(minimum, v);
        }
    m_NumItems = (UInt32)(itemsPerChunk * chunkCount);
    // The minimum is still above the maximum only when no finite value was found, including when
    // there are no items.
    if (minimum > maximum)
        minimum = maximum = 0;
    m_Range = maximum - minimum;
    m_Start = minimum;
    int bits = baseBits;
    // A range of 0 has no logarithm; it stores every value as 0 in whatever bits remain. Finite
    // ends can still lie further apart than a float holds.
    if (!std::isfinite(m_Range))
        m_Range = std::numeric_limits<float>::max();
    // The width grows with the range to keep the step size about equal: with 10 base bits a range
    // of 10 adds ceil(3.32) = 4 for 14 bits, and a range of 0.25 takes 2 away for 8.
    if (adjustBits && m_Range > 0)
        bits += (int)std::ceil(std::log2(m_Range));
    bits = std::clamp(bits, 0, 32);
    m_BitSize = (UInt8)bits;
    m_Data.assign((size_t)BytesFor(m_NumItems, m_BitSize), 0);

    const float scale = (float)MaxValue(bits);
    const float inverseRange = m_Range > 0 ? 1.0f / m_Range : 0.0f;
    UInt64 cursor = 0;
    for (int c = 0; c < chunkCount; c++)
        for (int i = 0; i < itemsPerChunk; i++)
        {
            const float offset = (FloatAt(data, c, chunkStride, i) - m_Start) * inverseRange;
            // The offset is NaN for a NaN value and also for an infinite one when inverseRange is
            // 0.
            const float t = std::isnan(offset) ? 0.0f : std::clamp(offset, 0.0f, 1.0f);
            const float scaled = scale * t;
            // At 32 bits the scale rounds up to 2^32 as a float, and converting that to UInt32
            // would be undefined.
            const UInt32 q = scaled >= 4294967295.0f ? 0xFFFFFFFFu : (UInt32)scaled;
            WriteBits(m_Data, cursor, q, bits);
        }
}

void PackedFloatVector::UnpackFloats(float* data, int itemsPerChunk, int chunkStride, int firstItem, int chunkCount) const
{
    if (itemsPerChunk <= 0)
        return;
    // -1 stands for all whole chunks in the vector, so 10 items at 3 per chunk give 3 chunks and
    // the last item is not read.
    if (chunkCount == -1)
        chunkCount = (int)(m_NumItems / (UInt32)itemsPerChunk);
    // With no bits or no range the division below would have no usable scale, so every value is
    // m_Start.
    const bool flat = m_BitSize == 0 || m_Range == 0;
    const float scale = (float)MaxValue(m_BitSize) * (1.0f / m_Range);
    UInt64 cursor = (UInt64)firstItem * m_BitSize;
    for (int c = 0; c < chunkCount; c++)
    {
        float* chunk = reinterpret_cast<float*>(reinterpret_cast<UInt8*>(data) + (ptrdiff_t)c * chunkStride);
        for (int i = 0; i < itemsPerChunk; i++)
        {
            const UInt32 q = ReadBits(m_Data, cursor, m_BitSize);
            chunk[i] = flat ? m_Start : (float)q / scale + m_Start;
        }
    }
}

bool PackedIntVector::IsConsistent() const
{
    return m_BitSize <= 32 && BytesFor(m_NumItems, m_BitSize) <= m_Data.size();
}

namespace
{
// The largest value sets the width for all. If every value is 0 the width is 0 and no bytes are
// stored, yet m_NumItems still lets UnpackIntValues write the zeros back.
template<class T> void PackIntValues(PackedIntVector& vector, const T* data, size_t count)
{
    UInt32 largest = 0;
    for (size_t i = 0; i < count; i++)
        largest = std::max<UInt32>(largest, data[i]);
    vector.m_NumItems = (UInt32)count;
    vector.m_BitSize = (UInt8)BitsOf(largest);
    vector.m_Data.assign((size_t)BytesFor(count, vector.m_BitSize), 0);
    UInt64 cursor = 0;
    for (size_t i = 0; i < count; i++)
        WriteBits(vector.m_Data, cursor, data[i], vector.m_BitSize);
}

// The caller must provide room for m_NumItems values.
template<class T> void UnpackIntValues(const PackedIntVector& vector, T* data)
{
    UInt64 cursor = 0;
    for (UInt32 i = 0; i < vector.m_NumItems; i++)
        data[i] = (T)(ReadBits(vector.m_Data, cursor, vector.m_BitSize) & MaxValue(vector.m_BitSize));
}
}

void PackedIntVector::PackInts(const UInt32* data, size_t count) { PackIntValues(*this, data, count); }
void PackedIntVector::PackInts(const UInt16* data, size_t count) { PackIntValues(*this, data, count); }
void PackedIntVector::UnpackInts(UInt32* data) const { UnpackIntValues(*this, data); }
void PackedIntVector::UnpackInts(UInt16* data) const { UnpackIntValues(*this, data); }

// Each quaternion takes 3 + 9 + 10 + 10 = 32 bits. The component of largest magnitude is not
// stored, only its index and sign, because unit length lets UnpackQuats work it out.
void PackedQuatVector::PackQuats(const Quaternionf* data, size_t count)
{
    m_NumItems = (UInt32)count;
    m_Data.assign(count * 4, 0);
    UInt64 cursor = 0;
    for (size_t q = 0; q < count; q++)
    {
        const float c[4] = {data[q].x, data[q].y, data[q].z, data[q].w};
        int largest = 0;
        for (int i = 1; i < 4; i++)
            if (std::fabs(c[i]) > std::fabs(c[largest]))
                largest = i;
        // Bits 0 and 1 hold the index and bit 2 the sign: a largest component w below 0 gives 3 +
        // 4 = 7.
        WriteBits(m_Data, cursor, (UInt32)(largest + (c[largest] < 0 ? 4 : 0)), 3);
        for (int j = 0; j < 4; j++)
        {
            if (j == largest)
                continue;
            // The component after the largest, wrapping round, gets the 9 bits. UnpackQuats must
            // choose by the same rule or every later field is misread.
            const int bits = j == (largest + 1) % 4 ? 9 : 10;
            // A component that is not a number (read from a file) packs as 0.
            const float t = std::isnan(c[j]) ? 0.5f : std::clamp((c[j] + 1.0f) * 0.5f, 0.0f, 1.0f);
            WriteBits(m_Data, cursor, (UInt32)((float)MaxValue(bits) * t), bits);
        }
    }
}

void PackedQuatVector::UnpackQuats(Quaternionf* data) const
{
    UInt64 cursor = 0;
    for (UInt32 q = 0; q < m_NumItems; q++)
    {
        const UInt32 code = ReadBits(m_Data, cursor, 3);
        const int largest = (int)(code & 3);
        float c[4] = {0, 0, 0, 0};
        double sum = 0;
        for (int j = 0; j < 4; j++)
        {
            if (j == largest)
                continue;
            const int bits = j == (largest + 1) % 4 ? 9 : 10;
            const UInt32 stored = ReadBits(m_Data, cursor, bits);
            // Maps the stored range back to -1..1. A 10-bit 0 was stored as 511 and returns as 511
            // / 511.5 - 1, about -0.001.
            c[j] = (float)(stored / (MaxValue(bits) * 0.5) - 1.0);
            sum += (double)c[j] * c[j];
        }
        // Stored components that do not come from a unit quaternion can have squares adding up to
        // more than 1; the maximum keeps the root from becoming NaN.
        float w = (float)std::sqrt(std::max(0.0, 1.0 - sum));
        c[largest] = (code & 4) != 0 ? -w : w;
        data[q] = Quaternionf(c[0], c[1], c[2], c[3]);
    }
}
