#pragma once
// The engine's layer over the C library's files and the POSIX folder calls. Every path may be
// relative: it is resolved against the process-wide base folder.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

enum FilePermission
{
    kReadPermission = 0,        // "rb"
    kWritePermission = 1,       // "wb", replaces the file
    kReadWritePermission = 2,   // "r+b", the file must exist
    kAppendPermission = 3       // "ab"
};

enum FileOpenFlags
{
    kNormalBehavior = 0,
    kSilentReturnOnOpenFail = 1,   // no report when opening fails
    kRetryOnOpenFail = 2           // up to 5 attempts, 0.2 seconds apart
};

enum FileLockOperation
{
    kFileLockShared = 0,
    kFileLockExclusive = 1,
    kFileLockUnlock = 2
};

void SetBaseFolder(const std::string& path);
const std::string& GetBaseFolder();
bool IsAbsoluteFilePath(const std::string& path);
std::string PathToAbsolutePath(const std::string& path);

class File
{
public:
    enum { kOpenAttempts = 5 };

    File();
    // Closes a handle that is still open (without the close report's path being lost).
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::string& path, int permission, int behavior = kNormalBehavior);
    bool Close();

    // Reads up to count bytes at offset; the number read, 0 on failure (the position is then -1).
    int64_t Read(int64_t offset, void* buffer, int64_t count);
    bool WriteAt(int64_t offset, const void* data, int64_t count);
    bool Write(const void* data, int64_t count);
    bool Lock(int operation, bool block);

    bool IsOpen() const { return m_File != nullptr; }
    int64_t GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }

private:
    int64_t m_Position;   // where the next unpositioned access happens; -1 after a failure
    std::string m_Path;
    FILE* m_File;
};

// The file's size in bytes; 0 when it cannot be opened.
int64_t GetFileLength(const std::string& path);
bool ReadStringFromFile(std::string* text, const std::string& path);
bool ReadFileIntoBuffer(const std::string& path, void* buffer, int64_t count);
bool WriteBytesToFile(const void* data, int64_t length, const std::string& path);

bool IsFileCreated(const std::string& path);
bool IsDirectoryCreated(const std::string& path);
bool CreateDirectory(const std::string& path);
bool CreateDirectoryRecursive(const std::string& path);
bool GetFolderContentsAtPath(const std::string& folder, std::set<std::string>& paths);
bool IsHiddenFileName(const char* name, size_t length);
bool DeleteFileOrDirectory(const std::string& path);
bool IsFileLocked(const std::string& path);

// The platform folders come from the host; until it registers them they are empty.
struct ApplicationFolders
{
    std::string (*bundlePath)() = nullptr;
    std::string (*cachesFolder)() = nullptr;
    std::string (*documentsFolder)() = nullptr;
};
void SetApplicationFolders(const ApplicationFolders& folders);

std::string GetApplicationDataPath();
std::string GetStreamingAssetsPath();
std::string GetTemporaryCachePath();
std::string GetPersistentDataPath();
