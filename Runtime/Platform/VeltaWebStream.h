#pragma once
// Implemented by PlatformDependent/CommonWebPlugin/VeltaWebStream.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include <atomic>
#include <list>
#include <string>
#include "Runtime/Platform/FileStream.h"
#include "Runtime/Platform/WebStreamHeader.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

// Connects a download that carries a player data stream to a reader. The main thread queues
// the downloaded bytes in 131072-byte chunks; the stream's worker parses the header, creates
// the reader and feeds it; once per frame the main thread counts the levels that are complete.
class VeltaWebStream
{
public:
    enum { kChunkSize = 0x20000, kMaxChunksInFlight = 9, kMaxPooledChunks = 4 };

    // An empty source address keeps the contained files in memory; otherwise they go into the
    // asset cache under that address and version.
    VeltaWebStream(const std::string& sourceAddress, SInt32 cacheVersion);
    VeltaWebStream(const VeltaWebStream&) = delete;
    VeltaWebStream& operator=(const VeltaWebStream&) = delete;

    void Retain();
    void Release();

    // Main thread: queues the bytes; complete = the download has ended.
    void FeedDownloadData(const UInt8* data, size_t length, bool complete);
    // Waits for the worker to end, then updates progress.
    void WaitForWebStream();
    void UpdateWebStreamProgress();
    void SetThreadPriority(ThreadPriority priority) { m_Worker.SetPriority(priority); }

    bool IsReady() const { return m_Ready.load(); }
    bool IsFailed() const { return m_Failed.load(); }
    bool IsFinished() const { return m_Finished.load(); }
    bool IsHeaderParsed() const { return m_HeaderParsed.load(); }
    int GetLevelsReady() const { return m_LevelsReady.load(); }
    std::string GetError() const;
    // The reader, once the worker has made it (main thread; under the stream mutex for the
    // memory readers' file lists).
    FileStream* GetFileStream() const { return m_Reader.load(); }
    // The header's complete size once the header is parsed, else 0.
    UInt32 GetCompleteSize() const { return m_HeaderParsed.load() ? m_Header.completeSize : 0; }
    const WebStreamHeader& GetHeader() const { return m_Header; }
    int GetChunksInFlight() const { return m_ChunksInFlight.load(); }

    // Main thread, once per frame: the progress step of every live stream.
    static void UpdateAllWebStreams();
    // Guards the list of live streams, reference counts, reader creation and progress.
    static Mutex& GetStreamMutex();
    // Free chunk buffers kept for reuse (at most 4).
    static int GetPooledChunkCount();

private:
    struct Chunk
    {
        UInt8* data;
        size_t fill;
    };

    ~VeltaWebStream();
    static void* WebStreamThread(void* self);
    void RunWorker();
    bool ProcessChunk(const UInt8* data, size_t length);
    bool CreateFileStream();
    bool CheckStreamLength();
    void FinishWebStream();
    void Fail(const std::string& error);
    UInt8* AcquireChunk();
    void ReleaseChunk(UInt8* buffer);

    std::atomic<int> m_ChunksInFlight{0};
    std::string m_SourceAddress;
    SInt32 m_CacheVersion;
    std::atomic<int> m_LevelsReady{0};
    int m_ReferenceCount = 0;
    std::atomic<bool> m_Ready{false};
    std::atomic<bool> m_HeaderParsed{false};
    std::atomic<bool> m_StopRequested{false};
    std::atomic<bool> m_AllDataDelivered{false};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_Failed{false};
    mutable Mutex m_ErrorMutex;
    std::string m_Error;
    WebStreamHeader m_Header;
    Thread m_Worker;
    bool m_InList = false;
    std::atomic<FileStream*> m_Reader{nullptr};
    Mutex m_QueueMutex;
    std::list<Chunk> m_Queue;
};
