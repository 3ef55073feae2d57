#pragma once
// Bit helpers: the highest set bit and the power-of-two test.
#include <cstdint>

// Index of the highest set bit of a 32-bit value (0 for 1, 31 for 0x80000000); -1 for 0, which
// has none.
inline int HighestBit(uint32_t value)
{
    return value == 0 ? -1 : 31 - __builtin_clz(value);
}

inline bool IsPowerOfTwo(uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}
