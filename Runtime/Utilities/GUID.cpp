// GUIDs: made from bytes, made at random, and written as text.
#include "Runtime/Utilities/GUID.h"

#include <cerrno>
#include <sys/random.h>
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// Bytes are combined with shifts rather than copied, so the result is the same on a host of either
// byte order: 01 02 03 04 gives the word 0x04030201.
VeltaGUID GUIDFromBytes(const uint8_t bytes[16])
{
    VeltaGUID guid;
    for (int i = 0; i < 4; ++i)
        guid.data[i] = (uint32_t)bytes[i * 4] | ((uint32_t)bytes[i * 4 + 1] << 8) | ((uint32_t)bytes[i * 4 + 2] << 16) | ((uint32_t)bytes[i * 4 + 3] << 24);
    return guid;
}

VeltaGUID CreateGUID()
{
    uint8_t bytes[16] = {};
    size_t have = 0;
    // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the loop
    // resumes at the first byte still missing.
    while (have < sizeof(bytes))
    {
        ssize_t n = getrandom(bytes + have, sizeof(bytes) - have, 0);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            ErrorString(Format("Failed to create a GUID (errno:%d)", errno));
            break;
        }
        have += (size_t)n;
    }
    // A random (version 4) UUID, as the platform's UUID service makes them.
    bytes[6] = (uint8_t)((bytes[6] & 0x0F) | 0x40);
    // The top two bits become binary 10 and the other six stay random: 0xFF becomes 0xBF.
    bytes[8] = (uint8_t)((bytes[8] & 0x3F) | 0x80);
    return GUIDFromBytes(bytes);
}

// The word 0x04030201 is written "10203040", so each byte appears with its two digits swapped.
std::string GUIDToString(const VeltaGUID& guid)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int word = 0; word < 4; ++word)
        for (int digit = 0; digit < 8; ++digit)
            text[word * 8 + digit] = kHex[(guid.data[word] >> (4 * digit)) & 0xF];
    return text;
}
