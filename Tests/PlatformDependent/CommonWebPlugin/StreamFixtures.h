/*
 * Builds web streams in memory, so the tests need no prepared data files. MakeBody lays out a
 * directory followed by the file contents, CompressBody can turn that body into LZMA, and
 * MakeStream puts a header in front of either form. Integers written through PutU32BE are
 * big-endian, while the size inside the LZMA header is little-endian. Directory offsets count from
 * the start of the uncompressed body, not from the start of the stream.
 */
#pragma once
#include <lzma.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "Runtime/Serialize/SerializationTypes.h"
#include "Tests/TestSupport/HexBytes.h"


inline void PutU32BE(std::vector<UInt8>& out, UInt32 v)
{
    out.push_back((UInt8)(v >> 24)); out.push_back((UInt8)(v >> 16)); out.push_back((UInt8)(v >> 8)); out.push_back((UInt8)v);
}

inline void PutString(std::vector<UInt8>& out, const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

struct FixtureFile
{
    std::string name;
    std::vector<UInt8> data;
};

// An uncompressed body: directory, then the files in order.
inline std::vector<UInt8> MakeBody(const std::vector<FixtureFile>& files, std::vector<UInt32>* ends = nullptr)
{
    // The directory is measured before anything is written, because its entries hold the offsets
    // of data that comes after it. One file "a" of 100 bytes gives 4 + 1 + 1 + 8 = 14, so its data
    // starts at 14 and ends at 114.
    size_t directory = 4;
    for (const FixtureFile& f : files)
        directory += f.name.size() + 1 + 8;
    std::vector<UInt8> body;
    PutU32BE(body, (UInt32)files.size());
    UInt32 offset = (UInt32)directory;
    for (const FixtureFile& f : files)
    {
        PutString(body, f.name);
        PutU32BE(body, offset);
        PutU32BE(body, (UInt32)f.data.size());
        offset += (UInt32)f.data.size();
        // After the addition the offset is the end of this file, which is also where the next one
        // starts.
        if (ends)
            ends->push_back(offset);
    }
    for (const FixtureFile& f : files)
        body.insert(body.end(), f.data.begin(), f.data.end());
    return body;
}

// The LZMA-alone layout with the real size in bytes 5..12 (liblzma writes "unknown" there).
inline std::vector<UInt8> CompressBody(const std::vector<UInt8>& body, UInt32 preset = 6)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, preset);
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        return {};
    // The output buffer is not grown later, so it needs room for data that hardly shrinks; the
    // 1024 extra bytes cover the LZMA header and tiny bodies.
    std::vector<UInt8> out(body.size() + body.size() / 2 + 1024);
    stream.next_in = body.data();
    stream.avail_in = body.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    // The whole input is already there, so LZMA_FINISH is passed from the first call. A complete
    // stream ends the loop with LZMA_STREAM_END.
    while (lzma_code(&stream, LZMA_FINISH) == LZMA_OK) {}
    out.resize(out.size() - stream.avail_out);
    lzma_end(&stream);
    UInt64 size = body.size();
    for (int i = 0; i < 8; i++)
        out[5 + i] = (UInt8)(size >> (8 * i));
    return out;
}

// A whole stream: header (version 3) and the body as given.
inline std::vector<UInt8> MakeStream(bool compressed, const std::vector<UInt8>& body, UInt32 levelsNeeded,
                                     const std::vector<UInt32>& levelOffsets, UInt32 version = 3)
{
    std::vector<UInt8> header;
    PutString(header, compressed ? "VeltaWeb" : "VeltaRaw");
    PutU32BE(header, version);
    PutString(header, "1");
    PutString(header, "3.5.5f3");
    PutU32BE(header, 0);
    // The header size and the complete size are known only once the header is written, so zeros
    // hold their places and are overwritten below. With version 3 and no levels the header is 47
    // bytes.
    const size_t headerSizeAt = header.size();
    PutU32BE(header, 0);
    PutU32BE(header, levelsNeeded);
    PutU32BE(header, (UInt32)levelOffsets.size());
    for (UInt32 offset : levelOffsets)
    {
        PutU32BE(header, 0);
        PutU32BE(header, offset);
    }
    const size_t completeAt = header.size();
    if (version >= 2)
        PutU32BE(header, 0);
    if (version > 2)
        PutU32BE(header, 0);
    const UInt32 headerSize = (UInt32)header.size();
    const UInt32 complete = headerSize + (UInt32)body.size();
    for (int i = 0; i < 4; i++)
        header[headerSizeAt + i] = (UInt8)(headerSize >> (24 - 8 * i));
    if (version >= 2)
        for (int i = 0; i < 4; i++)
            header[completeAt + i] = (UInt8)(complete >> (24 - 8 * i));
    header.insert(header.end(), body.begin(), body.end());
    return header;
}

inline std::vector<UInt8> PatternBytes(size_t count, UInt32 seed)
{
    std::vector<UInt8> bytes(count);
    // Unsigned arithmetic wraps, so a seed gives the same bytes on each run. The + 1 turns seed 0
    // into state 1, since xorshift never leaves a zero state.
    UInt32 x = seed * 2654435761u + 1;
    for (size_t i = 0; i < count; i++)
    {
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        bytes[i] = (UInt8)(x % 7 + 'a');   // compressible, not trivially
    }
    return bytes;
}
