// Asset bundles: class, defaults, stored fields and type tree.
#include <gtest/gtest.h>
#include <cstdlib>
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{

// File pointers of the file being read or written: path ID n is instance ID 2n.
class FakePersistentManager : public PersistentManager
{
public:
    SInt32 FileIDPathIDToInstanceID(SInt32, SInt32 pathID) override { return pathID * 2; }
    void InstanceIDToFileIDPathID(SInt32 instanceID, SInt32& fileID, SInt32& pathID) override { fileID = 0; pathID = instanceID / 2; }
};

// The bundle's own fields: one preload entry, two container entries both named "x", the main
// asset, one script and one class record.
const char* const kOwnFields =
    "01 00 00 00 | 00 00 00 00 05 00 00 00 |"
    "02 00 00 00 | 01 00 00 00 78 00 00 00 | 00 00 00 00 01 00 00 00 00 00 00 00 07 00 00 00 |"
    "              01 00 00 00 78 00 00 00 | 00 00 00 00 00 00 00 00 00 00 00 00 09 00 00 00 |"
    "00 00 00 00 01 00 00 00 00 00 00 00 07 00 00 00 |"
    "01 00 00 00 | 01 00 00 00 41 00 00 00 | 00 00 00 00 | 03 00 00 00 41 73 6d 00 | 44 33 22 11 |"
    "01 00 00 00 | 04 00 00 00 04 03 02 01";

class AssetBundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Other fixtures of this program may have registered the classes already.
        if (FindClassRecord(1) == nullptr)
        {
            RegisterAllClasses();
            InitializeAllClasses();
        }
        SetPersistentManager(&m_Manager);
    }
    void TearDown() override { SetPersistentManager(nullptr); }

    AssetBundle* NewBundle() { return static_cast<AssetBundle*>(ProduceObject(142, 0, kMemBaseObject, kCreateObjectDefault)); }

    std::vector<UInt8> Write(AssetBundle& bundle)
    {
        CacheByteArray array;
        MemoryCacheWriter cacher(array);
        BinaryWriteTransfer transfer(kReadWriteFromSerializedFile);
        transfer.GetCachedWriter().InitWrite(cacher);
        bundle.VirtualTransferWrite(transfer);
        transfer.GetCachedWriter().CompleteWriting();
        return std::vector<UInt8>(array.begin(), array.end());
    }
    void Read(AssetBundle& bundle, const std::vector<UInt8>& bytes)
    {
        MemoryCacheReader cacher(bytes.data(), bytes.size());
        BinaryReadTransfer transfer(kReadWriteFromSerializedFile);
        transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
        bundle.VirtualTransferRead(transfer);
    }
    // What the named-object part writes for a default bundle: everything before its 32 bytes of
    // empty tables and main asset.
    std::vector<UInt8> BasePart()
    {
        AssetBundle* empty = NewBundle();
        std::vector<UInt8> bytes = Write(*empty);
        DestroySingleObject(empty);
        bytes.resize(bytes.size() - 32);
        return bytes;
    }

    FakePersistentManager m_Manager;
};
}

TEST_F(AssetBundleTest, ClassAndDefaults)
{
    EXPECT_STREQ(ClassIDToString(142), "AssetBundle");
    AssetBundle* bundle = NewBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(bundle->IsDerivedFrom(130));
    EXPECT_TRUE(bundle->IsBulkDataAsset());
    EXPECT_EQ(bundle->GetHideFlags(), 4);
    EXPECT_EQ(bundle->m_MainAsset.preloadIndex, 0);
    EXPECT_EQ(bundle->m_MainAsset.asset.GetInstanceID(), 0);
    EXPECT_TRUE(bundle->m_Container.empty());
    // Destroying a bundle that holds a string list frees it with the tables.
    bundle->SetStringList(new std::vector<std::string>{"a", "b"});
    DestroySingleObject(bundle);
}

TEST_F(AssetBundleTest, ReadsAndWritesTheFieldsInTransferOrder)
{
    std::vector<UInt8> bytes = BasePart();
    const std::vector<UInt8> own = Hex(kOwnFields);
    bytes.insert(bytes.end(), own.begin(), own.end());

    AssetBundle* bundle = NewBundle();
    Read(*bundle, bytes);
    ASSERT_EQ(bundle->m_PreloadTable.size(), 1u);
    EXPECT_EQ(bundle->m_PreloadTable[0].GetInstanceID(), 10);
    ASSERT_EQ(bundle->m_Container.size(), 2u);
    // Equal names keep their data order.
    auto it = bundle->m_Container.begin();
    EXPECT_EQ(it->first, "x");
    EXPECT_EQ(it->second.preloadSize, 1);
    EXPECT_EQ(it->second.asset.GetInstanceID(), 14);
    ++it;
    EXPECT_EQ(it->second.asset.GetInstanceID(), 18);
    EXPECT_EQ(bundle->m_MainAsset.asset.GetInstanceID(), 14);
    ASSERT_EQ(bundle->m_ScriptCompatibility.size(), 1u);
    EXPECT_EQ(bundle->m_ScriptCompatibility[0].className, "A");
    EXPECT_EQ(bundle->m_ScriptCompatibility[0].nameSpace, "");
    EXPECT_EQ(bundle->m_ScriptCompatibility[0].assemblyName, "Asm");
    EXPECT_EQ(bundle->m_ScriptCompatibility[0].hash, 0x11223344u);
    ASSERT_EQ(bundle->m_ClassCompatibility.size(), 1u);
    EXPECT_EQ(bundle->m_ClassCompatibility[0].first, 4);
    EXPECT_EQ(bundle->m_ClassCompatibility[0].second, 0x01020304u);

    EXPECT_EQ(Write(*bundle), bytes);
    DestroySingleObject(bundle);
}

TEST_F(AssetBundleTest, TypeTreeNamesAndVersion)
{
    AssetBundle* bundle = NewBundle();
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, bundle, (SInt32)sizeof(AssetBundle));
    bundle->VirtualTransferTypeTree(transfer);
    EXPECT_EQ(tree.m_Type, "AssetBundle");
    EXPECT_EQ(tree.m_Version, 2);
    struct Case { const char* path; const char* type; };
    const Case cases[] = {
        {"m_PreloadTable", "vector"},
        {"m_Container", "map"},
        {"m_MainAsset", "AssetInfo"},
        {"m_MainAsset.preloadIndex", "int"},
        {"m_MainAsset.preloadSize", "int"},
        {"m_MainAsset.asset", "PPtr<Object>"},
        {"m_ScriptCompatibility", "vector"},
        {"m_ClassCompatibility", "vector"},
    };
    for (const Case& c : cases)
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_EQ(node->m_Type, c.type) << c.path;
    }
    DestroySingleObject(bundle);
}
