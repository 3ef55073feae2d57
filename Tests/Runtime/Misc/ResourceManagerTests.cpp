// The resource manager: stored tables against bytes, and dependency loading.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
std::vector<UInt8> Hex(const char* text)
{
    std::vector<UInt8> bytes;
    unsigned value = 0;
    int digits = 0;
    for (const char* c = text; *c; c++)
    {
        int d = -1;
        if (*c >= '0' && *c <= '9') d = *c - '0';
        else if (*c >= 'a' && *c <= 'f') d = *c - 'a' + 10;
        if (d < 0)
            continue;
        value = value * 16 + (unsigned)d;
        if (++digits == 2)
        {
            bytes.push_back((UInt8)value);
            value = 0;
            digits = 0;
        }
    }
    return bytes;
}

// Pointers in memory transfers are written as (instance ID, 0).
// m_Container: four pairs in data order, two sharing "b" and one stored with capitals;
// m_DependentAssets: two entries out of instance-ID order.
const char* const kStoredBytes =
    "04 00 00 00 |"
    "01 00 00 00 62 00 00 00 | ec ff ff ff 00 00 00 00 |"          // "b" -> -20
    "01 00 00 00 61 00 00 00 | e2 ff ff ff 00 00 00 00 |"          // "a" -> -30
    "01 00 00 00 62 00 00 00 | d8 ff ff ff 00 00 00 00 |"          // "b" -> -40
    "03 00 00 00 43 61 70 00 | ce ff ff ff 00 00 00 00 |"          // "Cap" -> -50
    "02 00 00 00 |"
    "c4 ff ff ff 00 00 00 00 | 01 00 00 00 ba ff ff ff 00 00 00 00 |"  // -60 lists -70
    "b0 ff ff ff 00 00 00 00 | 00 00 00 00";                           // -80 lists nothing

// The same written back: keys in byte order, dependency entries by instance ID.
const char* const kWrittenBytes =
    "04 00 00 00 |"
    "03 00 00 00 43 61 70 00 | ce ff ff ff 00 00 00 00 |"
    "01 00 00 00 61 00 00 00 | e2 ff ff ff 00 00 00 00 |"
    "01 00 00 00 62 00 00 00 | ec ff ff ff 00 00 00 00 |"
    "01 00 00 00 62 00 00 00 | d8 ff ff ff 00 00 00 00 |"
    "02 00 00 00 |"
    "b0 ff ff ff 00 00 00 00 | 00 00 00 00 |"
    "c4 ff ff ff 00 00 00 00 | 01 00 00 00 ba ff ff ff 00 00 00 00";

class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineClassesInitialized();
        m_Manager = static_cast<ResourceManager*>(ProduceObject(147, 0, kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override { DestroySingleObject(m_Manager); }

    void Read(const std::vector<UInt8>& bytes)
    {
        CacheByteArray array(bytes.begin(), bytes.end());
        ReadObjectFromVector(m_Manager, array);
    }
    std::vector<UInt8> Write()
    {
        CacheByteArray array;
        WriteObjectToVector(*m_Manager, &array);
        return std::vector<UInt8>(array.begin(), array.end());
    }
    std::vector<int32_t> Range(const std::string& path)
    {
        std::vector<int32_t> ids;
        ResourceManager::Range range = m_Manager->GetPathRange(path);
        for (auto i = range.first; i != range.second; ++i)
            ids.push_back(i->second.GetInstanceID());
        return ids;
    }

    ResourceManager* m_Manager = nullptr;
};

TEST_F(ResourceManagerTest, ReadsTheStoredTablesAndWritesThemBackInOrder)
{
    Read(Hex(kStoredBytes));
    EXPECT_EQ(Range("b"), (std::vector<int32_t>{-20, -40}));
    EXPECT_EQ(Range("B"), (std::vector<int32_t>{-20, -40}));
    EXPECT_EQ(Range("A"), (std::vector<int32_t>{-30}));
    // Keys are compared after lowering the path only: one stored with capitals is never found.
    EXPECT_TRUE(Range("Cap").empty());
    EXPECT_TRUE(Range("cap").empty());
    EXPECT_TRUE(Range("c").empty());
    const ResourceManager::DependencyContainer& dependencies = m_Manager->GetDependentAssets();
    ASSERT_EQ(dependencies.size(), 2u);
    EXPECT_EQ(dependencies[0].m_Object.GetInstanceID(), -80);
    EXPECT_EQ(dependencies[1].m_Object.GetInstanceID(), -60);
    ASSERT_EQ(dependencies[1].m_Dependencies.size(), 1u);
    EXPECT_EQ(dependencies[1].m_Dependencies[0].GetInstanceID(), -70);

    EXPECT_EQ(Write(), Hex(kWrittenBytes));
}

// Records the loads asked of the persistent manager; nothing is ever loaded.
class RecordingProvider : public PersistentObjectProvider
{
public:
    Object* LoadAndActivateObject(int32_t instanceID) override { loads.push_back(instanceID); return nullptr; }
    Object* LoadObjectByInstanceID(int32_t) override { return nullptr; }
    bool IsObjectAvailable(int32_t) override { return false; }
    void MakeObjectUnpersistent(int32_t, bool) override {}
    void FileIDPathIDToInstanceID(int32_t, int32_t pathID, int32_t& instanceID) override { instanceID = pathID; }
    void InstanceIDToFileIDPathID(int32_t instanceID, int32_t& fileID, int32_t& pathID) override { fileID = 0; pathID = instanceID; }
    std::vector<int32_t> loads;
};

TEST_F(ResourceManagerTest, DependenciesLoadDepthFirstOnceThroughCycles)
{
    ObjectScope scope;
    const int32_t liveID = scope.Produce(28)->GetInstanceID();
    // 10 lists 12 (which lists 10 back), 14 (which lists 16), the live object (whose own list
    // is still visited) and an ID that can never load. Added out of order; sorted as after reading.
    m_Manager->AddDependencies(liveID, {18});
    m_Manager->AddDependencies(14, {16});
    m_Manager->AddDependencies(12, {10});
    m_Manager->AddDependencies(10, {12, 14, liveID, -999});
    m_Manager->SortDependencies();

    RecordingProvider provider;
    PersistentObjectProvider* previous = GetPersistentObjectProvider();
    SetPersistentObjectProvider(&provider);
    m_Manager->PreloadDependencies(10);
    const std::vector<int32_t> first = provider.loads;
    provider.loads.clear();
    m_Manager->PreloadDependencies(20);
    SetPersistentObjectProvider(previous);

    EXPECT_EQ(first, (std::vector<int32_t>{12, 10, 14, 16, 18}));
    EXPECT_TRUE(provider.loads.empty());
}
}
