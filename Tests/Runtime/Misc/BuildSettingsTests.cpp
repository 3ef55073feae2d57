// Build settings: stored fields, level names and lookups.
#include <gtest/gtest.h>
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Misc/LoadingTestSupport.h"

namespace
{
// Creates a fresh BuildSettings for each test and drives it the way a load does: fields are filled
// from serialized bytes or set directly, then AwakeAfterLoad runs before the queries. The tests
// pin the stored byte layout in both directions, the mapping from level index to data file, and
// name lookup. SetUp must register the engine classes before it can produce the object, and
// TearDown destroys it.
class BuildSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineClasses();
        build = ObjectCast<BuildSettings>(ProduceObject(141, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, build);
    }
    void TearDown() override { DestroyTestObject(build); }
    BuildSettings* build = nullptr;
};
}

TEST_F(BuildSettingsTest, ReadsItsFieldsAndNamesTheLevelFiles)
{
    // Two levels "a/Menu.scene" and "Level1.scene", batching off, debug on, "1.6.0", one hash.
    const UInt8 bytes[] = {
        0x02, 0x00, 0x00, 0x00,
        0x0c, 0x00, 0x00, 0x00, 'a', '/', 'M', 'e', 'n', 'u', '.', 's', 'c', 'e', 'n', 'e',
        0x0c, 0x00, 0x00, 0x00, 'L', 'e', 'v', 'e', 'l', '1', '.', 's', 'c', 'e', 'n', 'e',
        0x00, 0x01, 0x00, 0x00,
        0x05, 0x00, 0x00, 0x00, '1', '.', '6', '.', '0', 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x81, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12,
    };
    CacheByteArray input(bytes, bytes + sizeof(bytes));
    ReadObjectFromVector(build, input);
    // Awaking comes before the write below, so the byte comparison also shows that it leaves the
    // stored fields unchanged.
    build->AwakeAfterLoad(1);
    EXPECT_FALSE(build->enableDynamicBatching);
    EXPECT_TRUE(build->isDebugBuild);
    EXPECT_EQ(0x12345678u, build->runtimeClassHashes[129]);
    EXPECT_EQ(2, build->GetLevelCount());
    EXPECT_EQ("mainData", build->GetLevelPathName(0));
    // Index 0 maps to mainData, so later indices are one ahead of their file number: index 1 gives
    // level0.
    EXPECT_EQ("level0", build->GetLevelPathName(1));
    EXPECT_EQ("", build->GetLevelPathName(2));
    EXPECT_EQ("", build->GetLevelPathName(-1));
    EXPECT_EQ("Menu", build->GetLevelName(0));

    CacheByteArray written;
    WriteObjectToVector(*build, &written);
    EXPECT_EQ(std::vector<UInt8>(bytes, bytes + sizeof(bytes)), std::vector<UInt8>(written.begin(), written.end()));
}

TEST_F(BuildSettingsTest, FindsLevelsByNameWithoutCase)
{
    build->levels = {"Assets/Menu.scene", "Assets/Level1.scene", "Assets/Level2.scene", "Other/level1.scene"};
    build->AwakeAfterLoad(1);
    EXPECT_EQ("level1", build->GetLevelPathName(2));
    // Entries 1 and 3 both match; the first in list order wins, even for "level1", which entry 3
    // spells exactly.
    EXPECT_EQ(1, build->FindLevelIndex("Level1"));
    EXPECT_EQ(1, build->FindLevelIndex("level1"));
    EXPECT_EQ(1, build->FindLevelIndex("LEVEL1"));
    EXPECT_EQ(-1, build->FindLevelIndex("Level1.scene"));
    EXPECT_EQ((int32_t)GetNumericVersion("1.6.0"), build->GetNumericVersion());
}

TEST_F(BuildSettingsTest, AnEmptyLevelListLoadsAsOneLevelInMainData)
{
    // The level list is still empty here, yet one unnamed level is reported afterwards.
    build->AwakeAfterLoad(1);
    EXPECT_EQ(1, build->GetLevelCount());
    EXPECT_EQ("mainData", build->GetLevelPathName(0));
    EXPECT_EQ("", build->GetLevelName(0));
}
