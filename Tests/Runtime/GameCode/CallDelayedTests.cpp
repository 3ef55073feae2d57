// The delayed-call manager: scheduling records, due order, passes by mode, cancelling.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Runtime/GameCode/GameCodeTestSupport.h"

namespace
{
    // Schedules calls on the delayed-call manager, sets the game time by hand and compares the log
    // the callbacks leave. Callbacks and clean-ups write to this one log, and Take empties it, so
    // a comparison covers what ran since the last one. SetUp starts the game time at 10; a test
    // then schedules, moves the time or the frame, and calls Update with a pass mask. A call runs
    // once its time has come and its mode shares a bit with the mask; with bit 8 set it also waits
    // for the next frame.
    std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    const char* Name(void* userData) { return static_cast<const char*>(userData); }

    // The user data of every call here is its name.
    void Record(Object* target, void* userData)
    {
        std::string entry = Name(userData);
        if (target == nullptr)
            entry += "(no target)";
        Log().push_back(entry);
    }
    void Other(Object*, void* userData) { Log().push_back(std::string("other:") + Name(userData)); }
    void Cleanup(void* userData) { Log().push_back(std::string("cleanup:") + Name(userData)); }

    class CallDelayedTest : public ::testing::Test
    {
    public:
        void SetUp() override
        {
            EnsureGameCodeEngineInitialized();
            // The clock is a member of the fixture, so TearDown has to take this pointer back
            // before the fixture is gone.
            SetMonotonicClock(&clock);
            time = ObjectCast<TimeManager>(ProduceObject(5, 0, kMemBaseObject, kCreateObjectDefault));
            ASSERT_EQ(time, GetTimeManagerPtr());
            manager = ObjectCast<DelayedCallManager>(ProduceObject(98, 0, kMemBaseObject, kCreateObjectDefault));
            ASSERT_NE(nullptr, manager);
            // CallDelayed finds the manager through this slot; an empty slot makes it drop the
            // call.
            SetManagerInContext(kDelayedCallManagerSlot, manager);
            target = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault);
            Log().clear();
            time->SetTime(10.0);
        }
        void TearDown() override
        {
            // A test may destroy the target itself and set it to null.
            if (target != nullptr)
                DestroySingleObject(target);
            DestroySingleObject(manager);
            DestroySingleObject(time);
            SetMonotonicClock(nullptr);
        }
        void Schedule(const char* name, float delay, int mode = 3, float repeatRate = 0.0f, DelayedCallFunction* call = &Record)
        {
            // The name doubles as user data, and the callbacks only read it, which makes the
            // const_cast harmless. The default mode 3 answers passes 1 and 2, and Cleanup leaves a
            // trace whenever the manager is done with the call.
            CallDelayed(call, PPtr<Object>(target), delay, const_cast<char*>(name), repeatRate, &Cleanup, mode);
        }
        // The next frame, at the given game time.
        void NextFrame(double t)
        {
            // Update starts the new frame first; setting the time afterwards makes it exactly t,
            // whatever Update arrived at.
            time->Update();
            time->SetTime(t);
        }
        static std::vector<std::string> Take()
        {
            std::vector<std::string> log;
            log.swap(Log());
            return log;
        }

        VirtualClock clock{ 50.0 };
        TimeManager* time = nullptr;
        DelayedCallManager* manager = nullptr;
        Object* target = nullptr;
    };
    typedef std::vector<std::string> Calls;
}

TEST_F(CallDelayedTest, ManagerClassAndSlot)
{
    EXPECT_STREQ("DelayedCallManager", ClassIDToString(98));
    EXPECT_EQ(6, GetSuperClassID(98));
    EXPECT_FALSE(FindClassRecord(98)->isAbstract);
    EXPECT_EQ(manager, &GetDelayedCallManager());
    EXPECT_EQ(0, manager->GetPassCounter());
    EXPECT_TRUE(manager->GetCalls().empty());
}

TEST_F(CallDelayedTest, RecordTakesTheTimeFrameAndStampOfScheduling)
{
    time->Update();
    time->SetTime(10.25);
    // One pass raises the counter to 1, the stamp expected in the record below.
    manager->Update(1);
    Schedule("a", 0.5f, 10, -1.0f);
    Schedule("b", 0.0f, 3);
    ASSERT_EQ(2u, manager->GetCalls().size());
    // Records are kept by due time, so "b" at 9.25 comes before "a" at 10.75 although it was
    // scheduled second.
    const DelayedCallManager::Callback& zero = manager->GetCalls().begin()->second;
    EXPECT_EQ(9.25f, zero.time);   // a delay of 0 becomes -1
    // Mode 3 lacks bit 8, so there is no frame to wait for; mode 10 is 8 + 2 and waits for the
    // next one.
    EXPECT_EQ(-1, zero.frame);
    EXPECT_FALSE(zero.repeat);
    const DelayedCallManager::Callback& waiting = std::next(manager->GetCalls().begin())->second;
    EXPECT_EQ(10.75f, waiting.time);
    EXPECT_EQ(time->GetFrameCount() + 1, waiting.frame);
    EXPECT_TRUE(waiting.repeat);
    EXPECT_EQ(-1.0f, waiting.repeatRate);
    EXPECT_EQ(1, waiting.stamp);
    // The record holds the target's instance ID, not its pointer, so a destroyed target can be
    // noticed.
    EXPECT_EQ(target->GetInstanceID(), waiting.target);
    EXPECT_EQ(10, waiting.mode);
}

TEST_F(CallDelayedTest, DueCallsRunByTimeThenInSchedulingOrder)
{
    Schedule("two", 2.0f);
    Schedule("one-a", 1.0f);
    Schedule("startup", -10.0f);
    Schedule("one-b", 1.0f);
    Schedule("zero", 0.0f);
    Schedule("later", 5.0f);
    // From time 10 the calls fall due at 0 (startup), 9 (zero, its delay taken as -1), 11 twice,
    // 12 and 15. At 13 everything but "later" runs, and the two at 11 keep their scheduling order.
    time->SetTime(13.0);
    manager->Update(2);
    EXPECT_EQ((Calls{ "startup", "cleanup:startup", "zero", "cleanup:zero", "one-a", "cleanup:one-a", "one-b", "cleanup:one-b",
                      "two", "cleanup:two" }), Take());
    ASSERT_EQ(1u, manager->GetCalls().size());
    // Not due before its time; due at it.
    time->SetTime(14.9);
    manager->Update(2);
    EXPECT_TRUE(Take().empty());
    time->SetTime(15.0);
    manager->Update(1);
    EXPECT_EQ((Calls{ "later", "cleanup:later" }), Take());
}

TEST_F(CallDelayedTest, DelayZeroIsDueAtTheNextPassWithoutTimeAdvancing)
{
    Schedule("now", 0.0f);
    // Only a delay of exactly 0 is moved back to 9; this one falls due at 10.001 and stays waiting
    // at 10.
    Schedule("soon", 0.001f);
    manager->Update(1);
    EXPECT_EQ((Calls{ "now", "cleanup:now" }), Take());
}

TEST_F(CallDelayedTest, PassesRunOnlyTheCallsOfTheirMode)
{
    struct Case { int mode; int pass; bool runs; };
    // A call runs when mode & pass is not zero: 3 & 2 is 2 and runs, 3 & 4 is 0 and stays. The
    // pass 1 | 2 | 4 | 16 has no bit in common with mode 32.
    const Case cases[] = { { 1, 1, true }, { 1, 2, false }, { 3, 2, true }, { 7, 4, true }, { 3, 4, false },
                           { 16, 2, false }, { 16, 16, true }, { 32, 32, true }, { 32, 1 | 2 | 4 | 16, false }, { 10, 2, true } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Format("mode %d pass %d", c.mode, c.pass));
        // A call that did not run in the previous case is still waiting. Clearing it logs its
        // clean-up, which Take then throws away.
        manager->ClearAll();
        Take();
        NextFrame(20.0);
        Schedule("call", -1.0f, c.mode);
        // Needed for mode 10, whose bit 8 holds the call until the frame after scheduling.
        NextFrame(20.0);
        int counter = manager->GetPassCounter();
        manager->Update(c.pass);
        EXPECT_EQ(counter + 1, manager->GetPassCounter());
        EXPECT_EQ(c.runs, !Take().empty());
        EXPECT_EQ(c.runs ? 0u : 1u, manager->GetCalls().size());
    }
}

TEST_F(CallDelayedTest, CallScheduledDuringAPassWaitsForALaterPass)
{
    static CallDelayedTest* test;
    test = this;
    auto scheduleMore = [](Object*, void*) {
        Log().push_back("outer");
        test->Schedule("inner", 0.0f, 2);
        test->Schedule("inner-next-frame", 0.0f, 10);
    };
    // The new calls are due and land behind the record the pass visits next, so the walk
    // reaches them in this pass.
    CallDelayed(scheduleMore, PPtr<Object>(target), -5.0f, nullptr, 0.0f, nullptr, 2);
    // Due at 9, behind the outer call at 5. Its mode 16 does not match pass 2, so it stays in
    // place as the record the walk goes to next.
    Schedule("after-load", 0.0f, 16);
    manager->Update(2);
    EXPECT_EQ((Calls{ "outer" }), Take());
    // The second frame pass of the same frame runs the call without bit 8 only.
    manager->Update(2);
    EXPECT_EQ((Calls{ "inner", "cleanup:inner" }), Take());
    NextFrame(10.0);
    manager->Update(2);
    EXPECT_EQ((Calls{ "inner-next-frame", "cleanup:inner-next-frame" }), Take());
}

TEST_F(CallDelayedTest, CancellingTheNextRecordFromACallback)
{
    static DelayedCallManager* theManager;
    static Object* theTarget;
    theManager = manager;
    theTarget = target;
    auto cancel = [](Object*, void*) {
        Log().push_back("canceller");
        // The filter sees each candidate's user data. "c" has the same target and function, so
        // only its name spares it.
        theManager->CancelCallDelayed(PPtr<Object>(theTarget), &Record, [](void* userData, void*) { return std::string(Name(userData)) == "b"; }, nullptr);
    };
    CallDelayed(cancel, PPtr<Object>(target), 1.0f, nullptr, 0.0f, nullptr, 3);
    // Due at 11 like the canceller and scheduled right after it, so the cancelled record is the
    // very one the pass would visit next. The walk must go on to "c", and "b" gets its clean-up
    // without running.
    Schedule("b", 1.0f);
    Schedule("c", 1.0f);
    time->SetTime(11.0);
    manager->Update(2);
    EXPECT_EQ((Calls{ "canceller", "cleanup:b", "c", "cleanup:c" }), Take());
    EXPECT_TRUE(manager->GetCalls().empty());
}

TEST_F(CallDelayedTest, CancelVariantsRemoveWithCleanUp)
{
    Object* other = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault);
    Schedule("record", 1.0f);
    Schedule("other", 1.0f, 3, 0.0f, &Other);
    Schedule("record2", 2.0f);
    CallDelayed(&Record, PPtr<Object>(other), 1.0f, const_cast<char*>("elsewhere"), 0.0f, &Cleanup, 3);
    CallDelayed(&Record, PPtr<Object>(target), 1.0f, nullptr, 0.0f, &Cleanup, 3);   // no user data: no clean-up

    // A null filter accepts each record with this target and function, so three of the five go:
    // "record", "record2" and, silently, the one without user data.
    manager->CancelCallDelayed(PPtr<Object>(target), &Record, nullptr, nullptr);
    EXPECT_EQ((Calls{ "cleanup:record", "cleanup:record2" }), Take());
    EXPECT_EQ(2u, manager->GetCalls().size());

    manager->CancelCallDelayedEither(PPtr<Object>(target), &Record, &Other);
    EXPECT_EQ((Calls{ "cleanup:other" }), Take());
    // Nothing is left for this target; the remaining record belongs to the other object and must
    // stay.
    manager->CancelAllCallDelayed(PPtr<Object>(target));
    EXPECT_TRUE(Take().empty());
    ASSERT_EQ(1u, manager->GetCalls().size());

    Schedule("x", 3.0f);
    manager->ClearAll();
    // ClearAll ignores targets and cleans up in due order: "elsewhere" at 11, then "x" at 13.
    EXPECT_EQ((Calls{ "cleanup:elsewhere", "cleanup:x" }), Take());
    EXPECT_TRUE(manager->GetCalls().empty());
    DestroySingleObject(other);
}

TEST_F(CallDelayedTest, GoneTargetDropsTheCallWithCleanUpOnly)
{
    // Would normally stay scheduled after running; a destroyed target ends the repetition as well.
    Schedule("repeating", 0.0f, 3, 1.0f);
    Schedule("once", 0.0f);
    DestroySingleObject(target);
    // Keeps TearDown from destroying the object a second time.
    target = nullptr;
    manager->Update(1);
    EXPECT_EQ((Calls{ "cleanup:repeating", "cleanup:once" }), Take());
    EXPECT_TRUE(manager->GetCalls().empty());
}

TEST_F(CallDelayedTest, CallWithoutTargetRunsWithNullObject)
{
    // An empty target differs from a destroyed one: the call runs and receives null.
    CallDelayed(&Record, PPtr<Object>(), 0.0f, const_cast<char*>("free"), 0.0f, &Cleanup, 3);
    manager->Update(2);
    EXPECT_EQ((Calls{ "free(no target)", "cleanup:free" }), Take());
}

TEST_F(CallDelayedTest, NegativeRepeatRateWithBit8RunsOncePerFrame)
{
    // Mode 10 answers pass 2 only, and bit 8 holds the call back after each run until the next
    // frame. So of the five passes per frame just the first Update(2) runs it, and no clean-up
    // appears because the call lives on.
    Schedule("perFrame", 0.0f, 10, -1.0f);
    for (int frame = 0; frame < 3; frame++)
    {
        NextFrame(10.0 + 0.02 * (frame + 1));
        manager->Update(4);
        manager->Update(1);
        manager->Update(2);
        manager->Update(2);
        manager->Update(32);
        EXPECT_EQ((Calls{ "perFrame" }), Take()) << "frame " << frame;
    }
    ASSERT_EQ(1u, manager->GetCalls().size());
    EXPECT_TRUE(manager->GetCalls().begin()->second.repeat);
}

TEST_F(CallDelayedTest, PositiveRepeatRateAdvancesTheDueTime)
{
    // Due at 11. Running there moves it to 11.5, so 11.4 is too early, and the run at 11.5 moves
    // it to 12.
    Schedule("tick", 1.0f, 3, 0.5f);
    time->SetTime(11.0);
    manager->Update(2);
    time->SetTime(11.4);
    manager->Update(2);
    time->SetTime(11.5);
    manager->Update(2);
    EXPECT_EQ((Calls{ "tick", "tick" }), Take());
    EXPECT_EQ(12.0f, manager->GetCalls().begin()->second.time);
    manager->CancelAllCallDelayed(PPtr<Object>(target));
    // The clean-up of a repeating call comes when it is cancelled, not after each run.
    EXPECT_EQ((Calls{ "cleanup:tick" }), Take());
}

TEST_F(CallDelayedTest, DelayThatIsNotANumberNeverRunsAndBlocksNothing)
{
    // Comparisons with NaN are false, so a plain less-than would make such a time equivalent to
    // every other and spoil the sorted order. With one NaN record before and one after "later",
    // both valid calls, due at 5 and 11, must still be found at 20.
    Schedule("nan", std::numeric_limits<float>::quiet_NaN());
    Schedule("later", 1.0f);
    Schedule("nan2", std::numeric_limits<float>::quiet_NaN());
    Schedule("first", -5.0f);
    time->SetTime(20.0);
    manager->Update(2);
    EXPECT_EQ((Calls{ "first", "cleanup:first", "later", "cleanup:later" }), Take());
    EXPECT_EQ(2u, manager->GetCalls().size());
}

TEST_F(CallDelayedTest, WithoutManagerNothingIsScheduled)
{
    SetManagerInContext(kDelayedCallManagerSlot, nullptr);
    // Without a manager the call is dropped entirely: no record, no run and no clean-up either, so
    // the user data remains the caller's.
    Schedule("lost", 0.0f);
    SetManagerInContext(kDelayedCallManagerSlot, manager);
    EXPECT_TRUE(manager->GetCalls().empty());
    EXPECT_TRUE(Take().empty());
}
