// Navigation layers and settings: defaults, stored bytes and type trees.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <string>
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
// Objects come from the ProducedObjects member and are destroyed with the fixture, after each
// test.
class NavMeshLayersTest : public ::testing::Test
{
protected:
    ProducedObjects objects;
    void SetUp() override { EnsureEngineClassesInitialized(); }

    // Gives layers in their default state. The reading test produces its object directly instead,
    // so that its values can only come from the bytes.
    NavMeshLayers* ResetLayers()
    {
        NavMeshLayers* layers = objects.Produce<NavMeshLayers>();
        layers->Reset();
        return layers;
    }
};

// The three built-in layers, then 29 user layers: empty name, cost 1, editType 3.
std::vector<UInt8> DefaultLayerBytes()
{
    // Each layer is a length-prefixed name padded to four, a float cost and an int editType, all
    // little-endian: 0000803f is 1.0 and 00000040 is 2.0. The three take 20, 24 and 16 bytes.
    std::vector<UInt8> bytes = Hex("07000000 44656661756c74 00 | 0000803f | 02000000"   // "Default" and padding
                                   "0c000000 4e6f742057616c6b61626c65 | 0000803f | 00000000" // "Not Walkable"
                                   "04000000 4a756d70 | 00000040 | 02000000");              // "Jump", cost 2
    // An empty name is just its zero length, so a user layer takes 12 bytes and the whole object
    // 60 + 29 x 12 = 408.
    const std::vector<UInt8> user = Hex("00000000 | 0000803f | 03000000");
    for (int i = 3; i < 32; i++)
        bytes.insert(bytes.end(), user.begin(), user.end());
    return bytes;
}

TEST_F(NavMeshLayersTest, ResetGivesTheBuiltInLayersAndEmptyUserLayers)
{
    NavMeshLayers* layers = ResetLayers();
    EXPECT_EQ(WriteObjectBytes(*layers), DefaultLayerBytes());
}

TEST_F(NavMeshLayersTest, ResetKeepsUserNamesAndRestoresCostsAndEditTypes)
{
    NavMeshLayers* layers = ResetLayers();
    // Changes a built-in name as well as a user name, since Reset treats the two differently.
    layers->GetLayer(0).name = "Ground";
    layers->GetLayer(2).cost = 9.0f;
    layers->GetLayer(5).name = "Water";
    layers->GetLayer(5).cost = 4.0f;
    layers->GetLayer(5).editType = 0;
    layers->Reset();
    EXPECT_EQ(layers->GetLayer(0).name, "Default");
    EXPECT_EQ(layers->GetLayer(2).cost, 2.0f);
    EXPECT_EQ(layers->GetLayer(5).name, "Water");
    EXPECT_EQ(layers->GetLayer(5).cost, 1.0f);
    EXPECT_EQ(layers->GetLayer(5).editType, 3);
}

TEST_F(NavMeshLayersTest, ReadsHandWrittenBytes)
{
    NavMeshLayers* layers = objects.Produce<NavMeshLayers>();
    std::vector<UInt8> bytes = DefaultLayerBytes();
    // Layer 31 renamed "Mud" (3 characters and one byte of padding), cost 0.5, editType 1.
    bytes.resize(bytes.size() - 12);
    // Replaces the 12 bytes just cut off with 4 + 3 + 1 + 4 + 4 = 16. The cost 0000003f is 0.5.
    const std::vector<UInt8> last = Hex("03000000 4d7564 00 | 0000003f | 01000000");
    bytes.insert(bytes.end(), last.begin(), last.end());
    EXPECT_EQ(ReadObjectBytes(*layers, bytes), bytes.size());
    // Names differ in length, so a wrong padding in an early layer would shift the ones after it.
    // Checking layers 1 and 31 covers both ends of the data.
    EXPECT_EQ(layers->GetLayer(1).name, "Not Walkable");
    EXPECT_EQ(layers->GetLayer(31).name, "Mud");
    EXPECT_EQ(layers->GetLayer(31).cost, 0.5f);
    EXPECT_EQ(layers->GetLayer(31).editType, 1);
    EXPECT_EQ(WriteObjectBytes(*layers), bytes);
}

TEST_F(NavMeshLayersTest, TypeTreeNamesEachLayerAndFlagsWhatMayNotBeEdited)
{
    NavMeshLayers* layers = ResetLayers();
    const TypeTree tree = ObjectTypeTree(*layers);
    EXPECT_EQ(tree.m_Type, "NavMeshLayers");
    const std::vector<const TypeTree*> fields = ChildrenOf(tree);
    ASSERT_EQ(fields.size(), 32u);
    // The flags are the expected low byte of each field's meta flag: 16 where editing is barred, 0
    // where it is allowed.
    struct Case { int layer; const char* name; UInt32 nameFlags, costFlags; };
    const Case cases[] = {
        {0, "Built-in Layer 0", 16, 0},  // editType 2: only the cost
        {1, "Built-in Layer 1", 16, 16}, // editType 0: neither
        {2, "Built-in Layer 2", 16, 0},
        {3, "User Layer 0", 0, 0},       // editType 3: both
        {31, "User Layer 28", 0, 0},
    };
    for (const Case& c : cases)
    {
        // The children stand in layer order, so the layer number is the index. User layers are
        // named from 0 starting at layer 3, which makes layer 31 "User Layer 28".
        const TypeTree& field = *fields[(size_t)c.layer];
        EXPECT_EQ(field.m_Name, c.name);
        EXPECT_EQ(field.m_Type, "NavMeshLayerData");
        const std::vector<const TypeTree*> children = ChildrenOf(field);
        ASSERT_EQ(children.size(), 3u);
        EXPECT_EQ(children[0]->m_Name, "name");
        EXPECT_EQ(children[0]->m_Type, "string");
        EXPECT_EQ(children[0]->m_MetaFlag & 0xff, c.nameFlags) << c.name;
        EXPECT_EQ(children[1]->m_Name, "cost");
        EXPECT_EQ(children[1]->m_Type, "float");
        EXPECT_EQ(children[1]->m_MetaFlag & 0xff, c.costFlags) << c.name;
        EXPECT_EQ(children[2]->m_Name, "editType");
        EXPECT_EQ(children[2]->m_Type, "int");
        // 17 is the same 16 plus the lowest bit, and it holds for built-in and user layers alike.
        EXPECT_EQ(children[2]->m_MetaFlag & 0xff, 17u) << c.name;
    }
}

// Adds nothing to the fixture and only groups the settings tests under a name of their own.
class NavMeshSettingsTest : public NavMeshLayersTest
{
};

TEST_F(NavMeshSettingsTest, TransfersItsMeshReference)
{
    NavMeshSettings* settings = objects.Produce<NavMeshSettings>();
    // Outside a file the pair carries the instance ID first.
    const std::vector<UInt8> bytes = Hex("2a000000 | 00000000");
    // 2a000000 is 42 in little-endian order, followed by a second ID of 0.
    EXPECT_EQ(ReadObjectBytes(*settings, bytes), bytes.size());
    EXPECT_EQ(WriteObjectBytes(*settings), bytes);

    const TypeTree tree = ObjectTypeTree(*settings);
    EXPECT_EQ(tree.m_Type, "NavMeshSettings");
    const std::vector<const TypeTree*> fields = ChildrenOf(tree);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]->m_Name, "m_NavMesh");
    EXPECT_EQ(fields[0]->m_Type, "PPtr<NavMesh>");
    const std::vector<const TypeTree*> ids = ChildrenOf(*fields[0]);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0]->m_Name, "m_FileID");
    EXPECT_EQ(ids[1]->m_Name, "m_PathID");
    EXPECT_EQ(ids[0]->m_MetaFlag & 0xff, 1u);
    EXPECT_EQ(ids[1]->m_MetaFlag & 0xff, 1u);
}

TEST_F(NavMeshSettingsTest, TheRemapTransferPassesTheMeshThroughTheRemapper)
{
    // Records each ID it is asked about and maps only 42 to 7, so the test sees both what was
    // passed in and whether the answer was stored.
    class Remap : public GenerateIDFunctor
    {
    public:
        SInt32 GenerateInstanceID(SInt32 id, UInt32) override { seen.push_back(id); return id == 42 ? 7 : id; }
        std::vector<SInt32> seen;
    };
    NavMeshSettings* settings = objects.Produce<NavMeshSettings>();
    settings->SetNavMeshInstanceID(42);
    Remap functor;
    PPtrRemapTransfer remap(0, true);
    // The functor has to be set before the transfer runs, since the transfer asks it for the new
    // ID.
    remap.SetGenerateIDFunctor(&functor);
    settings->VirtualTransferRemap(remap);
    // Comparing the whole list also shows that the mesh is the only reference passed, and passed
    // once.
    EXPECT_EQ(functor.seen, (std::vector<SInt32>{42}));
    EXPECT_EQ(settings->GetNavMeshInstanceID(), 7);
}

// No navigation-mesh class exists in this player, so no reference resolves to a mesh.
TEST_F(NavMeshSettingsTest, ALevelWithoutAMeshLeavesNoCrowd)
{
    // Remembers whether the manager existed before, so a manager set up elsewhere is left in place
    // at the end.
    const bool started = NavMeshSettings::Get() == nullptr;
    if (started)
        NavMeshSettings::InitializeClass();
    NavMeshManager* manager = NavMeshSettings::Get();
    ASSERT_NE(manager, nullptr);
    // 0 stands for no reference at all and 42 for one that finds no object; both must end without
    // a crowd.
    for (int32_t mesh : {0, 42})
    {
        NavMeshSettings* settings = objects.Produce<NavMeshSettings>();
        settings->SetNavMeshInstanceID(mesh);
        settings->AwakeAfterLoad(1);
        EXPECT_FALSE(manager->HasCrowd()) << mesh;
    }
    if (started)
    {
        NavMeshSettings::CleanupClass();
        EXPECT_EQ(NavMeshSettings::Get(), nullptr);
    }
}
} // namespace
