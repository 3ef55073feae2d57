// The download cache: folder names, entry information, expiry, eviction and clean-up.
#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include "Runtime/Misc/AssetCache.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
class AssetCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velta-assetcache-XXXXXX";
        m_Library = mkdtemp(pattern);
        SetAssetCacheLibraryFolder(m_Library);
    }
    void TearDown() override
    {
        DestroyCachingManager();
        DeleteFileOrDirectory(m_Library);
    }

    // A download folder in "Shared" with a file of size bytes and, when age is given, an
    // information file written that many days ago.
    std::string MakeFolder(const std::string& name, int size, int ageDays)
    {
        const std::string folder = GetCachePath(AppendPathName("Shared", name), true);
        std::string data((size_t)size, 'x');
        WriteBytesToFile(data.data(), size, AppendPathName(folder, "data"));
        if (ageDays >= 0)
        {
            const long long time = (long long)::time(nullptr) - (long long)ageDays * 86400;
            const std::string info = Format("-1\n%lld\n1\ndata\n", time);
            WriteBytesToFile(info.data(), (int64_t)info.size(), AppendPathName(folder, "__info"));
        }
        return folder;
    }

    std::string m_Library;
};
}

TEST(AssetCacheNames, FolderNameIsTheSHA1OfTheLastComponent)
{
    EXPECT_EQ(ComputeSHA1Hex("abc", 3), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(GetCacheFolderName("http://example.org/files/level.dat?user=1", 0), ComputeSHA1Hex("level.dat", 9));
    EXPECT_EQ(GetCacheFolderName("http://example.org/files/level.dat?user=1", 3), ComputeSHA1Hex("level.dat@3", 11));
    EXPECT_EQ(GetCacheFolderName("level.dat", 0).size(), 40u);
}

TEST_F(AssetCacheTest, EntryInformationFileRoundTripAndRefusals)
{
    const std::string folder = GetCachePath("Shared/f", true);
    const std::vector<std::string> names = {"mainData", "level0"};
    const size_t length = WriteEntryInfoFile(folder, names);
    std::string text;
    ASSERT_TRUE(ReadStringFromFile(&text, AppendPathName(folder, "__info")));
    EXPECT_EQ(length, text.size());
    EXPECT_TRUE(BeginsWith(text, "-1\n"));
    EXPECT_NE(text.find("\n2\nmainData\nlevel0\n"), std::string::npos);

    SInt64 time = 0;
    std::vector<std::string> read;
    ASSERT_TRUE(ReadEntryInfoFile(folder, &time, &read));
    EXPECT_EQ(read, names);
    EXPECT_NEAR((double)time, (double)::time(nullptr), 5.0);

    for (const char* bad : {"0\n5\n0\n", "7\n5\n0\n", "-1\n5\n3\nonly\n"})
    {
        WriteBytesToFile(bad, (int64_t)strlen(bad), AppendPathName(folder, "__info"));
        EXPECT_FALSE(ReadEntryInfoFile(folder, &time, &read)) << bad;
    }
}

TEST_F(AssetCacheTest, ScanDeletesExpiredFoldersAndCountsTheRest)
{
    const std::string expired = MakeFolder("old", 100, 151);
    const std::string fresh = MakeFolder("new", 200, 10);
    const std::string unknown = MakeFolder("none", 300, -1);

    AssetCache cache;
    cache.Initialize("Shared", true);
    cache.WaitForScan();
    EXPECT_TRUE(cache.IsScanFinished());
    EXPECT_FALSE(IsDirectoryCreated(expired));
    EXPECT_TRUE(IsDirectoryCreated(fresh));
    // The information files count with the data: 200 + 13 and 300.
    const std::vector<AssetCache::CachedFolder> folders = cache.GetFolders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].path, unknown);
    EXPECT_EQ(folders[0].time, 0);
    EXPECT_EQ(folders[1].path, fresh);
    EXPECT_EQ(cache.GetUsedBytes(), folders[0].size + folders[1].size);
    EXPECT_EQ(folders[0].size, 300);

    // The cache information file: expiration time, layout 1, the oldest time (0 here).
    std::string info;
    ASSERT_TRUE(ReadStringFromFile(&info, GetCachePath("Shared/__info", false)));
    EXPECT_EQ(info, Format("%llu\n1\n0\n", (unsigned long long)cache.GetExpirationTime()));
    EXPECT_NEAR((double)cache.GetExpirationTime(), (double)::time(nullptr) + 150.0 * 86400, 5.0);

    // A second start takes the expiration time from that file.
    AssetCache again;
    again.Initialize("Shared", false);
    EXPECT_EQ(again.GetExpirationTime(), cache.GetExpirationTime());
}

TEST_F(AssetCacheTest, FreeSpaceEvictsOldestUnlockedFolders)
{
    const std::string oldest = MakeFolder("a", 100, -1);
    const std::string middle = MakeFolder("b", 100, 20);
    const std::string newest = MakeFolder("c", 100, 1);
    AssetCache cache(400);
    cache.Initialize("Shared", false);
    cache.RegisterFolder(newest, 100);
    cache.RegisterFolder(oldest, 100);
    cache.RegisterFolder(middle, 100);
    EXPECT_EQ(cache.GetRoom(), 100);

    // Everything locked: nothing goes.
    File lockA, lockB, lockC;
    ASSERT_TRUE(lockA.Open(AppendPathName(oldest, "data"), kReadPermission));
    ASSERT_TRUE(lockB.Open(AppendPathName(middle, "data"), kReadPermission));
    ASSERT_TRUE(lockC.Open(AppendPathName(newest, "data"), kReadPermission));
    ASSERT_TRUE(lockA.Lock(kFileLockExclusive, false));
    ASSERT_TRUE(lockB.Lock(kFileLockExclusive, false));
    ASSERT_TRUE(lockC.Lock(kFileLockExclusive, false));
    EXPECT_FALSE(cache.FreeSpace(250));
    EXPECT_EQ(cache.GetFolders().size(), 3u);

    // With the oldest locked, the next two go in age order until the bytes fit.
    lockB.Close();
    lockC.Close();
    EXPECT_TRUE(cache.FreeSpace(200));
    EXPECT_TRUE(IsDirectoryCreated(oldest));
    EXPECT_FALSE(IsDirectoryCreated(middle));
    EXPECT_TRUE(IsDirectoryCreated(newest));
    EXPECT_EQ(cache.GetRoom(), 200);
}

TEST_F(AssetCacheTest, StartUpCleansTemporaryFoldersThatAreNotLocked)
{
    const std::string busy = NewTempFolder();
    const std::string abandoned = NewTempFolder();
    ASSERT_FALSE(busy.empty());
    EXPECT_EQ(GetLastPathNameComponent(busy).size(), 32u);
    File lock;
    ASSERT_TRUE(lock.Open(AppendPathName(busy, "__lock"), kWritePermission));
    ASSERT_TRUE(lock.Lock(kFileLockExclusive, false));
    WriteBytesToFile("", 0, AppendPathName(abandoned, "__lock"));

    GetCachingManager().GetCurrentCache().WaitForScan();
    EXPECT_TRUE(IsDirectoryCreated(busy));
    EXPECT_FALSE(IsDirectoryCreated(abandoned));
    EXPECT_EQ(GetCachingManager().GetCurrentCache().GetName(), "Shared");
    EXPECT_EQ(GetCachingManager().GetCurrentCache().GetMaximumBytes(), AssetCache::kUnlimitedBytes);
}
