// The block sources and the cached stream reader that the read transfer reads through.
#include "Runtime/Serialize/CacheReader.h"

#include <algorithm>
#include "Runtime/Utilities/LogAssert.h"

// Fallback for sources without one contiguous address, such as the file cache; callers have to
// expect null.
UInt8* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

// Walks the blocks that overlap the request, holding one lock at a time. With 256-byte blocks,
// position 200 and count 100 visit blocks 0 and 1 and copy 56 and then 44 bytes.
void ReadThroughBlocks(CacheReaderBase& cacher, void* buffer, size_t position, size_t count)
{
    // An empty request must leave here, because (end - 1) below would wrap around when position is
    // 0 as well.
    if (count == 0)
        return;
    const size_t blockSize = cacher.GetCacheSize();
    UInt8* out = static_cast<UInt8*>(buffer);
    const size_t end = position + count;
    for (size_t block = position / blockSize; block <= (end - 1) / blockSize; block++)
    {
        UInt8* begin = nullptr;
        UInt8* blockEnd = nullptr;
        cacher.LockCacheBlock(block, &begin, &blockEnd);
        const size_t blockStart = block * blockSize;
        const size_t from = std::max(position, blockStart);
        const size_t available = blockStart + (size_t)(blockEnd - begin);
        const size_t to = std::min(end, available);
        if (to > from)
            memcpy(out + (from - position), begin + (from - blockStart), to - from);
        // Data missing from the source reads as zeros rather than as whatever was in the buffer.
        const size_t wantedTo = std::min(end, blockStart + blockSize);
        if (wantedTo > std::max(from, to))
            memset(out + (std::max(from, to) - position), 0, wantedTo - std::max(from, to));
        cacher.UnlockCacheBlock(block);
    }
}

void MemoryCacheReader::DirectRead(void* buffer, size_t position, size_t count)
{
    // The position is compared first so that the unsigned subtraction cannot wrap; a start past
    // the data counts as nothing available and the whole buffer is zeroed.
    size_t available = position < m_Size ? std::min(count, m_Size - position) : 0;
    if (available > 0)
        memcpy(buffer, m_Data + position, available);
    if (available < count)
        memset(static_cast<UInt8*>(buffer) + available, 0, count - available);
}

void MemoryCacheReader::LockCacheBlock(size_t block, UInt8** begin, UInt8** end)
{
    const size_t offset = block * kBlockSize;
    // The test on the block number keeps a huge index, whose offset has wrapped around, from
    // looking like a valid one.
    if (block < m_Size / kBlockSize + 1 && offset < m_Size)
    {
        *begin = const_cast<UInt8*>(m_Data) + offset;
        *end = *begin + std::min<size_t>(kBlockSize, m_Size - offset);
    }
    else
    {
        *begin = nullptr;
        *end = nullptr;
    }
    // Empty blocks are counted too, since UnlockCacheBlock decrements for whatever block it is
    // given.
    m_LockCount++;
}

void MemoryCacherReadBlocks::LockCacheBlock(size_t block, UInt8** begin, UInt8** end)
{
    // Rounded up so that a short last block counts: 600 bytes in blocks of 256 make 3 blocks, the
    // last holding 88 bytes.
    const size_t blockCount = (m_Length + m_BlockSize - 1) / m_BlockSize;
    if (block >= blockCount)
    {
        *begin = nullptr;
        *end = nullptr;
        return;
    }
    *begin = m_Blocks[block];
    *end = *begin + std::min(m_BlockSize, m_Length - block * m_BlockSize);
}

CachedStreamReader::CachedStreamReader()
    : m_Cursor(nullptr), m_Begin(nullptr), m_End(nullptr), m_Cacher(nullptr), m_Block(kNoBlock), m_BlockSize(0),
      m_RangeStart(0), m_RangeEnd(0), m_OutOfBounds(false), m_ActiveResourceImage(nullptr), m_ResourceImages{}
{
}

// Releases a block still held when End was not called, so the source has to outlive the reader
// until then.
CachedStreamReader::~CachedStreamReader()
{
    UnlockBlock();
}

void CachedStreamReader::LockBlock(size_t block)
{
    m_Cacher->LockCacheBlock(block, &m_Begin, &m_End);
    m_Block = block;
}

void CachedStreamReader::UnlockBlock()
{
    if (m_Block != kNoBlock && m_Cacher != nullptr)
        m_Cacher->UnlockCacheBlock(m_Block);
    m_Block = kNoBlock;
    m_Cursor = m_Begin = m_End = nullptr;
}

void CachedStreamReader::InitRead(CacheReaderBase& cacher, size_t position, size_t count)
{
    // Must come before m_Cacher is replaced, as the held block belongs to the previous source.
    UnlockBlock();
    m_Cacher = &cacher;
    m_BlockSize = cacher.GetCacheSize();
    m_RangeStart = position;
    // Saturates instead of wrapping, so a caller can pass a huge count to mean everything from
    // position onwards.
    m_RangeEnd = count > SIZE_MAX - position ? SIZE_MAX : position + count;
    m_OutOfBounds = false;

    const size_t block = position / m_BlockSize;
    LockBlock(block);
    const size_t blockStart = block * m_BlockSize;
    // If the range ends inside this first block, m_End is pulled in to it, so an inline read that
    // would pass the range end drops to the slow path and its check.
    if (m_RangeEnd - blockStart < (size_t)(m_End - m_Begin))
        m_End = m_Begin + (m_RangeEnd - blockStart);
    // A start outside the data leaves the cursor at the end of what the block holds.
    m_Cursor = m_Begin + std::min(position - blockStart, (size_t)(m_End - m_Begin));
    CheckRange((SInt64)position, 0);
}

size_t CachedStreamReader::End()
{
    // Taken before UnlockBlock, which clears the cursor. Inline reads and Align move the cursor
    // without a range check, so the place where it stopped is tested here.
    const size_t position = GetPosition();
    CheckRange((SInt64)position, 0);
    UnlockBlock();
    return position;
}

// Tests an access against the length of the data, the range end and the range start. Comparing
// count with the limit first keeps limit - count from wrapping. With count 0, a position exactly
// at the end passes, so a reader may stop there. A negative position fails all three tests. After
// the first failure this returns false without reporting again, until InitRead resets the state.
bool CachedStreamReader::CheckRange(SInt64 position, size_t count)
{
    if (m_OutOfBounds)
        return false;
    const size_t length = m_Cacher->GetFileLength();
    // Every test runs, so one access may report up to three times.
    const int failed = (position < 0 || count > length || (size_t)position > length - count) +
                       (position < 0 || count > m_RangeEnd || (size_t)position > m_RangeEnd - count) +
                       (position < 0 || (size_t)position < m_RangeStart);
    if (failed == 0)
        return true;
    // The text is made only here: every object read passes through this check.
    const std::string text = "The file '" + m_Cacher->GetPathName() + "' is corrupted! Remove it and launch velta again!\n[Position out of bounds!]";
    for (int i = 0; i < failed; i++)
        FatalErrorString(text);
    m_OutOfBounds = true;
    // From now on the inline path always falls through to the slow path, which yields zeros.
    m_End = m_Cursor;
    return false;
}

size_t CachedStreamReader::GetBytesLeft() const
{
    if (m_OutOfBounds || m_Cacher == nullptr)
        return 0;
    const size_t limit = std::min(m_RangeEnd, m_Cacher->GetFileLength());
    const size_t position = GetPosition();
    return position < limit ? limit - position : 0;
}

// Moves to an absolute position, changing the locked block only when needed. The old block is
// released before the new one is locked, so the reader holds at most one, and a file cache is free
// to evict the one it left.
void CachedStreamReader::SetPosition(SInt64 position)
{
    CheckRange(position, 0);
    if (m_OutOfBounds)
        return;
    const size_t block = (size_t)position / m_BlockSize;
    if (block != m_Block)
    {
        UnlockBlock();
        LockBlock(block);
    }
    const size_t offset = (size_t)position - block * m_BlockSize;
    m_Cursor = m_Begin + std::min(offset, (size_t)(m_End - m_Begin));
}

// Slow path for a value that the current block cannot supply whole. It handles at most two blocks,
// so count must not exceed the block size; Read splits larger requests to keep to that.
void CachedStreamReader::ReadAcrossBlocks(void* data, size_t count)
{
    const size_t position = GetPosition();
    if (!CheckRange((SInt64)position, count))
    {
        memset(data, 0, count);
        return;
    }
    UInt8* out = static_cast<UInt8*>(data);
    // A cursor standing at the very end of a block has a position that belongs to the next one;
    // this moves it there before the bytes available are counted.
    SetPosition((SInt64)position);
    const size_t first = std::min(count, (size_t)(m_End - m_Cursor));
    memcpy(out, m_Cursor, first);
    m_Cursor += first;
    if (first < count)
    {
        // Jumps to the end of the value, which locks the next block, and then copies that block's
        // start up to the cursor. With 256-byte blocks, 8 bytes at 250 take 6 from block 0, move
        // to 258 and take 2 from block 1.
        SetPosition((SInt64)(position + count));
        const size_t rest = count - first;
        const size_t inBlock = std::min(rest, (size_t)(m_Cursor - m_Begin));
        memcpy(out + first, m_Begin, inBlock);
        if (inBlock < rest)
            memset(out + first + inBlock, 0, rest - inBlock);
    }
}

void CachedStreamReader::Read(void* data, size_t count)
{
    UInt8* out = static_cast<UInt8*>(data);
    if ((size_t)(m_End - m_Cursor) >= count)
    {
        if (count > 0)
            memcpy(out, m_Cursor, count);
        m_Cursor += count;
        return;
    }
    size_t position = GetPosition();
    // The whole request is checked before anything is copied, so one that does not fit yields only
    // zeros, not its valid first part.
    if (!CheckRange((SInt64)position, count))
    {
        memset(out, 0, count);
        return;
    }
    // Splits the request into a head up to the next block boundary, whole blocks and a tail. With
    // 256-byte blocks, 700 bytes at 200 become a head of 56, 512 read directly from 256, and a
    // tail of 132 from 768.
    if (position % m_BlockSize != 0)
    {
        const size_t head = std::min(count, m_BlockSize - position % m_BlockSize);
        ReadAcrossBlocks(out, head);
        out += head;
        count -= head;
        position += head;
    }
    const size_t limit = std::min(position + count, m_Cacher->GetFileLength());
    const size_t whole = limit > position ? (limit - position) / m_BlockSize : 0;
    if (whole > 0)
    {
        // Bulk data bypasses the block cache.
        m_Cacher->DirectRead(out, position, whole * m_BlockSize);
        out += whole * m_BlockSize;
        count -= whole * m_BlockSize;
        position += whole * m_BlockSize;
        // DirectRead leaves the cursor alone, so it has to be moved past the bulk data by hand.
        SetPosition((SInt64)position);
    }
    while (count > 0)
    {
        const size_t chunk = std::min(count, m_BlockSize);
        ReadAcrossBlocks(out, chunk);
        out += chunk;
        count -= chunk;
    }
}

void CachedStreamReader::Skip(SInt64 count)
{
    // Backward skips and those leaving the block go through SetPosition, which checks the range.
    if (count >= 0 && (size_t)(m_End - m_Cursor) >= (size_t)count)
        m_Cursor += count;
    else
        SetPosition((SInt64)GetPosition() + count);
}

void CachedStreamReader::Align()
{
    // Measured from the block start, which matches stream alignment as long as the block size is a
    // multiple of 4. An offset of 5 becomes 8.
    const size_t offset = (size_t)(m_Cursor - m_Begin);
    const size_t aligned = (offset + 3) & ~(size_t)3;
    // Alignment never leaves the block's memory; the next access checks the range.
    if (aligned <= (size_t)(m_End - m_Begin))
        m_Cursor = m_Begin + aligned;
    else
        SetPosition((SInt64)(GetPosition() + (aligned - offset)));
}
