#pragma once
// The block source that reads a serialized file from disk through a small block cache.
#include <map>
#include <string>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Utilities/File.h"

// Reads a file through a small cache of blocks, evicting the least recently used unlocked
// block once more than the maximum are cached.
class FileCacherRead : public CacheReaderBase
{
public:
    enum { kSerializedFileBlockSize = 7168, kSerializedFileMaxCachedBlocks = 2 };

    FileCacherRead(const std::string& path, size_t blockSize, size_t maxCachedBlocks, MemoryLabel blockLabel = kMemFile);
    ~FileCacherRead() override;

    void DirectRead(void* buffer, size_t position, size_t count) override;
    void LockCacheBlock(size_t block, UInt8** begin, UInt8** end) override;
    void UnlockCacheBlock(size_t block) override;
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return m_Path; }
    size_t GetFileLength() const override { return m_FileSize; }

    size_t GetCachedBlockCount() const { return m_Blocks.size(); }
    bool IsBlockCached(size_t block) const { return m_Blocks.count(block) != 0; }

private:
    struct CacheBlock
    {
        UInt8* data = nullptr;
        size_t block = 0;
        UInt32 lockCount = 0;
        UInt32 lastUsed = 0;
    };
    typedef std::map<size_t, CacheBlock, std::less<size_t>, STLAllocator<std::pair<const size_t, CacheBlock>, kMemFile>> BlockMap;

    size_t BytesInBlock(size_t block) const;
    void EvictLeastRecentlyUsed();

    BlockMap m_Blocks;
    std::string m_Path;
    size_t m_BlockSize;
    size_t m_MaxCachedBlocks;
    size_t m_FileSize;
    UInt32 m_UseCounter;
    MemoryLabel m_Label;
    File m_File;
};
