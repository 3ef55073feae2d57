// The memory block sinks and the cached stream writer that the write transfer writes through.
#include "Runtime/Serialize/CacheWriter.h"

#include <algorithm>
#include "Runtime/Utilities/LogAssert.h"

// Fallback for sinks whose bytes are not contiguous, such as BlockMemoryCacheWriter.
UInt8* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

bool MemoryCacheWriter::CompleteWriting(size_t size)
{
    // Blocks are added whole, so the unused tail is cut off here: 300 bytes written occupy 512
    // until this trims them to 300.
    m_Data.resize(size);
    m_Data.shrink_to_fit();
    return true;
}

void MemoryCacheWriter::LockCacheBlock(size_t block, UInt8** begin, UInt8** end)
{
    // Growing may move the array, so pointers from an earlier lock are not valid after this. The
    // max keeps locking a lower block from cutting off later data.
    m_Data.resize(std::max((block + 1) * kBlockSize, m_Data.size()));
    *begin = m_Data.data() + block * kBlockSize;
    *end = *begin + kBlockSize;
    m_LockCount++;
}

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label) : m_Label(label), m_Size(0), m_LockCount(0)
{
    m_Blocks.reserve(256);
}

// The blocks go with the writer, so a MemoryCacherReadBlocks over GetCacheBlocks must be finished
// first.
BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (UInt8* block : m_Blocks)
        VELTA_FREE(m_Label, block);
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Size = size;
    // Keeps the block the writer's cursor stands in, even if empty: a size of 512 keeps 3 blocks,
    // and a size of 0 keeps 1.
    const size_t keep = size / kBlockSize + 1;
    while (m_Blocks.size() > keep)
    {
        VELTA_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    return true;
}

void BlockMemoryCacheWriter::LockCacheBlock(size_t block, UInt8** begin, UInt8** end)
{
    while (m_Blocks.size() <= block)
    {
        // Doubling relies on the constructor's reserve for a nonzero capacity. Growth moves only
        // the pointer list, not the blocks.
        if (m_Blocks.size() == m_Blocks.capacity())
            m_Blocks.reserve(m_Blocks.capacity() * 2);
        m_Blocks.push_back(static_cast<UInt8*>(VELTA_MALLOC(m_Label, kBlockSize)));
    }
    *begin = m_Blocks[block];
    *end = *begin + kBlockSize;
    m_LockCount++;
}

void CachedStreamWriter::InitWrite(CacheWriterBase& cacher)
{
    m_Cacher = &cacher;
    m_Block = 0;
    cacher.LockCacheBlock(0, &m_Begin, &m_End);
    m_Cursor = m_Begin;
}

bool CachedStreamWriter::CompleteWriting()
{
    const size_t position = GetPosition();
    // Unlocked before the sink is told the size, because the sink may then move or free block
    // memory.
    m_Cacher->UnlockCacheBlock(m_Block);
    m_Cursor = m_Begin = m_End = nullptr;
    m_Block = 0;
    return m_Cacher->CompleteWriting(position);
}

// Takes at most one block's worth of data, so it touches two blocks at most. With 256-byte blocks,
// 8 bytes at 250 put 6 in block 0 and 2 in block 1.
void CachedStreamWriter::WriteAcrossBlocks(const void* data, size_t count)
{
    const UInt8* in = static_cast<const UInt8*>(data);
    const size_t blockSize = m_Cacher->GetCacheSize();
    const size_t position = GetPosition();
    const size_t first = std::min(count, (size_t)(m_End - m_Cursor));
    memcpy(m_Cursor, in, first);
    m_Cursor += first;
    if (m_Cursor < m_End)
        return;
    // A value that ends exactly at the block end leaves the writer on the next block.
    const size_t block = (position + count) / blockSize;
    m_Cacher->UnlockCacheBlock(m_Block);
    m_Cacher->LockCacheBlock(block, &m_Begin, &m_End);
    m_Block = block;
    const size_t rest = count - first;
    if (rest > 0)
        memcpy(m_Begin, in + first, rest);
    m_Cursor = m_Begin + rest;
}

void CachedStreamWriter::Write(const void* data, size_t count)
{
    // Empty writes may come with no data at all, which memcpy must not be given.
    if (count == 0)
        return;
    // Strictly greater, so a write that exactly fills the block takes the slow path and the cursor
    // never rests on the block end.
    if ((size_t)(m_End - m_Cursor) > count)
    {
        memcpy(m_Cursor, data, count);
        m_Cursor += count;
        return;
    }
    const UInt8* in = static_cast<const UInt8*>(data);
    const size_t blockSize = m_Cacher->GetCacheSize();
    while (count > 0)
    {
        const size_t chunk = std::min(count, blockSize);
        WriteAcrossBlocks(in, chunk);
        in += chunk;
        count -= chunk;
    }
}

void CachedStreamWriter::Align()
{
    const UInt8 zero = 0;
    // An offset of 5 gets three zeros. If the padding fills the block, Write moves on to the next,
    // where the offset is 0 and the loop ends.
    while (((size_t)(m_Cursor - m_Begin) & 3) != 0)
        Write(zero);
}
