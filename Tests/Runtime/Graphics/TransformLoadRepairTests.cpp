// The hostile files of HostileHierarchyFiles.h, each read to the end through the persistent
// manager, as a level load reads it.
#include <gtest/gtest.h>
#include <functional>
#include <set>
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/Graphics/HostileHierarchyFiles.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"
#include "Tests/Runtime/Serialize/CubeFileFixture.h"
#include "Tests/TestSupport/ExpectedReports.h"


namespace
{
std::set<Object*> LiveObjectsOf(int32_t classID)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(classID, &objects, false);
    return std::set<Object*>(objects.begin(), objects.end());
}

void RunOnThread(const std::function<void()>& work)
{
    struct Box { std::function<void()> f; } box{work};
    Thread thread;
    thread.Run([](void* p) -> void* { static_cast<Box*>(p)->f(); return nullptr; }, &box);
    thread.WaitForExit(false);
}
}

class TransformLoadRepairTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTransformEngineInitialized(); }
    void SetUp() override
    {
        m_GameObjectsBefore = LiveObjectsOf(1);
        m_TransformsBefore = LiveObjectsOf(4);
        InstallPersistentManager(&m_Manager);
    }
    void TearDown() override
    {
        m_Manager.IntegrateAllThreadedObjects();
        // Everything the loads and repairs made goes, whatever links the file gave it.
        {
            ObjectMapAutoLock lock;
            for (int32_t classID : {4, 1})
                for (Object* object : LiveObjectsOf(classID))
                    if ((classID == 1 ? m_GameObjectsBefore : m_TransformsBefore).count(object) == 0)
                        DeleteObject(object);
        }
        InstallPersistentManager(nullptr);
    }
    Object* Load(SInt32 localID) { return LoadPersistentObject(m_Manager.GetInstanceIDForPathAndLocalID(m_Path, localID)); }
    template<class T> T* Loaded(SInt32 localID) { return ObjectCast<T>(Load(localID)); }
    void ReadToTheEnd()
    {
        for (SInt32 localID = 1; localID <= 4; localID++)
            EXPECT_NE(Load(localID), nullptr) << "local ID " << localID;
    }

    PathNamePersistentManager m_Manager;
    TemporaryFolder m_Folder;
    std::string m_Path;
    std::set<Object*> m_GameObjectsBefore, m_TransformsBefore;
};

// TA's children and father name TB while TB lists TA: waking TB while TA is being checked used to
// recurse through the child lists without end.
TEST_F(TransformLoadRepairTest, ChildListsThatCloseALoopAreCutAndTheFileReadsToTheEnd)
{
    struct Case
    {
        const char* what;
        const char* transformA;
        const char* transformB;
        const char* report;
    };
    const Case cases[] = {
        {"TA lists its father TB as a child", kLoopingTransformA, kLoopingTransformB, "CheckConsistency: Transform child has another parent"},
        {"fathers and children both loop", TRANSFORM("01000000", ONE_CHILD("04000000"), FATHER("04000000")),
         TRANSFORM("03000000", ONE_CHILD("02000000"), FATHER("02000000")), "CheckConsistency: Transform parents form a cycle. Making the transform a root."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Path = m_Folder.Write(std::string("level-") + std::to_string(&c - cases), TwoGameObjects(c.transformA, c.transformB).Build());
        ExpectReport repaired(c.report, 1);
        ReadToTheEnd();
        Transform* a = Loaded<Transform>(2);
        Transform* b = Loaded<Transform>(4);
        ASSERT_TRUE(a != nullptr && b != nullptr);
        EXPECT_EQ(a->GetParent(), b);
        EXPECT_EQ(b->GetParent(), nullptr);
        ASSERT_EQ(b->GetChildrenCount(), 1);
        EXPECT_EQ(b->GetChild(0), a);
        EXPECT_EQ(a->GetChildrenCount(), 0);
        EXPECT_EQ(a->GetRoot(), b);
    }
}

TEST_F(TransformLoadRepairTest, ATransformListingItselfAsChildIsRepaired)
{
    m_Path = m_Folder.Write("level0", TwoGameObjects(TRANSFORM("01000000", ONE_CHILD("02000000"), NO_FATHER),
                                                     TRANSFORM("03000000", NO_CHILDREN, NO_FATHER)).Build());
    ExpectReport repaired("CheckConsistency: Transform child has another parent", 1);
    ReadToTheEnd();
    Transform* a = Loaded<Transform>(2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetChildrenCount(), 0);
    a->SetLocalPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(a->GetPosition(), Vector3f(1, 2, 3));
}

// TB's repair gives it to A while A's list is being resolved.
TEST_F(TransformLoadRepairTest, AComponentRelistedWhileTheListIsResolvedIsKeptAfterIt)
{
    m_Path = m_Folder.Write("level0", TwoGameObjects(kForeignTransformA, kForeignTransformB).Build());
    ExpectReport relisted("CheckConsistency: GameObject does not reference component Transform. Fixing.", 1);
    ExpectReport takenFromB("Failed to load component (Transform)! Removing it!", 1);
    ExpectReport transformAdded("Transform component could not be found on game object. Adding one!", 1);
    ReadToTheEnd();
    Velta::GameObject* a = Loaded<Velta::GameObject>(1);
    Transform* ta = Loaded<Transform>(2);
    Transform* tb = Loaded<Transform>(4);
    ASSERT_TRUE(a != nullptr && ta != nullptr && tb != nullptr);
    ASSERT_EQ(a->GetComponentCount(), 2);
    EXPECT_EQ(a->GetComponentAtIndex(0), ta);
    EXPECT_EQ(a->GetComponentAtIndex(1), tb);
    EXPECT_EQ(tb->GetGameObjectPtr(), a);
    EXPECT_EQ(ta->GetParent(), tb);
    // B lost its transform to A and was given a new one.
    Velta::GameObject* b = Loaded<Velta::GameObject>(3);
    ASSERT_NE(b, nullptr);
    Transform* own = GetTransformOf(*b);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, tb);
}

// The same file as built-in resources: every object read is hidden, and hiding a game object used
// to resolve (and so load) its components from inside the read.
TEST_F(TransformLoadRepairTest, HidingABuiltinGameObjectWhileItIsReadLoadsNothing)
{
    m_Path = kBuiltinResourcesPath;
    m_Manager.SetPathRemap(kBuiltinResourcesPath, m_Folder.Write("builtin", TwoGameObjects(kForeignTransformA, kForeignTransformB).Build()));
    ExpectReport relisted("CheckConsistency: GameObject does not reference component Transform. Fixing.", 1);
    Velta::GameObject* a = Loaded<Velta::GameObject>(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetHideFlags(), kHideFlagsMask);
    ASSERT_EQ(a->GetComponentCount(), 2);
    Transform* ta = Loaded<Transform>(2);
    ASSERT_NE(ta, nullptr);
    EXPECT_EQ(a->GetComponentAtIndex(0), ta);
    EXPECT_EQ(ta->GetHideFlags(), kHideFlagsMask);
    EXPECT_EQ(a->GetComponentAtIndex(1), Loaded<Transform>(4));
}

// A built-in file read on the loading thread: hiding the game object there used to load its
// transform through the main thread's loader, so the transform was read and woken twice, the
// first copy leaked and the game object's link ended up null.
TEST_F(TransformLoadRepairTest, ABuiltinGameObjectReadOnTheLoadingThreadKeepsItsTransform)
{
    m_Path = kBuiltinResourcesPath;
    m_Manager.SetPathRemap(kBuiltinResourcesPath, m_Folder.Write("builtin", Hex(kGameObjectFile)));
    RunOnThread([&] { m_Manager.LoadFileObjectsThreaded(kBuiltinResourcesPath, nullptr, nullptr, -1, false, nullptr); });
    m_Manager.IntegrateAllThreadedObjects();

    const SInt32 transformID = m_Manager.GetInstanceIDForPathAndLocalID(m_Path, 2);
    Velta::GameObject* cube = Loaded<Velta::GameObject>(1);
    ASSERT_NE(cube, nullptr);
    ASSERT_EQ(cube->GetComponentCount(), 1);
    Velta::Component* transform = cube->GetComponentAtIndex(0);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->GetInstanceID(), transformID);
    EXPECT_EQ(transform, LookupObjectByInstanceID(transformID));
    EXPECT_EQ(transform->GetHideFlags(), kHideFlagsMask);
    EXPECT_EQ(LiveObjectsOf(4).size(), m_TransformsBefore.size() + 1);
}
