// Files and folders over the C library and POSIX: open, read, write, lock, list, delete,
// and paths made absolute against the base folder.
#include "Runtime/Utilities/File.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// Opens, reads, writes, locks, lists and deletes files, resolving relative paths against one base
// folder. A File object holds one stdio stream and remembers where it stands, so an access at the
// expected offset skips the seek. The free functions take paths and open what they need for a
// single operation. Listing a folder leaves out hidden names and the lock test walks that listing,
// while deletion reads the folder itself and takes hidden entries too. The application folders
// come from hooks that must be set before they are asked for.
std::string g_BaseFolder;
ApplicationFolders g_ApplicationFolders;

const char* PermissionText(int permission)
{
    switch (permission)
    {
        case kReadPermission: return "rb";
        case kWritePermission: return "wb";
        // This mode needs an existing file and keeps its content, whereas "wb" creates the file or
        // empties it.
        case kReadWritePermission: return "r+b";
        case kAppendPermission: return "ab";
        default: return nullptr;
    }
}

bool StatIs(const std::string& path, mode_t type)
{
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder here; IsSymbolicLink uses lstat
    // to tell the two apart.
    if (stat(PathToAbsolutePath(path).c_str(), &st) != 0)
        return false;
    return (st.st_mode & S_IFMT) == type;
}

bool EqualsIgnoreCase(const char* a, const char* b, size_t length)
{
    // Compares exactly length bytes without looking for a terminator, so the caller must know both
    // strings are that long. Only ASCII letters are folded.
    for (size_t i = 0; i < length; i++)
    {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = (char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = (char)(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Depth-first delete that never follows a link: a link is removed, not what it points to.
int DeleteRecursive(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return -1;
    if (!S_ISDIR(st.st_mode))
        return unlink(path.c_str());

    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return -1;
    while (dirent* entry = readdir(dir))
    {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        // rmdir accepts only an empty folder, so the entries go first. The first failure ends the
        // walk, and what was deleted before it stays deleted.
        int result = DeleteRecursive(AppendPathName(path, entry->d_name));
        if (result != 0)
        {
            closedir(dir);
            return result;
        }
    }
    closedir(dir);
    return rmdir(path.c_str());
}

bool IsSymbolicLink(const std::string& path)
{
    struct stat st;
    return lstat(PathToAbsolutePath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string PlatformFolder(std::string (*query)())
{
    if (query == nullptr)
        return std::string();
    std::string folder = query();
    if (folder.empty())
        return folder;
    // A folder the platform names but which does not exist yet is created on request. An empty
    // result means there is no hook, no folder, or one that could not be made.
    if (!IsDirectoryCreated(folder) && !CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}
}

void SetBaseFolder(const std::string& path) { g_BaseFolder = path; }
const std::string& GetBaseFolder() { return g_BaseFolder; }

bool IsAbsoluteFilePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string PathToAbsolutePath(const std::string& path)
{
    if (IsAbsoluteFilePath(path))
        return path;
    return AppendPathName(g_BaseFolder, path);
}

File::File() : m_Position(0), m_File(nullptr) {}

File::~File()
{
    if (m_File != nullptr)
        Close();
}

bool File::Open(const std::string& path, int permission, int behavior)
{
    Close();
    m_Path = path;
    const char* mode = PermissionText(permission);
    const std::string absolute = PathToAbsolutePath(path);
    // An unknown permission has no mode string, so the loop below does not run and the open fails
    // without touching the disk. The pause comes only before a repeated attempt.
    const int attempts = (behavior & kRetryOnOpenFail) ? kOpenAttempts : 1;
    for (int attempt = 0; attempt < attempts && mode != nullptr; attempt++)
    {
        if (attempt > 0)
            Thread::Sleep(0.2);
        m_File = fopen(absolute.c_str(), mode);
        if (m_File != nullptr)
        {
            // An append stream need not start at 0, so its position is asked from the stream.
            m_Position = permission == kAppendPermission ? (int64_t)ftello(m_File) : 0;
            return true;
        }
    }
    if (!(behavior & kSilentReturnOnOpenFail))
        ErrorString("Failed to open file at path: " + path);
    return false;
}

bool File::Close()
{
    if (m_File != nullptr)
    {
        if (fclose(m_File) != 0)
            ErrorString("Closing file " + m_Path);
        // fclose ends the stream even when it reports an error, so the pointer must be dropped in
        // both cases.
        m_File = nullptr;
    }
    m_Path.clear();
    return true;
}

int64_t File::Read(int64_t offset, void* buffer, int64_t count)
{
    if (m_File == nullptr)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    if (count <= 0)
        return 0;
    if (offset != m_Position)
    {
        if (offset < 0 || fseeko(m_File, (off_t)offset, SEEK_SET) != 0)
        {
            // -1 marks the position as unknown. No valid offset equals it, so the next access at a
            // valid offset seeks first.
            m_Position = -1;
            return 0;
        }
        m_Position = offset;
    }
    size_t read = fread(buffer, 1, (size_t)count, m_File);
    if ((int64_t)read < count && ferror(m_File))
    {
        clearerr(m_File);
        m_Position = -1;
        return 0;
    }
    // A read that meets the end of the file returns the shorter count: in a 10-byte file, 4 bytes
    // from offset 8 give 2 and leave the position at 10. A result of 0 can also mean an error.
    m_Position += (int64_t)read;
    return (int64_t)read;
}

bool File::WriteAt(int64_t offset, const void* data, int64_t count)
{
    if (m_File == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    // Writing blocks one after another needs no seek: after 16 bytes at offset 0 the position is
    // 16, and a write at 16 goes straight on.
    if (offset != m_Position)
    {
        if (offset < 0 || fseeko(m_File, (off_t)offset, SEEK_SET) != 0)
        {
            m_Position = -1;
            return false;
        }
        m_Position = offset;
    }
    if (count < 0 || (count > 0 && (int64_t)fwrite(data, 1, (size_t)count, m_File) != count))
    {
        m_Position = -1;
        return false;
    }
    m_Position += count;
    return true;
}

bool File::Write(const void* data, int64_t count)
{
    if (m_File == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (count < 0 || (count > 0 && (int64_t)fwrite(data, 1, (size_t)count, m_File) != count))
        return false;
    m_Position += count;
    return true;
}

bool File::Lock(int operation, bool block)
{
    if (m_File == nullptr)
        return false;
    int op;
    switch (operation)
    {
        case kFileLockShared: op = LOCK_SH; break;
        case kFileLockExclusive: op = LOCK_EX; break;
        case kFileLockUnlock: op = LOCK_UN; break;
        default: return false;
    }
    // With LOCK_NB a lock held elsewhere makes the call fail at once; without it the calling
    // thread waits until the lock is free.
    if (!block)
        op |= LOCK_NB;
    return flock(fileno(m_File), op) == 0;
}

// Returns 0 for a file that cannot be opened as well as for an empty one, so the result does not
// tell whether the file exists.
int64_t GetFileLength(const std::string& path)
{
    FILE* file = fopen(PathToAbsolutePath(path).c_str(), "rb");
    if (file == nullptr)
        return 0;
    int64_t length = 0;
    if (fseeko(file, 0, SEEK_END) == 0)
    {
        off_t end = ftello(file);
        length = end < 0 ? 0 : (int64_t)end;
    }
    fclose(file);
    return length;
}

bool ReadStringFromFile(std::string* text, const std::string& path)
{
    FILE* file = fopen(PathToAbsolutePath(path).c_str(), "rb");
    if (file == nullptr)
        return false;
    bool ok = false;
    if (fseeko(file, 0, SEEK_END) == 0)
    {
        off_t length = ftello(file);
        if (length >= 0 && fseeko(file, 0, SEEK_SET) == 0)
        {
            text->resize((size_t)length);
            // An empty file succeeds without a read. After a short read the text is cleared, so no
            // partial content is left; a file that cannot be opened leaves the text as it was.
            ok = length == 0 || fread(&(*text)[0], 1, (size_t)length, file) == (size_t)length;
            if (!ok)
                text->clear();
        }
    }
    fclose(file);
    return ok;
}

bool ReadFileIntoBuffer(const std::string& path, void* buffer, int64_t count)
{
    if (count < 0)
        return false;
    FILE* file = fopen(PathToAbsolutePath(path).c_str(), "rb");
    if (file == nullptr)
        return false;
    bool ok = false;
    if (fseeko(file, 0, SEEK_END) == 0)
    {
        off_t length = ftello(file);
        // The file must hold at least count bytes, and only the first count are read. Asking for
        // 10 bytes of a 6-byte file fails and leaves the buffer untouched.
        if (length >= count && fseeko(file, 0, SEEK_SET) == 0)
            ok = count == 0 || fread(buffer, 1, (size_t)count, file) == (size_t)count;
    }
    fclose(file);
    return ok;
}

bool WriteBytesToFile(const void* data, int64_t length, const std::string& path)
{
    File file;
    if (!file.Open(path, kWritePermission, kNormalBehavior))
        return false;
    bool ok = file.Write(data, length);
    file.Close();
    return ok;
}

bool IsFileCreated(const std::string& path) { return StatIs(path, S_IFREG); }
bool IsDirectoryCreated(const std::string& path) { return StatIs(path, S_IFDIR); }

// Makes one level only, so the parent must exist. A folder already there counts as success, a
// regular file in its place as failure.
bool CreateDirectory(const std::string& path)
{
    if (IsFileCreated(path))
        return false;
    if (IsDirectoryCreated(path))
        return true;
    return mkdir(PathToAbsolutePath(path).c_str(), 0755) == 0;
}

bool CreateDirectoryRecursive(const std::string& path)
{
    const std::string parent = DeleteLastPathNameComponent(path);
    if (IsDirectoryCreated(parent))
    {
        if (IsDirectoryCreated(path))
            return true;
        if (IsFileCreated(path))
            return false;
        return CreateDirectory(path);
    }
    if (path.find('/') == std::string::npos)
        return false;
    // Once the parent exists, the second call takes the branch above and makes the last folder. A
    // path without a slash has no further parent to create, so the check before this ends the
    // recursion.
    if (!CreateDirectoryRecursive(parent))
        return false;
    return CreateDirectoryRecursive(path);
}

bool GetFolderContentsAtPath(const std::string& folder, std::set<std::string>& paths)
{
    DIR* dir = opendir(PathToAbsolutePath(folder).c_str());
    if (dir == nullptr)
        return false;
    while (dirent* entry = readdir(dir))
    {
        const char* name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0 || IsHiddenFileName(name, strlen(name)))
            continue;
        // Entries keep the folder as the caller wrote it, so a relative folder gives relative
        // paths. The set is added to, not cleared.
        paths.insert(AppendPathName(folder, name));
    }
    closedir(dir);
    return true;
}

bool IsHiddenFileName(const char* name, size_t length)
{
    if (length == 0 || name[0] == '.')
        return true;
    if (length == 3 && EqualsIgnoreCase(name, "cvs", 3))
        return true;
    if (name[length - 1] == '~')
        return true;
    // Compares the last four characters: "Scene.TMP" has length 9, so the comparison starts at
    // index 5 and matches.
    return length >= 4 && EqualsIgnoreCase(name + length - 4, ".tmp", 4);
}

bool DeleteFileOrDirectory(const std::string& path)
{
    return DeleteRecursive(PathToAbsolutePath(path)) == 0;
}

bool IsFileLocked(const std::string& path)
{
    if (IsDirectoryCreated(path))
    {
        std::set<std::string> contents;
        GetFolderContentsAtPath(path, contents);
        for (const std::string& entry : contents)
        {
            // A linked folder is not part of this folder's contents; walking it could loop.
            if (IsSymbolicLink(entry) && IsDirectoryCreated(entry))
                continue;
            if (IsFileLocked(entry))
                return true;
        }
        return false;
    }
    if (IsFileCreated(path))
    {
        File file;
        // A file that exists but cannot be opened for reading is reported as locked.
        if (!file.Open(path, kReadPermission, kNormalBehavior))
            return true;
        // The exclusive request fails while another opening of the file holds a shared or
        // exclusive lock, even one in this process, since flock locks belong to the opening. It
        // does not wait, and a lock it gains is given back.
        bool locked = !file.Lock(kFileLockExclusive, false);
        if (!locked)
            file.Lock(kFileLockUnlock, false);
        file.Close();
        return locked;
    }
    return false;
}

void SetApplicationFolders(const ApplicationFolders& folders) { g_ApplicationFolders = folders; }

std::string GetApplicationDataPath()
{
    // The hook is asked on each call, so the result follows the hooks set last.
    std::string bundle = g_ApplicationFolders.bundlePath ? g_ApplicationFolders.bundlePath() : std::string();
    return AppendPathName(bundle, "Data");
}

std::string GetStreamingAssetsPath() { return AppendPathName(GetApplicationDataPath(), "Raw"); }
std::string GetTemporaryCachePath() { return PlatformFolder(g_ApplicationFolders.cachesFolder); }
std::string GetPersistentDataPath() { return PlatformFolder(g_ApplicationFolders.documentsFolder); }
