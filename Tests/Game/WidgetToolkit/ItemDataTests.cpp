// The inventory's data over player-loop frames on a virtual clock: stat arithmetic, combined ids,
// equipment with its models, and the random grant and fill. The fixture is
// Managed/ItemDataTests.cs.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
// Drives a managed fixture by method name and checks what it reports. The fixture keeps the
// objects it makes between calls, so a test first makes a scene, then steps the clock, then asks
// for the state as text or a number. RunManagedMethod must return an empty string, otherwise the
// expectation fails under the method's name.
const char* const kFixture = "ItemDataTests";

void Call(const char* method, void** arguments = nullptr) { EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method; }

std::string Text(const char* method)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method, nullptr)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}

int Number(const char* method)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method, nullptr)) << method;
    MonoObject* boxed = LastManagedResult();
    // The unboxed bytes are read as an int, so the method must return exactly that type. Null
    // gives -1, which cannot pass for a count of 0.
    return boxed != nullptr ? *static_cast<int*>(mono_object_unbox(boxed)) : -1;
}

class ItemData : public ::testing::Test
{
protected:
    // Clearing here as well as in TearDown keeps leftovers out of the new test.
    void SetUp() override { Call("Clear"); }
    void TearDown() override
    {
        Call("Clear");
        // Objects destroyed by Clear may last until the end of a frame, so one more frame runs
        // before the next test.
        clock.Frame(0.01);
    }
    ScriptFrameClock clock;
};

TEST_F(ItemData, MultipliersStatsAndOrderingFollowQualityAndLevel)
{
    Call("MultiplierByQualityAndLevel");
    Call("StatsMergeRoundAndSortDefenceFirst");
}

TEST_F(ItemData, CombinedIdsFindTheirDefinitionsAcrossDatabases)
{
    Call("CombinedIdsAndLookUps");
}

TEST_F(ItemData, EquipmentReplacesItemsAndKeepsOrRemovesTheirModels)
{
    Call("MakeEquipment");
    Call("EquipReplaceAndUnequip");
    // The models of the emptied weapon slot go at the end of the frame.
    clock.Frame(0.01);
    EXPECT_EQ(0, Number("WeaponModels"));
}

TEST_F(ItemData, ItemsWithoutDefinitionOrSlotAreHandedBackWithAWarning)
{
    ExpectReport noDefinition("Can not equip an item without a definition, id 458753");
    ExpectReport noSlot("Can not equip \"Sturdy Pebble\": it has no slot");
    Call("MakeEquipment");
    Call("RefusedItemsComeBack");
}

TEST_F(ItemData, AGrantEquipsTheKnownIdsWarnsOfTheOthersAndGoesInEveryCase)
{
    ExpectReport unknown("No item definition has the id 589833");
    Call("MakeEquipment");
    bool withIds = true;
    // The array holds the address of withIds, so assigning false below changes the second grant
    // without rebuilding it.
    void* arguments[] = {&withIds};
    Call("MakeGrant", arguments);
    clock.Frame(0.01);
    clock.Frame(0.01);
    EXPECT_EQ("gone equipment Sword Coat", Text("GrantResult"));

    withIds = false;
    Call("MakeGrant", arguments);
    clock.Frame(0.01);
    clock.Frame(0.01);
    EXPECT_EQ("gone none", Text("GrantResult"));
}

TEST_F(ItemData, RandomFillEquipsAnItemOfTheFirstDatabaseOnlyWithItsEquipmentSet)
{
    bool withEquipment = false;
    void* arguments[] = {&withEquipment};
    Call("MakeFill", arguments);
    clock.Frame(0.01);
    EXPECT_EQ("none", Text("FilledItem"));
    // Without this the first fill would still be there when the second result is read.
    Call("Clear");
    withEquipment = true;
    Call("MakeFill", arguments);
    clock.Frame(0.01);
    // The fill is random but the expected text is fixed, so the fixture has to make the outcome
    // repeatable.
    EXPECT_EQ("Cap 262146", Text("FilledItem"));
}
} // namespace
