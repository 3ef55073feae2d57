/*
 * Checks the queries about device and system: language, model, screen density, network, memory,
 * clock, folders and the sleep switch. Pure functions that map a code, model or flag word to a
 * value are tested with tables. Queries that read process-wide state are steered through setters
 * for the clock, memory query, model, scale and home folder. Some results are cached, so a
 * replaced source may need a cache reset before it is seen. The fixture puts the replaced sources
 * back after each test, which keeps the tests independent of their order.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>

#include "Runtime/Platform/PlatformInfo.h"

namespace
{
    class PlatformInfoTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            // A null clock or memory query brings back the built-in one. Without this, later tests
            // would keep using a source that one test installed.
            SetMonotonicClock(nullptr);
            SetVMStatisticsQuery(nullptr);
            SetDeviceModel("iPhone3,1");
            SetMainScreenScale(1.0f);
            SetPlatformHomeFolder("");
            ResetPlatformInfoCaches();
        }
    };
}

TEST_F(PlatformInfoTest, LanguageCodesMapInTableOrder)
{
    struct Case { const char* code; int value; };
    // Case is ignored and a region or encoding suffix does not matter: "en-GB" and "EN" both give
    // 10. Older and newer codes share a value, as "iw" and "HE" do with 17. Codes without an
    // entry, such as "xx" or the too short "e", give 40.
    const Case cases[] = {
        { "af", 0 }, { "en", 10 }, { "en-GB", 10 }, { "EN", 10 }, { "pt-BR", 28 }, { "HE", 17 },
        { "iw", 17 }, { "in", 20 }, { "id", 20 }, { "hr", 31 }, { "sr", 31 }, { "zh-Hans", 6 },
        { "de_DE.UTF-8", 15 }, { "vi", 39 }, { "uk", 38 }, { "nb", 40 }, { "e", 40 }, { "", 40 },
        { "xx", 40 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, SystemLanguageFromCode(c.code)) << c.code;
    EXPECT_EQ(40, SystemLanguageFromCode(nullptr));
}

TEST_F(PlatformInfoTest, SystemLanguageUsesFirstPreferredLanguageAndIsCached)
{
    SetPreferredLanguages({ "fr-CA", "en" });
    EXPECT_EQ(14, GetSystemLanguage());
    // The earlier answer must not survive a new list, so setting the languages has to drop the
    // cached value. With no preferred language the result is 40, as for an unknown code.
    SetPreferredLanguages({});
    EXPECT_EQ(40, GetSystemLanguage());
    SetPreferredLanguages({ "ja" });
    EXPECT_EQ(22, GetSystemLanguage());
}

TEST_F(PlatformInfoTest, DeviceGenerationFromMachineNames)
{
    struct Case { const char* model; int generation; };
    // Several models can share a generation, but the whole name has to match: "iPhone3,1x" and
    // "iPad1,2" give 0, the value for unknown models.
    const Case cases[] = {
        { "iPhone1,1", 1 }, { "iPhone1,2", 2 }, { "iPhone2,1", 3 }, { "iPhone3,1", 8 }, { "iPhone3,2", 8 },
        { "iPhone4,1", 11 }, { "iPod1,1", 4 }, { "iPod2,1", 5 }, { "iPod3,1", 6 }, { "iPod4,1", 9 },
        { "iPad1,1", 7 }, { "iPad2,1", 10 }, { "iPad2,5", 10 }, { "iPad3,3", 12 }, { "iPhone5,1", 0 },
        { "iPhone3,1x", 0 }, { "iPad1,2", 0 }, { "", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.generation, DeviceGenerationFromModel(c.model)) << c.model;

    SetDeviceModel("iPad2,5");
    EXPECT_EQ(10, GetDeviceGeneration());
    SetDeviceModel("iPod4,1");
    EXPECT_EQ(9, GetDeviceGeneration());
}

TEST_F(PlatformInfoTest, ScreenDPIByModelAndScale)
{
    SetDeviceModel("iPad3,1");
    SetMainScreenScale(2.0f);
    EXPECT_FLOAT_EQ(260.0f, GetScreenDPI());
    SetDeviceModel("iPhone3,1");
    // The density is a base value times the scale: 160 * 2 = 320 here. A scale of 0 counts as 1
    // and gives 160 instead of 0.
    EXPECT_FLOAT_EQ(320.0f, GetScreenDPI());
    SetMainScreenScale(0.0f);
    EXPECT_FLOAT_EQ(160.0f, GetScreenDPI());
}

TEST_F(PlatformInfoTest, ReachabilityFromFlags)
{
    EXPECT_EQ(kReachableViaLocalAreaNetwork, InternetReachabilityFromFlags(true, 0x2));
    EXPECT_EQ(kReachableViaCarrierDataNetwork, InternetReachabilityFromFlags(true, 0x40002));
    // 0x6 is the reachable bit 0x2 plus 0x4, a connection that must first be made, so the local
    // network does not count as reachable.
    EXPECT_EQ(kNotReachable, InternetReachabilityFromFlags(true, 0x6));
    // Through the carrier network a required connection does not matter.
    EXPECT_EQ(kReachableViaCarrierDataNetwork, InternetReachabilityFromFlags(true, 0x40006));
    EXPECT_EQ(kNotReachable, InternetReachabilityFromFlags(true, 0x40000));
    EXPECT_EQ(kNotReachable, InternetReachabilityFromFlags(true, 0));
    // A false first argument means there are no valid flags, and the word is then ignored even
    // with the reachable bit set.
    EXPECT_EQ(kNotReachable, InternetReachabilityFromFlags(false, 0x2));
    // Asks the real host, whose network is unknown, so either answer passes; a carrier network is
    // not expected there.
    int reachability = GetInternetReachability();
    EXPECT_TRUE(reachability == kNotReachable || reachability == kReachableViaLocalAreaNetwork);
}

namespace
{
    int g_VMQueries = 0;
    bool g_VMQueryFails = false;

    bool FakeVMStatistics(VMStatistics& statistics)
    {
        g_VMQueries++;
        if (g_VMQueryFails)
            return false;
        // 6 GiB in 16 KiB pages: the byte count does not fit 32 bits.
        statistics.pageSize = 16384;
        // The four counts add up to 393216 pages, and 393216 * 16384 bytes are 6144 MiB. A product
        // cut to 32 bits would give 2048.
        statistics.freeCount = 100000;
        statistics.activeCount = 150000;
        statistics.inactiveCount = 50000;
        statistics.wiredCount = 93216;
        return true;
    }
}

TEST_F(PlatformInfoTest, SystemMemoryIsComputedIn64BitsAndCachedAfterSuccess)
{
    // 2^21 pages of 4096 bytes make 2^33 bytes, which would be 0 in 32 bits.
    VMStatistics big = { 4096, 1u << 20, 1u << 20, 0, 0 };  // 8 GiB
    EXPECT_EQ(8192, SystemMemoryMBFromStatistics(big));

    g_VMQueries = 0;
    g_VMQueryFails = true;
    SetVMStatisticsQuery(&FakeVMStatistics);
    // Needed after the query is replaced, since a size cached by an earlier test would be returned
    // without calling the fake.
    ResetPlatformInfoCaches();
    EXPECT_EQ(0, QuerySystemMemoryMB());
    EXPECT_EQ(0, QuerySystemMemoryMB());
    EXPECT_EQ(2, g_VMQueries);  // a failure is not cached

    g_VMQueryFails = false;
    EXPECT_EQ(6144, QuerySystemMemoryMB());
    EXPECT_EQ(6144, QuerySystemMemoryMB());
    // Two failed calls and one successful one make three; the last call was answered from the
    // cache.
    EXPECT_EQ(3, g_VMQueries);

    SetVMStatisticsQuery(nullptr);
    ResetPlatformInfoCaches();
    EXPECT_GT(QuerySystemMemoryMB(), 0);
}

TEST_F(PlatformInfoTest, VirtualClockMovesOnlyWhenToldAndSleepAdvancesIt)
{
    VirtualClock clock(5.0);
    SetMonotonicClock(&clock);
    EXPECT_EQ(5.0, GetMonotonicTime());
    clock.Advance(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(5.0 + 1.0 / 60.0, GetMonotonicTime());
    // On the virtual clock a sleep moves the time and does not wait. A negative sleep leaves it
    // where it is, so time cannot run backwards.
    SleepMonotonic(0.25);
    EXPECT_DOUBLE_EQ(5.25 + 1.0 / 60.0, GetMonotonicTime());
    SleepMonotonic(-1.0);
    EXPECT_DOUBLE_EQ(5.25 + 1.0 / 60.0, GetMonotonicTime());
    // The clock is a local object, so it has to be uninstalled before it goes out of scope.
    SetMonotonicClock(nullptr);
    EXPECT_EQ(&GetMonotonicClock(), &GetMonotonicClock());
}

TEST_F(PlatformInfoTest, RealClockIsMonotonicAndSleeps)
{
    double a = GetMonotonicTime();
    SleepMonotonic(0.002);
    double b = GetMonotonicTime();
    EXPECT_GE(a, 0.0);
    // Slightly below the 2 ms asked for, to allow for rounding. There is no upper limit because a
    // busy host may wake the test late.
    EXPECT_GE(b - a, 0.0019);
}

TEST_F(PlatformInfoTest, FoldersLieBelowTheHomeFolder)
{
    SetPlatformHomeFolder("/srv/velta-home");
    EXPECT_EQ("/srv/velta-home/Documents", QueryDocumentsFolder());
    EXPECT_EQ("/srv/velta-home/Library", QueryLibraryFolder());
    EXPECT_EQ("/srv/velta-home/Library/Caches", QueryCachesFolder());

    const char* home = getenv("HOME");
    if (home != nullptr)
    {
        SetPlatformHomeFolder("~/game");
        EXPECT_EQ(std::string(home) + "/game", GetPlatformHomeFolder());
    }
    SetPlatformHomeFolder("");
    std::string folder = GetPlatformHomeFolder();
    EXPECT_EQ("/velta", folder.substr(folder.size() - 6));
}

TEST_F(PlatformInfoTest, DoNotBackUpSetsTheAttributeWhereSupported)
{
    // A writable array, because mkstemp replaces the X characters in place with the name of the
    // file it creates.
    char path[] = "/tmp/velta-backup-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    SetDoNotBackUp(path);
    unsigned char value = 0;
    ssize_t size = getxattr(path, "user.com.apple.MobileBackup", &value, 1);
    // A negative size means the attribute could not be read, as on file systems without user
    // attributes; the check is then skipped.
    if (size >= 0)
    {
        EXPECT_EQ(1, size);
        EXPECT_EQ(1, value);
    }
    SetDoNotBackUp("/nonexistent/velta/file");  // no crash, nothing reported
    unlink(path);
}

TEST_F(PlatformInfoTest, SleepAllowedSwitch)
{
    EXPECT_TRUE(IsDeviceSleepAllowed());
    SetDeviceSleepAllowed(false);
    EXPECT_FALSE(IsDeviceSleepAllowed());
    // The fixture does not restore this switch, so the test has to leave it on itself.
    SetDeviceSleepAllowed(true);
    EXPECT_TRUE(IsDeviceSleepAllowed());
    EXPECT_GE(QueryProcessorCount(), 1);
}
