// Object copies, short arrays, pointer collection and the after-load queue.
#include <gtest/gtest.h>
#include "Runtime/Serialize/AfterLoadQueue.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Serialize/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/Runtime/Serialize/SerializedFileTestClasses.h"

namespace ST = SerializeTest;

namespace
{
class ObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSerializeTestClasses();
        ST::AwakeLog().clear();
    }
    void TearDown() override
    {
        for (Object* o : m_Objects)
            DestroySingleObject(o);
    }
    template<class T> T* Make()
    {
        Object* o = ProduceObject(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(o);
        return static_cast<T*>(o);
    }
    std::vector<Object*> m_Objects;
};
}

TEST_F(ObjectsTest, CopySerializedCopiesFieldsAndReferencesAndAwakensAsACopy)
{
    ST::TestNamedAsset* target = Make<ST::TestNamedAsset>();
    ST::TestNamedAsset* source = Make<ST::TestNamedAsset>();
    ST::TestNamedAsset* copy = Make<ST::TestNamedAsset>();
    source->m_Name = "source";
    source->m_Value = 77;
    source->m_Strong.SetInstanceID(target->GetInstanceID());
    ConsoleCapture console;
    CopySerialized(*source, *copy);
    EXPECT_EQ(copy->m_Name, "source");
    EXPECT_EQ(copy->m_Value, 77);
    EXPECT_EQ(copy->m_Strong.GetInstanceID(), target->GetInstanceID());
    EXPECT_EQ(copy->m_ResetLinksCalls, 1);
    ASSERT_EQ(ST::AwakeLog().size(), 1u);
    EXPECT_EQ(ST::AwakeLog()[0].instanceID, copy->GetInstanceID());
    EXPECT_EQ(ST::AwakeLog()[0].mode, 4);
    EXPECT_EQ(console.Get(), "");
}

TEST_F(ObjectsTest, ReadingFromShortArrays)
{
    ST::TestNamedAsset* asset = Make<ST::TestNamedAsset>();
    asset->m_Value = 3;
    {
        ConsoleCapture console;
        ExpectReport corrupted("The file 'MemoryStream' is corrupted!");
        ReadObjectFromVector(asset, CacheByteArray(), 0);
        EXPECT_EQ(asset->m_Value, 0);
        EXPECT_NE(console.Count("The file 'MemoryStream' is corrupted!"), 0);
        EXPECT_EQ(console.Count("Error while reading serialized data."), 0);
    }
    {
        // Five bytes then an alignment past the 6-byte array: the reader refuses to move past
        // the end and reports it, so the position never passes the array.
        ST::AlignProbe* probe = Make<ST::AlignProbe>();
        CacheByteArray six(6, 1);
        ConsoleCapture console;
        ExpectReport corrupted("The file 'MemoryStream' is corrupted!");
        ReadObjectFromVector(probe, six, 0);
        EXPECT_EQ(probe->m_Bytes[4], 1);
        EXPECT_NE(console.Count("The file 'MemoryStream' is corrupted!"), 0);
        EXPECT_EQ(console.Count("Error while reading serialized data."), 0);
    }
}

TEST_F(ObjectsTest, CollectPPtrsFollowsOnlyStrongPointersAndStopsAtCycles)
{
    ST::TestNamedAsset* a = Make<ST::TestNamedAsset>();
    ST::TestNamedAsset* b = Make<ST::TestNamedAsset>();
    ST::TestNamedAsset* c = Make<ST::TestNamedAsset>();
    a->m_Weak.SetInstanceID(c->GetInstanceID());
    InstanceIDSet only;
    CollectPPtrs(*a, only);
    EXPECT_EQ(only, (InstanceIDSet{a->GetInstanceID()}));

    a->m_Strong.SetInstanceID(b->GetInstanceID());
    b->m_Strong.SetInstanceID(a->GetInstanceID());
    b->m_Weak.SetInstanceID(12345678);   // weak and missing: never visited
    InstanceIDSet both;
    CollectPPtrs(*a, both);
    EXPECT_EQ(both, (InstanceIDSet{a->GetInstanceID(), b->GetInstanceID()}));
}

TEST_F(ObjectsTest, AfterLoadQueueAwakensByClassGroup)
{
    ST::Mesh* mesh = Make<ST::Mesh>();
    ST::GameObject* go = Make<ST::GameObject>();
    ST::Transform* transform = Make<ST::Transform>();
    ST::MonoBehaviour* script = Make<ST::MonoBehaviour>();
    ST::Rigidbody* body = Make<ST::Rigidbody>();
    AfterLoadQueue queue;
    queue.Reserve(4);
    for (Object* o : std::vector<Object*>{script, transform, body, go, mesh})
        queue.Add(*o);
    queue.AwakeAll(1);
    std::vector<SInt32> order;
    for (const ST::AwakeRecord& r : ST::AwakeLog())
        order.push_back(r.classID);
    // Mesh, rigid body, then game object and transform in the order they were added, then the script.
    EXPECT_EQ(order, (std::vector<SInt32>{43, 54, 4, 1, 114}));
    EXPECT_EQ(AfterLoadQueue::GetListIndex(156), 2);
}

TEST_F(ObjectsTest, SortedAwakeOrdersEachListAndSkipsDestroyedObjects)
{
    ST::GameObject* first = Make<ST::GameObject>();
    ST::GameObject* second = Make<ST::GameObject>();
    ST::GameObject* gone = Make<ST::GameObject>();
    // Run-time IDs count down: the later object has the smaller ID.
    AfterLoadQueue queue;
    queue.Add(*first);
    queue.Add(*second);
    queue.Add(*gone);
    m_Objects.pop_back();
    DestroySingleObject(gone);
    AfterLoadQueue copy = queue;
    queue.AwakeAll(3);
    ASSERT_EQ(ST::AwakeLog().size(), 2u);
    EXPECT_EQ(ST::AwakeLog()[0].instanceID, first->GetInstanceID());
    ST::AwakeLog().clear();
    copy.AwakeAllSorted(3);
    ASSERT_EQ(ST::AwakeLog().size(), 2u);
    EXPECT_EQ(ST::AwakeLog()[0].instanceID, second->GetInstanceID());
    EXPECT_EQ(ST::AwakeLog()[0].mode, 3);
}
