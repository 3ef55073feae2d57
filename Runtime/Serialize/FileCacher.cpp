// The file block cache: blocks read on demand, the least recently used one evicted.
#include "Runtime/Serialize/FileCacher.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Utilities/LogAssert.h"

FileCacherRead::FileCacherRead(const std::string& path, size_t blockSize, size_t maxCachedBlocks, MemoryLabel blockLabel)
    : m_Path(PathToAbsolutePath(path)), m_BlockSize(blockSize), m_MaxCachedBlocks(maxCachedBlocks), m_FileSize(0),
      m_UseCounter(0), m_Label(blockLabel)
{
    m_FileSize = (size_t)::GetFileLength(m_Path);
    if (!m_File.Open(m_Path, kReadPermission, kSilentReturnOnOpenFail))
    {
        ErrorString("Could not open file " + m_Path + " for read");
        // With a size of 0, BytesInBlock gives 0 for every block, so LockCacheBlock hands out
        // empty blocks without reading.
        m_FileSize = 0;
    }
}

// Frees blocks whether locked or not, so stream readers must have ended before this.
FileCacherRead::~FileCacherRead()
{
    for (auto& entry : m_Blocks)
        VELTA_FREE(m_Label, entry.second.data);
    m_File.Close();
}

// For a file of 10000 bytes and blocks of 7168, gives 7168 for block 0, 2832 for block 1 and 0
// beyond.
size_t FileCacherRead::BytesInBlock(size_t block) const
{
    const size_t start = block * m_BlockSize;
    return start < m_FileSize ? std::min(m_BlockSize, m_FileSize - start) : 0;
}

void FileCacherRead::EvictLeastRecentlyUsed()
{
    BlockMap::iterator victim = m_Blocks.end();
    for (BlockMap::iterator i = m_Blocks.begin(); i != m_Blocks.end(); ++i)
    {
        // Locked blocks are passed over because readers hold pointers into them. If all are
        // locked, nothing is evicted and the cache grows past its maximum.
        if (i->second.lockCount == 0 && (victim == m_Blocks.end() || i->second.lastUsed < victim->second.lastUsed))
            victim = i;
    }
    if (victim == m_Blocks.end())
        return;
    VELTA_FREE(m_Label, victim->second.data);
    m_Blocks.erase(victim);
}

void FileCacherRead::LockCacheBlock(size_t block, UInt8** begin, UInt8** end)
{
    BlockMap::iterator found = m_Blocks.find(block);
    if (found == m_Blocks.end())
    {
        // Evicting before allocating keeps the count at the maximum whenever some block is
        // unlocked.
        if (m_Blocks.size() >= m_MaxCachedBlocks)
            EvictLeastRecentlyUsed();
        CacheBlock cached;
        cached.block = block;
        cached.data = static_cast<UInt8*>(VELTA_MALLOC(m_Label, m_BlockSize));
        const size_t bytes = BytesInBlock(block);
        int64_t read = 0;
        if (bytes >= 1)
            read = m_File.Read((int64_t)(block * m_BlockSize), cached.data, (int64_t)bytes);
        // A file that shrank after it was measured reads as zeros.
        if ((size_t)read < bytes)
            memset(cached.data + read, 0, bytes - (size_t)read);
        found = m_Blocks.emplace(block, cached).first;
    }
    CacheBlock& cached = found->second;
    // Stamped on hits as well as misses, so the lowest stamp marks the block locked longest ago.
    cached.lastUsed = ++m_UseCounter;
    cached.lockCount++;
    *begin = cached.data;
    *end = cached.data + BytesInBlock(block);
}

void FileCacherRead::UnlockCacheBlock(size_t block)
{
    BlockMap::iterator found = m_Blocks.find(block);
    if (found == m_Blocks.end())
        return;
    if (found->second.lockCount > 0)
        found->second.lockCount--;
    // Brings the cache back after locks pushed it over: with a maximum of 2 and 3 locked blocks,
    // the first one fully released is evicted.
    if (found->second.lockCount == 0 && m_Blocks.size() > m_MaxCachedBlocks)
        EvictLeastRecentlyUsed();
}

void FileCacherRead::DirectRead(void* buffer, size_t position, size_t count)
{
    // Testing position first keeps the unsigned subtraction from wrapping. In a 10000-byte file,
    // 2000 bytes at 9000 assert, since only 1000 remain.
    if (position > m_FileSize || m_FileSize - position < count)
        AssertString("m_FileSize - position < size");
    int64_t read = count > 0 ? m_File.Read((int64_t)position, buffer, (int64_t)count) : 0;
    if ((size_t)read < count)
        memset(static_cast<UInt8*>(buffer) + read, 0, count - (size_t)read);
}
