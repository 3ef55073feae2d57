#pragma once
// Implemented by PlatformDependent/CommonWebPlugin/FileStream.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include <atomic>
#include <string>
#include <vector>
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Utilities/File.h"

// Readers of a player data stream's body. The body arrives piece by piece on the download
// stream's worker thread (FeedData); the main thread only asks for progress and, for memory
// readers, re-reads the directory from the bytes below the processed size.

enum { kStreamBlockSize = 102400, kStreamDecodeBufferSize = 0x40000, kStreamDirectorySearchSize = 102400 };

enum FileStreamStorageKind
{
    kCompressedMemoryStream = 0,
    kCompressedDiskCacheStream = 1,
    kUncompressedMemoryStream = 2,
    kUncompressedDiskCacheStream = 3
};

// A memory reader's body in 102400-byte blocks. The table has total / 102400 + 1 slots; a
// block is allocated when the first byte is stored into it, so a header that claims a large
// body costs nothing until the bytes really arrive.
class StreamBlockTable
{
public:
    StreamBlockTable() = default;
    ~StreamBlockTable();
    StreamBlockTable(const StreamBlockTable&) = delete;
    StreamBlockTable& operator=(const StreamBlockTable&) = delete;

    // False (with the console message) when the table cannot be had.
    bool Create(SInt32 total, size_t alignment);
    bool IsCreated() const { return m_Blocks != nullptr; }
    int GetBlockCount() const { return m_Count; }
    // Copies into the body at offset; false when a block could not be allocated.
    bool Store(UInt32 offset, const UInt8* data, size_t length);
    // Copies body bytes [offset, offset + length) out; false when any of them lies outside the
    // table or in a block that was never stored.
    bool Copy(UInt32 offset, UInt8* out, size_t length) const;
    // The stored bytes of block 0 (null when none).
    const UInt8* FirstBlock() const { return m_Blocks ? m_Blocks[0] : nullptr; }

private:
    UInt8** m_Blocks = nullptr;
    int m_Count = 0;
    size_t m_Alignment = 16;
};

// One contained file: body bytes [start, end).
struct StreamFileEntry
{
    std::string name;
    UInt32 end = 0;
    const StreamBlockTable* blocks = nullptr;   // memory readers only
    SInt32 start = 0;

    UInt32 GetSize() const { return end - (UInt32)start; }
};

class FileStream
{
public:
    FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    virtual void AddFile(const std::string& name, UInt32 start, UInt32 end) = 0;
    virtual ~FileStream() {}
    virtual void FinishStream() = 0;
    virtual void FeedData(const UInt8* data, size_t length) = 0;
    virtual int GetStorageKind() const = 0;
    virtual SInt32 GetTotalSize() const = 0;
    virtual SInt32 GetProcessedSize() const = 0;

    const std::string& GetError() const { return m_Error; }
    bool HasError() const { return !m_Error.empty(); }
    // The first failure stays.
    void SetError(const std::string& error) { if (m_Error.empty()) m_Error = error; }
    void ClearError() { m_Error.clear(); }

    const std::vector<StreamFileEntry>& GetFiles() const { return m_Files; }
    void ClearFiles() { m_Files.clear(); }
    bool IsMemoryStream() const { int kind = GetStorageKind(); return kind == kCompressedMemoryStream || kind == kUncompressedMemoryStream; }

protected:
    std::vector<StreamFileEntry> m_Files;
    std::string m_Error;
};

// Empties the reader's file list and reads the directory at the start of the uncompressed body
// from [data, data + length). Every entry must lie inside the body (the reader's total size),
// and no two entries may overlap; otherwise the directory is refused as unreadable.
bool ReadStreamDirectory(FileStream& reader, const UInt8* data, size_t length);

// A memory reader's re-read of the directory from block 0 (min(processed, 102400) bytes).
// Quiet: an error this read produces is erased again when there was none before.
bool ReadDirectoryFromBlockTable(FileStream& reader, const StreamBlockTable& blocks, SInt32 processed, bool quiet);
// An entry's bytes from a memory reader; false when they are not all present.
bool ReadStreamEntryBytes(const StreamFileEntry& entry, std::vector<UInt8>& out);

// Writes the contained files of a disk reader into a new folder of the asset cache's "Temp"
// folder while the body arrives, and moves that folder into place when the stream is finished.
class StreamDiskCacheWriter
{
public:
    StreamDiskCacheWriter(const std::string& sourceAddress, SInt32 cacheVersion);
    ~StreamDiskCacheWriter();

    // Makes room for total body bytes in the asset cache; sets the reader's error when it cannot.
    bool CheckSpace(FileStream& reader, SInt64 total);
    // Stores staged body bytes [processed, processed + length) into the contained files.
    void WritePiece(FileStream& reader, const std::vector<StreamFileEntry>& files, const UInt8* staging, SInt64 processed, size_t length);
    // Publishes the folder under the cache folder name of the source address.
    void Publish(FileStream& reader, const std::vector<StreamFileEntry>& files);

    const std::string& GetTemporaryFolder() const { return m_TemporaryFolder; }
    SInt64 GetBytesWritten() const { return m_BytesWritten; }

private:
    File m_DataFile;
    File m_LockFile;
    std::string m_CurrentFileName;
    std::string m_TemporaryFolder;
    std::string m_SourceAddress;
    SInt32 m_CacheVersion;
    SInt64 m_BytesWritten;
    UInt32 m_CurrentFileStart = 0;
};

// Stored body kept in memory.
class UncompressedFileStream : public FileStream
{
public:
    UncompressedFileStream() = default;
    virtual void AddFile(const std::string& name, UInt32 start, UInt32 end) override;
    virtual void FinishStream() override {}
    virtual void FeedData(const UInt8* data, size_t length) override;
    virtual int GetStorageKind() const override { return kUncompressedMemoryStream; }
    virtual SInt32 GetTotalSize() const override { return m_Total; }
    virtual SInt32 GetProcessedSize() const override { return m_Processed.load(std::memory_order_acquire); }

    void SetTotalSize(SInt32 total) { m_Total = total; }
    bool ReadDirectoryFromBlocks(bool quiet);
    const StreamBlockTable& GetBlocks() const { return m_Blocks; }

protected:
    SInt32 m_Total = 0;
    std::atomic<SInt32> m_Processed{0};
    SInt32 m_BlockCount = 0;
    StreamBlockTable m_Blocks;
};

// Stored body written into the asset cache.
class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(const std::string& sourceAddress, SInt32 cacheVersion);
    virtual ~UncompressedFileStreamDiskCache() override;
    virtual void AddFile(const std::string& name, UInt32 start, UInt32 end) override;
    virtual void FinishStream() override;
    virtual void FeedData(const UInt8* data, size_t length) override;
    virtual int GetStorageKind() const override { return kUncompressedDiskCacheStream; }

    const std::string& GetTemporaryFolder() const { return m_Writer.GetTemporaryFolder(); }

private:
    StreamDiskCacheWriter m_Writer;
    UInt8* m_Staging = nullptr;
    bool m_DirectoryRead = false;
};

struct CompressedFileStreamDecoder;

// LZMA body: the 13-byte LZMA-alone header, then compressed data decoded in 262144-byte steps.
class CompressedFileStream : public FileStream
{
public:
    CompressedFileStream() = default;
    virtual ~CompressedFileStream() override;
    virtual void FinishStream() override;
    virtual void FeedData(const UInt8* data, size_t length) override;
    virtual SInt32 GetTotalSize() const override { return m_Total; }
    virtual SInt32 GetProcessedSize() const override { return m_Processed.load(std::memory_order_acquire); }
    // Stores the first length bytes of the decode buffer at body offset processed.
    virtual void StoreDecoded(size_t length) = 0;

    bool IsDecoderReady() const { return m_DecoderReady; }

protected:
    void ReleaseDecoder();

    bool m_DecoderReady = false;
    CompressedFileStreamDecoder* m_Decoder = nullptr;
    SInt32 m_Total = 0;
    std::atomic<SInt32> m_Processed{0};
    UInt8* m_DecodeBuffer = nullptr;

private:
    bool ReadLZMAHeader(const UInt8* data, size_t length);
    bool StartDecoder();
    void DecodePiece(const UInt8* data, size_t length);
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    CompressedFileStreamMemory() = default;
    virtual void AddFile(const std::string& name, UInt32 start, UInt32 end) override;
    virtual int GetStorageKind() const override { return kCompressedMemoryStream; }
    virtual void StoreDecoded(size_t length) override;

    bool ReadDirectoryFromBlocks(bool quiet);
    const StreamBlockTable& GetBlocks() const { return m_Blocks; }

private:
    StreamBlockTable m_Blocks;
};

class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    CompressedFileStreamDiskCache(const std::string& sourceAddress, SInt32 cacheVersion);
    virtual ~CompressedFileStreamDiskCache() override;
    virtual void AddFile(const std::string& name, UInt32 start, UInt32 end) override;
    virtual void FinishStream() override;
    virtual int GetStorageKind() const override { return kCompressedDiskCacheStream; }
    virtual void StoreDecoded(size_t length) override;

    const std::string& GetTemporaryFolder() const { return m_Writer.GetTemporaryFolder(); }

private:
    StreamDiskCacheWriter m_Writer;
};

// The largest uncompressed body a stream may announce: the body is addressed with signed
// 32-bit offsets.
enum { kMaxStreamBodySize = 0x7FFFFFFF };
