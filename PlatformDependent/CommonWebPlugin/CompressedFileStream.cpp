// The LZMA-compressed player data stream: decoding as the data arrives, into memory.
#include <lzma.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include "Runtime/Platform/FileStream.h"
#include "Runtime/Platform/WebStreamHeader.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Word.h"

// The LZMA decoder takes its memory from the engine's allocator in 16-byte-aligned blocks.
struct CompressedFileStreamDecoder
{
    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_allocator allocator{};
    lzma_options_lzma options{};
    UInt8 properties[5] = {};
    bool initialized = false;
    // Compressed bytes kept until they can back the dictionary (see FeedData).
    std::vector<UInt8> held;
};

namespace
{
void* DecoderAlloc(void*, size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    return AllocateWithLabel(count * size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void DecoderFree(void*, void* p)
{
    if (p != nullptr)
        VELTA_FREE(kMemFile, p);
}

UInt32 ReadLittleEndianU32(const UInt8* p)
{
    return (UInt32)p[0] | ((UInt32)p[1] << 8) | ((UInt32)p[2] << 16) | ((UInt32)p[3] << 24);
}

enum { kLZMAPropsSize = 5, kLZMAHeaderSize = 13 };

// The most bytes LZMA can decode from one compressed byte. A symbol gives at most 273 bytes
// (a repeated match of the longest length) and costs 14 or more coded bits, each of which takes
// at least log2(2048 / 2017) of a bit of the range (the adaptive probabilities stop 31/2048 short
// of certainty): about 7100 bytes per byte, rounded up.
constexpr UInt64 kLZMAMostBytesPerByte = 8192;

bool CompressedBytesBackDictionary(UInt32 dictionary, size_t compressed)
{
    return (UInt64)dictionary <= kLZMAMostBytesPerByte * ((UInt64)compressed + 1);
}
}

CompressedFileStream::~CompressedFileStream()
{
    ReleaseDecoder();
}

void CompressedFileStream::ReleaseDecoder()
{
    if (m_Decoder != nullptr)
    {
        if (m_Decoder->initialized)
            lzma_end(&m_Decoder->stream);
        VELTA_DELETE(m_Decoder, kMemFile);
        m_Decoder = nullptr;
    }
    if (m_DecodeBuffer != nullptr)
    {
        VELTA_FREE(kMemFile, m_DecodeBuffer);
        m_DecodeBuffer = nullptr;
    }
    m_DecoderReady = false;
}

void CompressedFileStream::FinishStream()
{
    ReleaseDecoder();
}

bool CompressedFileStream::ReadLZMAHeader(const UInt8* data, size_t length)
{
    if (length <= 12)
    {
        SetError(Format("Invalid Velta Web File (LZMA header to short, got %d, needed %d).", (int)length, (int)kLZMAHeaderSize));
        return false;
    }
    ReleaseDecoder();
    m_Decoder = VELTA_NEW(CompressedFileStreamDecoder, kMemFile)();
    m_Decoder->allocator.alloc = &DecoderAlloc;
    m_Decoder->allocator.free = &DecoderFree;
    m_Decoder->stream.allocator = &m_Decoder->allocator;

    lzma_filter filters[2];
    filters[0].id = LZMA_FILTER_LZMA1EXT;
    filters[0].options = nullptr;
    filters[1].id = LZMA_VLI_UNKNOWN;
    filters[1].options = nullptr;
    const lzma_ret propsResult = lzma_properties_decode(&filters[0], &m_Decoder->allocator, data, kLZMAPropsSize);
    if (propsResult != LZMA_OK)
    {
        SetError(Format("Invalid Velta Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)",
                        (int)propsResult, data[0], data[1], data[2], data[3], data[4]));
        ReleaseDecoder();
        return false;
    }

    // Only the low 32 bits of the 8-byte size count. Body offsets are signed 32-bit, so a
    // larger body is refused before anything is sized for it.
    const UInt32 total = ReadLittleEndianU32(data + kLZMAPropsSize);
    lzma_options_lzma* options = static_cast<lzma_options_lzma*>(filters[0].options);
    if (total > (UInt32)kMaxStreamBodySize)
    {
        DecoderFree(nullptr, options);
        SetError(Format("Invalid Velta Web File (LZMA uncompressed size too large, %u).", total));
        ReleaseDecoder();
        return false;
    }
    // The decoder stops at the announced size and accepts an end marker there. It never needs
    // a dictionary larger than the body, whatever the properties say.
    m_Decoder->options = *options;
    DecoderFree(nullptr, options);
    memcpy(m_Decoder->properties, data, kLZMAPropsSize);
    m_Decoder->options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    m_Decoder->options.ext_size_low = total;
    m_Decoder->options.ext_size_high = 0;
    m_Decoder->options.dict_size = std::max<UInt32>(std::min<UInt32>(m_Decoder->options.dict_size, total), LZMA_DICT_SIZE_MIN);

    m_DecodeBuffer = static_cast<UInt8*>(AllocateWithLabel(kStreamDecodeBufferSize, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_DecodeBuffer == nullptr)
    {
        // Not ready: the next piece is read as a body header again.
        ReleaseDecoder();
        return false;
    }
    m_Total = (SInt32)total;
    m_DecoderReady = true;
    return true;
}

bool CompressedFileStream::StartDecoder()
{
    lzma_filter filters[2];
    filters[0].id = LZMA_FILTER_LZMA1EXT;
    filters[0].options = &m_Decoder->options;
    filters[1].id = LZMA_VLI_UNKNOWN;
    filters[1].options = nullptr;
    const lzma_ret initResult = lzma_raw_decoder(&m_Decoder->stream, filters);
    if (initResult != LZMA_OK)
    {
        const UInt8* p = m_Decoder->properties;
        SetError(Format("Invalid Velta Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)",
                        (int)initResult, p[0], p[1], p[2], p[3], p[4]));
        return false;
    }
    m_Decoder->initialized = true;
    return true;
}

void CompressedFileStream::FeedData(const UInt8* data, size_t length)
{
    if (HasError())
        return;
    if (!m_DecoderReady)
    {
        if (!ReadLZMAHeader(data, length))
            return;
        data += kLZMAHeaderSize;
        length -= kLZMAHeaderSize;
    }
    // liblzma allocates the whole dictionary when the decoder starts, so the decoder waits until
    // the compressed bytes received could decode to that much. A stream that ends sooner could
    // never have produced its body.
    if (!m_Decoder->initialized)
    {
        std::vector<UInt8>& held = m_Decoder->held;
        if (!CompressedBytesBackDictionary(m_Decoder->options.dict_size, held.size() + length))
        {
            held.insert(held.end(), data, data + length);
            return;
        }
        if (!StartDecoder())
            return;
        if (!held.empty())
        {
            std::vector<UInt8> first;
            first.swap(held);
            first.insert(first.end(), data, data + length);
            DecodePiece(first.data(), first.size());
            return;
        }
    }
    DecodePiece(data, length);
}

void CompressedFileStream::DecodePiece(const UInt8* data, size_t length)
{
    bool outputFilled = false;
    while (length > 0 || outputFilled)
    {
        const SInt64 left = (SInt64)m_Total - GetProcessedSize();
        if (left <= 0)
            break;
        const size_t room = (size_t)std::min<SInt64>(kStreamDecodeBufferSize, left);
        lzma_stream& stream = m_Decoder->stream;
        stream.next_in = data;
        stream.avail_in = length;
        stream.next_out = m_DecodeBuffer;
        stream.avail_out = room;
        const lzma_ret result = lzma_code(&stream, LZMA_RUN);
        const size_t produced = room - stream.avail_out;
        const size_t consumed = length - stream.avail_in;
        if (result != LZMA_OK && result != LZMA_STREAM_END && result != LZMA_BUF_ERROR)
        {
            SetError(kWebStreamDecompressionErrorText);
            return;
        }
        if (produced > 0)
        {
            StoreDecoded(produced);
            m_Processed.store((SInt32)(GetProcessedSize() + (SInt64)produced), std::memory_order_release);
            if (HasError())
                return;
        }
        data += consumed;
        length -= consumed;
        // A full output buffer may leave decoded bytes behind in the decoder: ask again even
        // when the input is used up. A call that makes no progress ends the piece.
        outputFilled = produced == room;
        if ((produced == 0 && consumed == 0) || result == LZMA_STREAM_END)
            break;
    }
}

// --- In memory --------------------------------------------------------------------------------

void CompressedFileStreamMemory::AddFile(const std::string& name, UInt32 start, UInt32 end)
{
    if ((SInt64)end > (SInt64)GetProcessedSize())
        return;
    StreamFileEntry entry;
    entry.name = name;
    entry.start = (SInt32)start;
    entry.end = end;
    entry.blocks = &m_Blocks;
    m_Files.push_back(std::move(entry));
}

void CompressedFileStreamMemory::StoreDecoded(size_t length)
{
    if (!m_Blocks.IsCreated())
        m_Blocks.Create(m_Total, 16);
    m_Blocks.Store((UInt32)GetProcessedSize(), m_DecodeBuffer, length);
}

bool CompressedFileStreamMemory::ReadDirectoryFromBlocks(bool quiet)
{
    return ReadDirectoryFromBlockTable(*this, m_Blocks, GetProcessedSize(), quiet);
}

// --- Into the asset cache -----------------------------------------------------------------------

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& sourceAddress, SInt32 cacheVersion)
    : m_Writer(sourceAddress, cacheVersion)
{
}

CompressedFileStreamDiskCache::~CompressedFileStreamDiskCache() {}

void CompressedFileStreamDiskCache::AddFile(const std::string& name, UInt32 start, UInt32 end)
{
    StreamFileEntry entry;
    entry.name = name;
    entry.start = (SInt32)start;
    entry.end = end;
    m_Files.push_back(std::move(entry));
}

void CompressedFileStreamDiskCache::StoreDecoded(size_t length)
{
    const SInt64 processed = GetProcessedSize();
    if (processed == 0)
    {
        if (!m_Writer.CheckSpace(*this, m_Total))
            return;
        ReadStreamDirectory(*this, m_DecodeBuffer, length);
    }
    length = (size_t)std::min<SInt64>((SInt64)length, (SInt64)m_Total - processed);
    m_Writer.WritePiece(*this, m_Files, m_DecodeBuffer, processed, length);
}

void CompressedFileStreamDiskCache::FinishStream()
{
    m_Writer.Publish(*this, m_Files);
    ReleaseDecoder();
}
