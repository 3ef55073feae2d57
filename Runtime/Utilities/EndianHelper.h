#pragma once
// Byte-order swaps for the big-endian fields of serialized files.
#include <cstdint>

// Byte-order reversal in place, for big-endian headers and tables of serialized files.
template<class T> void SwapEndianBytes(T& value);

template<> inline void SwapEndianBytes<uint32_t>(uint32_t& value)
{
    value = (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}
