#pragma once
// Reading serialized bytes through fixed-size blocks, from a file cache or from memory.
#include <cstddef>
#include <cstring>
#include <string>
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/ResourceImage.h"

// Source of fixed-size blocks for CachedStreamReader: a file with a block cache, a list of
// memory blocks or one byte array. Positions and lengths are 64-bit.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() {}
    // Copies count bytes at position without going through the block cache.
    virtual void DirectRead(void* buffer, size_t position, size_t count) = 0;
    // Makes the block available; a block past the end of the data comes back empty.
    virtual void LockCacheBlock(size_t block, UInt8** begin, UInt8** end) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    virtual UInt8* GetAddressOfMemory();
};

// Copies [position, position + count) block by block through Lock/UnlockCacheBlock.
void ReadThroughBlocks(CacheReaderBase& cacher, void* buffer, size_t position, size_t count);

// Reads straight from one byte array in 256-byte blocks.
class MemoryCacheReader : public CacheReaderBase
{
public:
    enum { kBlockSize = 256 };
    MemoryCacheReader(const UInt8* data, size_t size) : m_Data(data), m_Size(size), m_LockCount(0) {}
    template<class Array> explicit MemoryCacheReader(const Array& array) : MemoryCacheReader(array.data(), array.size()) {}

    void DirectRead(void* buffer, size_t position, size_t count) override;
    void LockCacheBlock(size_t block, UInt8** begin, UInt8** end) override;
    void UnlockCacheBlock(size_t block) override { m_LockCount--; }
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Size; }
    UInt8* GetAddressOfMemory() override { return const_cast<UInt8*>(m_Data); }
    int GetLockCount() const { return m_LockCount; }

private:
    const UInt8* m_Data;
    size_t m_Size;
    int m_LockCount;
};

// Reads from a list of equally sized memory blocks (not owned), the last one possibly short.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(UInt8** blocks, size_t length, size_t blockSize) : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize) {}

    void DirectRead(void* buffer, size_t position, size_t count) override { ReadThroughBlocks(*this, buffer, position, count); }
    void LockCacheBlock(size_t block, UInt8** begin, UInt8** end) override;
    void UnlockCacheBlock(size_t) override {}
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "none"; }
    size_t GetFileLength() const override { return m_Length; }
    UInt8* GetAddressOfMemory() override { return m_Blocks[0]; }

private:
    UInt8** m_Blocks;
    size_t m_Length;
    size_t m_BlockSize;
};

// Cursor over one block at a time, bounded to the byte range of the object being read. Every
// access outside the range reports once (up to three texts) and from then on yields zeros.
class CachedStreamReader
{
public:
    CachedStreamReader();
    ~CachedStreamReader();

    void InitRead(CacheReaderBase& cacher, size_t position, size_t count);
    // Ends the read and gives the position reached.
    size_t End();

    template<class T> void Read(T& data)
    {
        if ((size_t)(m_End - m_Cursor) >= sizeof(T))
        {
            memcpy(&data, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            ReadAcrossBlocks(&data, sizeof(T));
    }
    void Read(void* data, size_t count);
    void Skip(SInt64 count);
    void Align();
    void SetPosition(SInt64 position);
    size_t GetPosition() const { return m_Block == kNoBlock ? 0 : (size_t)(m_Cursor - m_Begin) + m_Block * m_BlockSize; }

    // The range check of one access; false (after the reports) when it leaves the range.
    bool CheckRange(SInt64 position, size_t count);
    // Bytes from the cursor to the end of the range or of the data, whichever comes first.
    size_t GetBytesLeft() const;
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    CacheReaderBase* GetCacher() const { return m_Cacher; }
    size_t GetRangeStart() const { return m_RangeStart; }
    size_t GetRangeEnd() const { return m_RangeEnd; }

    void SetResourceImage(int index, ResourceImage* image) { if (index >= 0 && index < kResourceImageCount) m_ResourceImages[index] = image; }
    ResourceImage* GetResourceImage(int index) const { return index >= 0 && index < kResourceImageCount ? m_ResourceImages[index] : nullptr; }
    void SetActiveResourceImage(ResourceImage* image) { m_ActiveResourceImage = image; }
    ResourceImage* GetActiveResourceImage() const { return m_ActiveResourceImage; }

    void ReadAcrossBlocks(void* data, size_t count);

private:
    void LockBlock(size_t block);
    void UnlockBlock();

    UInt8* m_Cursor;
    UInt8* m_Begin;
    UInt8* m_End;
    CacheReaderBase* m_Cacher;
    size_t m_Block;        // kNoBlock when none
    size_t m_BlockSize;
    size_t m_RangeStart;
    size_t m_RangeEnd;
    bool m_OutOfBounds;
    ResourceImage* m_ActiveResourceImage;
    ResourceImage* m_ResourceImages[kResourceImageCount];

    static const size_t kNoBlock = (size_t)-1;
};
