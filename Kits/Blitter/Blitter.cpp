// Every conversion goes through one row of 8-bit R, G, B, A values: a source row (or, when
// rescaling, the one or two source rows a destination row samples) is decoded into it, sampled,
// and encoded into the destination layout. Equal layouts at equal sizes skip all of that and are
// copied row by row, which is also the only thing done to float pixels.
#include "Kits/Blitter/Blitter.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Blitter
{
namespace
{
constexpr int kFixedOne = 65536;
constexpr int kFixedHalf = kFixedOne / 2;
enum { kRed, kGreen, kBlue, kAlpha, kChannelCount };

struct Channel
{
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    uint32_t max = 0;
};

struct Codec
{
    int bytes = 0;
    Channel channels[kChannelCount];
    // Every present channel is a whole byte: byteOffset[c] is its byte in the pixel (-1 absent).
    bool byteChannels = false;
    int byteOffset[kChannelCount] = {-1, -1, -1, -1};
};

Channel MakeChannel(uint32_t mask)
{
    Channel c;
    c.mask = mask;
    if (mask == 0)
        return c;
    c.shift = __builtin_ctz(mask);
    c.bits = 32 - __builtin_clz(mask >> c.shift);
    c.max = c.bits >= 32 ? 0xFFFFFFFFu : (1u << c.bits) - 1u;
    return c;
}

Codec MakeCodec(const PixelFormat& format)
{
    Codec codec;
    codec.bytes = format.bitsPerPixel / 8;
    codec.channels[kRed] = MakeChannel(format.redMask);
    codec.channels[kGreen] = MakeChannel(format.greenMask);
    codec.channels[kBlue] = MakeChannel(format.blueMask);
    codec.channels[kAlpha] = MakeChannel(format.alphaMask);
    codec.byteChannels = true;
    for (int c = 0; c < kChannelCount; c++)
    {
        const Channel& channel = codec.channels[c];
        if (channel.mask == 0)
            continue;
        if (channel.bits != 8 || channel.shift % 8 != 0)
            codec.byteChannels = false;
        codec.byteOffset[c] = channel.shift / 8;
    }
    return codec;
}

bool IsUsable(const PixelFormat& format)
{
    if (format.isFloat)
        return format.bitsPerPixel == 128;
    if (format.bitsPerPixel <= 0 || format.bitsPerPixel > 32 || format.bitsPerPixel % 8 != 0)
        return false;
    const uint64_t limit = (uint64_t)1 << format.bitsPerPixel;
    return format.redMask < limit && format.greenMask < limit && format.blueMask < limit && format.alphaMask < limit;
}

bool IsUsable(const Surface& surface)
{
    return surface.pixels != nullptr && surface.width > 0 && surface.height > 0 && IsUsable(surface.format);
}

int BytesPerPixel(const PixelFormat& format)
{
    return format.bitsPerPixel / 8;
}

uint8_t* Row(const Surface& surface, int row)
{
    return static_cast<uint8_t*>(surface.pixels) + (ptrdiff_t)row * surface.rowBytes;
}

uint8_t ToByte(const Channel& c, uint32_t word)
{
    if (c.mask == 0)
        return 255;
    const uint32_t v = (word & c.mask) >> c.shift;
    if (c.bits == 8)
        return (uint8_t)v;
    if (c.bits > 8)
        return (uint8_t)(v >> (c.bits - 8));
    return (uint8_t)((v * 255u + c.max / 2) / c.max);
}

uint32_t FromByte(const Channel& c, uint8_t value)
{
    if (c.mask == 0)
        return 0;
    const uint64_t v = c.bits == 8 ? value : ((uint64_t)value * c.max + 127) / 255;
    return ((uint32_t)v << c.shift) & c.mask;
}

void DecodeRow(const Codec& codec, const uint8_t* row, int count, uint8_t* rgba)
{
    if (codec.byteChannels)
    {
        const int* offset = codec.byteOffset;
        for (int i = 0; i < count; i++, row += codec.bytes, rgba += 4)
            for (int c = 0; c < kChannelCount; c++)
                rgba[c] = offset[c] < 0 ? 255 : row[offset[c]];
        return;
    }
    for (int i = 0; i < count; i++, row += codec.bytes, rgba += 4)
    {
        uint32_t word = 0;
        for (int b = 0; b < codec.bytes; b++)
            word |= (uint32_t)row[b] << (8 * b);
        for (int c = 0; c < kChannelCount; c++)
            rgba[c] = ToByte(codec.channels[c], word);
    }
}

void EncodeRow(const Codec& codec, const uint8_t* rgba, int count, uint8_t* row)
{
    if (codec.byteChannels)
    {
        const int* offset = codec.byteOffset;
        for (int i = 0; i < count; i++, row += codec.bytes, rgba += 4)
        {
            // Bytes of the pixel that no channel covers are zero, as in the general path.
            memset(row, 0, (size_t)codec.bytes);
            for (int c = 0; c < kChannelCount; c++)
                if (offset[c] >= 0)
                    row[offset[c]] = rgba[c];
        }
        return;
    }
    for (int i = 0; i < count; i++, row += codec.bytes, rgba += 4)
    {
        uint32_t word = 0;
        for (int c = 0; c < kChannelCount; c++)
            word |= FromByte(codec.channels[c], rgba[c]);
        for (int b = 0; b < codec.bytes; b++)
            row[b] = (uint8_t)(word >> (8 * b));
    }
}

// Sample positions along one axis: the first source index and the weight (0..65535) of the next.
struct AxisSamples
{
    int* first;
    int* weight;
};

void ComputeAxis(int source, int destination, ScaleFilter filter, AxisSamples samples)
{
    int64_t step;
    int64_t position;
    if (filter == kNearest || destination < source)
    {
        step = (int64_t)source * kFixedOne / destination;
        position = filter == kNearest ? step / 2 : step / 2 - kFixedHalf;
    }
    else
    {
        step = (int64_t)(source - 1) * kFixedOne / (destination > 1 ? destination - 1 : 1);
        position = 0;
    }
    for (int i = 0; i < destination; i++, position += step)
    {
        const int64_t clamped = std::max<int64_t>(position, 0);
        samples.first[i] = (int)std::min<int64_t>(clamped >> 16, source - 1);
        samples.weight[i] = filter == kNearest ? 0 : (int)(clamped & 0xFFFF);
    }
}

// The scratch memory of one rescale: positions of both axes, two decoded source rows and one
// destination row.
struct ScaleScratch
{
    void* memory = nullptr;
    AxisSamples x{};
    AxisSamples y{};
    uint8_t* rows[2] = {};
    uint8_t* out = nullptr;

    bool Allocate(int sourceWidth, int destinationWidth, int destinationHeight)
    {
        const size_t ints = 2 * (size_t)destinationWidth + 2 * (size_t)destinationHeight;
        const size_t bytes = ints * sizeof(int) + (2 * (size_t)sourceWidth + (size_t)destinationWidth) * 4;
        memory = VELTA_MALLOC_NULL(kMemTexture, bytes);
        if (memory == nullptr)
            return false;
        int* p = static_cast<int*>(memory);
        x = {p, p + destinationWidth};
        y = {p + 2 * (size_t)destinationWidth, p + 2 * (size_t)destinationWidth + destinationHeight};
        uint8_t* b = reinterpret_cast<uint8_t*>(p + ints);
        rows[0] = b;
        rows[1] = b + (size_t)sourceWidth * 4;
        out = rows[1] + (size_t)sourceWidth * 4;
        return true;
    }
    ~ScaleScratch()
    {
        if (memory != nullptr)
            VELTA_FREE(kMemTexture, memory);
    }
};

// Keeps the two most recently decoded source rows; a new row never replaces the one handed out
// last, which the caller may still be sampling.
struct RowCache
{
    const Surface& source;
    const Codec& codec;
    uint8_t* rows[2];
    int index[2] = {-1, -1};
    int last = 1;

    const uint8_t* Get(int row)
    {
        int slot = index[0] == row ? 0 : index[1] == row ? 1 : -1;
        if (slot < 0)
        {
            slot = last ^ 1;
            DecodeRow(codec, Row(source, row), source.width, rows[slot]);
            index[slot] = row;
        }
        last = slot;
        return rows[slot];
    }
};

void SampleRow(const uint8_t* top, const uint8_t* bottom, int weightY, const AxisSamples& x, int width, int sourceWidth,
               uint8_t* out)
{
    for (int i = 0; i < width; i++, out += 4)
    {
        const int left = x.first[i];
        const int right = std::min(left + 1, sourceWidth - 1);
        const uint64_t wx = (uint64_t)x.weight[i];
        const uint64_t wy = (uint64_t)weightY;
        for (int c = 0; c < kChannelCount; c++)
        {
            const uint64_t upper = top[left * 4 + c] * (kFixedOne - wx) + top[right * 4 + c] * wx;
            const uint64_t lower = bottom[left * 4 + c] * (kFixedOne - wx) + bottom[right * 4 + c] * wx;
            out[c] = (uint8_t)((upper * (kFixedOne - wy) + lower * wy + ((uint64_t)1 << 31)) >> 32);
        }
    }
}

// A conversion between two layouts whose channels are all whole bytes is a byte shuffle: each
// destination byte is a source byte, 255 (a channel the source lacks) or 0 (no channel). It
// gives the same bytes as decoding to 8-bit RGBA and encoding again, without the row buffer.
struct ByteShuffle
{
    int shift[4] = {-1, -1, -1, -1}; // bit offset of the source byte for destination byte b, -1 none
    uint32_t fill = 0;               // the constant bytes
    uint32_t keep = 0;               // source bits kept in place (when the shuffle is a prefix copy)
    bool inPlace = true;             // every copied byte stays at its offset
};

ByteShuffle MakeShuffle(const Codec& from, const Codec& to)
{
    ByteShuffle shuffle;
    for (int c = 0; c < kChannelCount; c++)
    {
        const int b = to.byteOffset[c];
        if (b < 0)
            continue;
        if (from.byteOffset[c] < 0)
            shuffle.fill |= 0xFFu << (8 * b);
        else
        {
            shuffle.shift[b] = 8 * from.byteOffset[c];
            if (from.byteOffset[c] == b)
                shuffle.keep |= 0xFFu << (8 * b);
            else
                shuffle.inPlace = false;
        }
    }
    return shuffle;
}

template<int Bytes> inline uint32_t LoadPixel(const uint8_t* p)
{
    uint32_t word = 0;
    if constexpr (Bytes == 4)
        memcpy(&word, p, 4);
    else
        for (int b = 0; b < Bytes; b++)
            word |= (uint32_t)p[b] << (8 * b);
    return word;
}

template<int Bytes> inline void StorePixel(uint8_t* p, uint32_t word)
{
    if constexpr (Bytes == 4)
        memcpy(p, &word, 4);
    else
        for (int b = 0; b < Bytes; b++)
            p[b] = (uint8_t)(word >> (8 * b));
}

template<int SourceBytes, int DestinationBytes>
void ShuffleRow(const ByteShuffle& shuffle, const uint8_t* source, int count, uint8_t* destination)
{
    if (shuffle.inPlace)
    {
        const uint32_t keep = shuffle.keep;
        const uint32_t fill = shuffle.fill;
        for (int i = 0; i < count; i++, source += SourceBytes, destination += DestinationBytes)
            StorePixel<DestinationBytes>(destination, (LoadPixel<SourceBytes>(source) & keep) | fill);
        return;
    }
    for (int i = 0; i < count; i++, source += SourceBytes, destination += DestinationBytes)
    {
        const uint32_t word = LoadPixel<SourceBytes>(source);
        uint32_t out = shuffle.fill;
        for (int b = 0; b < DestinationBytes; b++)
            if (shuffle.shift[b] >= 0)
                out |= ((word >> shuffle.shift[b]) & 0xFFu) << (8 * b);
        StorePixel<DestinationBytes>(destination, out);
    }
}

using ShuffleRowFunction = void (*)(const ByteShuffle&, const uint8_t*, int, uint8_t*);

template<int SourceBytes> ShuffleRowFunction ShuffleRowFor(int destinationBytes)
{
    switch (destinationBytes)
    {
    case 1: return &ShuffleRow<SourceBytes, 1>;
    case 2: return &ShuffleRow<SourceBytes, 2>;
    case 3: return &ShuffleRow<SourceBytes, 3>;
    case 4: return &ShuffleRow<SourceBytes, 4>;
    default: return nullptr;
    }
}

ShuffleRowFunction ShuffleRowFor(int sourceBytes, int destinationBytes)
{
    switch (sourceBytes)
    {
    case 1: return ShuffleRowFor<1>(destinationBytes);
    case 2: return ShuffleRowFor<2>(destinationBytes);
    case 3: return ShuffleRowFor<3>(destinationBytes);
    case 4: return ShuffleRowFor<4>(destinationBytes);
    default: return nullptr;
    }
}

// An exact halving of both sides with the bilinear filter samples every destination pixel half
// way between two source columns and two source rows (step 2, first sample at 0.5), where the
// weights are all one half and the rounding of the general sampler comes to (a + b + c + d + 2) / 4
// per channel: a 2 x 2 box filter. For one layout of whole-byte channels decoding and encoding
// change nothing but the bytes no channel covers, which become 0.
bool IsExactByteHalving(const Surface& source, const Surface& destination, ScaleFilter filter, const Codec& codec)
{
    return filter == kBilinear && source.format == destination.format && codec.byteChannels && codec.bytes >= 1 &&
           codec.bytes <= 4 && source.width == 2 * destination.width && source.height == 2 * destination.height;
}

template<int Bytes> void HalveRows(const Surface& source, const Surface& destination, const Codec& codec)
{
    bool covered[4] = {false, false, false, false};
    for (int c = 0; c < kChannelCount; c++)
        if (codec.byteOffset[c] >= 0)
            covered[codec.byteOffset[c]] = true;
    for (int row = 0; row < destination.height; row++)
    {
        const uint8_t* upper = Row(source, 2 * row);
        const uint8_t* lower = Row(source, 2 * row + 1);
        uint8_t* out = Row(destination, row);
        for (int i = 0; i < destination.width; i++, upper += 2 * Bytes, lower += 2 * Bytes, out += Bytes)
            for (int b = 0; b < Bytes; b++)
                out[b] = covered[b] ? (uint8_t)((upper[b] + upper[b + Bytes] + lower[b] + lower[b + Bytes] + 2) >> 2) : 0;
    }
}

void HalveByteChannels(const Surface& source, const Surface& destination, const Codec& codec)
{
    switch (codec.bytes)
    {
    case 1: HalveRows<1>(source, destination, codec); break;
    case 2: HalveRows<2>(source, destination, codec); break;
    case 3: HalveRows<3>(source, destination, codec); break;
    default: HalveRows<4>(source, destination, codec); break;
    }
}

bool RefuseFloat(const Surface& source, const Surface& destination)
{
    if (!source.format.isFloat && !destination.format.isFloat)
        return false;
    ErrorString("Float blitting is not supported in the standalone player");
    return true;
}
}

PixelFormat IntegerFormat(int bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
{
    PixelFormat format;
    format.bitsPerPixel = bitsPerPixel;
    format.redMask = red;
    format.greenMask = green;
    format.blueMask = blue;
    format.alphaMask = alpha;
    return format;
}

PixelFormat FloatFormat()
{
    PixelFormat format;
    format.bitsPerPixel = 128;
    format.isFloat = true;
    return format;
}

bool Blit(const Surface& source, const Surface& destination)
{
    if (!IsUsable(source) || !IsUsable(destination))
        return false;
    const int width = std::min(source.width, destination.width);
    const int height = std::min(source.height, destination.height);
    if (source.format == destination.format)
    {
        const size_t rowBytes = (size_t)width * BytesPerPixel(source.format);
        for (int row = 0; row < height; row++)
            memmove(Row(destination, row), Row(source, row), rowBytes);
        return true;
    }
    if (RefuseFloat(source, destination))
        return false;
    const Codec from = MakeCodec(source.format);
    const Codec to = MakeCodec(destination.format);
    if (from.byteChannels && to.byteChannels)
    {
        if (ShuffleRowFunction shuffleRow = ShuffleRowFor(from.bytes, to.bytes))
        {
            const ByteShuffle shuffle = MakeShuffle(from, to);
            for (int row = 0; row < height; row++)
                shuffleRow(shuffle, Row(source, row), width, Row(destination, row));
            return true;
        }
    }
    uint8_t* rgba = static_cast<uint8_t*>(VELTA_MALLOC_NULL(kMemTexture, (size_t)width * 4));
    if (rgba == nullptr)
        return false;
    for (int row = 0; row < height; row++)
    {
        DecodeRow(from, Row(source, row), width, rgba);
        EncodeRow(to, rgba, width, Row(destination, row));
    }
    VELTA_FREE(kMemTexture, rgba);
    return true;
}

bool BlitScaled(const Surface& source, const Surface& destination, ScaleFilter filter)
{
    if (!IsUsable(source) || !IsUsable(destination))
        return false;
    if (source.width == destination.width && source.height == destination.height)
        return Blit(source, destination);
    if (RefuseFloat(source, destination))
        return false;
    const Codec from = MakeCodec(source.format);
    if (IsExactByteHalving(source, destination, filter, from))
    {
        HalveByteChannels(source, destination, from);
        return true;
    }
    ScaleScratch scratch;
    if (!scratch.Allocate(source.width, destination.width, destination.height))
        return false;
    ComputeAxis(source.width, destination.width, filter, scratch.x);
    ComputeAxis(source.height, destination.height, filter, scratch.y);
    const Codec to = MakeCodec(destination.format);
    RowCache cache{source, from, {scratch.rows[0], scratch.rows[1]}};
    for (int row = 0; row < destination.height; row++)
    {
        const int top = scratch.y.first[row];
        const int bottom = std::min(top + 1, source.height - 1);
        const int weight = scratch.y.weight[row];
        const uint8_t* upper = cache.Get(top);
        const uint8_t* lower = weight != 0 ? cache.Get(bottom) : upper;
        SampleRow(upper, lower, weight, scratch.x, destination.width, source.width, scratch.out);
        EncodeRow(to, scratch.out, destination.width, Row(destination, row));
    }
    return true;
}
}
