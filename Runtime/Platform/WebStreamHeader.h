#pragma once
// Implemented by PlatformDependent/CommonWebPlugin/WebStreamHeader.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Serialize/SerializationTypes.h"

// The big-endian header in front of a player data stream's body.
struct WebStreamHeader
{
    UInt32 streamVersion = 0;
    std::string playerVersion;
    std::string engineVersion;
    UInt32 unnamedField = 0;            // kept, never used
    UInt32 headerSize = 0;              // bytes from the stream's first byte to the body's
    UInt32 completeSize = 0;            // whole stream as downloaded; 0 below stream version 2
    UInt32 levelsNeeded = 0;
    // Per level: a value kept and not used, then the body offset up to which the level is whole.
    std::vector<std::pair<UInt32, UInt32>> levelEntries;
    bool parsedCompletely = false;
    bool compressed = false;            // "VeltaWeb"; "VeltaRaw" is stored
};

enum WebStreamHeaderParseResult
{
    kWebStreamHeaderParsed = 0,
    kWebStreamHeaderNeedMoreData = 1,
    kWebStreamHeaderNotAStream = 2
};

// Parses [begin, end). May be repeated on a growing prefix until it gives 0 or 2.
int ParseWebStreamHeader(WebStreamHeader& header, const UInt8* begin, const UInt8* end);

// True when the bytes start with either stream signature and its terminating NUL.
bool HasWebStreamSignature(const UInt8* data, size_t length);

// The error texts of stream readers and download streams.
#define kWebStreamHeaderErrorText "Invalid Velta Web File (Can't parse header)."
#define kWebStreamDirectoryErrorText "Invalid Velta Web File (Can't read Directory)."
#define kWebStreamDecompressionErrorText "Invalid Velta Web File (Decompression Failure)."
#define kWebStreamBadLengthText "Bad file length."
