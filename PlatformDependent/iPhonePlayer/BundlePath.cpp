// The application bundle's path, asked of the installed query (or the executable) and kept.
#include "Runtime/Platform/BundlePath.h"

#include <unistd.h>
#include <climits>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
    std::string ExecutableFolder()
    {
        char path[PATH_MAX];
        ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
        if (length <= 0)
            return std::string();
        path[length] = '\0';
        return DeleteLastPathNameComponent(std::string(path));
    }

    BundlePathQuery g_Query = nullptr;

    // Built on first use so that callers from static initialisers find it; the lock guards that
    // first construction.
    std::string& KeptBundlePath()
    {
        static std::string path;
        return path;
    }

    Mutex& BundlePathMutex()
    {
        static Mutex mutex;
        return mutex;
    }

    std::string g_SystemCopyBuffer;
}

std::string GetBundlePath()
{
    std::string& kept = KeptBundlePath();
    if (kept.empty())
    {
        Mutex::AutoLock lock(BundlePathMutex());
        if (kept.empty())
            kept = g_Query != nullptr ? g_Query() : ExecutableFolder();
    }
    return kept;
}

void SetBundlePathQuery(BundlePathQuery query)
{
    Mutex::AutoLock lock(BundlePathMutex());
    g_Query = query;
    KeptBundlePath().clear();
}

std::string GetSystemCopyBuffer() { return g_SystemCopyBuffer; }
void SetSystemCopyBuffer(const std::string& text) { g_SystemCopyBuffer = text; }
