// The uncompressed player data stream: its block table, its directory and the entry bytes.
#include "Runtime/Platform/FileStream.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Platform/WebStreamHeader.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// --- Block table ---------------------------------------------------------------------------

StreamBlockTable::~StreamBlockTable()
{
    if (m_Blocks == nullptr)
        return;
    // An entry stays null from the memset in Create until a write reaches its block. The pointer
    // array is freed last because the loop still reads from it.
    for (int i = 0; i < m_Count; i++)
        if (m_Blocks[i] != nullptr)
            VELTA_FREE(kMemFile, m_Blocks[i]);
    VELTA_FREE(kMemFile, m_Blocks);
}

bool StreamBlockTable::Create(SInt32 total, size_t alignment)
{
    // A second call keeps the existing table and its data, even when the total or the alignment
    // differs.
    if (m_Blocks != nullptr)
        return true;
    // The extra block covers the remainder: a total of two and a half blocks gives 2 + 1 = 3. An
    // exact multiple gets one spare, and a zero or negative total still gets one block, so a
    // created table has at least one.
    const SInt64 count = (total < 0 ? 0 : (SInt64)total) / kStreamBlockSize + 1;
    m_Alignment = alignment;
    m_Blocks = static_cast<UInt8**>(VELTA_MALLOC_NULL(kMemFile, (size_t)count * sizeof(UInt8*)));
    if (m_Blocks == nullptr)
    {
        PrintConsole("Could not allocate decompress buffer blocks array (size %d)\n", (int)total);
        return false;
    }
    // Null marks a block that has no memory yet. Store allocates on seeing it and Copy refuses to
    // read it, so the array must be cleared before either runs.
    memset(m_Blocks, 0, (size_t)count * sizeof(UInt8*));
    m_Count = (int)count;
    return true;
}

// Cuts the write at block borders and copies piece by piece. False can follow a partial write:
// pieces before a bad index or beside a failed allocation are already in place.
bool StreamBlockTable::Store(UInt32 offset, const UInt8* data, size_t length)
{
    if (m_Blocks == nullptr)
        return false;
    bool stored = true;
    while (length > 0)
    {
        const UInt32 index = offset / kStreamBlockSize;
        const UInt32 within = offset % kStreamBlockSize;
        const size_t n = std::min(length, (size_t)(kStreamBlockSize - within));
        if (index >= (UInt32)m_Count)
            return false;
        if (m_Blocks[index] == nullptr)
        {
            // Blocks get their memory on the first write that touches them, so a large total costs
            // just the pointer array up front. Out of memory comes back as null here and does not
            // abort.
            m_Blocks[index] = static_cast<UInt8*>(AllocateWithLabel(kStreamBlockSize, (int)m_Alignment, kMemFile,
                                                                     kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
            if (m_Blocks[index] == nullptr)
                PrintConsole("Could not allocate small decompress buffer block (size %d)\n", (int)kStreamBlockSize);
        }
        if (m_Blocks[index] != nullptr)
            memcpy(m_Blocks[index] + within, data, n);
        else
            stored = false;
        // The position moves on even when this block has no memory, so later blocks still receive
        // their bytes while the result reports the loss.
        offset += (UInt32)n;
        data += n;
        length -= n;
    }
    return stored;
}

bool StreamBlockTable::Copy(UInt32 offset, UInt8* out, size_t length) const
{
    // The sum is taken in 64 bits: an offset of 0xFFFFFFF0 plus a length of 0x20 gives 0x100000010
    // and is refused, where 32 bits would wrap to 0x10 and pass.
    if (m_Blocks == nullptr || (UInt64)offset + length > (UInt64)m_Count * kStreamBlockSize)
        return false;
    while (length > 0)
    {
        const UInt32 index = offset / kStreamBlockSize;
        const UInt32 within = offset % kStreamBlockSize;
        const size_t n = std::min(length, (size_t)(kStreamBlockSize - within));
        // A gap ends the copy with the earlier blocks already in out, so the caller must ignore
        // out when the result is false. The test is per block: it does not tell whether each byte
        // inside the block was stored.
        if (m_Blocks[index] == nullptr)
            return false;
        memcpy(out, m_Blocks[index] + within, n);
        offset += (UInt32)n;
        out += n;
        length -= n;
    }
    return true;
}

// --- Directory ------------------------------------------------------------------------------

namespace
{
// Moves p past the number on success and leaves both p and value alone when fewer than four bytes
// remain. The bytes 00 00 01 2C read as 300.
bool ReadBigEndianU32(const UInt8*& p, const UInt8* end, UInt32& value)
{
    if (end - p < 4)
        return false;
    value = ((UInt32)p[0] << 24) | ((UInt32)p[1] << 16) | ((UInt32)p[2] << 8) | (UInt32)p[3];
    p += 4;
    return true;
}

void Fail(FileStream& reader, bool recordError)
{
    if (recordError)
        reader.SetError(kWebStreamDirectoryErrorText);
}

struct DirectoryEntry
{
    // The end is exclusive: offset 100 with size 50 is held as start 100, end 150.
    std::string name;
    UInt32 start;
    UInt32 end;
};
}

// A quiet read records no error: it runs on the main thread while the worker may record one.
static bool ReadDirectory(FileStream& reader, const UInt8* data, size_t length, bool recordError)
{
    // The old list goes first and the new one is added after the last check, so a failed read
    // leaves the reader with no entries and never with half a directory.
    reader.ClearFiles();
    const UInt8* p = data;
    const UInt8* end = data + length;
    UInt32 count = 0;
    if (data == nullptr || !ReadBigEndianU32(p, end, count))
    {
        Fail(reader, recordError);
        return false;
    }
    // An entry takes at least its NUL and two numbers: a count that cannot fit is refused
    // before anything is sized for it.
    if ((UInt64)count * 9 > (UInt64)(end - p))
    {
        Fail(reader, recordError);
        return false;
    }

    std::vector<DirectoryEntry> entries;
    // The check above bounds this: with 90 bytes left after the count, at most 90 / 9 = 10 entries
    // are reserved.
    entries.reserve(count);
    // A total that is zero or negative makes the body empty, and then an entry passes the range
    // check just with offset 0 and size 0.
    const UInt64 bodySize = reader.GetTotalSize() > 0 ? (UInt64)reader.GetTotalSize() : 0;
    for (UInt32 i = 0; i < count; i++)
    {
        // The search stops at the end of the data, so a name without its NUL is refused and not
        // read past the buffer.
        const void* nul = memchr(p, 0, (size_t)(end - p));
        if (nul == nullptr)
        {
            Fail(reader, recordError);
            return false;
        }
        const UInt8* nameEnd = static_cast<const UInt8*>(nul);
        DirectoryEntry entry;
        entry.name.assign(reinterpret_cast<const char*>(p), (size_t)(nameEnd - p));
        p = nameEnd + 1;
        UInt32 offset = 0, size = 0;
        if (!ReadBigEndianU32(p, end, offset) || !ReadBigEndianU32(p, end, size))
        {
            Fail(reader, recordError);
            return false;
        }
        // The file must lie inside the body; offset + size may not wrap.
        if ((UInt64)offset + size > bodySize)
        {
            Fail(reader, recordError);
            return false;
        }
        entry.start = offset;
        entry.end = offset + size;
        entries.push_back(std::move(entry));
    }

    // No two files may share body bytes.
    std::vector<std::pair<UInt32, UInt32>> ranges;
    // Empty files take no bytes and are left out. An empty one at 120 would otherwise count as a
    // clash with a file covering 100 to 150.
    for (const DirectoryEntry& entry : entries)
        if (entry.end > entry.start)
            ranges.emplace_back(entry.start, entry.end);
    // Once sorted by start, comparing neighbours is enough to find a clash. Files at 0 to 100 and
    // 100 to 200 may touch, since 100 < 100 is false.
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); i++)
    {
        if (ranges[i].first < ranges[i - 1].second)
        {
            Fail(reader, recordError);
            return false;
        }
    }

    for (const DirectoryEntry& entry : entries)
        reader.AddFile(entry.name, entry.start, entry.end);
    return true;
}

bool ReadStreamDirectory(FileStream& reader, const UInt8* data, size_t length)
{
    return ReadDirectory(reader, data, length, true);
}

bool ReadDirectoryFromBlockTable(FileStream& reader, const StreamBlockTable& blocks, SInt32 processed, bool quiet)
{
    // No first block means no body bytes have been stored yet. That counts as success with the
    // file list untouched, not as a bad directory.
    const UInt8* first = blocks.FirstBlock();
    if (!blocks.IsCreated() || first == nullptr)
        return true;
    // The whole directory must lie in this many leading body bytes. They are read through the
    // first block's pointer alone, so the search size must not exceed the block size.
    const size_t length = (size_t)std::min<SInt64>(processed < 0 ? 0 : processed, kStreamDirectorySearchSize);
    return ReadDirectory(reader, first, length, !quiet);
}

bool ReadStreamEntryBytes(const StreamFileEntry& entry, std::vector<UInt8>& out)
{
    out.clear();
    if (entry.blocks == nullptr || entry.end < (UInt32)entry.start)
        return false;
    // The buffer is sized before the copy, so after a failed Copy it still has the entry's size.
    // Callers must go by the result and not by the size. An empty entry succeeds without touching
    // the table.
    out.resize(entry.GetSize());
    return out.empty() || entry.blocks->Copy((UInt32)entry.start, out.data(), out.size());
}

// --- Stored body in memory --------------------------------------------------------------------

void UncompressedFileStream::AddFile(const std::string& name, UInt32 start, UInt32 end)
{
    // An entry whose bytes have not all arrived is skipped: with end 5000 and 4096 bytes processed
    // it is missing now and appears when the directory is read again later. Until the body is
    // complete, an index into the list can therefore shift between reads.
    if ((SInt64)end > (SInt64)GetProcessedSize())
        return;
    StreamFileEntry entry;
    entry.name = name;
    entry.start = (SInt32)start;
    entry.end = end;
    // The entry points into this reader's own table, so it must not be used after the reader is
    // deleted.
    entry.blocks = &m_Blocks;
    m_Files.push_back(std::move(entry));
}

void UncompressedFileStream::FeedData(const UInt8* data, size_t length)
{
    // The table is sized from m_Total on the first feed, so the total must be set before any data
    // comes in.
    if (!m_Blocks.IsCreated())
    {
        m_Blocks.Create(m_Total, 1);
        m_BlockCount = m_Blocks.GetBlockCount();
    }
    const SInt64 oldProcessed = m_Processed.load(std::memory_order_relaxed);
    const SInt64 newProcessed = oldProcessed + (SInt64)length;
    // The piece that passes the total is dropped whole: with a total of 1000 and 900 processed, a
    // piece of 200 moves the count to 1100 and stores none of its bytes.
    if ((SInt64)m_Total < newProcessed)
    {
        // The processed size keeps its advance, so the length check at the end fails.
        m_Processed.store((SInt32)std::min<SInt64>(newProcessed, kMaxStreamBodySize), std::memory_order_release);
        ErrorString(Format("Processing more than expected, %d < %d", (int)newProcessed, (int)m_Total));
        return;
    }
    m_Blocks.Store((UInt32)oldProcessed, data, length);
    // Stored after the bytes and with release order, so a thread that loads the count with acquire
    // order also sees the bytes it covers.
    m_Processed.store((SInt32)newProcessed, std::memory_order_release);
}

bool UncompressedFileStream::ReadDirectoryFromBlocks(bool quiet)
{
    return ReadDirectoryFromBlockTable(*this, m_Blocks, GetProcessedSize(), quiet);
}
