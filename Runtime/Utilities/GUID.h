#pragma once
// The engine's 16-byte GUID.
#include <cstdint>
#include <string>

// 16 bytes held as four words, the bytes read in groups of four, little-endian.
struct VeltaGUID
{
    uint32_t data[4] = { 0, 0, 0, 0 };

    bool operator==(const VeltaGUID& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2] && data[3] == other.data[3];
    }
    bool operator!=(const VeltaGUID& other) const { return !(*this == other); }
};

// A new random GUID.
VeltaGUID CreateGUID();
// The GUID from 16 bytes.
VeltaGUID GUIDFromBytes(const uint8_t bytes[16]);
// 32 lower-case hex digits, 8 per word in word order, each word from its lowest nibble up.
std::string GUIDToString(const VeltaGUID& guid);
