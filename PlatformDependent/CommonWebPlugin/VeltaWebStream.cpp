// The web stream: a download's bytes fed in chunks to a worker thread that decodes them.
#include "Runtime/Platform/VeltaWebStream.h"
#include <algorithm>
#include <cstring>
#include <vector>
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
std::list<VeltaWebStream*>& LiveStreams()
{
    // Created on first use, so a stream made during static initialisation still finds the list.
    // Access needs the stream mutex.
    static std::list<VeltaWebStream*> streams;
    return streams;
}

// Guards the pool, which streams share. It is separate from the stream mutex, so chunks can be
// returned while another thread holds that one.
Mutex g_PoolMutex;
// Free chunk buffers, most recently returned last. A fixed array rather than a container: the
// buffers it keeps stay reachable through process exit (a destroyed container would leave them
// for the leak checker to report).
struct ChunkPool
{
    UInt8* buffers[VeltaWebStream::kMaxPooledChunks] = {};
    int count = 0;
};
ChunkPool g_ChunkPool;
}

// One mutex for the live list, the reference counts and the creation of readers. It must allow the
// same thread to lock it again: Release holds it while the destructor locks it, and
// UpdateAllWebStreams holds it around UpdateWebStreamProgress.
Mutex& VeltaWebStream::GetStreamMutex()
{
    static Mutex mutex;
    return mutex;
}

int VeltaWebStream::GetPooledChunkCount()
{
    Mutex::AutoLock lock(g_PoolMutex);
    return g_ChunkPool.count;
}

VeltaWebStream::VeltaWebStream(const std::string& sourceAddress, SInt32 cacheVersion)
    : m_SourceAddress(sourceAddress), m_CacheVersion(cacheVersion)
{
    m_Worker.SetName("VeltaWebStream");
    {
        Mutex::AutoLock lock(GetStreamMutex());
        LiveStreams().push_back(this);
        m_InList = true;
    }
    // Started last, since the worker uses the stream's members at once.
    m_Worker.Run(&VeltaWebStream::WebStreamThread, this);
}

VeltaWebStream::~VeltaWebStream()
{
    // Set before the join because the worker's loops test it. Without it the worker would keep
    // waiting for data that may never come.
    m_StopRequested = true;
    // The worker never waits for a lock while the stream is asked to stop, so it can be joined
    // from under the stream mutex, reader or not.
    m_Worker.WaitForExit(true);
    // The worker has ended, so nothing feeds the reader any more and it can be deleted.
    if (FileStream* reader = m_Reader.exchange(nullptr))
        VELTA_DELETE(reader, kMemFile);
    std::list<Chunk> queued;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // The queue is emptied under its lock and the chunks are released outside it, so the queue
        // and pool mutexes are not held together.
        queued.swap(m_Queue);
    }
    for (Chunk& chunk : queued)
        ReleaseChunk(chunk.data);
    Mutex::AutoLock lock(GetStreamMutex());
    // UpdateWebStreamProgress may have taken the stream off the list already, once its last level
    // was ready.
    if (m_InList)
    {
        LiveStreams().remove(this);
        m_InList = false;
    }
}

void VeltaWebStream::Retain()
{
    Mutex::AutoLock lock(GetStreamMutex());
    m_ReferenceCount++;
}

void VeltaWebStream::Release()
{
    Mutex::AutoLock lock(GetStreamMutex());
    if (--m_ReferenceCount == 0)
    {
        // The destructor is called by hand and the memory freed with kMemFile, so a counted stream
        // must have been allocated with that label. The lock refers to the static mutex and not to
        // the stream, so it can still be released after the free.
        this->~VeltaWebStream();
        VELTA_FREE(kMemFile, this);
    }
}

std::string VeltaWebStream::GetError() const
{
    Mutex::AutoLock lock(m_ErrorMutex);
    return m_Error;
}

void VeltaWebStream::Fail(const std::string& error)
{
    {
        Mutex::AutoLock lock(m_ErrorMutex);
        // The first error is kept, so a follow-up failure does not hide the cause. The flag is
        // raised after the text is in place, so a thread that sees m_Failed finds the error.
        if (m_Error.empty())
            m_Error = error;
    }
    m_Failed = true;
}

// --- Chunks -----------------------------------------------------------------------------------

UInt8* VeltaWebStream::AcquireChunk()
{
    for (;;)
    {
        // The chunk is reserved first and checked after, so two threads cannot both take the last
        // place. With a limit of 8 and 8 in flight the sum is 9, and the reservation is taken
        // back.
        if (m_ChunksInFlight.fetch_add(1) + 1 <= kMaxChunksInFlight)
            break;
        m_ChunksInFlight.fetch_sub(1);
        // The wait slows the download to the worker's pace. After a failure the worker may no
        // longer release chunks, so waiting on could last forever.
        if (m_Failed)
            return nullptr;
        Thread::Sleep(0.1);
    }
    {
        Mutex::AutoLock lock(g_PoolMutex);
        if (g_ChunkPool.count > 0)
            return g_ChunkPool.buffers[--g_ChunkPool.count];
    }
    UInt8* buffer = static_cast<UInt8*>(VELTA_MALLOC_NULL(kMemNetwork, kChunkSize));
    // The place reserved above is given back, or the limit would shrink with each failed
    // allocation.
    if (buffer == nullptr)
        m_ChunksInFlight.fetch_sub(1);
    return buffer;
}

void VeltaWebStream::ReleaseChunk(UInt8* buffer)
{
    // Balances the reservation in AcquireChunk whether the buffer is pooled or freed, so each
    // acquired chunk must come here exactly once.
    m_ChunksInFlight.fetch_sub(1);
    Mutex::AutoLock lock(g_PoolMutex);
    if (g_ChunkPool.count >= kMaxPooledChunks)
        VELTA_FREE(kMemNetwork, buffer);
    else
        g_ChunkPool.buffers[g_ChunkPool.count++] = buffer;
}

void VeltaWebStream::FeedDownloadData(const UInt8* data, size_t length, bool complete)
{
    while (length > 0)
    {
        Chunk chunk{nullptr, 0};
        m_QueueMutex.Lock();
        if (m_Queue.empty() || m_Queue.back().fill == kChunkSize)
        {
            // Unlocked before AcquireChunk, which can wait for the worker to release a chunk. The
            // worker needs this mutex to take chunks from the queue.
            m_QueueMutex.Unlock();
            chunk.data = AcquireChunk();
            if (chunk.data == nullptr)
                break;
        }
        else
        {
            // The partly filled last chunk is taken off the queue, so it can be filled without the
            // lock and out of the worker's sight. It goes back to the end, which keeps the byte
            // order as long as one thread feeds the stream.
            chunk = m_Queue.back();
            m_Queue.pop_back();
            m_QueueMutex.Unlock();
        }
        // With chunks of 100 bytes and 70 in the last one, a feed of 50 puts 30 there and 20 into
        // a new chunk.
        const size_t n = std::min(kChunkSize - chunk.fill, length);
        memcpy(chunk.data + chunk.fill, data, n);
        chunk.fill += n;
        data += n;
        length -= n;
        Mutex::AutoLock lock(m_QueueMutex);
        m_Queue.push_back(chunk);
    }
    // Raised after the last chunk is queued, since the worker takes an empty queue plus this flag
    // as the end of the data.
    if (complete)
        m_AllDataDelivered = true;
}

// --- Worker -------------------------------------------------------------------------------------

void* VeltaWebStream::WebStreamThread(void* self)
{
    static_cast<VeltaWebStream*>(self)->RunWorker();
    return nullptr;
}

void VeltaWebStream::RunWorker()
{
    while (!m_StopRequested)
    {
        // Read before the queue is looked at. Read after finding the queue empty, it could already
        // be true for a last chunk queued in between, and that chunk would be lost.
        const bool allDelivered = m_AllDataDelivered;
        for (;;)
        {
            m_QueueMutex.Lock();
            if (m_Queue.empty())
            {
                m_QueueMutex.Unlock();
                if (allDelivered)
                {
                    if (CheckStreamLength())
                        FinishWebStream();
                    return;
                }
                break;
            }
            // A partly filled chunk waits, since FeedDownloadData may still add to it. Once
            // everything is delivered it is taken as it is.
            if (!allDelivered && m_Queue.front().fill != kChunkSize)
            {
                m_QueueMutex.Unlock();
                break;
            }
            Chunk chunk = m_Queue.front();
            m_Queue.pop_front();
            m_QueueMutex.Unlock();
            const bool processed = ProcessChunk(chunk.data, chunk.fill);
            ReleaseChunk(chunk.data);
            if (!processed || m_StopRequested)
                return;
        }
        Thread::Sleep(0.05);
    }
    // Ended before all data arrived: the reader gets the length failure first, so that a disk
    // reader does not publish a partial download into the cache.
    if (FileStream* reader = m_Reader.load())
    {
        if (reader->GetProcessedSize() != reader->GetTotalSize())
            reader->SetError(kWebStreamBadLengthText);
        reader->FinishStream();
    }
}

bool VeltaWebStream::ProcessChunk(const UInt8* data, size_t length)
{
    if (!m_HeaderParsed)
    {
        // The header must lie whole within the first chunk. The worker passes on a chunk when it
        // is full or when the download has ended, so a header that does not parse here will not
        // get more bytes.
        if (ParseWebStreamHeader(m_Header, data, data + length) != kWebStreamHeaderParsed)
        {
            Fail(kWebStreamHeaderErrorText);
            m_StopRequested = true;
            return false;
        }
        m_HeaderParsed = true;
        // The rest of the first chunk already belongs to the body.
        data += m_Header.headerSize;
        length -= m_Header.headerSize;
    }
    if (m_Reader.load() == nullptr && !CreateFileStream())
        return false;
    FileStream* reader = m_Reader.load();
    reader->FeedData(data, length);
    if (reader->HasError())
    {
        Fail(reader->GetError());
        // The reader holds the error by now, so a disk reader finishes without publishing.
        reader->FinishStream();
        return false;
    }
    return true;
}

bool VeltaWebStream::CreateFileStream()
{
    // The stream mutex may be held by a thread that is ending this stream and waits for the
    // worker: never block on it while a stop could be requested.
    Mutex& mutex = GetStreamMutex();
    while (!mutex.TryLock())
    {
        if (m_StopRequested)
            return false;
        Thread::Sleep(0.001);
    }
    bool created = false;
    if (m_Header.parsedCompletely)
    {
        // A source address selects the readers that write to the cache; without one the body stays
        // in memory.
        const bool cached = !m_SourceAddress.empty();
        FileStream* reader = nullptr;
        if (m_Header.compressed)
        {
            if (cached)
                reader = VELTA_NEW(CompressedFileStreamDiskCache, kMemFile)(m_SourceAddress, m_CacheVersion);
            else
                reader = VELTA_NEW(CompressedFileStreamMemory, kMemFile)();
        }
        else if (m_Header.completeSize >= m_Header.headerSize && m_Header.completeSize - m_Header.headerSize <= (UInt32)kMaxStreamBodySize)
        {
            // A stored body's size comes from the complete size; without one (stream version
            // below 2) or with one smaller than the header, the stream is refused.
            UncompressedFileStream* stored;
            if (cached)
                stored = VELTA_NEW(UncompressedFileStreamDiskCache, kMemFile)(m_SourceAddress, m_CacheVersion);
            else
                stored = VELTA_NEW(UncompressedFileStream, kMemFile)();
            // Set before the reader is handed over in m_Reader, as the progress update and the
            // first FeedData rely on the total.
            stored->SetTotalSize((SInt32)(m_Header.completeSize - m_Header.headerSize));
            reader = stored;
        }
        if (reader != nullptr)
        {
            m_Reader = reader;
            created = true;
        }
    }
    mutex.Unlock();
    // Fail and the stop request come after the unlock, so the mutex is held just while the reader
    // is chosen and built.
    if (!created)
    {
        Fail(kWebStreamHeaderErrorText);
        m_StopRequested = true;
    }
    return created;
}

bool VeltaWebStream::CheckStreamLength()
{
    FileStream* reader = m_Reader.load();
    // A stream that has already failed also returns true, so FinishWebStream still finishes it and
    // sets m_Finished. With no reader and no failure, as after an empty download, the length error
    // is recorded.
    if (m_Failed || (reader != nullptr && reader->GetProcessedSize() == reader->GetTotalSize()))
        return true;
    Fail(kWebStreamBadLengthText);
    m_Finished = true;
    if (reader != nullptr)
        reader->FinishStream();
    return false;
}

void VeltaWebStream::FinishWebStream()
{
    FileStream* reader = m_Reader.load();
    if (reader != nullptr)
    {
        // Finishing can itself fail, for instance when a disk reader cannot move its folder, so
        // the error is read afterwards.
        reader->FinishStream();
        if (reader->HasError())
            Fail(reader->GetError());
    }
    // Set last: the levels of a disk stream count as ready through this flag, and by now its files
    // are published or the failure is recorded.
    m_Finished = true;
}

// --- Progress -------------------------------------------------------------------------------------

void VeltaWebStream::UpdateWebStreamProgress()
{
    Mutex::AutoLock lock(GetStreamMutex());
    FileStream* reader = m_Reader.load();
    if (m_Failed || reader == nullptr || !m_HeaderParsed)
        return;
    const int levelCount = (int)m_Header.levelEntries.size();
    int ready = m_LevelsReady;
    if (ready >= levelCount)
        return;
    const SInt64 processed = reader->GetProcessedSize();
    int count = ready;
    // A level is ready when the processed size reaches its second value. With values 1000, 2500
    // and 4000 and 3000 bytes processed, the count is 2.
    while (count < levelCount && (SInt64)m_Header.levelEntries[(size_t)count].second <= processed)
        count++;
    if (count == ready)
        return;

    const int kind = reader->GetStorageKind();
    if (kind == kCompressedMemoryStream || kind == kUncompressedMemoryStream)
    {
        // The directory is read again so that files completed since the last update are listed
        // before their levels are announced. A failed read leaves the level count as it was, and
        // the next update tries again.
        const bool read = kind == kCompressedMemoryStream ? static_cast<CompressedFileStreamMemory*>(reader)->ReadDirectoryFromBlocks(true)
                                                          : static_cast<UncompressedFileStream*>(reader)->ReadDirectoryFromBlocks(true);
        if (!read)
            return;
        m_LevelsReady = count;
    }
    else if (m_Finished)
        m_LevelsReady = count;

    m_Ready = (UInt32)m_LevelsReady.load() >= m_Header.levelsNeeded;
    // With the last level ready there is nothing left to update, so the stream leaves the live
    // list early.
    if (m_LevelsReady >= levelCount && m_InList)
    {
        LiveStreams().remove(this);
        m_InList = false;
    }
}

void VeltaWebStream::WaitForWebStream()
{
    // Lets the worker run to its end without asking it to stop, so the download must be completed
    // by another thread or beforehand. The caller must not hold the stream mutex: the worker needs
    // it to create the reader and would retry without end.
    m_Worker.WaitForExit(false);
    UpdateWebStreamProgress();
}

void VeltaWebStream::UpdateAllWebStreams()
{
    Mutex::AutoLock lock(GetStreamMutex());
    std::list<VeltaWebStream*>& streams = LiveStreams();
    for (auto it = streams.begin(); it != streams.end();)
    {
        VeltaWebStream* stream = *it;
        // Advanced before the update, which may remove this stream from the list and would leave
        // the iterator invalid.
        ++it;
        stream->UpdateWebStreamProgress();
    }
}
