// The download base: feeding data streams, download time estimates and waiting for downloads.
#include "Runtime/Misc/WWW.h"
#include <ctime>
#include "Runtime/Platform/VeltaWebStream.h"
#include "Runtime/Allocator/MemoryManager.h"

// Recognises a player data stream inside a download, passes its bytes on, estimates the time left
// and lets callers wait for the end. The platform subclass supplies the bytes; FeedWebStream
// parses the header from them, creates the stream once and then hands over only what is new.
// WaitForDownload works separately: it retains the download in a small record that a delayed call
// checks until the download is done. Cancelling that call, or failing to schedule it, leads to one
// clean-up function that releases everything the record holds.
WWW::WWW(bool cached, int cacheVersion)
    : m_WebStream(nullptr), m_HeaderChecked(false), m_BytesFed(0), m_Cached(cached), m_CacheVersion(cacheVersion),
      m_ThreadPriority(kNormalPriority)
{
}

// Gives back the reference that FeedWebStream took when it created the stream.
WWW::~WWW()
{
    if (m_WebStream != nullptr)
    {
        m_WebStream->Release();
        m_WebStream = nullptr;
    }
}

void WWW::SetThreadPriority(ThreadPriority priority)
{
    // Remembered even without a stream, because FeedWebStream applies it to a stream created
    // later.
    m_ThreadPriority = priority;
    if (m_WebStream != nullptr)
        m_WebStream->SetThreadPriority(priority);
}

// Runs in two stages: first decide whether the data is a stream, then feed the bytes not yet
// passed on. While the header is incomplete nothing is fed and the next call parses again from the
// start. Once the data proves not to be a stream, later calls return without doing anything.
void WWW::FeedWebStream(bool complete)
{
    if (!m_HeaderChecked)
    {
        LockPartialData();
        const UInt8* data = GetPartialData();
        const size_t size = GetPartialSize();
        WebStreamHeader header;
        const int result = data != nullptr ? ParseWebStreamHeader(header, data, data + size) : kWebStreamHeaderNeedMoreData;
        UnlockPartialData();
        if (result == kWebStreamHeaderParsed)
        {
            // An uncached download gets an empty address and version 0, whatever its URL and
            // m_CacheVersion say.
            const std::string address = m_Cached && GetUrl() != nullptr ? std::string(GetUrl()) : std::string();
            m_WebStream = VELTA_NEW(VeltaWebStream, kMemFile)(address, m_Cached ? m_CacheVersion : 0);
            m_WebStream->SetThreadPriority(m_ThreadPriority);
            m_WebStream->Retain();
            m_HeaderChecked = true;
        }
        else if (result == kWebStreamHeaderNotAStream)
            m_HeaderChecked = true;
    }
    if (m_WebStream == nullptr)
        return;
    // Pointer and size are fetched again under the lock, as the buffer may have changed since the
    // header check. With 100 bytes fed and 250 present, 150 bytes from offset 100 are passed on.
    // The first feed starts at 0 and so includes the header.
    LockPartialData();
    const UInt8* data = GetPartialData();
    const size_t size = GetPartialSize();
    if (data != nullptr && size > m_BytesFed)
        m_WebStream->FeedDownloadData(data + m_BytesFed, size - m_BytesFed, complete);
    else if (complete)
        m_WebStream->FeedDownloadData(nullptr, 0, true);
    m_BytesFed = size;
    UnlockPartialData();
}

UInt32 GetStreamCompleteSize(WWW* www)
{
    VeltaWebStream* stream = www != nullptr ? www->GetWebStream() : nullptr;
    return stream != nullptr ? stream->GetCompleteSize() : 0;
}

double GetDownloadClockSeconds()
{
    timespec now;
    // The monotonic clock is not moved by changes to the system time, so differences between two
    // readings stay meaningful. The absolute value is no calendar time.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

// Divides the bytes left by the average rate since the start. With 50 of 200 bytes after 5 seconds
// the rate is 10 and the answer 15 seconds. More bytes than expected count as none left, and the
// 0.1 second minimum keeps the rate finite right at the start.
float ComputeDownloadETA(SInt64 downloaded, SInt64 expected, double startTime, double now)
{
    SInt64 left = expected - downloaded;
    if (left < 0)
        left = 0;
    double elapsed = now - startTime;
    if (elapsed < 0.1)
        elapsed = 0.1;
    const float rate = (float)((double)downloaded / elapsed);
    return (float)left / rate;
}

float ComputeDownloadETA(SInt64 downloaded, SInt64 expected, double startTime)
{
    return ComputeDownloadETA(downloaded, expected, startTime, GetDownloadClockSeconds());
}

// --- Waiting for a download ---------------------------------------------------------------------

namespace
{
// One waiting call. The record owns a reference to the download and refers to its target by
// instance ID, not by pointer.
struct DownloadWait
{
    WWW* download;
    DelayedCallFunction* callback;
    SInt32 target;
    void* userData;
    DelayedCallCleanupFunction* cleanup;
};

// The first frame pass, once per frame: a waiting coroutine resumes where Update resumes it.
const int kWaitForDownloadMode = kDelayedCallDynamicFrame | kDelayedCallWaitForNextFrame;

// The single place where a record ends, whether the wait finished, was cancelled or never got
// scheduled. The caller's clean-up runs before the record is freed because its function and data
// are read from it.
void CleanupDownloadWait(void* userData)
{
    DownloadWait* wait = static_cast<DownloadWait*>(userData);
    wait->download->Release();
    if (wait->cleanup != nullptr)
        wait->cleanup(wait->userData);
    VELTA_DELETE(wait, kMemFile);
}

// Compares the records' addresses, so cancelling one wait leaves other waits on the same target
// alone.
bool IsSameWait(void* userData, void* matchData) { return userData == matchData; }

void CheckDownloadWait(Object* target, void* userData)
{
    DownloadWait* wait = static_cast<DownloadWait*>(userData);
    // Returning leaves the repeating call scheduled, so the next frame checks again.
    if (!wait->download->IsDone())
        return;
    wait->callback(target, wait->userData);
    // Cancelling runs the clean-up, which frees the record.
    PPtr<Object> waiting;
    waiting.SetInstanceID(wait->target);
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(waiting, &CheckDownloadWait, &IsSameWait, wait);
}
}

void WaitForDownload(WWW* download, DelayedCallFunction* callback, Object* target, void* userData, DelayedCallCleanupFunction* cleanup)
{
    // The clean-up runs even when there is nothing to wait for, so callers can hand over userData
    // without checking whether the wait began.
    if (download == nullptr || callback == nullptr)
    {
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    DownloadWait* wait = VELTA_NEW(DownloadWait, kMemFile)();
    wait->download = download;
    wait->callback = callback;
    wait->target = target != nullptr ? target->GetInstanceID() : 0;
    wait->userData = userData;
    wait->cleanup = cleanup;
    // Retained before the manager is looked up, because CleanupDownloadWait releases the download
    // on the failure path too.
    download->Retain();
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
    {
        CleanupDownloadWait(wait);
        return;
    }
    manager->Schedule(&CheckDownloadWait, wait->target, 0.0f, wait, -1.0f, &CleanupDownloadWait, kWaitForDownloadMode);
}
