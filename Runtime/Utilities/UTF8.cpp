// UTF-8 to UTF-16 conversion.
#include "Runtime/Utilities/UTF8.h"

namespace
{
// Turns UTF-8 into UTF-16 one sequence at a time: the lead byte gives the length, the bytes are
// checked, then summed into a code point and written as one or two units. The length is compared
// with the input left before IsLegal runs, because IsLegal reads every byte the lead promises. No
// sequence yields more units than it has bytes, so the array form sizes its buffer by the byte
// count and shrinks it afterwards.
int TrailingBytes(uint8_t lead)
{
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 1;
    if (lead < 0xF0) return 2;
    if (lead < 0xF8) return 3;
    if (lead < 0xFC) return 4;
    return 5;
}

const uint32_t kOffsets[6] = { 0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u, 0xFA082080u, 0x82082080u };

bool IsLegal(const uint8_t* s, int length)
{
    if (length > 4)
        return false;
    // Continuation bytes, from the last down to the second.
    for (int i = length - 1; i >= 1; --i)
        if (s[i] < 0x80 || s[i] > 0xBF)
            return false;
    if (length >= 2)
    {
        // Some leads narrow the second byte: 0xE0 and 0xF0 to refuse overlong forms, 0xED
        // surrogates, 0xF4 values above 0x10FFFF.
        uint8_t second = s[1];
        switch (s[0])
        {
        case 0xE0: if (second < 0xA0) return false; break;
        case 0xED: if (second > 0x9F) return false; break;
        case 0xF0: if (second < 0x90) return false; break;
        case 0xF4: if (second > 0x8F) return false; break;
        default: break;
        }
    }
    if (s[0] >= 0x80 && s[0] < 0xC2)
        return false;
    return s[0] <= 0xF4;
}
}

bool ConvertUTF8ToUTF16(const char* bytes, int byteCount, uint16_t* output, int& outCount)
{
    const uint8_t* s = reinterpret_cast<const uint8_t*>(bytes);
    const uint8_t* end = s + (byteCount > 0 ? byteCount : 0);
    int written = 0;
    while (s < end)
    {
        int extra = TrailingBytes(*s);
        if (extra >= end - s)
            break;   // cut off by the end of the input
        if (!IsLegal(s, extra + 1))
        {
            outCount = 0;
            return false;
        }
        uint32_t ch = 0;
        for (int i = 0; i <= extra; ++i)
        {
            ch += *s++;
            if (i < extra)
                ch <<= 6;
        }
        // The sum still holds the marker bits of all its bytes, removed here in one step: 0xC3
        // 0xA9 sums to 0x3169, less 0x3080 is 0xE9.
        ch -= kOffsets[extra];
        if (ch < 0x10000)
            output[written++] = (ch >= 0xD800 && ch <= 0xDFFF) ? 0xFFFD : (uint16_t)ch;
        else if (ch > 0x10FFFF)
            output[written++] = 0xFFFD;
        else
        {
            // A surrogate pair carries 20 bits, ten in each unit: 0x1F600 leaves 0xF600, which
            // becomes 0xD83D 0xDE00.
            ch -= 0x10000;
            output[written++] = (uint16_t)((ch >> 10) + 0xD800);
            output[written++] = (uint16_t)((ch & 0x3FF) + 0xDC00);
        }
    }
    outCount = written;
    return true;
}

bool ConvertUTF8ToUTF16String(const std::string& text, dynamic_array<uint16_t>& utf16)
{
    utf16.resize_uninitialized(text.size());
    int count = 0;
    bool ok = ConvertUTF8ToUTF16(text.data(), (int)text.size(), utf16.data(), count);
    utf16.resize_uninitialized((size_t)count);
    return ok;
}
