// Sample conversion between the kit's PCM formats and floats.
#include "Runtime/Audio/Utilities/Conversion.h"

#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Both converters switch on these format numbers and scale integer samples by a power of two, so
// that full scale corresponds to 1.0. They keep no state and check no buffer sizes: the caller
// must supply count samples at the format's width. The 16-bit, 32-bit and float formats are copied
// in host byte order with memcpy, which also allows unaligned byte buffers.
enum { kPCM8 = 1, kPCM16 = 2, kPCM24 = 3, kPCM32 = 4, kPCMFloat = 5 };

// A product truncated toward zero into 32 bits, saturating at the limits (NaN gives 0).
int32_t TruncateSaturated(double value)
{
    // Casting NaN or an out-of-range double to int32_t is undefined in C++, so those values must
    // return before the final cast.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
}

void ConvertSamplesToFloat(int format, const void* bytes, float* out, uint32_t count)
{
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    switch (format)
    {
        case kPCM8:
            // Bytes are signed: 0x40 gives 64 / 128 = 0.5 and 0x80 gives -1.0.
            for (uint32_t i = 0; i < count; i++)
                out[i] = static_cast<float>(static_cast<int8_t>(in[i])) * (1.0f / 128.0f);
            break;
        case kPCM16:
            for (uint32_t i = 0; i < count; i++)
            {
                int16_t v;
                memcpy(&v, in + i * 2, 2);
                out[i] = static_cast<float>(v) * (1.0f / 32768.0f);
            }
            break;
        case kPCM24:
            for (uint32_t i = 0; i < count; i++)
            {
                const uint8_t* b = in + i * 3;
                // The low byte comes first, and the sample sits in the top 24 bits so that the
                // shift back down extends its sign. Bytes 00 00 80 form 0x80000000, then -8388608,
                // then -1.0.
                const uint32_t word = (uint32_t(b[0]) << 8) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 24);
                out[i] = static_cast<float>(static_cast<int32_t>(word) >> 8) * (1.0f / 8388608.0f);
            }
            break;
        case kPCM32:
            for (uint32_t i = 0; i < count; i++)
            {
                int32_t v;
                memcpy(&v, in + i * 4, 4);
                out[i] = static_cast<float>(static_cast<double>(v) * (1.0 / 2147483648.0));
            }
            break;
        case kPCMFloat:
            // memcpy needs valid pointers even for zero bytes, so an empty request skips it.
            if (count > 0)
                memcpy(out, in, static_cast<size_t>(count) * 4);
            break;
        default:
            ErrorString("Conversion from this format NOT supported");
            break;
    }
}

void ConvertSamplesFromFloat(int format, const float* in, void* bytes, uint32_t count)
{
    uint8_t* out = static_cast<uint8_t*>(bytes);
    switch (format)
    {
        case kPCM8:
            for (uint32_t i = 0; i < count; i++)
                out[i] = static_cast<uint8_t>(TruncateSaturated(static_cast<double>(in[i]) * 128.0));
            break;
        case kPCM16:
            for (uint32_t i = 0; i < count; i++)
            {
                const uint16_t v = static_cast<uint16_t>(TruncateSaturated(static_cast<double>(in[i]) * 32768.0));
                memcpy(out + i * 2, &v, 2);
            }
            break;
        case kPCM32:
            for (uint32_t i = 0; i < count; i++)
            {
                // An input of 1.0 scales to 2147483648, one above the range, and saturates to
                // 2147483647; -1.0 fits exactly.
                const int32_t v = TruncateSaturated(static_cast<double>(in[i]) * 2147483648.0);
                memcpy(out + i * 4, &v, 4);
            }
            break;
        case kPCMFloat:
            if (count > 0)
                memcpy(out, in, static_cast<size_t>(count) * 4);
            break;
        default:
            break;
    }
}
