// Persistent pointers: dereferencing, class checks, loading on a miss, off the main thread.
#include <gtest/gtest.h>
#include <thread>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
// A persistent manager that "loads" a positive ID by producing a game object under it.
class LoadingProvider : public PersistentObjectProvider
{
public:
    // Main-thread route into Load(). It keeps its own log, so a test can tell which of the two
    // entry points a lookup took.
    Object* LoadAndActivateObject(int32_t id) override
    {
        // Logged before Load() judges the ID, so refused requests show up in the list as well.
        loads.push_back(id);
        return Load(id);
    }
    // The route that lookups off the main thread are expected to take; same result as above,
    // separate log.
    Object* LoadObjectByInstanceID(int32_t id) override
    {
        threadedLoads.push_back(id);
        return Load(id);
    }
    bool IsObjectAvailable(int32_t id) override { return id == loadableID; }
    void MakeObjectUnpersistent(int32_t, bool) override {}
    // A made-up mapping that can be undone: file 3, path 7 gives 3 * 1000 + 7 * 2 = 3014, and back
    // 3014 / 1000 = 3, 14 / 2 = 7. The round trip holds for path IDs from 0 to 499; 500 would
    // spill into the file part.
    void FileIDPathIDToInstanceID(int32_t fileID, int32_t pathID, int32_t& id) override { id = fileID * 1000 + pathID * 2; }
    void InstanceIDToFileIDPathID(int32_t id, int32_t& fileID, int32_t& pathID) override { fileID = id / 1000; pathID = id % 1000 / 2; }

    // Produces an object without asking whether one already lives under the ID. The code under
    // test has to look in the map first, which the tests check by counting the logged loads.
    Object* Load(int32_t id)
    {
        if (id != loadableID)
            return nullptr;
        Object* o = ProduceObject(loadableClass, id, kMemBaseObject, kCreateObjectDefault);
        produced.push_back(o);
        return o;
    }
    // Loaded objects are not in the fixture's ObjectScope, so the provider destroys what it made.
    // This runs after TearDown() has unregistered it.
    ~LoadingProvider() override
    {
        for (Object* o : produced)
            DestroySingleObject(o);
    }

    // Positive, as persistent IDs are in these tests; 8000002 serves as the positive ID that
    // cannot be loaded.
    int32_t loadableID = 8000000;
    int32_t loadableClass = 1;
    std::vector<int32_t> loads, threadedLoads;
    std::vector<Object*> produced;
};
}

// The provider is a member, so each test starts with empty logs. It is declared before the scope
// and therefore outlives it: objects made by the test go first, loaded ones after them.
class PersistentPointers : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureEngineClassesInitialized(); }
    void SetUp() override { SetPersistentObjectProvider(&provider); }
    void TearDown() override { SetPersistentObjectProvider(nullptr); }
    LoadingProvider provider;
    ObjectScope objects;
};

TEST_F(PersistentPointers, PPtrDereferencesEveryUseAndChecksTheTargetsClass)
{
    // Class 4 is the transform class here and class 1 the game object, which is what the casts in
    // these tests rely on.
    Transform* t = static_cast<Transform*>(objects.Produce(4));
    PPtr<Transform> p(t);
    EXPECT_EQ(t->GetInstanceID(), p.GetInstanceID());
    EXPECT_EQ(t, (Transform*)p);
    EXPECT_EQ(t, PPtr<Velta::Component>(t).Get());
    EXPECT_EQ(t, PPtr<Object>(t).Get());

    // An ID naming an object of another class reads as null through a typed pointer.
    PPtr<Velta::GameObject> wrongClass = PPtr<Velta::GameObject>::FromInstanceID(t->GetInstanceID());
    // The object is alive and found by its ID, so the null comes from the class check and not from
    // a failed lookup.
    EXPECT_EQ(nullptr, wrongClass.Get());
    PPtr<Behaviour> notABehaviour;
    notABehaviour.SetInstanceID(t->GetInstanceID());
    EXPECT_EQ(nullptr, (Behaviour*)notABehaviour);

    // The pointer keeps an ID and not an address, so destroying the target makes the next
    // dereference a miss instead of a dangling pointer.
    objects.Destroy(t);
    EXPECT_EQ(nullptr, p.Get());
    EXPECT_EQ(nullptr, PPtr<Transform>().Get());
    EXPECT_TRUE(provider.loads.empty()) << "0 and run-time IDs never load";
}

TEST_F(PersistentPointers, APositiveIDThatIsNotLiveIsLoaded)
{
    PPtr<Velta::GameObject> p = PPtr<Velta::GameObject>::FromInstanceID(provider.loadableID);
    // The implicit conversion dereferences, and with nothing live under the ID this is the step
    // that loads.
    Velta::GameObject* loaded = p;
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(provider.loadableID, loaded->GetInstanceID());
    EXPECT_EQ(loaded, p.Get());   // now live: found in the map
    // One entry for two dereferences: the second was served from the map. Compared here, before
    // the lines below ask for further IDs.
    EXPECT_EQ((std::vector<int32_t>{provider.loadableID}), provider.loads);
    EXPECT_EQ(nullptr, PPtr<Velta::GameObject>::FromInstanceID(8000002).Get());
    EXPECT_EQ(nullptr, LoadPersistentObject(-12));
    EXPECT_EQ(nullptr, LoadPersistentObject(0));
}

TEST_F(PersistentPointers, TaggedFieldsResolveOnceToTheAddressOrToNull)
{
    Object* live = objects.Produce(1);
    Object* doomed = objects.Produce(1);
    const int32_t doomedID = doomed->GetInstanceID();
    objects.Destroy(doomed);
    // Made after the destruction so that a reused ID would be noticed: the doomed case below would
    // then resolve to this object.
    objects.Produce(1);   // IDs are never handed out twice

    struct Case { int32_t id; Object* expected; };
    // No ID, a live object, a destroyed one, and an ID that no object carries.
    const Case cases[] = {{0, nullptr}, {live->GetInstanceID(), live}, {doomedID, nullptr}, {-9998, nullptr}};
    for (const Case& c : cases)
    {
        TaggedObjectPtr<Object> field;
        field.SetInstanceID(c.id);
        // Until it is resolved, the field holds the ID itself, so the ID can be read back without
        // any lookup.
        EXPECT_TRUE(field.IsTagged());
        EXPECT_EQ(c.id, field.GetInstanceID());
        EXPECT_EQ(c.expected, field.Resolve()) << c.id;
        EXPECT_FALSE(field.IsTagged()) << "resolution stores the result";
        EXPECT_EQ(reinterpret_cast<uintptr_t>(c.expected), field.GetRawField());
        EXPECT_EQ(c.expected, field.Resolve());
        // After resolution the ID comes from the object. For a target that was gone the field is
        // now plain null, so the original ID is lost and 0 is read.
        EXPECT_EQ(c.expected ? c.id : 0, field.GetInstanceID());
    }
    EXPECT_TRUE(provider.loads.empty());

    // A tagged destroyed run-time object stays null, even if the map later held that ID.
    TaggedObjectPtr<Object> gone;
    gone.SetInstanceID(doomedID);
    EXPECT_EQ(nullptr, gone.Resolve());
    // Forces a new object under the old ID. The field was resolved to null before this, so it does
    // not consult the map again.
    Object* impostor = objects.Produce(1, doomedID);
    EXPECT_EQ(impostor, LookupObjectByInstanceID(doomedID));
    EXPECT_EQ(nullptr, gone.Resolve());
}

TEST_F(PersistentPointers, TaggedFieldsLoadPersistentTargetsAndCheckTheirClass)
{
    TaggedObjectPtr<Velta::GameObject> field;
    field.SetInstanceID(provider.loadableID);
    Velta::GameObject* go = field.Resolve();
    ASSERT_NE(nullptr, go);
    EXPECT_EQ(go, field.Resolve());
    // The second Resolve() used the stored address, so the provider was asked once.
    EXPECT_EQ(1u, provider.loads.size());
    EXPECT_EQ(provider.loadableID, field.GetInstanceID());

    Object* t = objects.Produce(4);
    TaggedObjectPtr<Velta::GameObject> wrong;
    wrong.SetInstanceID(t->GetInstanceID());
    EXPECT_EQ(nullptr, wrong.Resolve());

    // Built from an address, the field is in its resolved form from the start and needs no lookup.
    TaggedObjectPtr<Object> plain(t);
    EXPECT_FALSE(plain.IsTagged());
    EXPECT_EQ(t->GetInstanceID(), plain.GetInstanceID());
    EXPECT_EQ(t, plain.Resolve());
    EXPECT_EQ(0, TaggedObjectPtr<Object>().GetInstanceID());
}

TEST_F(PersistentPointers, ThreadSafeLookupLoadsThroughTheOffMainThreadPath)
{
    Object* live = objects.Produce(1);
    Object* found = nullptr;
    Object* loaded = nullptr;
    // Starts as a non-null dummy, so the null checked later must have been written by the lookup.
    Object* missing = reinterpret_cast<Object*>(1);
    // Joined at once: the results and the provider's logs are read only after the thread has
    // ended, so no lock is needed.
    std::thread([&] {
        found = InstanceIDToObjectThreadSafe(live->GetInstanceID());
        loaded = InstanceIDToObjectThreadSafe(provider.loadableID);
        missing = InstanceIDToObjectThreadSafe(-9996);
    }).join();
    EXPECT_EQ(live, found);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(provider.loadableID, loaded->GetInstanceID());
    EXPECT_EQ(nullptr, missing);
    // One entry although three IDs were looked up: the live object came from the map, and the
    // negative ID did not reach the provider.
    EXPECT_EQ((std::vector<int32_t>{provider.loadableID}), provider.threadedLoads);
    EXPECT_TRUE(provider.loads.empty());
    EXPECT_EQ(live, InstanceIDToObjectThreadSafe(live->GetInstanceID()));
}

TEST_F(PersistentPointers, AvailabilityAndRemappingGoToThePersistentManager)
{
    Object* live = objects.Produce(1);
    // The provider would say no to this ID, so the answer comes from the object being live.
    EXPECT_TRUE(IsInstanceIDAvailable(live->GetInstanceID()));
    EXPECT_TRUE(IsInstanceIDAvailable(provider.loadableID));
    EXPECT_FALSE(IsInstanceIDAvailable(8000002));
    EXPECT_FALSE(IsInstanceIDAvailable(0));
    // Set to -1 so that each output, including the 0 at the end, is shown to have been written.
    int32_t id = -1, fileID = -1, pathID = -1;
    FileIDPathIDToInstanceID(3, 7, id);
    EXPECT_EQ(3014, id);
    InstanceIDToFileIDPathID(3014, fileID, pathID);
    EXPECT_EQ(3, fileID);
    EXPECT_EQ(7, pathID);

    // With no provider, positive IDs are unavailable, dereferencing gives null and the remapping
    // yields 0. TearDown() clears the provider a second time, which changes nothing.
    SetPersistentObjectProvider(nullptr);
    EXPECT_FALSE(IsInstanceIDAvailable(provider.loadableID));
    EXPECT_EQ(nullptr, PPtr<Object>::FromInstanceID(provider.loadableID).Get());
    FileIDPathIDToInstanceID(3, 7, id);
    EXPECT_EQ(0, id);
}
