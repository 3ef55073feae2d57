// The on-disk cache of downloaded player data streams as the caching manager finds it when the
// player starts: the named cache's information file ("VeltaCache/Shared/__info", its expiration
// time) and a download folder's ("-1", the time written, the count and the file names), both
// from the input, which the first byte cuts in two; its next byte names the folder (with a
// version or not). The cache reads its own file, its scan thread walks the folders, counts and
// orders them by their information files and writes its file again; the folder's names are read
// as a cached stream reads them, and room is made as a new download makes it.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Misc/AssetCache.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    SetAssetCacheLibraryFolder(FuzzSupport::HomeFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const char* const kFolders[] = {"0123456789abcdef0123456789abcdef01234567", "0123456789abcdef0123456789abcdef01234567@3",
                                           "download@-2147483648", "download@99999999999"};
    const size_t cut = (size - 2) * data[0] / 255;
    const std::string shared = GetCachePath("Shared", true);
    const std::string folder = AppendPathName(shared, kFolders[data[1] % 4]);
    DeleteFileOrDirectory(shared);
    CreateDirectoryRecursive(folder);
    WriteBytesToFile(data + 2, (int64_t)cut, AppendPathName(shared, "__info"));
    WriteBytesToFile(data + 2 + cut, (int64_t)(size - 2 - cut), AppendPathName(folder, "__info"));
    WriteBytesToFile("level", 5, AppendPathName(folder, "mainData"));

    AssetCache cache(64);
    cache.Initialize("Shared", true);
    cache.WaitForScan();
    SInt64 time = 0;
    std::vector<std::string> names;
    ReadEntryInfoFile(folder, &time, &names);
    cache.GetFolders();
    cache.FreeSpace(32);
    cache.GetRoom();
    return 0;
}
