// The manager table: slots, destroyed managers, and loads of the global and level managers.
#include <gtest/gtest.h>
#include "Tests/Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

// Checks the process-wide table that maps a slot to one manager, from its class IDs through
// filling and emptying to release. Managers get there by hand, by collecting the loaded global
// ones, or by a level load that also creates what is absent. Since the table outlives each test,
// TearDown releases it before "objects" destroys what it produced. A test must therefore take
// managers owned by "objects" out of their slots first, or they would be destroyed twice.
class ManagerContextTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureGameObjectEngineInitialized(); }
    void TearDown() override
    {
        // Whatever a test left in the table goes away with it.
        ReleaseManagerContext();
        // ReleaseManagerContext leaves slot 0 alone, so its manager is destroyed separately.
        DestroySingleObject(GetManagerFromContext(0));
    }
    ObjectScope objects;
};

TEST_F(ManagerContextTest, EverySlotGetsTheIDOfItsRegisteredClass)
{
    // The position is the slot number, so the order is part of the check: slot 0 expects class 129
    // and slot 22, the last one, class 196.
    const int32_t expected[kManagerCount] = {129, 13, 78, 11, 94, 116, 30, 5, 71, 98, 55, 141, 52, 47, 147, 149, 155, 126, 29, 104, 127, 157, 196};
    const ManagerContext& table = GetManagerContextTable();
    for (int slot = 0; slot < kManagerCount; slot++)
    {
        EXPECT_EQ(expected[slot], table.classIDs[slot]) << GetManagerContextClassName(slot);
        // The global managers occupy the slots below kGlobalManagerCount and the level managers
        // the rest, so the slot number alone tells which base class to expect.
        const int32_t base = slot < kGlobalManagerCount ? GlobalGameManager::GetClassIDStatic() : LevelGameManager::GetClassIDStatic();
        EXPECT_TRUE(IsDerivedFromClassID(table.classIDs[slot], base)) << slot;
    }
    // An empty slot and an index outside the table give the same answer, null.
    EXPECT_EQ(nullptr, GetManagerFromContext(kNetworkManagerSlot));
    EXPECT_EQ(nullptr, GetManagerFromContext(-1));
    EXPECT_EQ(nullptr, GetManagerFromContext(kManagerCount));
    EXPECT_TRUE(IsWorldPlaying());
}

TEST_F(ManagerContextTest, ADestroyedManagerEmptiesItsSlotAndOnlyItsSlot)
{
    // Produced without "objects", because the test destroys these three itself.
    GameManager* time = static_cast<GameManager*>(ProduceObject(5, 0, kMemBaseObject, kCreateObjectDefault));
    GameManager* tags = static_cast<GameManager*>(ProduceObject(78, 0, kMemBaseObject, kCreateObjectDefault));
    GameManager* stray = static_cast<GameManager*>(ProduceObject(5, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInContext(kTimeManagerSlot, time);
    SetManagerInContext(kTagManagerSlot, tags);
    // kManagerCount is one past the last slot, so "stray" gets no place in the table and the other
    // slots keep their managers.
    SetManagerInContext(kManagerCount, stray);
    EXPECT_EQ(time, GetManagerFromContext(kTimeManagerSlot));
    EXPECT_STREQ("TimeManager", time->GetName());

    // "stray" has the same class as "time". Its destruction must not clear the time slot, so a
    // slot is emptied only for the very object it holds.
    DestroySingleObject(stray);
    EXPECT_EQ(time, GetManagerFromContext(kTimeManagerSlot));
    EXPECT_EQ(tags, GetManagerFromContext(kTagManagerSlot));
    DestroySingleObject(time);
    EXPECT_EQ(nullptr, GetManagerFromContext(kTimeManagerSlot));
    EXPECT_EQ(tags, GetManagerFromContext(kTagManagerSlot));
    SetManagerInContext(kTagManagerSlot, nullptr);
    DestroySingleObject(tags);
}

TEST_F(ManagerContextTest, LoadingTheGlobalManagersNamesTheMissingAndTheDoubled)
{
    Object* first = objects.Produce(78);
    Object* second = objects.Produce(78);
    Object* input = objects.Produce(13);
    std::string error;
    EXPECT_FALSE(RefillManagerContextWithGlobalManagers(error));
    // The text follows slot order and starts at position 0: slot 0 is empty, slot 1 holds the one
    // InputManager and adds nothing, slot 2 has two candidates, slot 3 is empty.
    EXPECT_EQ(0u, error.find(" Missing PlayerSettings Too many instances of TagManager Missing AudioManager")) << error;
    EXPECT_EQ(std::string::npos, error.find("InputManager"));
    EXPECT_NE(std::string::npos, error.find(" Missing NavMeshLayers"));
    EXPECT_EQ(std::string::npos, error.find("Scene")) << "level slots are not required";
    EXPECT_EQ(input, GetManagerFromContext(kInputManagerSlot));
    // With two candidates neither is chosen and the slot stays empty, unlike after a level load,
    // where one of them is kept.
    EXPECT_EQ(nullptr, GetManagerFromContext(kTagManagerSlot));
    (void)first;
    (void)second;
    // "input" belongs to "objects", so it leaves the table before TearDown releases the slots.
    SetManagerInContext(kInputManagerSlot, nullptr);
}

TEST_F(ManagerContextTest, AfterALevelLoadEverySlotHoldsOneManagerOfItsClass)
{
    Object* first = objects.Produce(78);
    Object* second = objects.Produce(78);
    Object* render = objects.Produce(104);
    std::vector<Object*> before;
    Object::FindObjectsOfType(GameManager::GetClassIDStatic(), &before, false);

    ExpectReport duplicate("Multiple managers are loaded of type: TagManager", 1);
    ReportCapture capture;
    RefillManagerContextAfterLevelLoad();
    EXPECT_NE(std::string::npos, capture.GetText().find("Multiple managers are loaded of type: TagManager"));
    EXPECT_EQ(std::vector<uint32_t>{kLogModeError}, capture.GetModes());
    GameManager* tags = GetManagerFromContext(kTagManagerSlot);
    // Which of the two is kept is left open; the test accepts either.
    EXPECT_TRUE(tags == first || tags == second);
    EXPECT_EQ(render, GetManagerFromContext(kRenderSettingsSlot));
    for (int slot = 0; slot < kManagerCount; slot++)
    {
        GameManager* manager = GetManagerFromContext(slot);
        ASSERT_NE(nullptr, manager) << GetManagerContextClassName(slot);
        EXPECT_EQ(GetManagerContextTable().classIDs[slot], manager->GetClassID());
    }
    std::vector<Object*> after;
    Object::FindObjectsOfType(GameManager::GetClassIDStatic(), &after, false);
    // Of the 23 slots, two are served by existing managers, so 21 are created. Starting from just
    // the three produced above, that gives 3 + 23 - 2 = 24; the surplus tag manager is reported
    // but not destroyed.
    EXPECT_EQ(before.size() + kManagerCount - 2, after.size()) << "one new manager for each empty slot";

    // Unloading everything releases slots 22 down to 1; slot 0 stays.
    SetManagerInContext(kTagManagerSlot, nullptr);
    SetManagerInContext(kRenderSettingsSlot, nullptr);
    GameManager* settings = GetManagerFromContext(0);
    // The ID is kept instead of the pointer, which is no longer valid after the release.
    const int32_t timeID = GetManagerFromContext(kTimeManagerSlot)->GetInstanceID();
    ReleaseManagerContext();
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(timeID));
    for (int slot = 1; slot < kManagerCount; slot++)
        EXPECT_EQ(nullptr, GetManagerFromContext(slot));
    EXPECT_EQ(settings, GetManagerFromContext(0));
}
