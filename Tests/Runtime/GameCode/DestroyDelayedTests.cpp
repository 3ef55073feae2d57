// Destroying objects after a delay: when they go, and objects already gone.
#include <gtest/gtest.h>

#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/DestroyDelayed.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Runtime/GameCode/GameCodeTestSupport.h"

namespace
{
    // Time stands still here unless a test moves it: SetTime picks the moment and Update runs one
    // pass for the mode bit it is given, so a test decides exactly which pass may destroy
    // something.
    class DestroyDelayedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The engine has to be up before ProduceObject can make the managers. The delayed-call
            // manager then goes into its context slot because DestroyObjectDelayed takes no
            // manager argument.
            EnsureGameCodeEngineInitialized();
            CreateBehaviourManagers();
            SetMonotonicClock(&clock);
            time = ObjectCast<TimeManager>(ProduceObject(5, 0, kMemBaseObject, kCreateObjectDefault));
            manager = ObjectCast<DelayedCallManager>(ProduceObject(98, 0, kMemBaseObject, kCreateObjectDefault));
            SetManagerInContext(kDelayedCallManagerSlot, manager);
            // Delays in the tests count from 10, so a delay of 2 falls due at 12.
            time->SetTime(10.0);
        }
        void TearDown() override
        {
            // The last test installs a function that destroys nothing; left in place it would
            // reach into later tests.
            SetDestroyObjectImmediateFunction(nullptr);
            DestroySingleObject(manager);
            DestroySingleObject(time);
            // The clock is a member of the fixture, so the global pointer to it must be gone
            // before the fixture is.
            SetMonotonicClock(nullptr);
            DestroyBehaviourManagers();
        }
        // Asks by ID because a pointer to a destroyed object could not be used for the question.
        static bool Alive(int32_t instanceID) { return LookupObjectByInstanceID(instanceID) != nullptr; }

        VirtualClock clock{ 5.0 };
        TimeManager* time = nullptr;
        DelayedCallManager* manager = nullptr;
    };
}

TEST_F(DestroyDelayedTest, ObjectLivesUntilThePassAfterItsDelay)
{
    Velta::GameObject* gameObject = static_cast<Velta::GameObject*>(ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault));
    ListedBehaviour* behaviour = ListedBehaviour::Create("b");
    gameObject->AddComponentInternal(behaviour);
    gameObject->Activate();
    // Without this the later Update of the behaviour manager would prove nothing about removal
    // from its list.
    ASSERT_TRUE(behaviour->IsAddedToManager());
    const int32_t objectID = gameObject->GetInstanceID();
    const int32_t componentID = behaviour->GetInstanceID();

    DestroyObjectDelayed(gameObject, 2.0f);
    time->SetTime(11.9);
    manager->Update(1);
    manager->Update(2);
    EXPECT_TRUE(Alive(objectID));

    time->SetTime(12.0);
    // The start-of-frame pass is not one of its passes.
    manager->Update(4);
    EXPECT_TRUE(Alive(objectID));
    // Bit 4 was passed over although the time had come; bit 1 belongs to the call's mode 3 (1 +
    // 2), so this pass runs it.
    manager->Update(1);
    EXPECT_FALSE(Alive(objectID));
    EXPECT_FALSE(Alive(componentID));
    GetBehaviourManager().Update();   // the lists hold nothing of it any more
    EXPECT_TRUE(manager->GetCalls().empty());
}

TEST_F(DestroyDelayedTest, DelayZeroDestroysAtTheNextPassNotDuringTheCall)
{
    Object* object = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault);
    const int32_t objectID = object->GetInstanceID();
    DestroyObjectDelayed(object, 0.0f);
    EXPECT_TRUE(Alive(objectID));
    // No SetTime is needed: with delay 0 the call is already due at 10.
    manager->Update(2);
    EXPECT_FALSE(Alive(objectID));
}

TEST_F(DestroyDelayedTest, ObjectDestroyedMeanwhileOrScheduledTwiceGivesNoReport)
{
    Object* object = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault);
    Object* twice = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault);
    const int32_t twiceID = twice->GetInstanceID();
    // Due times are 11.0 for the first object and 10.5 twice for the other, so the single pass at
    // 11.0 meets an object already gone and one that its own first call has just destroyed.
    DestroyObjectDelayed(object, 1.0f);
    DestroyObjectDelayed(twice, 0.5f);
    DestroyObjectDelayed(twice, 0.5f);
    DestroyObjectDelayed(nullptr, 0.5f);
    DestroySingleObject(object);

    ReportCapture capture;
    time->SetTime(11.0);
    manager->Update(2);
    EXPECT_FALSE(Alive(twiceID));
    EXPECT_EQ("", capture.GetText());
    EXPECT_TRUE(manager->GetCalls().empty());
}

TEST_F(DestroyDelayedTest, TheCallbackUsesTheInstalledDestructionUnforced)
{
    // Static locals can be used in the lambda without a capture. Since forced starts as true,
    // finding it false later proves that the callback passed false.
    static Object* seen;
    static int calls;
    static bool forced;
    seen = nullptr;
    calls = 0;
    forced = true;
    SetDestroyObjectImmediateFunction([](Object* object, bool force) { seen = object; forced = force; calls++; });
    Object* object = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault);
    DestroyObjectDelayed(object, 0.0f);
    ASSERT_EQ(1u, manager->GetCalls().size());
    EXPECT_EQ(3, manager->GetCalls().begin()->second.mode);
    EXPECT_FALSE(manager->GetCalls().begin()->second.repeat);
    manager->Update(1);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(object, seen);
    EXPECT_FALSE(forced);
    // The installed function only took notes, so the object still exists and is destroyed here.
    DestroySingleObject(object);
}
