// The class registry: every class of the table with its base, production, derivation and
// name lookups.
#include <gtest/gtest.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include "Runtime/BaseClasses/DynamicBitSet.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMapStorage.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

// Checks the table of engine classes that start-up fills: which IDs are registered, their names,
// bases and abstract flags, which of them can be produced, and how derivation and name queries
// answer for IDs and names outside the table. The fixture fills the registry once for the suite,
// and its tests then query that shared, process-wide state. The tests that would upset the
// registry, by adding an oversized class or by freeing the instance ID map, run in a child process
// and hand their results back as digits on stderr and an exit code. A last test checks the word
// layout of the bit set by itself.
class ClassRegistry : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureEngineClassesInitialized(); }
};

TEST_F(ClassRegistry, HoldsEveryClassOfTheTableWithItsBaseAndAbstractFlag)
{
    // The scan goes on to 299, past 220, the last ID of the table, so the count does not rely on
    // GetClassCount.
    int registered = 0;
    for (int id = 0; id < 300; id++)
        if (FindClassRecord(id))
            registered++;
    // Not the audio filters and the reverb zone (181, 164, 167), which start-up leaves out.
    EXPECT_EQ(91, registered);
    // One more than the highest ID the table can hold, not the number of classes: IDs without a
    // class, such as 7, leave gaps, hence 91 records in 221 places.
    EXPECT_EQ(221, GetClassCount());

    struct Row { int id; const char* name; int base; bool isAbstract; };
    const Row rows[] = {
        {0, "Object", -1, true},          {1, "GameObject", 18, false},   {2, "Component", 18, false},
        {3, "LevelGameManager", 9, true}, {6, "GlobalGameManager", 9, true}, {8, "Behaviour", 2, true},
        {9, "GameManager", 0, true},      {15, "EllipsoidParticleEmitter", 88, false},
        {18, "EditorExtension", 0, false}, {21, "Material", 130, false}, {29, "Scene", 3, false},
        {59, "HingeJoint", 57, false},    {81, "AudioListener", 180, false}, {89, "Cubemap", 28, false},
        {130, "NamedObject", 18, true},   {131, "GUITexture", 133, false}, {145, "SpringJoint", 57, false},
        {185, "ProceduralMaterial", 21, false}, {205, "LODGroup", 2, false},
    };
    for (const Row& row : rows)
    {
        const ClassRecord* record = FindClassRecord(row.id);
        ASSERT_NE(nullptr, record) << row.id;
        EXPECT_STREQ(row.name, record->name.c_str());
        EXPECT_EQ(row.isAbstract, record->isAbstract) << row.name;
        // Object has no base record. -1 stands for that, because 0 is a real base ID, that of
        // EditorExtension for one.
        const int base = record->base ? record->base->classID : -1;
        EXPECT_EQ(row.base, base) << row.name;
        EXPECT_EQ(row.id, StringToClassID(row.name));
    }
    // A result of 0 is ambiguous: the root answers 0 for itself, and the unregistered ID 7 gives 0
    // as well. A loop that walks up the bases has to stop at 0 or it never ends.
    EXPECT_EQ(0, GetSuperClassID(0));
    EXPECT_EQ(18, GetSuperClassID(1));
    EXPECT_EQ(0, GetSuperClassID(7));
    EXPECT_EQ((int)sizeof(Transform), FindClassRecord(4)->size);
}

TEST_F(ClassRegistry, EveryConcreteClassProducesAnObjectOfItsOwnClass)
{
    int produced = 0;
    for (int id = 0; id < GetClassCount(); id++)
    {
        const ClassRecord* record = FindClassRecord(id);
        if (!record)
            continue;
        // Read before production, because an abstract class has to fail without using up an
        // instance ID; the counter is compared with this value below.
        int32_t counter = GetInstanceIDCounter();
        Object* o = ProduceObject(id, 0, kMemBaseObject, kCreateObjectDefault);
        if (record->isAbstract)
        {
            EXPECT_EQ(nullptr, o) << record->name;
            EXPECT_EQ(counter, GetInstanceIDCounter()) << record->name;
            continue;
        }
        ASSERT_NE(nullptr, o) << record->name;
        produced++;
        EXPECT_EQ(id, o->GetClassID());
        EXPECT_EQ(record->name, o->GetClassName());
        // The base can be followed without a check: Object, the class without one, is abstract and
        // has already left the loop body.
        EXPECT_TRUE(o->IsDerivedFrom(record->base->classID)) << record->name;
        EXPECT_EQ(o, LookupObjectByInstanceID(o->GetInstanceID()));
        EXPECT_EQ(kMemBaseObject, o->GetMemoryLabel());
        DestroySingleObject(o);
    }
    // 13 of the 91 registered classes are abstract and skipped, which leaves 78 produced.
    EXPECT_EQ(91 - 13, produced);
}

TEST_F(ClassRegistry, DerivationMatrix)
{
    for (int id = 0; id < GetClassCount(); id++)
    {
        if (!FindClassRecord(id))
            continue;
        // A registered class counts as derived from itself and reaches the root, ID 0. Gaps have
        // to be skipped, since an unregistered ID fails even against 0, as 7 does in the cases
        // below.
        EXPECT_TRUE(IsDerivedFromClassID(id, id)) << id;
        EXPECT_TRUE(IsDerivedFromClassID(id, 0)) << id;
    }
    // The relation runs one way: 1 from 18 holds, 18 from 1 does not. It follows the whole chain,
    // so 89 reaches 130 by way of 28, and siblings stay apart: 29 sits under 3 and 3 under 9,
    // while 6 is another child of 9.
    struct Case { int derived, base; bool expected; };
    const Case cases[] = {
        {1, 18, true}, {1, 0, true}, {1, 2, false}, {4, 2, true}, {4, 8, false}, {114, 8, true}, {114, 2, true},
        {89, 27, true}, {89, 130, true}, {5, 6, true}, {5, 9, true}, {29, 3, true}, {29, 6, false},
        {0, 18, false}, {18, 1, false}, {145, 57, true}, {185, 21, true}, {131, 133, true},
        // Unregistered IDs inside the table and IDs from data outside it are never derived; the
        // audio filters and reverb zones are among the unregistered ones.
        {164, 181, false}, {164, 8, false}, {181, 8, false}, {167, 8, false},
        {7, 0, false}, {1, 7, false}, {221, 0, false}, {1, 221, false}, {-1, 0, false}, {1, -1, false},
        {100000, 0, false}, {INT_MIN, 0, false}, {0, INT_MAX, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, IsDerivedFromClassID(c.derived, c.base)) << c.derived << " from " << c.base;
}

TEST_F(ClassRegistry, FindAllDerivedClassesOfComponentLeavesAbstractOnesOut)
{
    std::vector<int32_t> ids;
    // The class asked for is part of its own result: 2 is concrete and heads the list. The flag
    // drops abstract classes, so 8 is missing although 82 and 114, which derive from it, are
    // there. The comparison is exact, which makes the ascending ID order part of the result.
    FindAllDerivedClasses(2, ids, true);
    const std::vector<int32_t> expected = {2, 4, 12, 15, 20, 23, 26, 33, 45, 54, 59, 64, 65, 75, 81, 82, 92, 102,
                                           108, 111, 114, 119, 124, 131, 132, 135, 136, 137, 143, 145, 148, 193, 198, 199, 205};
    EXPECT_EQ(expected, ids);

    // The value left in the vector shows that results are appended, so a caller that wants a fresh
    // list clears it first. With the flag false, the abstract 25 is listed too.
    ids.assign(1, 999);
    FindAllDerivedClasses(25, ids, false);
    EXPECT_EQ((std::vector<int32_t>{999, 23, 25, 26, 137, 199}), ids);

    ids.clear();
    FindAllDerivedClasses(500, ids, false);
    EXPECT_TRUE(ids.empty());
}

TEST_F(ClassRegistry, NoAudioFilterOrReverbZoneIsProduced)
{
    // Without a record there is no production either: ProduceObject returns null for such an ID,
    // so code that takes IDs from data has to test the result.
    for (int32_t id : {181, 164, 167})
    {
        EXPECT_EQ(nullptr, FindClassRecord(id)) << id;
        EXPECT_EQ(nullptr, ProduceObject(id, 0, kMemBaseObject, kCreateObjectDefault)) << id;
    }
}

TEST_F(ClassRegistry, NameLookupEdgeCases)
{
    // A name has to match exactly: another case, a trailing blank, a namespace prefix or a PPtr
    // wrapper gives -1, and so does a null pointer. The failure value cannot be 0, which is
    // Object's ID.
    struct Name { const char* name; int id; };
    const Name names[] = {
        {"GameObject", 1}, {"Object", 0}, {"MonoBehaviour", 114}, {"Velta::GameObject", -1}, {"gameobject", -1},
        {"GameObject ", -1}, {"", -1}, {nullptr, -1}, {"PPtr<GameObject>", -1},
        {"AudioFilter", -1}, {"AudioReverbFilter", -1}, {"AudioReverbZone", -1},
    };
    for (const Name& n : names)
        EXPECT_EQ(n.id, StringToClassID(n.name)) << (n.name ? n.name : "(null)");
    EXPECT_EQ(1, StringToClassID(std::string("GameObject")));

    // Gaps and out-of-range IDs give an empty string and not a null pointer; EXPECT_STREQ tells
    // the two apart.
    struct Id { int id; const char* name; };
    const Id ids[] = {{18, "EditorExtension"}, {2, "Component"}, {7, ""}, {-1, ""}, {221, ""}, {100000, ""}, {INT_MIN, ""}};
    for (const Id& i : ids)
        EXPECT_STREQ(i.name, ClassIDToString(i.id)) << i.id;
}

TEST_F(ClassRegistry, StaticClassFactsMatchTheRegistry)
{
    // The static string leaves the namespace out, which keeps it usable with StringToClassID,
    // where the qualified name finds nothing.
    EXPECT_STREQ("GameObject", Velta::GameObject::GetClassStringStatic());
    EXPECT_EQ(1, Velta::GameObject::GetClassIDStatic());
    EXPECT_STREQ("SpringJoint", Velta::SpringJoint::GetClassStringStatic());
    EXPECT_STREQ("Object", Object::GetClassStringStatic());
    EXPECT_EQ(205, LODGroup::GetClassIDStatic());
}

TEST_F(ClassRegistry, SecondRegistrationOfAClassIDIsReportedAndTheLaterOneWins)
{
    ExpectReport twice("ClassID: 5 is already registered. ClassID's have to be unique", 1);
    ReportCapture capture;
    // ID 5 has its record from start-up, so this single call is the duplicate, and exactly one
    // report may come of it.
    RegisterClassID(5, &TimeManager::RegisterClass, nullptr, nullptr);
    EXPECT_NE(std::string::npos, capture.GetText().find("ClassID: 5 is already registered. ClassID's have to be unique"));
    ASSERT_EQ(1u, capture.GetModes().size());
    EXPECT_EQ(0x8011u, capture.GetModes()[0]);
}

// A class registered above the predefined count is reported and left out of the derivation
// matrix. Run in a child process, so that the extra class never reaches the other tests.
static void RegisterClassAboveTheCount()
{
    // With 18 as its base the class would derive from 0 if the matrix had a place for it, but the
    // matrix ends at 220.
    AddClassRecord(230, 18, "Oversized", 16, nullptr, false);
}

// The slot is the call count modulo 2, so a third call, the cleanup of 219, lands in slot 0 again
// instead of past the end.
static int s_PostInitOrder[2];
static int s_PostInitCalls = 0;
static void PostInit219() { s_PostInitOrder[s_PostInitCalls++ % 2] = 219; }
static void PostInit220() { s_PostInitOrder[s_PostInitCalls++ % 2] = 220; }

TEST(ClassRegistryDeathTest, ClassIDAboveThePredefinedCountIsReportedAndNeverDerived)
{
    // This test does not use the fixture, so SetUpTestSuite does not run for it and the classes
    // are registered here.
    EnsureEngineClassesInitialized();
    // Each digit on stderr is one check, so a failure such as 11011 names the one that broke. The
    // class is found by name yet is not even derived from itself, because the two lookups use
    // different data.
    EXPECT_EXIT(
        {
            ReportCapture capture;
            RegisterClassID(230, &RegisterClassAboveTheCount, nullptr, nullptr);
            InitializeAllClasses();
            bool reported = capture.GetText().find("Predefined maximum classID is too low. Please change RegisterMaximumClassID "
                                                   "in RegisterAllClasses to the highest possible classID used in a player + 1.") != std::string::npos;
            bool fatalMode = !capture.GetModes().empty() && capture.GetModes()[0] == 0x8011u;
            bool registered = StringToClassID("Oversized") == 230;
            bool outOfMatrix = !IsDerivedFromClassID(230, 0) && !IsDerivedFromClassID(230, 230) && GetClassCount() == 221;
            bool tableIntact = IsDerivedFromClassID(4, 2) && !IsDerivedFromClassID(4, 8);
            fprintf(stderr, "%d%d%d%d%d\n", reported, fatalMode, registered, outOfMatrix, tableIntact);
            std::_Exit(reported && fatalMode && registered && outOfMatrix && tableIntact ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "11111");
}

TEST(ClassRegistryDeathTest, PostInitializeAndCleanupRunInClassIDOrderAndCleanupFreesTheMap)
{
    EnsureEngineClassesInitialized();
    // 220 is registered before 219, so finding 219 in slot 0 proves that ID order decides and not
    // registration order. That is evaluated before the cleanup, whose call raises the count to 3.
    EXPECT_EXIT(
        {
            RegisterClassID(220, nullptr, &PostInit220, nullptr);
            RegisterClassID(219, nullptr, &PostInit219, &PostInit219);
            CallPostInitializeClassFunctions();
            bool ordered = s_PostInitCalls == 2 && s_PostInitOrder[0] == 219 && s_PostInitOrder[1] == 220;
            Object* o = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault);
            int32_t id = o->GetInstanceID();
            CallCleanupClassFunctions();
            bool cleaned = s_PostInitCalls == 3 && GetInstanceIDMap() == nullptr && LookupObjectByInstanceID(id) == nullptr;
            DestroySingleObject(o);   // the map is gone: nothing to erase, no crash
            fprintf(stderr, "%d%d\n", ordered, cleaned);
            std::_Exit(ordered && cleaned ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "11");
}

TEST(DynamicBitSet, ResizeKeepsBitsFillsNewOnesAndClearsTheTail)
{
    DynamicBitSet bits;
    // 40 bits take two 32-bit words. The second holds bits 32 to 39, and the 24 unused bits above
    // them stay zero even with a fill of true.
    bits.resize(40, true);
    ASSERT_EQ(2u, bits.word_count());
    EXPECT_EQ(0xFFFFFFFFu, bits.words()[0]);
    EXPECT_EQ(0xFFu, bits.words()[1]);

    bits.set(3, false);
    bits.resize(70, false);
    EXPECT_EQ(3u, bits.word_count());
    EXPECT_FALSE(bits.test(3));
    EXPECT_TRUE(bits.test(39));
    EXPECT_FALSE(bits.test(40));
    EXPECT_EQ(0xFFu, bits.words()[1]);

    // Only the new bits 70 to 79 take the fill value. In word 2 they are bits 6 to 15, which gives
    // 0xFFC0.
    bits.resize(80, true);
    EXPECT_FALSE(bits.test(69));
    EXPECT_TRUE(bits.test(70));
    EXPECT_TRUE(bits.test(79));
    EXPECT_EQ(0xFFC0u, bits.words()[2]);

    // Shrinking ignores the fill value and masks the last word: ten low bits are 0x3FF, less the
    // cleared bit 3 (0x008), giving 0x3F7.
    bits.resize(10, true);
    EXPECT_EQ(1u, bits.word_count());
    EXPECT_EQ(0x3F7u, bits.words()[0]);
    EXPECT_FALSE(bits.test(10));
    EXPECT_FALSE(bits.test(5000));
    bits.set(5000);   // outside: ignored
    EXPECT_EQ(10u, bits.size());
}
