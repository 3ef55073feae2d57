// The inventory's slot views, storage grid and pointer cursor over player-loop frames on a
// virtual clock, driven by the messages of touches. The fixture is Managed/ItemSlotTests.cs.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
const char* const kFixture = "ItemSlotTests";

void Call(const char* method, void** arguments = nullptr) { EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method; }

std::string Text(const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}

MonoString* String(const char* text) { return mono_string_new(mono_domain_get(), text); }

class ItemSlots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Call("Clear");
        Call("MakeInventory");
        clock.Frame(0.01);
    }
    void TearDown() override
    {
        Call("Clear");
        clock.Frame(0.01);
    }
    std::string Send(const char* message, const char* slot, const char* sound)
    {
        void* arguments[] = {String(message), String(slot), String(sound)};
        std::string result = Text("Send", arguments);
        clock.Frame(0.01);
        return result;
    }
    ScriptFrameClock clock;
};

TEST_F(ItemSlots, TheDefaultGridBuildsTwoRowsUnderABackgroundOf532By276)
{
    EXPECT_EQ("8 views 0@74,-74 3@458,-74 4@74,-202 7@458,-202 back 532x276", Text("GridLayout"));
}

TEST_F(ItemSlots, ClicksAndDropsCarryItemsBetweenPlacesWithTheirSounds)
{
    Call("Store");
    clock.Frame(0.01);
    EXPECT_EQ("Sturdy Sword|Epic Coat|empty|", Text("Labels"));

    // Picking up empties the place, which shows its own text again.
    EXPECT_EQ("Sturdy Sword +grab", Send("OnClick", "0", "grab"));
    EXPECT_EQ("empty|Epic Coat|empty|", Text("Labels"));
    // A click on a full place while carrying swaps.
    EXPECT_EQ("Epic Coat +grab", Send("OnClick", "1", "grab"));
    EXPECT_EQ("empty|Sturdy Sword|empty|", Text("Labels"));
    // The weapon slot refuses a coat: the error sound, and it stays carried.
    EXPECT_EQ("Epic Coat +error", Send("OnDrop", "weapon", "error"));
    EXPECT_EQ("Epic Coat silent", Send("OnDrop", "weapon", "grab"));
    // Into an empty place.
    EXPECT_EQ("nothing +place", Send("OnClick", "2", "place"));
    EXPECT_EQ("empty|Sturdy Sword|Epic Coat|", Text("Labels"));
    // A click on an empty place with nothing carried does nothing.
    EXPECT_EQ("nothing silent", Send("OnClick", "0", "grab"));

    // Dragging picks up and makes the release a click only near where it began.
    Call("Point");
    EXPECT_EQ("Sturdy Sword +grab", Send("OnDrag", "1", "grab"));
    EXPECT_EQ(2, [&] {
        EXPECT_EQ("", RunManagedMethod(kFixture, "ClickMode", nullptr));
        return *static_cast<int*>(mono_object_unbox(LastManagedResult()));
    }());
    EXPECT_EQ("Sturdy Sword silent", Send("OnDrag", "2", "grab"));
    EXPECT_EQ("nothing +place", Send("OnDrop", "weapon", "place"));
    EXPECT_EQ("Sturdy Sword", Text("Worn"));
    EXPECT_EQ("empty|empty|Epic Coat|Sturdy Sword", Text("Labels"));

    // A view without its equipment hands everything back.
    EXPECT_EQ("Epic Coat +grab", Send("OnClick", "2", "grab"));
    Call("DetachWeaponView");
    EXPECT_EQ("Epic Coat +error", Send("OnDrop", "weapon", "error"));
}

TEST_F(ItemSlots, TheTooltipListsNameLevelAndNonZeroStatsInColour)
{
    EXPECT_EQ("[4EFF00]Crafted Helm[-]\nLevel 50 Helmet\n[FF0000]-8% Defence[-]\n[00FF00]+15 Attack[-]\n[FFFFBE]Dented", Text("Tooltip"));
}
} // namespace
