// The object model's life cycle: instance IDs, creation modes, the map, and destruction.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMapStorage.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Records what the object model asks of the persistent manager.
class RecordingProvider : public PersistentObjectProvider
{
public:
    // Both load calls note the ID and return null, so an object that is not in memory stays not
    // found.
    Object* LoadAndActivateObject(int32_t id) override { loads.push_back(id); return nullptr; }
    Object* LoadObjectByInstanceID(int32_t id) override { threadedLoads.push_back(id); return nullptr; }
    bool IsObjectAvailable(int32_t id) override { return id == 424242; }
    // The sign carries the flag: a positive ID means the object was detached because it is being
    // destroyed, a negative one that it was detached for another reason.
    void MakeObjectUnpersistent(int32_t id, bool destroyed) override { detached.push_back(destroyed ? id : -id); }
    void FileIDPathIDToInstanceID(int32_t, int32_t, int32_t& id) override { id = 0; }
    void InstanceIDToFileIDPathID(int32_t, int32_t& f, int32_t& p) override { f = p = 0; }
    std::vector<int32_t> loads, threadedLoads, detached;
};
}

// Objects made through objects are cleaned up with the fixture. Those made by calling
// ProduceObject directly are destroyed by the test itself.
class ObjectLifecycle : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureEngineClassesInitialized(); }
    ObjectScope objects;
};

TEST_F(ObjectLifecycle, RunTimeObjectsGetFreshDescendingEvenIDsThatTheMapFinds)
{
    Object* a = objects.Produce(1);
    ASSERT_NE(nullptr, a);
    // The counter holds the last ID handed out, not the next one. Each new object first moves it
    // down by 2, which keeps run-time IDs even and negative.
    EXPECT_EQ(GetInstanceIDCounter(), a->GetInstanceID());
    Object* b = objects.Produce(4);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(a->GetInstanceID() - 2, b->GetInstanceID());
    EXPECT_LT(a->GetInstanceID(), 0);
    EXPECT_EQ(0, a->GetInstanceID() & 1);
    EXPECT_EQ(a, LookupObjectByInstanceID(a->GetInstanceID()));
    EXPECT_EQ(b, LookupObjectByInstanceIDLocked(b->GetInstanceID()));
    EXPECT_STREQ("GameObject", a->GetClassName());
    EXPECT_STREQ("", a->GetName());
    EXPECT_FALSE(a->IsPersistent());

    // The ID is copied first because the object can't be asked for it once it is destroyed.
    int32_t id = a->GetInstanceID();
    objects.Destroy(a);
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(id));
    DestroySingleObject(nullptr);
    DeleteObject(nullptr);
}

TEST_F(ObjectLifecycle, ProducingWhatCannotBeProducedGivesNullAndLeavesTheCounterAlone)
{
    // An ID may be taken only after the class is known to be producible. If a refused class moved
    // the counter, the later comparison would fail.
    const int32_t counter = GetInstanceIDCounter();
    for (int id : {0, 3, 6, 8, 9, 25, 130, 7, 221, 100000, -1})
        EXPECT_EQ(nullptr, ProduceObject(id, 0, kMemBaseObject, kCreateObjectDefault)) << id;
    // A caller's own ID takes another path than a fresh one, and a refused class must leave no
    // entry under it either.
    EXPECT_EQ(nullptr, ProduceObject(9, 1234, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(counter, GetInstanceIDCounter());
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(1234));
}

TEST_F(ObjectLifecycle, CreationModesDecideWhetherAGivenIDIsEntered)
{
    // Mode 1 with an ID: the caller enters it later.
    Object* later = objects.Produce(1, 2000000, kCreateObjectFromNonMainThread);
    ASSERT_NE(nullptr, later);
    EXPECT_EQ(2000000, later->GetInstanceID());
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(2000000));
    // Until this call the object exists and knows its ID, but a lookup can't find it. Whoever
    // creates an object this way has to register it before others can reach it by ID.
    Object::RegisterInstanceID(later);
    EXPECT_EQ(later, LookupObjectByInstanceID(2000000));

    // Mode 1 without an ID: a new run-time ID, entered.
    Object* fresh = objects.Produce(1, 0, kCreateObjectFromNonMainThread);
    EXPECT_EQ(GetInstanceIDCounter(), fresh->GetInstanceID());
    EXPECT_EQ(fresh, LookupObjectByInstanceID(fresh->GetInstanceID()));

    // Mode 2: the caller holds the mutex.
    LockObjectMap();
    // This mode relies on the caller's lock for entering the object and, in the next call, for
    // drawing a fresh ID as well. Both creations therefore stand between LockObjectMap and
    // UnlockObjectMap.
    Object* held = objects.Produce(4, 2000002, kCreateObjectDefaultNoLock);
    Object* heldFresh = objects.Produce(4, 0, kCreateObjectDefaultNoLock);
    UnlockObjectMap();
    EXPECT_EQ(held, LookupObjectByInstanceID(2000002));
    EXPECT_EQ(heldFresh, LookupObjectByInstanceID(heldFresh->GetInstanceID()));

    // Mode 0 with an ID.
    Object* given = objects.Produce(1, 2000004);
    EXPECT_EQ(given, LookupObjectByInstanceID(2000004));
}

TEST_F(ObjectLifecycle, ASecondObjectUnderAMappedIDLeavesTheFirstMappedEvenWhenItDies)
{
    Object* first = objects.Produce(1, 3000000);
    // Creation succeeds although the ID is taken; the new object just isn't entered, and the first
    // keeps the entry.
    Object* second = objects.Produce(1, 3000000);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(first, LookupObjectByInstanceID(3000000));
    // Destruction has to check that the entry points to the dying object. Removing by ID alone
    // would unmap the first object, which is still alive.
    objects.Destroy(second);
    EXPECT_EQ(first, LookupObjectByInstanceID(3000000));
    objects.Destroy(first);
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(3000000));
}

// Callers skip re-checking objects they found mapped while the removal count stays the same, so
// it must grow with every entry that leaves, and only then.
TEST_F(ObjectLifecycle, TheRemovalCountGrowsExactlyWhenAnEntryLeavesTheMap)
{
    // The count runs for the whole process and earlier tests have raised it, so the checks compare
    // with its value at the start.
    const uint64_t start = GetInstanceIDMapRemovalCount();
    Object* first = objects.Produce(1, 3000002);
    Object* second = objects.Produce(1, 3000002);
    Object* other = objects.Produce(1);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(start, GetInstanceIDMapRemovalCount()) << "entering objects removes nothing";
    objects.Destroy(second);
    EXPECT_EQ(start, GetInstanceIDMapRemovalCount()) << "the unmapped second object left no entry";
    objects.Destroy(first);
    EXPECT_EQ(start + 1, GetInstanceIDMapRemovalCount());
    objects.Destroy(other);
    EXPECT_EQ(start + 2, GetInstanceIDMapRemovalCount());
}

TEST_F(ObjectLifecycle, TheMapsMarkerKeysAreNeverEntered)
{
    ExpectReport refusedDeletedKey("Invalid instance ID -2 can not be registered", 1);
    ExpectReport refusedEmptyKey("Invalid instance ID -1 can not be registered", 1);
    ReportCapture capture;
    // A refused key doesn't make creation fail: the object is returned, the report is made and the
    // lookup gives null. The map uses these two values to mark deleted and empty slots, so an
    // entry under one of them would upset its searching.
    Object* deletedKey = objects.Produce(1, -2);
    Object* emptyKey = objects.Produce(1, -1);
    ASSERT_NE(nullptr, deletedKey);
    ASSERT_NE(nullptr, emptyKey);
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(-2));
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(-1));
    EXPECT_EQ(2u, capture.GetModes().size());
    // The table still works.
    Object* after = objects.Produce(1);
    EXPECT_EQ(after, LookupObjectByInstanceID(after->GetInstanceID()));
}

TEST_F(ObjectLifecycle, MapIsCreatedLargeAndDoesNotShrink)
{
    ASSERT_NE(nullptr, GetInstanceIDMap());
    EXPECT_EQ(kInstanceIDMapMinimumBuckets, GetInstanceIDMap()->bucket_count());
    std::vector<Object*> many;
    // These are made without the fixture's scope because the next loop destroys them by hand.
    for (int i = 0; i < 2000; i++)
        many.push_back(ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault));
    for (Object* o : many)
        DestroySingleObject(o);
    objects.Produce(1);   // an insertion after many erasures is where a table would shrink
    EXPECT_EQ(kInstanceIDMapMinimumBuckets, GetInstanceIDMap()->bucket_count());
}

// Erasing most of a large population leaves the table to drop its deleted entries: every object
// still alive is found under its ID afterwards, the erased ones are not, and the table keeps its
// size.
TEST_F(ObjectLifecycle, ErasingMostOfManyObjectsKeepsTheLiveOnesFound)
{
    std::vector<Object*> kept;
    std::vector<int32_t> erased;
    for (int i = 0; i < 60000; i++)
    {
        Object* o = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(nullptr, o);
        // One object in 16 is kept, so 3750 of the 60000 stay and 56250 are erased. Erasing
        // happens as the loop runs, so few objects live at once, while the fresh IDs keep leaving
        // deleted entries behind. If the table didn't drop them, it would fill up or have to grow.
        if (i % 16 == 0)
            kept.push_back(o);
        else
        {
            erased.push_back(o->GetInstanceID());
            DestroySingleObject(o);
        }
    }
    for (Object* o : kept)
        EXPECT_EQ(o, LookupObjectByInstanceID(o->GetInstanceID()));
    for (int32_t id : erased)
        EXPECT_EQ(nullptr, LookupObjectByInstanceID(id));
    EXPECT_EQ(kInstanceIDMapMinimumBuckets, GetInstanceIDMap()->bucket_count());
    // Checks that the table still takes a new entry after the clean-up, not merely that old ones
    // are found.
    Object* after = objects.Produce(1);
    EXPECT_EQ(after, LookupObjectByInstanceID(after->GetInstanceID()));
    for (Object* o : kept)
        DestroySingleObject(o);
}

TEST_F(ObjectLifecycle, FindAllDerivedObjectsCountsAndSortsRunTimeIDsFirst)
{
    // Other objects may already be in the map, so the expected counts are taken relative to these.
    const int baseGameObjects = Object::FindAllDerivedObjects(1, nullptr, false);
    const int baseComponents = Object::FindAllDerivedObjects(2, nullptr, false);
    Object* g1 = objects.Produce(1);
    Object* loaded = objects.Produce(1, 4000000);
    Object* g2 = objects.Produce(1);
    Object* t = objects.Produce(4);
    Object* cam = objects.Produce(20);

    EXPECT_EQ(baseGameObjects + 3, Object::FindAllDerivedObjects(1, nullptr, false));
    // Counting by a base class includes what derives from it: the objects of classes 4 and 20 both
    // count as class 2.
    EXPECT_EQ(baseComponents + 2, Object::FindAllDerivedObjects(2, nullptr, false));
    EXPECT_EQ(0, Object::FindAllDerivedObjects(7, nullptr, false));
    EXPECT_EQ(0, Object::FindAllDerivedObjects(5000, nullptr, false));

    // The 77 shows that sorting is limited to the appended part. Run-time IDs are negative, so
    // sorting the whole list would move 77 away from the front.
    std::vector<int32_t> ids(1, 77);   // appended after what the list holds
    EXPECT_EQ(baseGameObjects + 3, Object::FindAllDerivedObjects(1, &ids, true));
    ASSERT_EQ((size_t)baseGameObjects + 4, ids.size());
    EXPECT_EQ(77, ids[0]);
    EXPECT_TRUE(std::is_sorted(ids.begin() + 1, ids.end()));
    EXPECT_EQ(4000000, ids.back());
    std::vector<int32_t> mine;
    for (int32_t id : ids)
        if (id == g1->GetInstanceID() || id == g2->GetInstanceID() || id == loaded->GetInstanceID())
            mine.push_back(id);
    // g2 was made after g1 and the counter runs downwards, so g2 has the lower ID and comes first.
    // The positive ID of the loaded object follows them.
    EXPECT_EQ((std::vector<int32_t>{g2->GetInstanceID(), g1->GetInstanceID(), 4000000}), mine);

    std::vector<Object*> found;
    EXPECT_EQ(baseComponents + 2, Object::FindObjectsOfType(2, &found, true));
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end(), [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); }));
    EXPECT_NE(found.end(), std::find(found.begin(), found.end(), t));
    EXPECT_NE(found.end(), std::find(found.begin(), found.end(), cam));
}

TEST_F(ObjectLifecycle, ClearAlreadyLoadedInstanceIDs)
{
    Object* o = objects.Produce(1, 5000000);
    ASSERT_NE(nullptr, o);
    // The middle ID is the one in the map. It is replaced by 0 in place, and its neighbours keep
    // their positions, so the array is not compacted.
    int32_t ids[3] = {5000002, 5000000, 5000004};
    ClearAlreadyLoadedInstanceIDs(ids, 3);
    EXPECT_EQ(5000002, ids[0]);
    EXPECT_EQ(0, ids[1]);
    EXPECT_EQ(5000004, ids[2]);
}

TEST_F(ObjectLifecycle, DestroyingAPersistentObjectDetachesItFromItsFileFirst)
{
    RecordingProvider provider;
    // The provider lives on this test's stack, so the pointer is set back to null before it goes
    // out of scope.
    SetPersistentObjectProvider(&provider);
    Object* persistent = objects.Produce(1, 6000000);
    persistent->SetPersistent(true);
    EXPECT_TRUE(persistent->IsPersistent());
    Object* runtime = objects.Produce(1);
    objects.Destroy(persistent);
    objects.Destroy(runtime);
    SetPersistentObjectProvider(nullptr);
    // One positive entry says two things: the persistent object was detached with the destroyed
    // flag set, and the run-time object didn't reach the provider.
    EXPECT_EQ((std::vector<int32_t>{6000000}), provider.detached);
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(6000000));
}

TEST_F(ObjectLifecycle, HideTemporaryAndPersistentFlagsStayApart)
{
    Object* o = objects.Produce(1);
    // Both values are one bit too wide on purpose: 0x1A5 is cut to 0xA5 and 0x1F to 0xF. A setter
    // that let the extra bit through could disturb a neighbouring field.
    o->SetTemporaryFlags(0x1A5);   // 8 bits kept
    o->SetHideFlags(0x1F);         // 4 bits kept
    EXPECT_EQ(0xF, o->GetHideFlags());
    EXPECT_EQ(0xA5, o->GetTemporaryFlags());
    o->SetPersistent(true);
    o->SetPersistent(false);
    EXPECT_FALSE(o->IsPersistent());
    // ResetLinks clears the hide flags and leaves the temporary flags as they were.
    o->ResetLinks();
    EXPECT_EQ(0, o->GetHideFlags());
    EXPECT_EQ(0xA5, o->GetTemporaryFlags());
}

TEST_F(ObjectLifecycle, CheckedDowncastsUseTheDerivationMatrix)
{
    Object* t = objects.Produce(4);
    EXPECT_EQ(t, ObjectCast<Velta::Component>(t));
    EXPECT_EQ(t, ObjectCast<Transform>(t));
    // Behaviour is no base of class 4, so the cast gives null instead of a pointer of the wrong
    // type.
    EXPECT_EQ(nullptr, ObjectCast<Behaviour>(t));
    EXPECT_EQ(nullptr, ObjectCast<Velta::GameObject>(t));
    EXPECT_EQ(nullptr, ObjectCast<Transform>((Object*)nullptr));
    EXPECT_TRUE(t->IsDerivedFrom<EditorExtension>());
    // Class IDs outside the matrix, negative or too large (1 << 20 is 1048576), must give false
    // and not be used as an index.
    EXPECT_FALSE(t->IsDerivedFrom(-5));
    EXPECT_FALSE(t->IsDerivedFrom(1 << 20));
    EditorExtension* e = ObjectCast<EditorExtension>(t);
    ASSERT_NE(nullptr, e);
    EXPECT_FALSE(e->IsPrefabParent());
}

TEST(ImmediateDestruction, FlagIsOffUntilSet)
{
    EXPECT_FALSE(IsImmediateDestructionDisallowed());
    SetImmediateDestructionDisallowed(true);
    EXPECT_TRUE(IsImmediateDestructionDisallowed());
    // The flag is shared by the process, so it is switched off again for the tests that run
    // afterwards.
    SetImmediateDestructionDisallowed(false);
    EXPECT_FALSE(IsImmediateDestructionDisallowed());
}

// The run-time counter only moves down and is never reset, so its first values are seen only in
// a fresh process: the threadsafe death-test style runs this test again from the start.
TEST(InstanceIDCounterDeathTest, FirstRunTimeIDsAndTheLoweredFloor)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The abstract class uses no ID, so the first object gets -12 and the second -14. Lowering
    // brings the counter to -10000, hence -10002. The second lowering finds it already below that
    // floor and changes nothing, hence -10004. The IDs go to stderr because a death test matches
    // its pattern against the child's stderr, and _Exit ends the child without running static
    // destructors.
    EXPECT_EXIT(
        {
            EnsureEngineClassesInitialized();
            ProduceObject(9, 0, kMemBaseObject, kCreateObjectDefault);   // abstract: no ID used
            int32_t a = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault)->GetInstanceID();
            int32_t b = ProduceObject(4, 0, kMemBaseObject, kCreateObjectDefault)->GetInstanceID();
            LowerInstanceIDCounter();
            int32_t c = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault)->GetInstanceID();
            LowerInstanceIDCounter();
            int32_t d = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault)->GetInstanceID();
            fprintf(stderr, "ids %d %d %d %d\n", a, b, c, d);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "ids -12 -14 -10002 -10004");
}

TEST_F(ObjectLifecycle, BulkDataAndScriptBehaviourQueriesFollowTheClass)
{
    // A render texture counts the surfaces its description asks for.
    struct Case { int classID; bool bulk, script, memory; };
    // The flags are bulk data, script behaviour and non-zero run-time memory, read straight after
    // creation. Class 84 alone reports memory at that point, since its size follows from its
    // description and not from loaded content.
    const Case cases[] = {{43, true, false, false}, {28, true, false, false}, {89, true, false, false},
                          {84, true, false, true},  {114, false, true, false}, {1, false, false, false},
                          {49, false, false, false}};
    for (const Case& c : cases)
    {
        Object* o = objects.Produce(c.classID);
        ASSERT_NE(nullptr, o) << c.classID;
        EXPECT_EQ(c.bulk, o->IsBulkDataAsset()) << c.classID;
        EXPECT_EQ(c.script, o->IsScriptBehaviour()) << c.classID;
        // The test asks whether the size is zero, so the exact number of bytes is free to change.
        EXPECT_EQ(c.memory, o->GetRuntimeMemoryBytes() != 0) << c.classID;
    }
}

// A serializable class declares its transfer routine and the four slots with one macro; the slot
// bodies come from the serialization layer. This one only has to compile and override.
namespace
{
// The class sits in an unnamed namespace, so its members can't be defined in another source file;
// the template and the four slot bodies have to follow below.
class SerializedProbe : public EditorExtension
{
    DECLARE_OBJECT_CLASS(SerializedProbe, EditorExtension, 219)
    DECLARE_OBJECT_SERIALIZE()
public:
    SerializedProbe(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
};
}
// The class has no fields to transfer, so the body is empty. It must still be instantiated for the
// four transfer types used below.
template<class TransferFunction> void SerializedProbe::Transfer(TransferFunction&) {}
// A virtual function can't be a template, so each slot has a fixed transfer type and passes it on
// to the shared Transfer. A slot added to the macro would need a body here too.
void SerializedProbe::VirtualTransferWrite(BinaryWriteTransfer& t) { Transfer(t); }
void SerializedProbe::VirtualTransferRead(BinaryReadTransfer& t) { Transfer(t); }
void SerializedProbe::VirtualTransferRemap(PPtrRemapTransfer& t) { Transfer(t); }
void SerializedProbe::VirtualTransferTypeTree(TypeTreeTransfer& t) { Transfer(t); }
