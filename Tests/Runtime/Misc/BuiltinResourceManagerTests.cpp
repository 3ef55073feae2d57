// The built-in resource store: its table, lookups, missing objects, and never unloading.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Shaders/Material.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Serialize/FreshObjectBytes.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
class OverviewOnly : public UnusedAssetCollectionInterface
{
public:
    int GetDebugUnloadMode() override { return 1; }
    void ClearCachedLayouts() override {}
    void CollectManagedHeap() override {}
};

// A built-in resources file with empty objects: most rows of interest, plus one row whose
// object has another class than the table says.
std::vector<UInt8> BuiltinFile()
{
    TestFileSpec spec;
    spec.engineVersion = "3.5.5f3";
    const struct { UInt32 localID; SInt16 classID; } objects[] = {
        {104, 48}, {10001, 28}, {10100, 21}, {10102, 128}, {10103, 28}, {10202, 43}, {10302, 28}};
    // Every object is written as a new object of its class writes itself (an empty name, and
    // whatever empty fields the class has); a texture needs pixels.
    // A texture is a 1 x 1 Alpha8 image.
    const std::vector<UInt8> texture = Hex(
        "00 00 00 00 | 01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 | 00 01 01 00"
        "01 00 00 00 02 00 00 00 | 01 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00"
        "00 00 00 00 00 00 00 00 | 01 00 00 00 FF 00 00 00");
    for (const auto& o : objects)
    {
        const std::vector<UInt8> bytes = o.classID == 28 ? texture : FreshObjectBytes(o.classID);
        spec.objects.push_back({o.localID, (UInt32)spec.data.size(), (UInt32)bytes.size(), o.classID});
        spec.data.insert(spec.data.end(), bytes.begin(), bytes.end());
        spec.data.resize((spec.data.size() + 15) & ~size_t(15), 0);
    }
    return spec.Build();
}

class BuiltinResourceStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineClassesInitialized();
        InstallPersistentManager(&m_Manager);
        m_Manager.SetPathRemap(kBuiltinResourcesFileName, m_Folder.Write(kBuiltinResourcesDataFileName, BuiltinFile()));
        GetBuiltinResourceStore().ClearForTests();
        GetBuiltinResourceStore().RegisterBuiltinResources();
    }
    void TearDown() override
    {
        for (const BuiltinResourceStore::Entry& entry : GetBuiltinResourceStore().GetEntries())
            if (Object* object = LookupObjectByInstanceID(entry.instanceID))
                DestroySingleObject(object);
        GetBuiltinResourceStore().ClearForTests();
        InstallPersistentManager(nullptr);
    }

    TemporaryFolder m_Folder;
    PathNamePersistentManager m_Manager;
};

TEST_F(BuiltinResourceStoreTest, TableHoldsEveryRowSortedByNameThenClass)
{
    const BuiltinResourceStore& store = GetBuiltinResourceStore();
    EXPECT_TRUE(store.IsBuilt());
    EXPECT_EQ(store.GetPath(), "Library/velta default resources");
    size_t rows = 0;
    BuiltinResourceStore::GetBuiltinRows(rows);
    ASSERT_EQ(store.GetEntries().size(), rows);
    EXPECT_EQ(rows, 113u);
    for (size_t i = 1; i < rows; i++)
    {
        const BuiltinResourceStore::Entry& a = store.GetEntries()[i - 1];
        const BuiltinResourceStore::Entry& b = store.GetEntries()[i];
        const int order = strcmp(a.name, b.name);
        EXPECT_TRUE(order < 0 || (order == 0 && a.classID < b.classID)) << a.name << " / " << b.name;
        EXPECT_GT(a.classID, 0) << a.name;
    }
    // The entry's ID is the one a pointer into the built-in file resolves to.
    for (const BuiltinResourceStore::Entry& entry : store.GetEntries())
    {
        if (strcmp(entry.name, "Cube.fbx") == 0)
        {
            EXPECT_EQ(entry.instanceID, m_Manager.GetInstanceIDForPathAndLocalID("library/velta default resources", 10202));
        }
    }
}

TEST_F(BuiltinResourceStoreTest, LookupsByNameAndExactClass)
{
    BuiltinResourceStore& store = GetBuiltinResourceStore();
    ReportCapture reports;
    Object* font = store.FindResource(128, "Arial.ttf");
    Object* texture = store.FindResource(28, "Arial.ttf");
    Object* material = store.GetResource<Velta::Material>("Arial.ttf");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(material, nullptr);
    EXPECT_NE(font, texture);
    EXPECT_NE(texture, (Object*)material);
    EXPECT_EQ(font->GetClassID(), 128);
    EXPECT_EQ(store.FindResource(128, "Arial.ttf"), font);
    // Built-in objects are hidden and never saved.
    EXPECT_EQ(font->GetHideFlags(), 0xF);
    EXPECT_TRUE(font->IsPersistent());

    struct Miss { int32_t classID; const char* name; };
    const Miss misses[] = {
        {43, "Arial.ttf"},          // the name under a class it has no entry for
        {27, "Soft.psd"},           // a base class of the registered one
        {48, "Skybox.shader"},      // names compare bytewise
        {21, "Font.mat"},           // looked up by the system, but not in the table
        {43, ""},
    };
    for (const Miss& miss : misses)
        EXPECT_EQ(store.FindResource(miss.classID, miss.name), nullptr) << miss.name;
    EXPECT_EQ(reports.GetText(), "");
    EXPECT_NE(store.FindResource(48, "skybox.shader"), nullptr);
}

TEST_F(BuiltinResourceStoreTest, EntriesWhoseObjectCannotBeHadReportTheName)
{
    struct Case { int32_t classID; const char* name; };
    // Not in the file; in the file with another class than the table's.
    const Case cases[] = {{43, "New-Sphere.fbx"}, {21, "Default-Diffuse.mat"}};
    for (const Case& c : cases)
    {
        ExpectReport missing(std::string("The resource ") + c.name + " could not be loaded from the resource file!", 1);
        ReportCapture reports;
        EXPECT_EQ(GetBuiltinResourceStore().FindResource(c.classID, c.name), nullptr);
        EXPECT_NE(reports.GetText().find(std::string("The resource ") + c.name + " could not be loaded from the resource file!"), std::string::npos)
            << reports.GetText();
        ASSERT_FALSE(reports.GetModes().empty());
        EXPECT_EQ(reports.GetModes().back() & 0x1u, 0x1u);
    }
}

TEST_F(BuiltinResourceStoreTest, NothingIsFoundBeforeTheTableIsBuilt)
{
    GetBuiltinResourceStore().ClearForTests();
    ReportCapture reports;
    EXPECT_EQ(GetBuiltinResourceStore().FindResource(43, "Cube.fbx"), nullptr);
    EXPECT_EQ(reports.GetText(), "");
}

TEST_F(BuiltinResourceStoreTest, BuiltinObjectsAreNeverUnloaded)
{
    Object* cube = GetBuiltinResourceStore().FindResource(43, "Cube.fbx");
    ASSERT_NE(cube, nullptr);
    const int32_t cubeID = cube->GetInstanceID();
    OverviewOnly services;
    SetUnusedAssetCollectionInterface(&services);
    ConsoleCapture console;
    CollectUnusedAssets();
    SetUnusedAssetCollectionInterface(nullptr);
    EXPECT_EQ(LookupObjectByInstanceID(cubeID), cube);
    EXPECT_NE(console.str().find("Builtin resources: 1 (Referenced by scene objects, they are never unloaded by design. Maximum 2-3 mb)\n"),
              std::string::npos)
        << console.str();
}
}
