// The tween engine (TweenEngine.dll) inside the script runtime: its curves, argument tables and
// settings as the C# fixtures of Managed/TweenEngineTests.cs check them, and a tween moving a
// transform over player-loop frames on the virtual clock.
#include <gtest/gtest.h>
#include <sstream>
#include <vector>
#include "Tests/TestSupport/ExpectedReports.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
const char* const kFixture = "TweenEngineTests";

// One frame in the frame loop's order of passes, 0.02 s of game time.
void Frame()
{
    // The frame counts on; the clock takes exactly one frame time, whatever real time passed.
    TimeManager& time = GetTimeManager();
    const double now = time.GetCurTime();
    time.Update();
    time.SetTime(now);
    time.SetTime(now + 0.02);
    DelayedCallManager& calls = GetDelayedCallManager();
    calls.Update(kDelayedCallStartupFrame);
    GetFixedBehaviourManager().Update();
    calls.Update(kDelayedCallFixedStep);
    GetBehaviourManager().Update();
    calls.Update(kDelayedCallDynamicFrame);
    GetLateBehaviourManager().Update();
    calls.Update(kDelayedCallDynamicFrame);
    calls.Update(kDelayedCallEndOfFrame);
}

// AddComponent by class name finds the scripts the manager knows, as a player's data lists them.
class TweenEngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (TestScriptManager().FindScriptByClassName("TweenEngine") != nullptr)
            return;
        MonoClass* klass = mono_class_from_name(TestScriptManager().GetAssemblyImage(kTweenAssembly), "", "TweenEngine");
        ASSERT_NE(klass, nullptr);
        TestScriptManager().RegisterScript(CreateMonoScriptForClass(klass));
    }

    static constexpr int kTweenAssembly = 4;
};

template<typename T> T Result(const char* method)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method)) << method;
    MonoObject* boxed = LastManagedResult();
    return boxed != nullptr ? *static_cast<T*>(mono_object_unbox(boxed)) : T();
}
}

TEST_F(TweenEngineTest, EasingCurvesAngleAndPunch)
{
    EXPECT_MANAGED_PASS(kFixture, "EasingCurves");
    EXPECT_MANAGED_PASS(kFixture, "AngleAndPunch");
}

TEST_F(TweenEngineTest, PathsControlPointsSplineAndLength) { EXPECT_MANAGED_PASS(kFixture, "Paths"); }

TEST_F(TweenEngineTest, LinesAndPathsDrawAsGizmosWithoutReports) { EXPECT_MANAGED_PASS(kFixture, "DrawGizmoForms"); }

TEST_F(TweenEngineTest, HandleDrawingReportsOncePerSegmentOrStep)
{
    {
        ExpectReport lines("drawing with editor handles is not available", 3);
        EXPECT_MANAGED_PASS(kFixture, "DrawLineHandles");
    }
    {
        ExpectReport steps("drawing with editor handles is not available", 100);
        EXPECT_MANAGED_PASS(kFixture, "DrawPathHandles");
    }
}

TEST_F(TweenEngineTest, APathOfOnePointIsReportedAndNotDrawn)
{
    ExpectReport error("a path needs at least two points", 1);
    EXPECT_MANAGED_PASS(kFixture, "DrawPathOfOnePoint");
}

TEST_F(TweenEngineTest, Defaults) { EXPECT_MANAGED_PASS(kFixture, "Defaults"); }

TEST_F(TweenEngineTest, BuildArgsAndCleanArgs)
{
    EXPECT_MANAGED_PASS(kFixture, "BuildArgsPairsValues");
    EXPECT_MANAGED_PASS(kFixture, "CleanArgsLowersKeysAndMakesFloats");
    {
        ExpectReport error("the arguments must come in key/value pairs", 1);
        EXPECT_MANAGED_PASS(kFixture, "BuildArgsOddCount");
    }
}

TEST_F(TweenEngineTest, RetrieveArgsReadsSettingsByTheEnumerationRule)
{
    EXPECT_MANAGED_PASS(kFixture, "RetrieveArgsReadsSettings");
    ExpectReport easing("\"Wobble\" under \"easing\" is not a member of EaseKind", 1);
    ExpectReport repeat("\"Sometimes\" under \"repeat\" is not a member of LoopKind", 1);
    EXPECT_MANAGED_PASS(kFixture, "RetrieveArgsUnknownNames");
}

TEST_F(TweenEngineTest, TwoLaunchesOnOneActiveObjectTakeTheirOwnTables) { EXPECT_MANAGED_PASS(kFixture, "TwoLaunchesTakeTheirOwnTables"); }

// Linear over 0.1 s in frames of 0.02 s: the first frame applies 0, each frame the percentage
// of the one before, and the completing frame snaps to the end and disposes the tween.
TEST_F(TweenEngineTest, MoveToCarriesTheTransformOverFramesThenDisposes)
{
    EXPECT_MANAGED_PASS(kFixture, "LaunchMove");
    EXPECT_EQ(1, Result<int32_t>("RegistryCount"));
    Frame();
    EXPECT_EQ(0.0f, Result<float>("MoverX"));
    Frame();
    EXPECT_NEAR(2.0f, Result<float>("MoverX"), 1e-4f);
    Frame();
    EXPECT_NEAR(4.0f, Result<float>("MoverX"), 1e-4f);
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    EXPECT_EQ(10.0f, Result<float>("MoverX"));
    EXPECT_EQ(0, Result<int32_t>("RegistryCount"));
    EXPECT_EQ(0, Result<int32_t>("MoverTweens"));
    EXPECT_MANAGED_PASS(kFixture, "DropMover");
}

TEST_F(TweenEngineTest, LaunchesOnAnInactiveObjectTakeDistinctTables)
{
    EXPECT_MANAGED_PASS(kFixture, "TwoLaunchesOnAnInactiveObjectTakeDistinctTables");
}

namespace
{
std::string Messages()
{
    EXPECT_EQ("", RunManagedMethod(kFixture, "Messages"));
    return ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult()));
}

void RunWithMessages(const char* repeat)
{
    void* arguments[] = {ScriptingStringNew(repeat)};
    EXPECT_EQ("", RunManagedMethod(kFixture, "LaunchWithMessages", arguments));
}
}

// The end message comes after the tween left the registry.
TEST_F(TweenEngineTest, SendsBeginAndEndMessagesOnce)
{
    RunWithMessages("none");
    for (int frame = 0; frame < 10; ++frame)
        Frame();
    EXPECT_EQ("begin@0 end:done@10/0 ", Messages());
    EXPECT_EQ(0, Result<int32_t>("MoverTweens"));
    EXPECT_MANAGED_PASS(kFixture, "DropMover");
}

// Restart jumps back at once and begins again; Alternate runs the next pass backwards. Without a
// delay the repetition starts inside the completion, so its begin comes before the end message.
TEST_F(TweenEngineTest, RepeatsRestartAndAlternate)
{
    RunWithMessages("restart");
    for (int frame = 0; frame < 7; ++frame)
        Frame();
    EXPECT_EQ("begin@0 begin@0 end:done@0/1 ", Messages());
    EXPECT_MANAGED_PASS(kFixture, "DropMover");
    EXPECT_MANAGED_PASS(kFixture, "ClearRegistry");

    RunWithMessages("alternate");
    for (int frame = 0; frame < 7; ++frame)
        Frame();
    EXPECT_EQ("begin@0 begin@10 end:done@10/1 ", Messages());
    Frame();
    Frame();
    EXPECT_NEAR(8.0f, Result<float>("MoverX"), 1e-4f);
    EXPECT_MANAGED_PASS(kFixture, "DropMover");
    EXPECT_MANAGED_PASS(kFixture, "ClearRegistry");
}

TEST_F(TweenEngineTest, ConflictCheckDropsIdenticalAndReplacesDiffering)
{
    for (bool differing : {false, true})
    {
        SCOPED_TRACE(differing ? "differing" : "identical");
        void* arguments[] = {&differing};
        EXPECT_EQ("", RunManagedMethod(kFixture, "LaunchConflicting", arguments));
        Frame();
        EXPECT_EQ("", RunManagedMethod(kFixture, "LaunchSecond", arguments));
        Frame();
        EXPECT_EQ(1, Result<int32_t>("RunningMoverTweens"));
        EXPECT_EQ(differing ? 20.0f : 10.0f, Result<float>("RunningEndX"));
        EXPECT_EQ(1, Result<int32_t>("RegistryCount"));
        Frame();
        EXPECT_EQ(1, Result<int32_t>("MoverTweens"));
        EXPECT_MANAGED_PASS(kFixture, "DropMover");
        EXPECT_MANAGED_PASS(kFixture, "ClearRegistry");
    }
}

TEST_F(TweenEngineTest, NonStringCallbackLogsAndDestroysTheComponent)
{
    ExpectReport error("callback method references must be given as strings", 1);
    EXPECT_MANAGED_PASS(kFixture, "LaunchBadCallback");
    Frame();
    Frame();
    EXPECT_EQ(0, Result<int32_t>("MoverTweens"));
    EXPECT_EQ(1, Result<int32_t>("RegistryCount"));
    EXPECT_MANAGED_PASS(kFixture, "DropMover");
    EXPECT_MANAGED_PASS(kFixture, "ClearRegistry");
}

// Pace gives the duration; the completion reports the end value once more, exactly.
TEST_F(TweenEngineTest, FloatValueReportsEachStepThenTheEndOnceMore)
{
    EXPECT_MANAGED_PASS(kFixture, "LaunchFloatValue");
    Frame();
    EXPECT_FLOAT_EQ(0.2f, Result<float>("MoverDuration"));
    for (int frame = 0; frame < 14; ++frame)
        Frame();
    // 0.02 s frames over 0.2 s: eleven steps from 0 (the last just under 10 as the frame times
    // add up), then the completion's report of exactly 10.
    std::istringstream messages(Messages());
    std::vector<float> values;
    for (float value; messages >> value;)
        values.push_back(value);
    ASSERT_EQ(12u, values.size());
    EXPECT_EQ(0.0f, values.front());
    EXPECT_NEAR(5.0f, values[5], 1e-4f);
    EXPECT_EQ(10.0f, values.back());
    EXPECT_EQ(0, Result<int32_t>("MoverTweens"));
    EXPECT_MANAGED_PASS(kFixture, "DropMover");
}

// The object joins the path at its front; the pass ends on the last point.
TEST_F(TweenEngineTest, MoveToWithWaypointsTakesThePath)
{
    int32_t points = 2;
    void* arguments[] = {&points};
    EXPECT_EQ("", RunManagedMethod(kFixture, "LaunchPathMove", arguments));
    Frame();
    EXPECT_MANAGED_PASS(kFixture, "CheckPathControlPoints");
    for (int frame = 0; frame < 10; ++frame)
        Frame();
    EXPECT_EQ(2.0f, Result<float>("MoverX"));
    EXPECT_EQ(0, Result<int32_t>("MoverTweens"));
    EXPECT_EQ(0, Result<int32_t>("RegistryCount"));
    EXPECT_MANAGED_PASS(kFixture, "DropMover");
}

// One point: an error, and the tween disposes without running its step (it has no spline).
TEST_F(TweenEngineTest, PathOfOnePointLogsAndDisposes)
{
    ExpectReport error("a path needs at least two points", 1);
    int32_t points = 1;
    void* arguments[] = {&points};
    EXPECT_EQ("", RunManagedMethod(kFixture, "LaunchPathMove", arguments));
    Frame();
    Frame();
    EXPECT_EQ(0, Result<int32_t>("MoverTweens"));
    EXPECT_EQ(0, Result<int32_t>("RegistryCount"));
    EXPECT_MANAGED_PASS(kFixture, "DropMover");
}
