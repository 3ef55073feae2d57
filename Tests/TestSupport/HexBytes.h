#pragma once
// Bytes written out by hand: "01 0a ff", with blanks, line breaks and "|" as separators.
#include <cstdint>
#include <cstdlib>
#include <vector>

inline std::vector<uint8_t> Hex(const char* text)
{
    std::vector<uint8_t> bytes;
    for (const char* p = text; *p;)
    {
        if (*p == ' ' || *p == '\n' || *p == '|') { p++; continue; }
        char pair[3] = {p[0], p[1], 0};
        bytes.push_back((uint8_t)strtoul(pair, nullptr, 16));
        p += 2;
    }
    return bytes;
}
