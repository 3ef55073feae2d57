#pragma once
// Writing serialized bytes through fixed-size blocks into memory; the reader is CacheReader.h.
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Serialize/SerializationTypes.h"

// Labelled byte array that MemoryCacheWriter fills and MemoryCacheReader reads.
typedef std::vector<UInt8, STLAllocator<UInt8, kMemSerialization>> CacheByteArray;

// Sink of fixed-size blocks for CachedStreamWriter.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() {}
    // Told the final size once everything is written.
    virtual bool CompleteWriting(size_t size) = 0;
    virtual void LockCacheBlock(size_t block, UInt8** begin, UInt8** end) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    virtual UInt8* GetAddressOfMemory();
};

// Writes into one growing byte array (not owned) in 256-byte blocks.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    enum { kBlockSize = 256 };
    explicit MemoryCacheWriter(CacheByteArray& data) : m_Data(data), m_LockCount(0) {}

    bool CompleteWriting(size_t size) override;
    void LockCacheBlock(size_t block, UInt8** begin, UInt8** end) override;
    void UnlockCacheBlock(size_t) override { m_LockCount--; }
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Data.size(); }
    UInt8* GetAddressOfMemory() override { return m_Data.data(); }

private:
    CacheByteArray& m_Data;
    int m_LockCount;
};

// Writes into a list of 256-byte blocks allocated under the writer's label; frees them when
// destroyed. MemoryCacherReadBlocks reads them back.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    enum { kBlockSize = 256 };
    explicit BlockMemoryCacheWriter(MemoryLabel label);
    ~BlockMemoryCacheWriter() override;

    bool CompleteWriting(size_t size) override;
    void LockCacheBlock(size_t block, UInt8** begin, UInt8** end) override;
    void UnlockCacheBlock(size_t) override { m_LockCount--; }
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Size; }

    UInt8** GetCacheBlocks() { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    MemoryLabel m_Label;
    std::vector<UInt8*, STLAllocator<UInt8*, kMemFile>> m_Blocks;
    size_t m_Size;
    int m_LockCount;
};

// Cursor that writes one block at a time.
class CachedStreamWriter
{
public:
    CachedStreamWriter() : m_Cursor(nullptr), m_Begin(nullptr), m_End(nullptr), m_Block(0), m_Cacher(nullptr) {}

    void InitWrite(CacheWriterBase& cacher);
    bool CompleteWriting();

    template<class T> void Write(const T& data)
    {
        if ((size_t)(m_End - m_Cursor) > sizeof(T))
        {
            memcpy(m_Cursor, &data, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            WriteAcrossBlocks(&data, sizeof(T));
    }
    void Write(const void* data, size_t count);
    void Align();
    size_t GetPosition() const { return (size_t)(m_Cursor - m_Begin) + m_Block * m_Cacher->GetCacheSize(); }
    CacheWriterBase* GetCacher() const { return m_Cacher; }

    void WriteAcrossBlocks(const void* data, size_t count);

private:
    UInt8* m_Cursor;
    UInt8* m_Begin;
    UInt8* m_End;
    size_t m_Block;
    CacheWriterBase* m_Cacher;
};
