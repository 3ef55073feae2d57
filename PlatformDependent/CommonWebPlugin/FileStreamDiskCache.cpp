// The player data stream written to the disk cache as it arrives.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include "Runtime/Platform/FileStream.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/AssetCache.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
const char* const kCacheWriteErrorText = "Couldn't write to cache file!";

// A contained file is written directly below the download's folder: a name that could reach
// elsewhere is refused.
bool IsPlainFileName(const std::string& name)
{
    // Both separators are refused whatever the platform. A name such as "..data" passes, because
    // without a separator it still names a file in the folder.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}
}

StreamDiskCacheWriter::StreamDiskCacheWriter(const std::string& sourceAddress, SInt32 cacheVersion)
    : m_SourceAddress(sourceAddress), m_CacheVersion(cacheVersion), m_BytesWritten(0)
{
    GetCachingManager();
    m_TemporaryFolder = NewTempFolder();
    // Without a folder the writer still exists. WritePiece and Publish test for the empty path and
    // record the write error on the reader, since there is no reader here to tell.
    if (m_TemporaryFolder.empty())
        return;
    // Held open and locked for the reader's life: the cache's clean-up keeps locked folders.
    if (m_LockFile.Open(AppendPathName(m_TemporaryFolder, "__lock"), kWritePermission, kNormalBehavior))
        m_LockFile.Lock(kFileLockExclusive, false);
}

StreamDiskCacheWriter::~StreamDiskCacheWriter()
{
    // Publish clears the path once the folder has moved into the cache, so this removes just
    // downloads that were not published. The files are closed first because some platforms refuse
    // to delete open ones.
    if (!m_TemporaryFolder.empty() && IsDirectoryCreated(m_TemporaryFolder))
    {
        m_DataFile.Close();
        m_LockFile.Close();
        DeleteFileOrDirectory(m_TemporaryFolder);
    }
}

bool StreamDiskCacheWriter::CheckSpace(FileStream& reader, SInt64 total)
{
    AssetCache& cache = GetCachingManager().GetCurrentCache();
    // Room is made by FreeSpace just when the current cache is too full for the whole body.
    // FeedData calls this before the first byte is written.
    if (cache.GetRoom() < total && !cache.FreeSpace(total))
    {
        reader.SetError("Not enough space in cache to write file.");
        return false;
    }
    return true;
}

// staging holds the body bytes from processed up to processed + length. Each entry that meets this
// range gets its share written at the matching place in its own file, and a file that continues in
// the next piece stays open.
void StreamDiskCacheWriter::WritePiece(FileStream& reader, const std::vector<StreamFileEntry>& files, const UInt8* staging, SInt64 processed, size_t length)
{
    if (length == 0)
        return;
    // In body order, with the directory's entries known not to overlap, one pass finishes every
    // file the piece completes and leaves at most the last one open.
    std::vector<size_t> order(files.size());
    // Indices are sorted in place of the entries, so the list itself keeps its directory order,
    // which Publish uses for the names.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return files[a].start < files[b].start; });

    for (size_t index : order)
    {
        const StreamFileEntry& entry = files[index];
        const SInt64 start = entry.start;
        const SInt64 end = entry.end;
        // rs and re are the entry's start and end relative to the piece. For a piece of 500 bytes
        // at 1000 and an entry from 1200 to 1800, rs is 200 and re is 800, so 300 bytes go to file
        // offset 0. The next 500 bytes at 1500 give rs 0 and re 300, so 300 bytes go to file
        // offset 300 and complete the file.
        const SInt64 rs = std::max<SInt64>(start - processed, 0);
        const SInt64 re = std::max<SInt64>(end - processed, 0);
        if (!(rs < (SInt64)length && re > 0))
            continue;
        // The file left open by the previous piece is reused when the name matches. Otherwise it
        // is closed before the next one opens, as there is one data file handle.
        if (!m_DataFile.IsOpen() || entry.name != m_CurrentFileName)
        {
            if (m_DataFile.IsOpen())
            {
                m_DataFile.Close();
                m_CurrentFileName.clear();
            }
            if (m_TemporaryFolder.empty() || !IsPlainFileName(entry.name) ||
                !m_DataFile.Open(m_TemporaryFolder + "/" + entry.name, kWritePermission, kNormalBehavior))
            {
                // The error stays on the reader, which later stops Publish. The loop goes on with
                // the other entries of this piece.
                reader.SetError(kCacheWriteErrorText);
                continue;
            }
            m_CurrentFileName = entry.name;
        }
        const SInt64 n = std::min<SInt64>((SInt64)length - rs, re - rs);
        const SInt64 fileOffset = processed + rs - start;
        if (n > 0 && !m_DataFile.WriteAt(fileOffset, staging + rs, n))
            reader.SetError(kCacheWriteErrorText);
        m_BytesWritten += n;
        // The last byte of the entry has been reached, so the handle is freed now and the next
        // entry opens its own file.
        if (fileOffset + n == end - start)
        {
            m_DataFile.Close();
            m_CurrentFileName.clear();
        }
    }
}

void StreamDiskCacheWriter::Publish(FileStream& reader, const std::vector<StreamFileEntry>& files)
{
    // An error recorded at any earlier point stops here, and the folder is left for the destructor
    // to delete.
    if (reader.HasError() || m_TemporaryFolder.empty())
    {
        if (m_TemporaryFolder.empty())
            reader.SetError(kCacheWriteErrorText);
        return;
    }
    AssetCache& cache = GetCachingManager().GetCurrentCache();
    cache.GetCachePathForName(std::string(), true);

    std::vector<std::string> names;
    for (const StreamFileEntry& entry : files)
        names.push_back(entry.name);
    // Written into the temporary folder so that it moves together with the data files. A length of
    // 0 means the write failed.
    const size_t infoLength = WriteEntryInfoFile(m_TemporaryFolder, names);
    if (infoLength == 0)
    {
        reader.SetError("Couldn't write cache header file.");
        return;
    }
    m_BytesWritten += (SInt64)infoLength;

    const std::string destination = cache.GetCachePathForName(GetCacheFolderName(m_SourceAddress, m_CacheVersion), false);
    // An older folder for the same source and version has to go first, since a rename does not
    // replace a directory that has files in it.
    if (IsDirectoryCreated(destination) && !DeleteFileOrDirectory(destination))
    {
        reader.SetError("Couldn't remove existing cached file.");
        return;
    }
    // Both handles are closed and the lock file is deleted before the move, so the published
    // folder holds just the data files and the info file.
    m_DataFile.Close();
    m_LockFile.Close();
    DeleteFileOrDirectory(AppendPathName(m_TemporaryFolder, "__lock"));
    if (destination.empty() || rename(PathToAbsolutePath(m_TemporaryFolder).c_str(), PathToAbsolutePath(destination).c_str()) != 0)
    {
        reader.SetError("Couldn't move cache data into place.");
        return;
    }
    // From here the destructor has nothing to delete. A second Publish would find the empty path
    // and record a write error, so a stream must be finished once.
    m_TemporaryFolder.clear();
    // Cache files are not part of any backup here, so there is nothing to mark.
    PrintConsole("%s cached to %s\n", m_SourceAddress.c_str(), destination.c_str());
    cache.RegisterFolder(destination, m_BytesWritten);
}

// --- Stored body into the asset cache --------------------------------------------------------------

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const std::string& sourceAddress, SInt32 cacheVersion)
    : m_Writer(sourceAddress, cacheVersion)
{
}

UncompressedFileStreamDiskCache::~UncompressedFileStreamDiskCache()
{
    if (m_Staging != nullptr)
        VELTA_FREE(kMemFile, m_Staging);
}

// Entries are listed before their bytes arrive, unlike in the memory stream, because WritePiece
// needs them to place each piece. They get no block table, as the bytes go to files.
void UncompressedFileStreamDiskCache::AddFile(const std::string& name, UInt32 start, UInt32 end)
{
    StreamFileEntry entry;
    entry.name = name;
    entry.start = (SInt32)start;
    entry.end = end;
    m_Files.push_back(std::move(entry));
}

void UncompressedFileStreamDiskCache::FeedData(const UInt8* data, size_t length)
{
    if (m_Staging == nullptr)
    {
        // When this fails the piece is not counted, so the processed size ends short of the total
        // and the length check refuses the stream.
        m_Staging = static_cast<UInt8*>(VELTA_MALLOC_NULL(kMemFile, kStreamDecodeBufferSize));
        if (m_Staging == nullptr)
        {
            PrintConsole("Could not allocate small decompress buffer block (size %d)\n", (int)kStreamDecodeBufferSize);
            return;
        }
    }
    if ((SInt64)m_Total < (SInt64)GetProcessedSize())
        return;
    while (length > 0)
    {
        const size_t slice = std::min<size_t>(length, kStreamDecodeBufferSize);
        memcpy(m_Staging, data, slice);
        // The staging buffer holds one slice at a time, so the directory has to be complete within
        // the slice it is read from. A failed read records an error, and the worker stops feeding
        // after this call.
        if (!m_DirectoryRead)
        {
            if (ReadStreamDirectory(*this, m_Staging, slice))
            {
                if (!m_Writer.CheckSpace(*this, m_Total))
                    return;
                // Set after the space check has passed, so no slice is written to a cache that has
                // no room for the body.
                m_DirectoryRead = true;
            }
        }
        // The count before the slice is the slice's offset in the body. It advances after the
        // write, so it does not run ahead of the bytes handed to the writer.
        const SInt64 processed = GetProcessedSize();
        m_Writer.WritePiece(*this, m_Files, m_Staging, processed, slice);
        m_Processed.store((SInt32)std::min<SInt64>(processed + (SInt64)slice, kMaxStreamBodySize), std::memory_order_release);
        data += slice;
        length -= slice;
    }
}

void UncompressedFileStreamDiskCache::FinishStream()
{
    // Publish looks at the reader's error, so a length mismatch must be recorded on the reader
    // before this runs if the download is to stay out of the cache.
    m_Writer.Publish(*this, m_Files);
}
