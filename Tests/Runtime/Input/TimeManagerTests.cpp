// The time manager: stored defaults, clamps, the frame and fixed clocks, hitches and scale.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
    // Drives the time manager with a virtual clock, so each frame length is exact and no test
    // really waits. A test advances the clock, calls Update for the frame time or StepFixedTime
    // for the fixed steps, and compares the resulting times. The clock is installed before the
    // manager is created and removed after it is destroyed. The first two updates after a reset
    // follow their own rules, so tests of ordinary frames call SkipResetFrames first.
    class TimeManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureEngineClassesInitialized();
            // Must come before the manager is created, because real time since startup is counted
            // from the clock's reading at that point.
            SetMonotonicClock(&clock);
            Object* object = ProduceObject(5, 0, kMemBaseObject, kCreateObjectDefault);
            time = ObjectCast<TimeManager>(object);
            ASSERT_NE(nullptr, time);
        }
        void TearDown() override
        {
            // The pointer is null when creation failed in SetUp, since TearDown runs all the same.
            if (time != nullptr)
                DestroySingleObject(time);
            // The clock is a member of the fixture, and one test installs a utility object from
            // its own stack. Neither may stay registered after the test.
            SetMonotonicClock(nullptr);
            SetGameObjectUtilityInterface(nullptr);
        }
        // The first two updates after a reset do not read the wall clock.
        void SkipResetFrames()
        {
            time->Update();
            time->Update();
        }

        // Starts away from zero, so a time taken straight from the clock, not relative to its
        // start, would show up.
        VirtualClock clock{ 100.0 };
        TimeManager* time = nullptr;
    };
}

TEST_F(TimeManagerTest, ClassAndSerializedDefaults)
{
    EXPECT_EQ(5, time->GetClassID());
    EXPECT_STREQ("TimeManager", ClassIDToString(5));
    EXPECT_EQ(6, GetSuperClassID(5));
    EXPECT_TRUE(time->IsDerivedFrom(9));
    // Creating the object also makes it the one that the global accessor returns.
    EXPECT_EQ(time, GetTimeManagerPtr());
    EXPECT_EQ(0.02f, time->GetFixedDeltaTime());
    EXPECT_EQ(1.0f / 3.0f, time->GetMaximumTimestep());
    EXPECT_EQ(1.0f, time->GetTimeScale());
    // Playing: the frame clock starts with the nominal step.
    EXPECT_EQ(0.0, time->GetCurTime());
    // The delta starts at one fixed step, not at 0, so code that divides by it before the first
    // frame gets 1 / 0.02 = 50.
    EXPECT_EQ(0.02f, time->GetDeltaTime());
    EXPECT_EQ(50.0f, time->GetInvDeltaTime());
    EXPECT_EQ(0, time->GetFrameCount());
}

TEST_F(TimeManagerTest, ConsistencyCheckClampsLoadedTimesteps)
{
    struct Case { float fixed; float maximum; float fixedAfter; float maximumAfter; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fixed step is brought into 0.0001 to 10 first, then the maximum is raised to at least
    // that result. With 20 and 1/3 the step becomes 10 and the maximum follows to 10, not to 20.
    const Case cases[] = {
        { 0.0f, 1.0f / 3.0f, 0.0001f, 1.0f / 3.0f },
        { 20.0f, 1.0f / 3.0f, 10.0f, 10.0f },
        { 0.02f, 0.01f, 0.02f, 0.02f },
        { 0.02f, 0.5f, 0.02f, 0.5f },
        { -1.0f, 0.1f, 0.0001f, 0.1f },
        // A NaN timestep would make every fixed step due forever.
        { nan, nan, 0.0001f, 0.0001f },
    };
    for (const Case& c : cases)
    {
        time->SetFixedTimestep(c.fixed);
        time->SetMaximumTimestep(c.maximum);
        time->CheckConsistency();
        EXPECT_EQ(c.fixedAfter, time->GetFixedDeltaTime()) << c.fixed;
        EXPECT_EQ(c.maximumAfter, time->GetMaximumTimestep()) << c.maximum;
    }
}

TEST_F(TimeManagerTest, AwakeFromLoadPreparesTheFixedClock)
{
    time->SetFixedTimestep(0.05f);
    // Loading changes the step after the clocks were set up. Awake has to carry the new 0.05 into
    // the fixed clock, its inverse and the smoothed delta, or the first step would still use 0.02.
    time->AwakeAfterLoad(1);
    ASSERT_TRUE(time->StepFixedTime());
    EXPECT_EQ(0.05f, time->GetSmoothDeltaTime());
    EXPECT_EQ(1.0f / 0.05f, time->GetInvDeltaTime());
    EXPECT_EQ(0.05f, time->GetDeltaTime());
}

TEST_F(TimeManagerTest, FirstUpdatesAfterResetThenWallClock)
{
    time->SetTimeScale(0.5f);
    // The first update counts a frame but leaves the time at 0.
    time->Update();
    EXPECT_EQ(0.0, time->GetCurTime());
    EXPECT_EQ(1, time->GetFrameCount());
    clock.Advance(1.0);  // ignored: the second update takes one nominal step
    time->Update();
    EXPECT_DOUBLE_EQ((double)(0.5f * 0.02f), time->GetCurTime());
    EXPECT_FLOAT_EQ(0.01f, time->GetDeltaTime());
    // The third update is the first to measure real time. Only the 0.05 s since the second update
    // count, so the ignored second does not turn up late.
    time->SetTimeScale(1.0f);
    clock.Advance(0.05);
    time->Update();
    EXPECT_NEAR(0.01 + 0.05, time->GetCurTime(), 1e-9);
    EXPECT_FLOAT_EQ(0.05f, time->GetDeltaTime());
    EXPECT_FLOAT_EQ(20.0f, time->GetInvDeltaTime());
    EXPECT_EQ(3, time->GetFrameCount());
    EXPECT_EQ(3, time->GetRenderFrameCount());

    // A reset starts the sequence again, so the next update leaves the time at 0 once more.
    time->ResetTime();
    EXPECT_EQ(0.0, time->GetCurTime());
    EXPECT_EQ(0, time->GetFrameCount());
    time->Update();
    EXPECT_EQ(0.0, time->GetCurTime());
}

TEST_F(TimeManagerTest, HitchAdvancesByScaledMaximumTimestep)
{
    struct Case { float scale; double advance; };
    // The real frame time is cut to 1/3 s before scaling, so the advance depends on the scale: 0.5
    // * 1/3 = 1/6 and 2 * 1/3 = 2/3.
    const Case cases[] = { { 1.0f, 1.0 / 3.0 }, { 0.5f, 1.0 / 6.0 }, { 2.0f, 2.0 / 3.0 } };
    for (const Case& c : cases)
    {
        // Each case starts afresh, and the skipped updates make sure that the next one reads the
        // clock.
        time->ResetTime();
        SkipResetFrames();
        time->SetTimeScale(c.scale);
        double before = time->GetCurTime();
        clock.Advance(2.0);
        time->Update();
        EXPECT_NEAR(c.advance, time->GetCurTime() - before, 1e-6) << c.scale;
        // The step is computed in float and then added in double; the expected value follows the
        // same order to match closely.
        EXPECT_DOUBLE_EQ(before + (double)(c.scale * (1.0f / 3.0f)), time->GetCurTime());
    }
}

TEST_F(TimeManagerTest, ScaledAndTinyFrames)
{
    SkipResetFrames();
    time->SetTimeScale(3.0f);
    // Within 5 microseconds: 0.00001 s each, whatever the scale.
    for (int i = 0; i < 2; i++)
    {
        double before = time->GetCurTime();
        clock.Advance(4e-6);
        time->Update();
        EXPECT_NEAR(1e-5, time->GetCurTime() - before, 1e-12);
    }
    double before = time->GetCurTime();
    // An ordinary frame is scaled again: 3 * 0.1 = 0.3. The real 0.1 s is under the 1/3 s limit,
    // so nothing is cut.
    clock.Advance(0.1);
    time->Update();
    EXPECT_NEAR(0.3, time->GetCurTime() - before, 1e-6);

    // Time scale 0: time stands still.
    time->SetTimeScale(0.0f);
    before = time->GetCurTime();
    clock.Advance(0.05);
    time->Update();
    EXPECT_EQ(before, time->GetCurTime());
    EXPECT_EQ(0.0f, time->GetDeltaTime());
    // With a delta of 0 the inverse is set to 1, which avoids a division by zero.
    EXPECT_EQ(1.0f, time->GetInvDeltaTime());
}

TEST_F(TimeManagerTest, SetTimeRules)
{
    // Setting the time it already has leaves the delta at the nominal 0.02.
    time->SetTime(0.0);
    EXPECT_EQ(0.02f, time->GetDeltaTime());
    // The jump itself becomes the delta: 0.5 - 0 = 0.5, with the inverse 2.
    time->SetTime(0.5);
    EXPECT_EQ(0.5f, time->GetDeltaTime());
    EXPECT_EQ(2.0f, time->GetInvDeltaTime());
    // Smoothing: 0.8 x smoothed + 0.2 x new.
    EXPECT_FLOAT_EQ(0.8f * 0.02f + 0.2f * 0.5f, time->GetSmoothDeltaTime());
    // The wall clock is re-based: the next frame measures from the moment of SetTime.
    SkipResetFrames();
    // Without the re-base the next frame would measure 3.04 s, be cut to 1/3 s and end near 0.83
    // instead of 0.54.
    clock.Advance(3.0);
    time->SetTime(0.5);
    clock.Advance(0.04);
    time->Update();
    EXPECT_NEAR(0.54, time->GetCurTime(), 1e-9);
}

TEST_F(TimeManagerTest, FixedStepsCatchUpWithTheFrameClock)
{
    // The first step is due at time 0, so a frame time of 0.05 holds three steps: 0, 0.02 and
    // 0.04. The next one, at 0.06, lies ahead of the frame clock.
    time->SetTime(0.05);
    int steps = 0;
    while (time->StepFixedTime())
    {
        EXPECT_TRUE(time->IsUsingFixedTimeStep());
        // During a step the current time is the fixed time. When StepFixedTime returns false, the
        // current time goes back to the frame clock, as the 0.05 below shows.
        EXPECT_EQ(time->GetFixedTime(), time->GetCurTime());
        steps++;
        // Stops the test if the steps never catch up, instead of letting it hang.
        ASSERT_LT(steps, 100);
    }
    EXPECT_EQ(3, steps);
    EXPECT_NEAR(0.04, time->GetFixedTime(), 1e-9);
    EXPECT_FALSE(time->IsUsingFixedTimeStep());
    EXPECT_EQ(0.05, time->GetCurTime());

    // A hitch is bounded by the maximum allowed timestep: 1/3 s holds 16 steps of 0.02 s.
    SkipResetFrames();
    // Uses up the steps already due, so that the count below belongs to the hitch alone.
    while (time->StepFixedTime()) {}
    double fixedBefore = time->GetFixedTime();
    clock.Advance(2.0);
    time->Update();
    steps = 0;
    while (time->StepFixedTime())
        steps++;
    // 1/3 s holds 16.67 steps, so the part of a step left over from before decides between 16 and
    // 17. The divisor is the float 0.02 widened to double, the step the manager really adds.
    EXPECT_EQ((int)std::floor((time->GetFrameTime() - fixedBefore) / (double)0.02f), steps);
    EXPECT_GE(steps, 16);
    EXPECT_LE(steps, 17);

    // Time scale 0: no steps once caught up.
    time->SetTimeScale(0.0f);
    clock.Advance(0.5);
    time->Update();
    EXPECT_FALSE(time->StepFixedTime());
}

TEST_F(TimeManagerTest, TimeScaleRange)
{
    ExpectReport outOfRange("Time.timeScale is out of range. Needs to be between 0.01 and 100.", 1);
    ConsoleCapture console;
    // The upper limit is exclusive: 100 is reported and refused and the old scale of 1 stays,
    // while 99.9 is taken.
    time->SetTimeScale(100.0f);
    EXPECT_NE(std::string::npos, console.str().find("Time.timeScale is out of range. Needs to be between 0.01 and 100."));
    EXPECT_EQ(1.0f, time->GetTimeScale());
    const float accepted[] = { 99.9f, 0.001f, 0.0f, -2.0f };
    for (float scale : accepted)
    {
        time->SetTimeScale(scale);
        EXPECT_EQ(scale, time->GetTimeScale());
    }
}

TEST_F(TimeManagerTest, PacingSleepsToASteadyCadence)
{
    clock.SetTime(0.0);
    // With no earlier sync there is nothing to wait for.
    time->WaitForTargetFrameRate(30);  // first call only syncs
    EXPECT_EQ(0.0, time->GetLastSyncTime());
    const double interval = 1.0 / 30 - 0.0001;
    // The frame used 0.01 s of about 0.0332 s, so the call sleeps for the rest.
    clock.Advance(0.01);
    time->WaitForTargetFrameRate(30);
    EXPECT_NEAR(interval, clock.Now(), 1e-12);
    EXPECT_EQ(interval, time->GetLastSyncTime());
    clock.Advance(0.005);
    time->WaitForTargetFrameRate(30);
    // The next target is counted from the last target, not from the time of the call. Work of
    // varying length therefore does not shift the cadence, and the sum matches exactly.
    EXPECT_EQ(interval + interval, time->GetLastSyncTime());
    EXPECT_NEAR(2 * interval, clock.Now(), 1e-12);

    // A slow frame does not wait and syncs to now.
    clock.Advance(0.1);
    // Syncing to now drops the lost time; otherwise the following frames would run without waiting
    // to make it up.
    double now = clock.Now();
    time->WaitForTargetFrameRate(30);
    EXPECT_EQ(now, clock.Now());
    EXPECT_EQ(now, time->GetLastSyncTime());
    // No limit: no wait.
    clock.Advance(0.001);
    time->WaitForTargetFrameRate(0);
    EXPECT_EQ(clock.Now(), time->GetLastSyncTime());
}

namespace
{
    // A clock that has stopped: sleeping does nothing and every reading is the same.
    class StoppedClock : public MonotonicClock
    {
    public:
        // Counting the readings lets the test measure how long the pacing loop spins.
        virtual double Now() override { readings++; return time; }
        virtual void Sleep(double) override { sleeps++; }
        double time = 10.0;
        int readings = 0;
        int sleeps = 0;
    };
}

TEST_F(TimeManagerTest, PacingSpinEndsOnAStoppedClock)
{
    StoppedClock stopped;
    SetMonotonicClock(&stopped);
    time->WaitForTargetFrameRate(60);  // syncs at 10
    // Only 0.005 s of the roughly 0.0166 s interval have passed, so the call has to wait on a
    // clock that never gets there.
    stopped.time = 10.005;
    stopped.readings = 0;
    time->WaitForTargetFrameRate(60);
    EXPECT_EQ(1, stopped.sleeps);
    // After one sleep the manager polls the clock, and the loop gives up after about a thousand
    // readings. Without that limit it would never return.
    EXPECT_GE(stopped.readings, 1000);
    EXPECT_LE(stopped.readings, 1010);
    // The sync time is the planned target even though the clock never reached it.
    EXPECT_EQ(10.0 + (1.0 / 60 - 0.0001), time->GetLastSyncTime());
}

TEST_F(TimeManagerTest, RealtimeAndLevelLoadOffset)
{
    clock.Advance(2.5);
    EXPECT_DOUBLE_EQ(2.5, time->RealtimeSinceStartup());
    time->SetTime(4.0);
    // Stores the current time as an offset: 4.75 - 4.0 = 0.75. These values are exact in binary,
    // so they can be compared for equality.
    time->ResetLevelLoadTime();
    EXPECT_EQ(0.0, time->GetTimeSinceLevelLoad());
    time->SetTime(4.75);
    EXPECT_EQ(0.75, time->GetTimeSinceLevelLoad());
}

namespace
{
    class NotPlaying : public GameObjectUtilityInterface
    {
    public:
        virtual bool IsWorldPlaying() override { return false; }
    };
}

TEST_F(TimeManagerTest, ResetOutsidePlayHasNoNominalStep)
{
    NotPlaying notPlaying;
    SetGameObjectUtilityInterface(&notPlaying);
    // Outside play the delta and its inverse both start at 0, in place of 0.02 and 50.
    time->ResetTime();
    EXPECT_EQ(0.0f, time->GetDeltaTime());
    EXPECT_EQ(0.0f, time->GetInvDeltaTime());
}

// --- Serialization ----------------------------------------------------------------------------------

TEST_F(TimeManagerTest, WritesItsThreeFieldsInOrder)
{
    // 0.02, the float nearest 1/3, 1.0; little-endian.
    const std::vector<UInt8> expected = { 0x0a, 0xd7, 0xa3, 0x3c, 0xab, 0xaa, 0xaa, 0x3e, 0x00, 0x00, 0x80, 0x3f };
    // The data is just the three floats, twelve bytes without header or padding.
    EXPECT_EQ(expected, WriteObjectBytes(*time));
}

TEST_F(TimeManagerTest, ReadsLoadedValuesThenChecksThem)
{
    // Fixed timestep 0, maximum 0.01, time scale 0.5.
    const std::vector<UInt8> bytes = { 0x00, 0x00, 0x00, 0x00, 0x0a, 0xd7, 0x23, 0x3c, 0x00, 0x00, 0x00, 0x3f };
    EXPECT_EQ(12u, ReadObjectBytes(*time, bytes));
    // Reading stores the values as they are, even a step of 0. Only the separate consistency check
    // brings them into range, so it has to follow a load.
    EXPECT_EQ(0.0f, time->GetFixedDeltaTime());
    EXPECT_EQ(0.01f, time->GetMaximumTimestep());
    EXPECT_EQ(0.5f, time->GetTimeScale());
    time->CheckConsistency();
    EXPECT_EQ(0.0001f, time->GetFixedDeltaTime());
    EXPECT_EQ(0.01f, time->GetMaximumTimestep());
}

TEST_F(TimeManagerTest, TypeTreeNamesTheFieldsWithTheirFlags)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, time, (SInt32)sizeof(TimeManager));
    time->VirtualTransferTypeTree(transfer);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("TimeManager", tree.m_Type);
    // The root's size is the sum of its children: three floats of 4 bytes.
    EXPECT_EQ(12, tree.m_ByteSize);
    // The order matters as well as the names, since it is the order in which the values are
    // written.
    const char* names[] = { "Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale" };
    ASSERT_EQ(3u, tree.m_Children.size());
    int i = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        EXPECT_EQ(names[i], child.m_Name);
        EXPECT_EQ("float", child.m_Type);
        EXPECT_EQ(4, child.m_ByteSize);
        EXPECT_EQ(2048u, child.m_MetaFlag);
        i++;
    }
}
