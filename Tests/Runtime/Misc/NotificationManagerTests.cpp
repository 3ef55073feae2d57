// The notification manager: numbering, posts, removal by user data, untargeted entries.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Misc/NotificationManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
// Registers observers with various user data and targets on a notification manager, posts to it
// and compares the calls that arrive. Each call appends a string such as "first@" plus the
// target's instance ID to this shared list, and the tests compare the whole list, so order,
// repeats and unexpected calls all count. The user data serves both as the observer's name and as
// the key for removal. Before each test the fixture empties the list and produces a manager and
// three target objects.
std::vector<std::string> g_Calls;

// The user data must point to a null-terminated string. A null target is written as ID 0.
void Observe(Object* target, void* userData)
{
    g_Calls.push_back(std::string(static_cast<const char*>(userData)) + "@" + std::to_string(target ? target->GetInstanceID() : 0));
}

// Builds the same text as Observe, so the two formats have to change together.
std::string At(const char* who, Object* target)
{
    return std::string(who) + "@" + std::to_string(target ? target->GetInstanceID() : 0);
}

const char kFirst[] = "first";
const char kSecond[] = "second";
const char kShared[] = "shared";
}

class NotificationManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureEngineClassesInitialized();
        InitializeGlobalMessageHandler();
    }
    void SetUp() override
    {
        g_Calls.clear();
        manager = static_cast<NotificationManager*>(objects.Produce(52));
        ASSERT_NE(nullptr, manager);
        a = objects.Produce(1);
        b = objects.Produce(1);
        c = objects.Produce(1);
    }
    ObjectScope objects;
    NotificationManager* manager = nullptr;
    Object* a = nullptr;
    Object* b = nullptr;
    Object* c = nullptr;
};

// Notifications have a number sequence of their own starting at 0, and the message handler does
// not know their names, hence the -1.
TEST_F(NotificationManagerTest, NotificationsAreNumberedAmongThemselves)
{
    EXPECT_EQ(0, kDestroyedComponent.messageID);
    EXPECT_EQ(-1, GetMessageHandler().MessageNameToIndex("OnDestroyedComponent"));
}

// Target a has two entries and only the one added first is called; once that is removed, the
// second takes its place. Posts to c and to null find no entry and do nothing.
TEST_F(NotificationManagerTest, APostReachesOnlyTheEarliestEntryOfItsTarget)
{
    manager->PostNotification(kDestroyedComponent, a);
    EXPECT_TRUE(g_Calls.empty());

    manager->AddObserver(kDestroyedComponent, &Observe, (void*)kFirst, a);
    manager->AddObserver(kDestroyedComponent, &Observe, (void*)kSecond, a);
    manager->AddObserver(kDestroyedComponent, &Observe, (void*)kSecond, b);
    manager->PostNotification(kDestroyedComponent, a);
    manager->PostNotification(kDestroyedComponent, b);
    manager->PostNotification(kDestroyedComponent, c);
    manager->PostNotification(kDestroyedComponent, nullptr);
    EXPECT_EQ((std::vector<std::string>{At(kFirst, a), At(kSecond, b)}), g_Calls);

    g_Calls.clear();
    EXPECT_TRUE(manager->RemoveObserver(kDestroyedComponent, (void*)kFirst));
    manager->PostNotification(kDestroyedComponent, a);
    EXPECT_EQ((std::vector<std::string>{At(kSecond, a)}), g_Calls);
}

// One removal drops the entries under a, b and null, so the second finds nothing and returns
// false. The entry under c has other user data and stays.
TEST_F(NotificationManagerTest, RemovingByUserDataRemovesItUnderEveryTarget)
{
    manager->AddObserver(kDestroyedComponent, &Observe, (void*)kShared, a);
    manager->AddObserver(kDestroyedComponent, &Observe, (void*)kShared, b);
    manager->AddObserver(kDestroyedComponent, &Observe, (void*)kShared, nullptr);
    manager->AddObserver(kDestroyedComponent, &Observe, (void*)kFirst, c);
    EXPECT_TRUE(manager->RemoveObserver(kDestroyedComponent, (void*)kShared));
    EXPECT_FALSE(manager->RemoveObserver(kDestroyedComponent, (void*)kShared));
    for (Object* target : {a, b, (Object*)nullptr, c})
        manager->PostNotification(kDestroyedComponent, target);
    EXPECT_EQ((std::vector<std::string>{At(kFirst, c)}), g_Calls);
}

TEST_F(NotificationManagerTest, PostingWithoutTargetReachesTheEntriesAddedWithoutTarget)
{
    manager->AddObserver(kDestroyedComponent, &Observe, (void*)kFirst, a);
    manager->AddObserver(kDestroyedComponent, &Observe, (void*)kSecond, nullptr);
    manager->PostNotification(kDestroyedComponent, nullptr);
    EXPECT_EQ((std::vector<std::string>{At(kSecond, nullptr)}), g_Calls);
}

TEST_F(NotificationManagerTest, MessagesThatAreNoNotificationsAreIgnored)
{
    manager->AddObserver(kLayersChanged, &Observe, (void*)kFirst, a);
    manager->PostNotification(kLayersChanged, a);
    EXPECT_FALSE(manager->RemoveObserver(kLayersChanged, (void*)kFirst));
    MessageIdentifier unnumbered;
    // The option alone does not make this a notification, as it was never given a number.
    unnumbered.options = MessageIdentifier::kUseNotificationManager;
    manager->AddObserver(unnumbered, &Observe, (void*)kFirst, a);
    manager->PostNotification(unnumbered, a);
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(NotificationManagerTest, AnObserverMayRemoveItselfWhileCalled)
{
    // A lambda that captures nothing can convert to the plain function pointer, so the manager
    // reaches it through a static.
    static NotificationManager* current = nullptr;
    current = manager;
    manager->AddObserver(kDestroyedComponent, [](Object* target, void* userData) {
        // The entry is removed while its own call is still running; the second post must then find
        // nothing, leaving one recorded call.
        current->RemoveObserver(kDestroyedComponent, userData);
        Observe(target, userData);
    }, (void*)kFirst, a);
    manager->PostNotification(kDestroyedComponent, a);
    manager->PostNotification(kDestroyedComponent, a);
    EXPECT_EQ((std::vector<std::string>{At(kFirst, a)}), g_Calls);
}
