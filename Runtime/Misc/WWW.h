#pragma once
// The platform-independent base of a download (the WWW class).
#include <string>
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Threads/Thread.h"

class VeltaWebStream;
class AudioClip;

// The platform-independent base of a download. The platform subclass owns the transport; the
// base recognises a download that carries a player data stream and routes its bytes into a
// VeltaWebStream.
class WWW
{
public:
    enum { kWWWTypePlain = 1, kWWWTypeCached = 2 };

    WWW(bool cached, int cacheVersion);
    virtual ~WWW();
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    virtual void Retain() = 0;
    virtual void Release() = 0;
    virtual const UInt8* GetData() = 0;
    virtual const UInt8* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    virtual double GetETA() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    virtual const char* GetError() = 0;
    virtual void Hook() {}
    virtual const char* GetUrl() = 0;
    virtual std::string GetText() { return m_Text; }
    virtual bool IsDownloadingDone() = 0;
    virtual void BlockUntilDone() = 0;
    virtual int GetDataAccess() { return 1; }
    virtual int GetType() = 0;
    virtual VeltaWebStream* GetWebStream() { return m_WebStream; }
    virtual void SetThreadPriority(ThreadPriority priority);

    // Main thread, after every arrival of data (complete false) and once when the transfer has
    // finished (complete true).
    void FeedWebStream(bool complete);

    bool IsHeaderChecked() const { return m_HeaderChecked; }
    bool IsCached() const { return m_Cached; }
    int GetCacheVersion() const { return m_CacheVersion; }
    // The clip made from this download (it holds a reference), or null.
    AudioClip* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }
    ThreadPriority GetThreadPriority() const { return m_ThreadPriority; }

protected:
    VeltaWebStream* m_WebStream;
    bool m_HeaderChecked;
    size_t m_BytesFed;
    bool m_Cached;
    int m_CacheVersion;
    ThreadPriority m_ThreadPriority;
    std::string m_Text;
    AudioClip* m_AudioClip = nullptr;
};

// Runs callback(target, userData) once the download is done, then cleans up: the download's
// reference taken here is released and cleanup(userData) runs when one is given. The download is
// checked once per frame in the first frame pass, from the frame after this call on (a delayed
// call of mode 10, so a coroutine waiting on it resumes there). A target that is destroyed first
// ends the wait with the clean-up and no callback. Main thread. Without a delayed-call manager
// nothing could ever check the download: the clean-up runs at once and the callback never does.
void WaitForDownload(WWW* download, DelayedCallFunction* callback, Object* target, void* userData, DelayedCallCleanupFunction* cleanup);

// 0 without a stream or before its header is parsed; else the header's complete size.
UInt32 GetStreamCompleteSize(WWW* www);

// Seconds left at the current rate; the elapsed time counts at least 0.1 seconds.
float ComputeDownloadETA(SInt64 downloaded, SInt64 expected, double startTime, double now);
// The same at the current monotonic time (seconds).
float ComputeDownloadETA(SInt64 downloaded, SInt64 expected, double startTime);
double GetDownloadClockSeconds();
