#pragma once
// The on-disk cache of downloaded player data streams: folder "VeltaCache" in the application's
// library folder, with the named cache "Shared" (one folder per download address and version)
// and "Temp" for downloads in progress.
#include <atomic>
#include <string>
#include <vector>
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

// The library folder the cache lives in. Until the host sets one, the parent of the caches
// folder serves.
void SetAssetCacheLibraryFolder(const std::string& folder);
std::string GetAssetCacheLibraryFolder();

// The library folder joined with "VeltaCache"; empty when there is no library folder.
std::string GetCacheRoot();
// The root joined with subpath; with create the folder and its parents are made (empty result
// when that fails).
std::string GetCachePath(const std::string& subpath, bool create);
// A new, created folder "Temp/<32 hex digits of a new GUID>".
std::string NewTempFolder();

// 40 lower-case hex digits of the SHA-1 digest of the bytes.
std::string ComputeSHA1Hex(const void* data, size_t length);
// The SHA-1 of the address's last path component cut before "?", with "@<version>" appended
// for a version other than 0.
std::string GetCacheFolderName(const std::string& sourceAddress, int cacheVersion);

// The "__info" file of a download folder: "-1", the time written, the count and the names.
// Returns the file's length, 0 on failure.
size_t WriteEntryInfoFile(const std::string& folder, const std::vector<std::string>& names);
bool ReadEntryInfoFile(const std::string& folder, SInt64* time, std::vector<std::string>* names);

// Deletes every entry of "Temp" that is not a download in progress (a folder whose "__lock"
// file is locked).
void CleanTemporaryCacheFolder();

class AssetCache
{
public:
    enum : SInt32 { kDefaultExpirationDelay = 12960000 };   // 150 days
    static constexpr SInt64 kUnlimitedBytes = 9223372036854775807LL;

    struct CachedFolder
    {
        std::string path;
        SInt64 size;
        int version;
        SInt64 time;
    };

    explicit AssetCache(SInt64 maximumBytes = kUnlimitedBytes);
    ~AssetCache();
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;

    void Initialize(const std::string& name, bool startScan);
    // Waits for the scan thread to end on its own.
    void WaitForScan();
    bool IsScanFinished() const { return m_ScanFinished.load(); }

    const std::string& GetName() const { return m_Name; }
    std::string GetCachePathForName(const std::string& name, bool create) const;

    // Deletes an expired folder; otherwise counts it and enters it in the folder set.
    void RegisterFolder(const std::string& path, SInt64 size);
    // Evicts unlocked folders, oldest first, until bytes fit; true when they do.
    bool FreeSpace(SInt64 bytes);
    // Maximum bytes minus used bytes.
    SInt64 GetRoom();

    SInt64 GetUsedBytes();
    SInt64 GetMaximumBytes() const { return m_MaximumBytes; }
    SInt32 GetExpirationTime() const { return m_ExpirationTime; }
    SInt32 GetExpirationDelay() const { return m_ExpirationDelay; }
    // The folder set, oldest first.
    std::vector<CachedFolder> GetFolders();

    // Writes the cache's own "__info" file; its length, 0 on failure.
    size_t WriteCacheInfoFile();

private:
    static void* ScanThread(void* self);
    void Scan();

    std::string m_Name;
    SInt32 m_ExpirationTime;
    SInt64 m_UsedBytes;
    SInt64 m_MaximumBytes;
    SInt32 m_ExpirationDelay;
    Thread m_ScanThread;
    Mutex m_Mutex;
    std::atomic<bool> m_ScanFinished;
    std::vector<CachedFolder> m_Folders;   // sorted by time; equal times keep insertion order
};

class CachingManager
{
public:
    CachingManager();
    ~CachingManager();
    AssetCache& GetCurrentCache() { return *m_Cache; }

private:
    AssetCache* m_Cache;
};

// The process's manager, created (cache "Shared" started, "Temp" cleaned) on the first call.
CachingManager& GetCachingManager();
// Ends the manager and its scan thread; the next GetCachingManager starts a new one.
void DestroyCachingManager();
