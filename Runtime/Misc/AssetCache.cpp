// The download cache on disk: its folders, entry info files, the size scan and the clean-up
// of temporary folders.
#include "Runtime/Misc/AssetCache.h"
#include <openssl/evp.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <set>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Keeps downloaded data in folders under one root on disk and tracks their size and age. Paths
// build on the library folder, and when that is empty the root is empty too, which the path
// helpers pass on as failure. Initialize can start a background scan that measures the folders of
// the named cache and enters them through RegisterFolder; FreeSpace evicts from that same list.
// The list and the byte total belong together and change under m_Mutex. CachingManager owns the
// shared cache, and destroying it ends the scan thread.
std::mutex g_LibraryFolderMutex;
std::string g_LibraryFolder;
bool g_LibraryFolderSet = false;

const char* const kCacheRootName = "VeltaCache";
const char* const kInfoFileName = "__info";
const char* const kLockFileName = "__lock";

SInt64 Now() { return (SInt64)time(nullptr); }

bool IsRealDirectory(const std::string& path)
{
    // lstat reports on a symbolic link itself, so a link to a folder is no directory here. That
    // keeps FolderContentSize from counting files elsewhere or looping through a link that points
    // back up.
    struct stat info;
    return lstat(PathToAbsolutePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Sizes of every file below the folder, through all levels of sub-folders (linked folders are
// not followed).
SInt64 FolderContentSize(const std::string& folder)
{
    std::set<std::string> contents;
    GetFolderContentsAtPath(folder, contents);
    SInt64 total = 0;
    for (const std::string& entry : contents)
    {
        if (IsRealDirectory(entry))
            total += FolderContentSize(entry);
        else if (!IsDirectoryCreated(entry))
            total += GetFileLength(entry);
    }
    return total;
}

// The non-empty lines of a text file.
bool ReadInfoLines(const std::string& path, std::vector<std::string>& lines)
{
    std::string text;
    if (!ReadStringFromFile(&text, path))
        return false;
    lines.clear();
    for (std::string& line : SplitString(text, '\n'))
        if (!line.empty())
            lines.push_back(std::move(line));
    // False also for a file with nothing but empty lines, so callers may read lines[0] after a
    // true result.
    return !lines.empty();
}

size_t WriteInfoText(const std::string& path, const std::string& text)
{
    File file;
    if (!file.Open(path, kWritePermission, kSilentReturnOnOpenFail | kRetryOnOpenFail))
        return 0;
    const bool written = file.Write(text.data(), (int64_t)text.size());
    const bool closed = file.Close();
    return written && closed ? text.size() : 0;
}
}

// --- Paths -------------------------------------------------------------------------------------

void SetAssetCacheLibraryFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_LibraryFolderMutex);
    g_LibraryFolder = folder;
    g_LibraryFolderSet = true;
}

std::string GetAssetCacheLibraryFolder()
{
    {
        std::lock_guard<std::mutex> lock(g_LibraryFolderMutex);
        if (g_LibraryFolderSet)
            return g_LibraryFolder;
    }
    const std::string caches = GetTemporaryCachePath();
    return caches.empty() ? std::string() : DeleteLastPathNameComponent(caches);
}

std::string GetCacheRoot()
{
    const std::string library = GetAssetCacheLibraryFolder();
    if (library.empty())
        return std::string();
    return AppendPathName(library, kCacheRootName);
}

std::string GetCachePath(const std::string& subpath, bool create)
{
    const std::string root = GetCacheRoot();
    if (root.empty())
        return std::string();
    const std::string path = subpath.empty() ? root : AppendPathName(root, subpath);
    if (create && !IsDirectoryCreated(path) && !CreateDirectoryRecursive(path))
        return std::string();
    return path;
}

std::string NewTempFolder()
{
    return GetCachePath(AppendPathName("Temp", GUIDToString(CreateGUID())), true);
}

std::string ComputeSHA1Hex(const void* data, size_t length)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(data, length, digest, &digestLength, EVP_sha1(), nullptr) != 1)
        return std::string();
    std::string hex;
    // The 20 bytes of a SHA-1 digest become 40 digits because "%02x" keeps the leading zero of
    // small values: 10 gives "0a".
    for (unsigned int i = 0; i < digestLength; i++)
        hex += Format("%02x", digest[i]);
    return hex;
}

std::string GetCacheFolderName(const std::string& sourceAddress, int cacheVersion)
{
    // A last component "level.pak?x=1" with version 3 is cut to "level.pak" and hashed as
    // "level.pak@3"; with version 0 "level.pak" itself is hashed.
    std::string name = GetLastPathNameComponent(sourceAddress);
    const size_t query = name.find('?');
    if (query != std::string::npos)
        name.erase(query);
    if (cacheVersion != 0)
        name += Format("@%d", cacheVersion);
    return ComputeSHA1Hex(name.data(), name.size());
}

// --- Information files -------------------------------------------------------------------------

size_t WriteEntryInfoFile(const std::string& folder, const std::vector<std::string>& names)
{
    // ReadEntryInfoFile accepts only a file whose first number is negative. Names go one to a line
    // and the reader drops empty lines, so a name must be non-empty and free of line breaks for
    // the count to match.
    std::string text = "-1\n";
    text += Format("%lld\n", (long long)Now());
    text += IntToString((int)names.size()) + "\n";
    for (const std::string& name : names)
        text += name + "\n";
    return WriteInfoText(AppendPathName(folder, kInfoFileName), text);
}

bool ReadEntryInfoFile(const std::string& folder, SInt64* time, std::vector<std::string>* names)
{
    std::vector<std::string> lines;
    if (!ReadInfoLines(AppendPathName(folder, kInfoFileName), lines))
        return false;
    if (StringToInt(lines[0]) >= 0 || lines.size() < 2)
        return false;
    // Stored before the count line is looked for, so a caller can receive a time together with a
    // false result.
    if (time != nullptr)
        *time = strtoll(lines[1].c_str(), nullptr, 10);
    if (lines.size() < 3)
        return false;
    if (names == nullptr)
        return true;
    const long count = StringToInt(lines[2]);
    names->clear();
    // Three lines come before the names: with 5 lines a count of 2 takes the last two, while a
    // count of 3 would run past the end and fails with names left empty.
    if (count < 0 || (size_t)count > lines.size() - 3)
        return false;
    names->assign(lines.begin() + 3, lines.begin() + 3 + count);
    return true;
}

void CleanTemporaryCacheFolder()
{
    const std::string temp = GetCachePath("Temp", false);
    if (temp.empty())
        return;
    std::set<std::string> contents;
    GetFolderContentsAtPath(temp, contents);
    for (const std::string& entry : contents)
    {
        const std::string lock = AppendPathName(entry, kLockFileName);
        if (IsFileCreated(lock) && IsFileLocked(entry))
            continue;
        DeleteFileOrDirectory(entry);
    }
}

// --- Cache ---------------------------------------------------------------------------------------

AssetCache::AssetCache(SInt64 maximumBytes)
    : m_ExpirationTime(2147483647), m_UsedBytes(0), m_MaximumBytes(maximumBytes), m_ExpirationDelay(kDefaultExpirationDelay),
      m_ScanFinished(true)
{
    m_ScanThread.SetName("VeltaCacheScan");
}

AssetCache::~AssetCache()
{
    // The scan reads this flag before each folder and stops when it is set. The thread works on
    // this object's members, so it must have ended before they are destroyed.
    m_ScanFinished = true;
    m_ScanThread.WaitForExit(true);
    Mutex::AutoLock lock(m_Mutex);
    m_Folders.clear();
}

void AssetCache::Initialize(const std::string& name, bool startScan)
{
    m_Name = name;
    m_ExpirationTime = (SInt32)(Now() + m_ExpirationDelay);
    std::vector<std::string> lines;
    if (ReadInfoLines(AppendPathName(GetCachePath(m_Name, false), kInfoFileName), lines))
        m_ExpirationTime = (SInt32)StringToInt(lines[0]);

    if (startScan)
    {
        // Lowered before the thread starts, because Scan takes a raised flag as the order to stop.
        // The list and total are emptied as well, since RegisterFolder adds to whatever is there.
        m_ScanFinished = false;
        {
            Mutex::AutoLock lock(m_Mutex);
            m_UsedBytes = 0;
            m_Folders.clear();
        }
        m_ScanThread.Run(&AssetCache::ScanThread, this);
    }
    else
        m_ScanFinished = true;
}

void AssetCache::WaitForScan()
{
    m_ScanThread.WaitForExit(false);
}

void* AssetCache::ScanThread(void* self)
{
    static_cast<AssetCache*>(self)->Scan();
    return nullptr;
}

void AssetCache::Scan()
{
    std::set<std::string> contents;
    const std::string folder = GetCachePath(m_Name, false);
    if (!folder.empty())
        GetFolderContentsAtPath(folder, contents);
    for (const std::string& entry : contents)
    {
        if (m_ScanFinished || m_ScanThread.IsQuitSignaled())
            break;
        if (IsRealDirectory(entry))
            RegisterFolder(entry, FolderContentSize(entry));
    }
    // WriteCacheInfoFile takes m_Mutex again on this thread, so the mutex has to allow nested
    // locking. After a full scan the flag goes up last, when the attempt to write the information
    // file is over.
    Mutex::AutoLock lock(m_Mutex);
    WriteCacheInfoFile();
    m_ScanFinished = true;
}

std::string AssetCache::GetCachePathForName(const std::string& name, bool create) const
{
    return GetCachePath(AppendPathName(m_Name, name), create);
}

size_t AssetCache::WriteCacheInfoFile()
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string folder = GetCachePath(m_Name, false);
    if (folder.empty() || !IsDirectoryCreated(folder))
        return 0;
    const unsigned long long oldest = m_Folders.empty() ? 0ULL : (unsigned long long)m_Folders.front().time;
    const std::string text = Format("%llu\n%d\n%llu\n", (unsigned long long)(SInt64)m_ExpirationTime, 1, oldest);
    return WriteInfoText(AppendPathName(folder, kInfoFileName), text);
}

void AssetCache::RegisterFolder(const std::string& path, SInt64 size)
{
    SInt64 time = 0;
    if (!ReadEntryInfoFile(path, &time, nullptr))
    {
        // Without a readable information file the folder counts as oldest.
        if (time < 0)
            time = 0;
    }
    // Time 0 means unknown: such a folder does not expire, but it sorts first and so is the first
    // candidate for eviction. With a delay of 12960000 and a clock at 1000000000, a folder written
    // before 987040000 is deleted and not counted.
    if (time > 0 && time < Now() - m_ExpirationDelay)
    {
        DeleteFileOrDirectory(path);
        return;
    }
    const std::string last = GetLastPathNameComponent(path);
    const size_t at = last.rfind('@');
    const int version = at == std::string::npos ? 0 : (int)StringToInt(last.c_str() + at + 1);

    Mutex::AutoLock lock(m_Mutex);
    m_UsedBytes += size;
    CachedFolder folder{path, size, version, time};
    // upper_bound steps past equal times: a new 5 among 0, 5, 5, 9 goes in before the 9. FreeSpace
    // and WriteCacheInfoFile depend on this order.
    auto position = std::upper_bound(m_Folders.begin(), m_Folders.end(), time,
                                     [](SInt64 t, const CachedFolder& f) { return t < f.time; });
    m_Folders.insert(position, std::move(folder));
}

bool AssetCache::FreeSpace(SInt64 bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    // The index moves on only past a folder that stays, since erasing shifts the next one into its
    // place. With a maximum of 100, 90 used and 30 wanted, evicting folders of 15 and 10 raises
    // the room from 10 to 25 to 35, and the loop stops.
    for (size_t i = 0; i < m_Folders.size() && m_MaximumBytes - m_UsedBytes < bytes;)
    {
        const CachedFolder& folder = m_Folders[i];
        const bool gone = !IsDirectoryCreated(folder.path);
        if (gone || (!IsFileLocked(folder.path) && DeleteFileOrDirectory(folder.path)))
        {
            m_UsedBytes -= folder.size;
            m_Folders.erase(m_Folders.begin() + (std::ptrdiff_t)i);
        }
        else
            i++;
    }
    return m_MaximumBytes - m_UsedBytes >= bytes;
}

SInt64 AssetCache::GetRoom()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_MaximumBytes - m_UsedBytes;
}

SInt64 AssetCache::GetUsedBytes()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_UsedBytes;
}

std::vector<AssetCache::CachedFolder> AssetCache::GetFolders()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Folders;
}

// --- Manager ---------------------------------------------------------------------------------------

namespace
{
std::mutex g_ManagerMutex;
CachingManager* g_CachingManager = nullptr;
}

CachingManager::CachingManager()
{
    m_Cache = VELTA_NEW(AssetCache, kMemFile)(AssetCache::kUnlimitedBytes);
    m_Cache->Initialize("Shared", true);
    CleanTemporaryCacheFolder();
}

CachingManager::~CachingManager()
{
    VELTA_DELETE(m_Cache, kMemFile);
}

CachingManager& GetCachingManager()
{
    // Held while the constructor runs, so two first callers cannot make two managers. The
    // constructor must not call back here, as std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(g_ManagerMutex);
    if (g_CachingManager == nullptr)
        g_CachingManager = VELTA_NEW(CachingManager, kMemFile)();
    return *g_CachingManager;
}

void DestroyCachingManager()
{
    // Deleting under the lock holds up GetCachingManager until the scan thread has ended.
    // References handed out earlier are invalid afterwards.
    std::lock_guard<std::mutex> lock(g_ManagerMutex);
    if (g_CachingManager != nullptr)
    {
        VELTA_DELETE(g_CachingManager, kMemFile);
        g_CachingManager = nullptr;
    }
}
