// Reading the player data stream's header, checked against its length.
#include "Runtime/Platform/WebStreamHeader.h"
#include <cstring>

namespace
{
// Decodes the header at the front of a player data stream from a byte range that may still be
// growing. ParseWebStreamHeader walks a HeaderCursor over the range, and a read that fails leaves
// the cursor where it was. After kWebStreamHeaderNeedMoreData a caller can start again from the
// first byte with a longer range, since no position is kept between calls.
struct HeaderCursor
{
    const UInt8* p;
    const UInt8* end;

    bool ReadU32(UInt32& value)
    {
        if (end - p < 4)
            return false;
        // The most significant byte comes first: 00 00 01 02 gives 258.
        value = ((UInt32)p[0] << 24) | ((UInt32)p[1] << 16) | ((UInt32)p[2] << 8) | (UInt32)p[3];
        p += 4;
        return true;
    }
    bool ReadString(std::string& value)
    {
        const void* nul = memchr(p, 0, (size_t)(end - p));
        if (nul == nullptr)
            return false;
        const UInt8* stop = static_cast<const UInt8*>(nul);
        value.assign(reinterpret_cast<const char*>(p), (size_t)(stop - p));
        p = stop + 1;
        return true;
    }
};
}

bool HasWebStreamSignature(const UInt8* data, size_t length)
{
    // Nine bytes are the eight letters and their terminating zero, so a longer word with the same
    // start does not match.
    return length >= 9 && (memcmp(data, "VeltaWeb", 9) == 0 || memcmp(data, "VeltaRaw", 9) == 0);
}

int ParseWebStreamHeader(WebStreamHeader& header, const UInt8* begin, const UInt8* end)
{
    header = WebStreamHeader();
    if (begin == nullptr || end < begin)
        return kWebStreamHeaderNeedMoreData;
    HeaderCursor cursor{begin, end};

    std::string signature;
    if (!cursor.ReadString(signature))
        return kWebStreamHeaderNeedMoreData;
    if (signature != "VeltaWeb" && signature != "VeltaRaw")
        return kWebStreamHeaderNotAStream;
    header.compressed = signature == "VeltaWeb";

    if (!cursor.ReadU32(header.streamVersion) || !cursor.ReadString(header.playerVersion) ||
        !cursor.ReadString(header.engineVersion) || !cursor.ReadU32(header.unnamedField) ||
        !cursor.ReadU32(header.headerSize))
        return kWebStreamHeaderNeedMoreData;

    if ((UInt64)(end - begin) < header.headerSize)
        return kWebStreamHeaderNeedMoreData;

    UInt32 levelCount = 0;
    if (!cursor.ReadU32(header.levelsNeeded) || !cursor.ReadU32(levelCount))
        return kWebStreamHeaderNeedMoreData;
    // With 3 levels needed and 2 listed, more bytes cannot help, so this rejects the stream
    // instead of asking for data.
    if (levelCount < header.levelsNeeded)
        return kWebStreamHeaderNotAStream;

    // The entries must be there before the list is sized for them.
    if ((UInt64)levelCount * 8 > (UInt64)(cursor.end - cursor.p))
        return kWebStreamHeaderNeedMoreData;
    // An entry is two 32-bit values. The check above multiplies in 64 bits because a count of
    // 0x20000000 times 8 would wrap to 0 in 32.
    header.levelEntries.resize(levelCount);
    for (auto& entry : header.levelEntries)
    {
        if (!cursor.ReadU32(entry.first) || !cursor.ReadU32(entry.second))
            return kWebStreamHeaderNeedMoreData;
    }

    // Versions below 2 end here, version 2 adds completeSize, and later ones add another value
    // that is read and dropped.
    if (header.streamVersion < 2)
        header.completeSize = 0;
    else
    {
        if (!cursor.ReadU32(header.completeSize))
            return kWebStreamHeaderNeedMoreData;
        UInt32 dropped = 0;
        if (header.streamVersion > 2 && !cursor.ReadU32(dropped))
            return kWebStreamHeaderNeedMoreData;
    }
    // Set last, so an early return leaves the value that the reset at the top gave it.
    header.parsedCompletely = true;
    return kWebStreamHeaderParsed;
}
