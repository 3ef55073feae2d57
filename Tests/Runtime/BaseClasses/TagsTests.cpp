// Tags and layers: the built-in ones, reports, duplicates, and the tag manager's read and
// write.
#include <gtest/gtest.h>
#include "Tests/Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

// Tags and layers are global to the program, so the defaults are restored on both sides of each
// test: before, to be independent of earlier ones, and after, to leave no additions behind.
class TagsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureGameObjectEngineInitialized(); }
    void SetUp() override { RegisterDefaultTagsAndLayerMasks(); }
    void TearDown() override { RegisterDefaultTagsAndLayerMasks(); }
};

TEST_F(TagsTest, TheBuiltInTagsAndLayersAreThereAfterStartUp)
{
    EXPECT_EQ(6, StringToTag("Player"));
    EXPECT_EQ(0, StringToTag("Untagged"));
    EXPECT_EQ(7, StringToTag("GameController"));
    EXPECT_EQ(5, StringToTag("MainCamera"));
    // An unknown name gives -1, since 0 is a real tag.
    EXPECT_EQ(-1, StringToTag("Enemy"));
    // No built-in tag has number 4, and an unused number reads as an empty name without being an
    // error.
    EXPECT_EQ("", TagToString(4));
    EXPECT_EQ("EditorOnly", TagToString(3));
    EXPECT_EQ(4, StringToLayer("Water"));
    EXPECT_EQ(2, StringToLayer("Ignore Raycast"));
    EXPECT_EQ(1, StringToLayer("TransparentFX"));
    EXPECT_EQ(-1, StringToLayer("Ground"));
    EXPECT_EQ("Default", LayerToString(0));
    EXPECT_EQ("", LayerToString(3));
    EXPECT_EQ(0u, GetDefaultLayer());
}

TEST_F(TagsTest, ALayerIndexOutsideTheTableIsReported)
{
    ExpectReport outOfBounds("Layer index out of bounds", 2);
    ReportCapture capture;
    EXPECT_EQ("", LayerToString(32));
    // The index is unsigned, so a -1 converted to it arrives as this value and fails the same
    // upper bound as 32, the first index past the table.
    EXPECT_EQ("", LayerToString(0xFFFFFFFFu));
    EXPECT_NE(std::string::npos, capture.GetText().find("Layer index out of bounds"));
    EXPECT_NE(std::string::npos, capture.GetText().find("Runtime/BaseClasses/Tags Line: 138"));
    // Count first, then value: two reports, both errors.
    EXPECT_EQ(std::vector<uint32_t>(2, kLogModeError), capture.GetModes());
}

TEST_F(TagsTest, DuplicatesAreReportedAndNeverReplaceAnEntry)
{
    ReportCapture capture;
    // New number, taken name. The two directions are kept apart: the number gets its name, while
    // the name goes on leading to 6.
    RegisterTag(20005, "Player");
    EXPECT_EQ(6, StringToTag("Player"));
    EXPECT_EQ("Player", TagToString(20005));
    // The reverse case, taken number and new name: 6 still reads "Player", but "Hero" now leads to
    // 6.
    RegisterTag(6, "Hero");
    EXPECT_EQ("Player", TagToString(6));
    EXPECT_EQ(6, StringToTag("Hero"));
    RegisterLayer(4, "Lava");
    EXPECT_EQ("Water", LayerToString(4));
    EXPECT_EQ(4, StringToLayer("Lava"));
    const std::string& text = capture.GetText();
    EXPECT_NE(std::string::npos, text.find("Default GameObject Tag: Player already registered\n \n(Filename: Runtime/BaseClasses/Tags Line: 55)"));
    EXPECT_NE(std::string::npos, text.find("Default GameObject Tag for name: Hero already registered\n \n(Filename: Runtime/BaseClasses/Tags Line: 58)"));
    EXPECT_NE(std::string::npos, text.find("Default GameObject BitMask for name: Lava already registered\n \n(Filename: Runtime/BaseClasses/Tags Line: 162)"));
    // Three conflicting registrations, three reports, and these are plain log entries, unlike the
    // error for a bad layer index.
    EXPECT_EQ(std::vector<uint32_t>(3, kLogModeLog), capture.GetModes());
}

TEST_F(TagsTest, ReadingRegistersTheProjectTagsAndTheUserLayersOnly)
{
    TagManagerData data;
    data.tags = {"Enemy", ""};
    // Layer 3 lies below the first user layer, 8, so reading skips it even though it has no
    // built-in name.
    data.layers[3] = "Ignored";
    data.layers[8] = "Water";
    data.layers[9] = "Ground";
    data.layers[31] = "Last";
    // Registered before the capture starts, to show that a read discards earlier project tags.
    RegisterTag(20100, "Stale");
    ReportCapture capture;
    TagManager::ApplyReadData(data);

    // Project tags are numbered from 20000 by their position in the list.
    EXPECT_EQ(20000, StringToTag("Enemy"));
    EXPECT_EQ(-1, StringToTag("Stale")) << "a read starts from the defaults";
    EXPECT_EQ(6, StringToTag("Player"));
    EXPECT_EQ("", LayerToString(3));
    EXPECT_EQ("Water", LayerToString(8)) << "stored even though the name is taken";
    EXPECT_EQ(4, StringToLayer("Water"));
    EXPECT_EQ(9, StringToLayer("Ground"));
    EXPECT_EQ("Last", LayerToString(31));
    EXPECT_NE(std::string::npos, capture.GetText().find("Default GameObject BitMask: Water already registered\n \n(Filename: Runtime/BaseClasses/Tags Line: 157)"));
    // The single report is for "Water". The empty tag and the many unnamed user layers produce
    // none.
    EXPECT_EQ(std::vector<uint32_t>{kLogModeLog}, capture.GetModes()) << "empty names are not duplicates";

    TagManagerData written;
    TagManager::CollectWriteData(written);
    // The list already ends in an empty name, so no second one is added and it comes back as it
    // was read.
    EXPECT_EQ((std::vector<std::string>{"Enemy", ""}), written.tags);
    EXPECT_EQ("Default", written.layers[0]);
    EXPECT_EQ("Water", written.layers[4]);
    EXPECT_EQ("Ground", written.layers[9]);
    EXPECT_EQ("", written.layers[3]);
}

TEST_F(TagsTest, WritingAppendsAnEmptyNameWhenTheLastIsNotEmpty)
{
    TagManagerData none;
    TagManager::CollectWriteData(none);
    EXPECT_EQ(std::vector<std::string>{""}, none.tags);

    // Registered in reverse to show that the list follows the numbers, not the order of
    // registration. 30001 is outside the range that is written.
    RegisterTag(20001, "B");
    RegisterTag(20000, "A");
    RegisterTag(30001, "OutOfRange");
    TagManagerData two;
    TagManager::CollectWriteData(two);
    EXPECT_EQ((std::vector<std::string>{"A", "B", ""}), two.tags);
    EXPECT_EQ("Builtin Layer 7", GetLayerFieldName(7));
    EXPECT_EQ("User Layer 8", GetLayerFieldName(8));
}

TEST_F(TagsTest, NamedObjectsKeepTheirName)
{
    ObjectScope objects;
    Object* mesh = objects.Produce(43);
    ASSERT_NE(nullptr, mesh);
    ASSERT_TRUE(mesh->IsDerivedFrom(130));
    EXPECT_STREQ("", mesh->GetName());
    mesh->SetName("Rock");
    EXPECT_STREQ("Rock", mesh->GetName());
    // Null is accepted and stored as an empty name, so GetName() still returns a valid string.
    mesh->SetName(nullptr);
    EXPECT_STREQ("", mesh->GetName());
}
