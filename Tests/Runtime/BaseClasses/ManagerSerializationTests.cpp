// The stored form of the managers: the tag manager's tables, field-less managers, names.
#include <gtest/gtest.h>
#include "Tests/Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// Layers 5 to 31 without names.
std::string EmptyLayers(int count)
{
    // An unnamed layer is stored as a length of zero, four bytes without characters or padding.
    std::string text;
    for (int i = 0; i < count; i++)
        text += " 00 00 00 00";
    return text;
}

// Layers 0 to 4 as start-up names them.
const std::string kBuiltInLayerBytes =
    " 07 00 00 00  44 65 66 61 75 6C 74 00"                                      // "Default"
    " 0D 00 00 00  54 72 61 6E 73 70 61 72 65 6E 74 46 58 00 00 00"              // "TransparentFX"
    " 0E 00 00 00  49 67 6E 6F 72 65 20 52 61 79 63 61 73 74 00 00"              // "Ignore Raycast"
    " 00 00 00 00"                                                               // layer 3
    " 05 00 00 00  57 61 74 65 72 00 00 00";                                     // "Water"

// The tag manager of a fresh start: one empty tag, the four built-in layers.
const std::string kDefaultTagManagerBytes = "01 00 00 00  00 00 00 00" + kBuiltInLayerBytes + EmptyLayers(27);
}

// The tag and layer tables belong to the process, not to a manager object. They are set to their
// defaults before each test, for a known start, and after it, so that names read here do not reach
// other tests.
class ManagerSerializationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureGameObjectEngineInitialized(); }
    void SetUp() override { RegisterDefaultTagsAndLayerMasks(); }
    void TearDown() override { RegisterDefaultTagsAndLayerMasks(); }
    ObjectScope objects;
};

TEST_F(ManagerSerializationTest, ATagManagerWritesTheTablesOfTheProcess)
{
    Object* manager = objects.Produce(78);
    // A newly produced manager already writes these bytes, because it takes them from the process
    // tables. Each string is its length, its characters and zeros up to a multiple of four:
    // "Default" is 7 and one zero, "TransparentFX" 13 and three.
    EXPECT_EQ(Hex(kDefaultTagManagerBytes.c_str()), WriteObjectBytes(*manager));
}

TEST_F(ManagerSerializationTest, ATagManagerReadsTheProjectTagsAndUserLayers)
{
    // The layers must add up to 32: one named, two empty, "Lava" as layer 3, four empty for 4 to
    // 7, "Ground" as layer 8 and 23 empty for 9 to 31.
    const std::string bytes =
        "02 00 00 00  05 00 00 00 45 6E 65 6D 79 00 00 00  00 00 00 00"          // tags: ["Enemy", ""]
        " 07 00 00 00  44 65 66 61 75 6C 74 00"                                  // "Default"
        + EmptyLayers(2) +
        " 04 00 00 00  4C 61 76 61"                                              // layer 3 "Lava": ignored
        + EmptyLayers(4) +
        " 06 00 00 00  47 72 6F 75 6E 64 00 00"                                  // layer 8 "Ground"
        + EmptyLayers(23);
    // Registered before the read to show that reading replaces the project tags instead of adding
    // to them.
    RegisterTag(20007, "Stale");
    Object* manager = objects.Produce(78);
    // The reader has to use up every byte; a smaller count would mean that a field was skipped or
    // misaligned.
    EXPECT_EQ(Hex(bytes.c_str()).size(), ReadObjectBytes(*manager, Hex(bytes.c_str())));

    // Project tags are numbered from 20000 in stored order, so the first one gets 20000. Built-in
    // tags such as "Player" survive the read.
    EXPECT_EQ(20000, StringToTag("Enemy"));
    EXPECT_EQ(-1, StringToTag("Stale"));
    EXPECT_EQ(6, StringToTag("Player"));
    EXPECT_EQ(-1, StringToLayer("Lava"));
    // The input has an empty string for layer 4, yet the name stays: stored values for built-in
    // layers are read past and dropped.
    EXPECT_EQ(4, StringToLayer("Water")) << "built-in layers keep their defaults";
    EXPECT_EQ(8, StringToLayer("Ground"));

    // Written back: the same tags, the default built-in layers and the user layer.
    const std::string expected =
        "02 00 00 00  05 00 00 00 45 6E 65 6D 79 00 00 00  00 00 00 00"
        + kBuiltInLayerBytes + EmptyLayers(3) +
        " 06 00 00 00  47 72 6F 75 6E 64 00 00" + EmptyLayers(23);
    // The output differs from the input in layers 0 to 7: five built-in entries with their default
    // names and three empty ones, then "Ground" and 23 empty layers, 32 again.
    EXPECT_EQ(Hex(expected.c_str()), WriteObjectBytes(*manager));
}

TEST_F(ManagerSerializationTest, TheTagManagerTypeTreeNamesEveryLayerField)
{
    Object* manager = objects.Produce(78);
    TypeTree tree = ObjectTypeTree(*manager);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("TagManager", tree.m_Type);
    // One child for the tags and one for each of the 32 layers, so layer n is child n + 1.
    ASSERT_EQ(33u, tree.m_Children.size());
    // Pointers into the tree give access by index; they are valid only while "tree" exists and is
    // not changed.
    std::vector<const TypeTree*> children;
    for (const TypeTree& child : tree.m_Children)
        children.push_back(&child);
    EXPECT_EQ("tags", children[0]->m_Name);
    EXPECT_EQ("vector", children[0]->m_Type);
    EXPECT_EQ(2048u, children[0]->m_MetaFlag & 2048u);
    EXPECT_EQ("Builtin Layer 0", children[1]->m_Name);
    EXPECT_EQ("string", children[1]->m_Type);
    // The flags are masked because other bits may be set too. Bit 16 separates the built-in layers
    // from the user layers, which do not have it.
    EXPECT_EQ(16u, children[1]->m_MetaFlag & 16u);
    EXPECT_EQ("Builtin Layer 7", children[8]->m_Name);
    EXPECT_EQ("User Layer 8", children[9]->m_Name);
    EXPECT_EQ(0u, children[9]->m_MetaFlag & 16u);
    EXPECT_EQ("User Layer 31", children[32]->m_Name);
}

TEST_F(ManagerSerializationTest, ManagersWithoutFieldsWriteNothingAndDescribeOnlyTheirBase)
{
    // The expected root type is the name of a base class, not of the produced class, because these
    // classes add no description of their own.
    const struct { int32_t classID; const char* rootType; } cases[] = {
        {127, "GameManager"},          // a level manager without fields of its own
        {52, "GlobalGameManager"},     // a global manager without a routine of its own yet
    };
    for (const auto& c : cases)
    {
        Object* manager = objects.Produce(c.classID);
        ASSERT_NE(nullptr, manager) << c.classID;
        EXPECT_TRUE(WriteObjectBytes(*manager).empty()) << c.classID;
        // Reading from an empty buffer must work and consume nothing.
        EXPECT_EQ(0u, ReadObjectBytes(*manager, std::vector<UInt8>()));
        TypeTree tree = ObjectTypeTree(*manager);
        EXPECT_EQ("Base", tree.m_Name);
        EXPECT_EQ(c.rootType, tree.m_Type);
        EXPECT_TRUE(tree.m_Children.empty());
    }
}

TEST_F(ManagerSerializationTest, ANamedObjectStoresItsNameAligned)
{
    // SubstanceArchive (184): a named object whose one field of its own, an empty byte array,
    // follows the name.
    Object* mesh = objects.Produce(184);
    mesh->SetName("Rock");
    // Four bytes of length, "Rock" without padding because it fills four bytes exactly, then four
    // zero bytes for the empty array: 12 in all.
    EXPECT_EQ(Hex("04 00 00 00 52 6F 63 6B 00 00 00 00"), WriteObjectBytes(*mesh));
    mesh->SetName("Boulder");
    // Seven characters need one zero to reach eight, so the array count starts at offset 12 and
    // the total is 16 bytes. Without the alignment it would start at 11.
    EXPECT_EQ(Hex("07 00 00 00 42 6F 75 6C 64 65 72 00 00 00 00 00"), WriteObjectBytes(*mesh));

    Object* other = objects.Produce(184);
    // "Stone" takes 4 + 5 bytes and three of padding, and the array count brings it to 16; a full
    // count proves that the padding was skipped too.
    EXPECT_EQ(16u, ReadObjectBytes(*other, Hex("05 00 00 00 53 74 6F 6E 65 00 00 00 00 00 00 00")));
    EXPECT_STREQ("Stone", other->GetName());
    TypeTree tree = ObjectTypeTree(*other);
    ASSERT_EQ(2u, tree.m_Children.size());
    EXPECT_EQ("m_Name", tree.m_Children.front().m_Name);
    EXPECT_EQ(1u, tree.m_Children.front().m_MetaFlag & 1u);
}
