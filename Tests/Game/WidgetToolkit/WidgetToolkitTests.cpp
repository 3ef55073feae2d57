// The widget toolkit's foundations inside the script runtime: the fast list, the geometry math,
// the debug log and the toolkit utilities as tables of cases in the C# fixtures of Managed/, and
// the real-time components and the update manager over player-loop frames on a virtual clock,
// also at time scale 0 (the interface keeps moving while the game is paused).
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ContentTextFill.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
// One frame of a 61 Hz display.
const double kFrame = 0.0164;

// Path of the preferences file the running test switched to. Empty means the test never asked for
// one, and ToolkitFixtureTest::TearDown then leaves the preferences alone.
std::string g_PrefsFile;

// static void ToolkitNative.UseFreshPreferences()
void ToolkitNative_UseFreshPreferences()
{
    // The process id keeps test processes running side by side off each other's file. The path
    // repeats within one process, so a leftover has to be removed before PlayerPrefs reads it;
    // unlink on a path that does not exist just fails, and that result is ignored.
    g_PrefsFile = "/tmp/velta-toolkit-prefs-" + std::to_string(getpid());
    unlink(g_PrefsFile.c_str());
    PlayerPrefs::Reload(g_PrefsFile);
}

// The registered string is namespace, class and method without a parameter list. It has to match
// the managed declaration exactly, and the C++ function has to keep the same signature (static, no
// arguments, no result), since the cast to a plain pointer removes any compile-time check.
void RegisterNatives()
{
    mono_add_internal_call("BindingTests.ToolkitNative::UseFreshPreferences",
                           reinterpret_cast<const void*>(&ToolkitNative_UseFreshPreferences));
}
// A file-scope object, so the function is handed over during static initialisation and no test has
// to call RegisterNatives itself.
BindingTestNatives g_Natives(&RegisterNatives);

// Runs a managed method and reads its boxed return value as raw memory, so T must have the same
// size and layout as the managed type: int32_t for int, float for float. A null result reads as
// T(), that is 0 or false. The expectation on the error text does not stop the test; the read
// below it still happens.
template<typename T> T Result(const char* fixture, const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod(fixture, method, arguments)) << method;
    MonoObject* boxed = LastManagedResult();
    return boxed != nullptr ? *static_cast<T*>(mono_object_unbox(boxed)) : T();
}

std::string Text(const char* fixture, const char* method)
{
    EXPECT_EQ("", RunManagedMethod(fixture, method)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}

void SetTimeScale(const char* fixture, float scale)
{
    // Mono takes value-type arguments as pointers to the value and reference types as the object
    // pointer itself. The address of the local parameter is enough here because it is used only
    // during the call.
    void* arguments[] = {&scale};
    EXPECT_EQ("", RunManagedMethod(fixture, "SetTimeScale", arguments));
}

// Each test leaves the scene as it found it: the fixture's Clear destroys what it made.
class ToolkitFixtureTest : public ::testing::Test
{
protected:
    // Only the pointer is kept, so the name must outlive the test. The derived classes pass string
    // literals, which do.
    explicit ToolkitFixtureTest(const char* fixture) : m_Fixture(fixture) {}
    void TearDown() override
    {
        // Runs after every test of the derived fixtures, including one that stopped at a failed
        // ASSERT, so objects do not leak into the next test.
        EXPECT_EQ("", RunManagedMethod(m_Fixture, "Clear"));
        if (!g_PrefsFile.empty())
        {
            // The file is deleted first, then PlayerPrefs goes back to its default source.
            // Clearing the name marks the switch as undone, so a later test that never asked for
            // fresh preferences skips this block.
            unlink(g_PrefsFile.c_str());
            PlayerPrefs::Reload();
            g_PrefsFile.clear();
        }
    }
    const char* m_Fixture;
};
}

TEST(WidgetToolkitFastList, GrowsClearsTrimsRemovesAndEnumerates)
{
    // The list and geometry cases are plain TESTs without ToolkitFixtureTest, so no Clear runs
    // after them. A case that creates scene objects belongs in one of the fixtures further down.
    EXPECT_MANAGED_PASS("FastListTests", "GrowsByDoublingFromThirtyTwoAndClearKeepsTheStorage");
    EXPECT_MANAGED_PASS("FastListTests", "ToArrayTrimsAndTheArrayBecomesTheStorage");
    EXPECT_MANAGED_PASS("FastListTests", "RemovalKeepsTheOrderAndRemovesOneElement");
    EXPECT_MANAGED_PASS("FastListTests", "EnumerationDeliversElementsAddedMeanwhile");
}

TEST(WidgetToolkitGeometryMath, RectanglesSpringsAndSmallHelpers)
{
    EXPECT_MANAGED_PASS("GeometryMathTests", "ConstrainRectPushesBackInsideOrKeepsCovering");
    EXPECT_MANAGED_PASS("GeometryMathTests", "TextureRectanglesConvertBetweenPixelsAndCoordinates");
    EXPECT_MANAGED_PASS("GeometryMathTests", "SpringsStepOncePerMillisecond");
    EXPECT_MANAGED_PASS("GeometryMathTests", "SmallHelpers");
    EXPECT_MANAGED_PASS("GeometryMathTests", "HalfPixelOffsetOnlyOnThreeDesktopPlatforms");
}

TEST(WidgetToolkitGeometryMath, DebugLogKeepsTwentyOneLines) { EXPECT_MANAGED_PASS("GeometryMathTests", "DebugLogKeepsTwentyOneLines"); }

class WidgetToolkitUtil : public ToolkitFixtureTest
{
protected:
    WidgetToolkitUtil() : ToolkitFixtureTest("ToolkitUtilTests") {}
};

TEST_F(WidgetToolkitUtil, ColourCodesParseEncodeAndStrip)
{
    EXPECT_MANAGED_PASS(m_Fixture, "ColorCodes");
    EXPECT_MANAGED_PASS(m_Fixture, "ParseSymbolMeasuresCodesAndKeepsTheColourStack");
    EXPECT_MANAGED_PASS(m_Fixture, "StripSymbolsRemovesCodesAndUnescapesLineBreaks");
}

TEST_F(WidgetToolkitUtil, SmallHelpers) { EXPECT_MANAGED_PASS(m_Fixture, "SmallHelpers"); }

TEST_F(WidgetToolkitUtil, SceneAndHierarchyHelpers)
{
    EXPECT_MANAGED_PASS(m_Fixture, "HierarchyHelpers");
    EXPECT_MANAGED_PASS(m_Fixture, "FindCameraLayerMask");
}

TEST_F(WidgetToolkitUtil, SoundVolumeIsReadOnceAndWrittenOnChange)
{
    EXPECT_MANAGED_PASS(m_Fixture, "SoundVolumeIsReadOnceAndWrittenOnChange");
}

TEST_F(WidgetToolkitUtil, PlaySoundScalesByTheInterfaceVolumeAndFindsOrMakesAListener)
{
    EXPECT_MANAGED_PASS(m_Fixture, "PlaySoundScalesByTheInterfaceVolume");
}

// Destruction through the toolkit waits for the end of the frame while playing.
TEST_F(WidgetToolkitUtil, DestroyWaitsForTheEndOfTheFrame)
{
    ScriptFrameClock clock;
    EXPECT_MANAGED_PASS(m_Fixture, "DestroyLater");
    // Checked on both sides of one frame: directly after the call the object must still exist, and
    // after the frame it must be gone. The first check is what tells deferred from immediate
    // destruction.
    EXPECT_TRUE(Result<bool>(m_Fixture, "LaterAlive"));
    clock.Frame(kFrame);
    EXPECT_FALSE(Result<bool>(m_Fixture, "LaterAlive"));
}

class WidgetToolkitRealTime : public ToolkitFixtureTest
{
protected:
    WidgetToolkitRealTime() : ToolkitFixtureTest("RealTimeComponentTests") {}
    // As a member, the clock exists before SetUp and until after TearDown, so the managed Clear
    // still runs under it.
    ScriptFrameClock clock;
};

// 16.4 ms frames: the remainder is carried, so the deltas are 16, 17 and 16 ms; the first frame
// measures from Start, in the same frame.
TEST_F(WidgetToolkitRealTime, DeltasAreWholeMillisecondsWithTheRemainderCarried)
{
    for (float scale : {1.0f, 0.0f})
    {
        SCOPED_TRACE(scale);
        SetTimeScale(m_Fixture, scale);
        // The probe has no delta yet, so it reports 0 before any frame has run.
        EXPECT_EQ(0.0f, Result<float>(m_Fixture, "AddProbe"));
        for (int frame = 0; frame < 4; ++frame)
            clock.Frame(kFrame);
        // Rounding is to the nearest millisecond and the remainder may be negative: 16.4 gives 16
        // and leaves 0.4; 16.8 gives 17 and leaves -0.2; 16.2 gives 16 and leaves 0.2. The leading
        // 0 is the frame in which the probe starts.
        EXPECT_EQ("0 16 17 16", Text(m_Fixture, "Deltas"));
        // The remainder is 0.2 ms now: 0.4, 0.6 (1 ms, -0.4 left), -0.2, 0.9 (1 ms).
        clock.Frame(0.0002);
        clock.Frame(0.0002);
        clock.Frame(0.0002);
        clock.Frame(0.0011);
        // Only the four new deltas are expected, so reading Deltas has to empty the record. A
        // second read in the middle would change what this line sees.
        EXPECT_EQ("0 1 0 1", Text(m_Fixture, "Deltas"));
        // TearDown runs once, after both passes. Without this Clear the probe of the first pass
        // would still be in the scene during the second.
        EXPECT_EQ("", RunManagedMethod(m_Fixture, "Clear"));
    }
}

TEST_F(WidgetToolkitRealTime, WorldPositionSpringStopsWithinATenthAndSnaps)
{
    for (float scale : {1.0f, 0.0f})
    {
        SCOPED_TRACE(scale);
        SetTimeScale(m_Fixture, scale);
        // The spring follows real time only in the paused pass. At scale 1 it runs on game time,
        // so both clocks must bring it to the target.
        bool ignoreTimeScale = scale == 0.0f;
        void* arguments[] = {&ignoreTimeScale};
        EXPECT_EQ("", RunManagedMethod(m_Fixture, "BeginSpring", arguments));
        // The spring disables itself on arrival, which ends the loop. The limit of 400 frames,
        // about 6.6 s, keeps a spring that never arrives from hanging the test; CheckSpringArrived
        // judges the outcome either way.
        for (int frame = 0; frame < 400 && Result<bool>(m_Fixture, "SpringEnabled"); ++frame)
        {
            clock.Frame(kFrame);
            EXPECT_MANAGED_PASS(m_Fixture, "RecordSpring");
        }
        EXPECT_MANAGED_PASS(m_Fixture, "CheckSpringArrived");
        EXPECT_EQ("", RunManagedMethod(m_Fixture, "Clear"));
    }
}

TEST_F(WidgetToolkitRealTime, SpringOnGameTimeStandsStillWhilePaused)
{
    SetTimeScale(m_Fixture, 0.0f);
    bool ignoreTimeScale = false;
    void* arguments[] = {&ignoreTimeScale};
    EXPECT_EQ("", RunManagedMethod(m_Fixture, "BeginSpring", arguments));
    for (int frame = 0; frame < 5; ++frame)
        clock.Frame(kFrame);
    // An exact comparison is right here: at a delta of 0 the position must not move at all from
    // its start at 100. The spring must also stay enabled, because standing still is not the same
    // as having arrived.
    EXPECT_EQ(100.0f, Result<float>(m_Fixture, "SpringX"));
    EXPECT_TRUE(Result<bool>(m_Fixture, "SpringEnabled"));
}

namespace
{
// "Slide" moves the object's x from 0 to 10 in 0.5 s.
const char* const kSlideClip = R"(
m_Name: Slide
m_PositionCurves:
  - curve:
      m_Curve:
        - { time: 0, value: [0, 0, 0], inSlope: [20, 0, 0], outSlope: [20, 0, 0] }
        - { time: 0.5, value: [10, 0, 0], inSlope: [20, 0, 0], outSlope: [20, 0, 0] }
    path: ""
)";

// Builds a game object with a legacy Animation holding the slide clip and hands it to the C#
// fixture, which drives it through Play. The clip's slope of 20 is 10 units over 0.5 s, so the
// curve is a straight line and x is 20 times the state time, which the tests use to check
// positions.
class WidgetToolkitAnimation : public WidgetToolkitRealTime
{
protected:
    void SetUp() override
    {
        // All tests of this class run paused, so any movement they see must come from real time.
        SetTimeScale(m_Fixture, 0.0f);
        m_Clip = static_cast<AnimationClip*>(ProduceObject(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        std::string error;
        // A failed ASSERT in SetUp makes gtest skip the test body but still call TearDown.
        ASSERT_TRUE(FillObjectFromContentText(*m_Clip, kSlideClip, error)) << error;
        // Confirms that the text really became a curve of the expected length. The tests compare
        // state times with 0.5, so a clip that loaded empty should fail here and not later.
        ASSERT_FLOAT_EQ(0.5f, m_Clip->GetRange().second);
        Velta::GameObject* gameObject = CreateGameObject("Slider", "Transform", nullptr);
        Animation* animation = static_cast<Animation*>(AddComponent(*gameObject, Animation::GetClassIDStatic(), nullptr, &error));
        ASSERT_NE(nullptr, animation) << error;
        animation->SetClips({PPtr<AnimationClip>(m_Clip)});
        animation->SetClip(PPtr<AnimationClip>(m_Clip));
        // The tests decide when playback begins. Automatic play would move the state before the
        // first call of Play.
        animation->SetPlayAutomatically(false);
        void* arguments[] = {ObjectToScriptingObject(animation)};
        ASSERT_EQ("", RunManagedMethod(m_Fixture, "TakeAnimation", arguments));
    }
    void TearDown() override
    {
        // The base class clears the scene first, so the objects using the clip go before the clip
        // does. The clip was produced here in C++, hence its destruction here too.
        WidgetToolkitRealTime::TearDown();
        DestroySingleObject(m_Clip);
    }

    // Direction 1 plays forward, -1 in reverse and 0 toggles. The object is deactivated when
    // playback ends in the direction given by disableDirection; with the default 0 it stays
    // active.
    void Play(int direction, int disableDirection = 0)
    {
        void* arguments[] = {&direction, &disableDirection};
        EXPECT_EQ("", RunManagedMethod(m_Fixture, "Play", arguments));
    }
    void PlayToTheEnd()
    {
        // The clip needs about 31 frames of 16.4 ms, so 60 leave ample room. If the limit is
        // reached the player is still enabled and the check after the loop fails.
        for (int frame = 0; frame < 60 && Result<bool>(m_Fixture, "PlayerEnabled"); ++frame)
            clock.Frame(kFrame);
        EXPECT_FALSE(Result<bool>(m_Fixture, "PlayerEnabled"));
    }
    float X() { return Result<float>(m_Fixture, "SlideX"); }
    float StateTime() { return Result<float>(m_Fixture, "StateTime"); }

    AnimationClip* m_Clip = nullptr;
};
}

// At time scale 0: the first frame measures from Start (0 ms), a frame of 0.4 ms quantises to
// 0 and leaves the clip untouched, then each frame moves whole milliseconds along the clip.
TEST_F(WidgetToolkitAnimation, PlaysOnRealTimeAndKeepsTheEngineAnimationDisabled)
{
    Play(1);
    // The engine component must stay disabled from Play to the end. Were it enabled, the engine
    // would also advance the clip, on game time.
    EXPECT_FALSE(Result<bool>(m_Fixture, "EngineAnimationEnabled"));
    clock.Frame(kFrame);
    EXPECT_EQ(0.0f, StateTime());
    clock.Frame(0.0004);
    EXPECT_EQ(0.0f, StateTime());
    EXPECT_EQ(0.0f, X());
    // The 0.4 ms carried make this frame 17 ms.
    clock.Frame(kFrame);
    // 0.4 + 16.4 = 16.8 ms rounds to 17, so the state is at 0.017 s and x at 20 * 0.017 = 0.34.
    EXPECT_NEAR(0.017f, StateTime(), 1e-6f);
    EXPECT_NEAR(0.34f, X(), 1e-4f);
    EXPECT_FALSE(Result<bool>(m_Fixture, "EngineAnimationEnabled"));
    PlayToTheEnd();
    // Whole-millisecond steps of 16 or 17 do not land on 500, so the exact value shows that the
    // time is clamped to the clip's end.
    EXPECT_EQ(0.5f, StateTime());
    EXPECT_NEAR(10.0f, X(), 1e-4f);
    EXPECT_EQ("ended:1 ", Text(m_Fixture, "Endings"));
    EXPECT_TRUE(Result<bool>(m_Fixture, "ObjectActive"));
    EXPECT_FALSE(Result<bool>(m_Fixture, "EngineAnimationEnabled"));
}

TEST_F(WidgetToolkitAnimation, DirectionZeroTogglesForwardThenReverse)
{
    Play(0);
    // Direction and speed sign are checked before any frame runs: Play itself settles them,
    // forward at the first toggle and reverse once the clip has been played to its end.
    EXPECT_EQ(1, Result<int32_t>(m_Fixture, "LastDirection"));
    EXPECT_GT(Result<float>(m_Fixture, "StateSpeed"), 0.0f);
    PlayToTheEnd();
    EXPECT_NEAR(10.0f, X(), 1e-4f);
    Play(0);
    EXPECT_EQ(-1, Result<int32_t>(m_Fixture, "LastDirection"));
    EXPECT_LT(Result<float>(m_Fixture, "StateSpeed"), 0.0f);
    PlayToTheEnd();
    EXPECT_EQ(0.0f, StateTime());
    EXPECT_NEAR(0.0f, X(), 1e-4f);
    EXPECT_EQ("ended:1 ended:-1 ", Text(m_Fixture, "Endings"));
}

TEST_F(WidgetToolkitAnimation, ForwardFromTheEndRestartsAndReverseFromTheStartBeginsAtTheEnd)
{
    Play(-1);
    // No frame has run since Play, so the jump from 0 to the end happens inside Play. Without it a
    // reverse run from time 0 would have nothing left to play.
    EXPECT_EQ(0.5f, StateTime());
    PlayToTheEnd();
    EXPECT_EQ(0.0f, StateTime());
    float end = 0.5f;
    void* arguments[] = {&end};
    EXPECT_EQ("", RunManagedMethod(m_Fixture, "SetStateTime", arguments));
    // The opposite case: the state was set to the end by hand, and a forward Play must move it
    // back to 0 at once.
    Play(1);
    EXPECT_EQ(0.0f, StateTime());
    EXPECT_MANAGED_PASS(m_Fixture, "ResetRewinds");
    EXPECT_EQ(0.0f, StateTime());
}

TEST_F(WidgetToolkitAnimation, DisableDirectionDeactivatesAfterAForwardEndOnly)
{
    Play(1, 1);
    PlayToTheEnd();
    EXPECT_FALSE(Result<bool>(m_Fixture, "ObjectActive"));
    EXPECT_MANAGED_PASS(m_Fixture, "PlayOnAnInactiveObject");
    // Same disableDirection as before, but this run ends in direction -1. The two do not match, so
    // the object must remain active.
    Play(-1, 1);
    PlayToTheEnd();
    EXPECT_TRUE(Result<bool>(m_Fixture, "ObjectActive"));
}

TEST_F(WidgetToolkitAnimation, WithoutAnAnimationThePlayerDisablesItself)
{
    Play(1);
    clock.Frame(kFrame);
    // The player has already run a frame with its target, so this covers losing the animation
    // during playback. The next frame must notice and switch the player off.
    EXPECT_MANAGED_PASS(m_Fixture, "DropTarget");
    clock.Frame(kFrame);
    EXPECT_FALSE(Result<bool>(m_Fixture, "PlayerEnabled"));
}

class WidgetToolkitUpdateManager : public ToolkitFixtureTest
{
protected:
    WidgetToolkitUpdateManager() : ToolkitFixtureTest("UpdateManagerTests") {}
    // Number of entries in the manager's list of that name: updateList, lateUpdateList or
    // coroutineList, the last holding the real-time entries. The string is an object, so its
    // pointer is passed directly and not its address.
    int Count(const char* list)
    {
        void* arguments[] = {ScriptingStringNew(list)};
        return Result<int32_t>(m_Fixture, "Count", arguments);
    }
    // Each entry is a name, @ and the delta in tenths of a millisecond, so 164 is 16.4 ms. Reading
    // empties the journal; the tests call it and drop the text to discard frames they do not care
    // about.
    std::string Journal() { return Text(m_Fixture, "Journal"); }
    ScriptFrameClock clock;
};

// The manager starts in its first frame; from then on every frame runs the three lists, smallest
// index first, the real-time list with the real time since its last step.
TEST_F(WidgetToolkitUpdateManager, RunsEachListSmallestIndexFirst)
{
    EXPECT_MANAGED_PASS(m_Fixture, "RegisterInOrder");
    clock.Frame(kFrame);
    // The real-time entries are missing because this is the frame in which the manager starts, and
    // it has no earlier step to measure from.
    EXPECT_EQ("1@164 3@164 5@164 late1@164 late3@164 late5@164 ", Journal());
    clock.Frame(kFrame);
    EXPECT_EQ("1@164 3@164 5@164 real1@164 real3@164 real5@164 late1@164 late3@164 late5@164 ", Journal());
}

TEST_F(WidgetToolkitUpdateManager, PausedUpdatesGetZeroAndTheRealTimeListTheRealTime)
{
    EXPECT_MANAGED_PASS(m_Fixture, "RegisterInOrder");
    clock.Frame(kFrame);
    Journal();
    SetTimeScale(m_Fixture, 0.0f);
    clock.Frame(kFrame);
    EXPECT_EQ("1@0 3@0 5@0 real1@164 real3@164 real5@164 late1@0 late3@0 late5@0 ", Journal());
    // A real-time step closer than 1 ms to the last is skipped; its time goes to the next one.
    clock.Frame(0.0006);
    // 0.6 ms is under the limit, so only the real-time entries are absent. The normal and late
    // lists have no such limit and still run, with a delta of 0.
    EXPECT_EQ("1@0 3@0 5@0 late1@0 late3@0 late5@0 ", Journal());
    clock.Frame(kFrame);
    // 0.6 + 16.4 = 17.0 ms, hence 170: the skipped time is neither lost nor counted twice.
    EXPECT_EQ("1@0 3@0 5@0 real1@170 real3@170 real5@170 late1@0 late3@0 late5@0 ", Journal());
}

TEST_F(WidgetToolkitUpdateManager, DisabledOwnersAreSkippedAndKeptDestroyedOnesRemoved)
{
    EXPECT_MANAGED_PASS(m_Fixture, "RegisterInOrder");
    clock.Frame(kFrame);
    clock.Frame(kFrame);
    Journal();
    int owner = 1;   // index 1
    // The array holds the address of owner, so assigning a new number to owner changes the
    // argument of the calls that follow. Owner numbers are not list indices: 0, 1 and 2 have the
    // indices 5, 1 and 3.
    void* arguments[] = {&owner};
    EXPECT_EQ("", RunManagedMethod(m_Fixture, "DisableOwner", arguments));
    owner = 2;   // index 3
    EXPECT_EQ("", RunManagedMethod(m_Fixture, "DeactivateOwner", arguments));
    clock.Frame(kFrame);
    EXPECT_EQ("5@164 real5@164 late5@164 ", Journal());
    // The two skipped entries are still in the list, which is what lets them resume once their
    // owners are enabled and active again.
    EXPECT_EQ(3, Count("updateList"));
    EXPECT_EQ("", RunManagedMethod(m_Fixture, "ActivateOwner", arguments));
    owner = 1;
    EXPECT_EQ("", RunManagedMethod(m_Fixture, "EnableOwner", arguments));
    owner = 0;   // index 5
    EXPECT_EQ("", RunManagedMethod(m_Fixture, "DestroyOwner", arguments));
    clock.Frame(kFrame);
    // The returning real-time entries get 164 and not 328: the elapsed time belongs to the list's
    // last step, so an entry does not collect the time it was skipped.
    EXPECT_EQ("1@164 3@164 real1@164 real3@164 late1@164 late3@164 ", Journal());
    EXPECT_EQ(2, Count("updateList"));
    EXPECT_EQ(2, Count("lateUpdateList"));
    EXPECT_EQ(2, Count("coroutineList"));
}

TEST_F(WidgetToolkitUpdateManager, AnEntryWithoutOwnerAlwaysRuns)
{
    EXPECT_MANAGED_PASS(m_Fixture, "RegisterOwnerless");
    clock.Frame(kFrame);
    EXPECT_EQ("free@164 ", Journal());
    EXPECT_EQ("", RunManagedMethod(m_Fixture, "DestroyAllOwners"));
    clock.Frame(kFrame);
    // Having no owner differs from having a destroyed one. The entry must survive the destruction
    // of the owners, while an entry whose owner is gone is dropped.
    EXPECT_EQ("free@164 ", Journal());
    EXPECT_EQ(1, Count("updateList"));
}

// 0.5 s of real time at 16.4 ms a frame while paused: the 31st step is the first past it. Then
// nothing is left and the manager's own object goes.
TEST_F(WidgetToolkitUpdateManager, DelayedDestructionRunsOnRealTimeThenTheManagerGoes)
{
    SetTimeScale(m_Fixture, 0.0f);
    float delay = 0.5f;
    void* arguments[] = {&delay};
    EXPECT_EQ("", RunManagedMethod(m_Fixture, "DestroyLater", arguments));
    EXPECT_TRUE(Result<bool>(m_Fixture, "ManagerObjectExists"));
    // 30 frames make 492 ms, just short of the delay; the 31st makes 508.4 ms. A change to kFrame
    // or the delay moves this boundary.
    for (int frame = 0; frame < 30; ++frame)
        clock.Frame(kFrame);
    EXPECT_TRUE(Result<bool>(m_Fixture, "TargetAlive"));
    EXPECT_TRUE(Result<bool>(m_Fixture, "ManagerObjectExists"));
    clock.Frame(kFrame);
    EXPECT_FALSE(Result<bool>(m_Fixture, "TargetAlive"));
    EXPECT_FALSE(Result<bool>(m_Fixture, "ManagerObjectExists"));
    // The next registration makes a new manager.
    EXPECT_EQ("", RunManagedMethod(m_Fixture, "DestroyLater", arguments));
    EXPECT_TRUE(Result<bool>(m_Fixture, "ManagerObjectExists"));
}

TEST_F(WidgetToolkitUpdateManager, NoTargetDoesNothingAndNoDelayDestroysAtTheEndOfTheFrame)
{
    EXPECT_MANAGED_PASS(m_Fixture, "AddDestroyOfNothing");
    // Still alive after the call, so even without a delay the target lasts until the frame is
    // over.
    EXPECT_TRUE(Result<bool>(m_Fixture, "TargetAlive"));
    clock.Frame(kFrame);
    EXPECT_FALSE(Result<bool>(m_Fixture, "TargetAlive"));
}

TEST_F(WidgetToolkitUpdateManager, ASecondManagerDestroysItsObjectOnItsFirstUpdate)
{
    EXPECT_MANAGED_PASS(m_Fixture, "RegisterInOrder");
    clock.Frame(kFrame);
    EXPECT_MANAGED_PASS(m_Fixture, "AddSecondManager");
    // The second manager does not remove itself when it is added, only when it is first updated.
    // The checks after the frame make sure the original survives with its three entries.
    EXPECT_TRUE(Result<bool>(m_Fixture, "SecondManagerAlive"));
    clock.Frame(kFrame);
    EXPECT_FALSE(Result<bool>(m_Fixture, "SecondManagerAlive"));
    EXPECT_TRUE(Result<bool>(m_Fixture, "ManagerObjectExists"));
    EXPECT_EQ(3, Count("updateList"));
}

// The nine-slice, tiled and split sprites on their vertex and texture-coordinate lists.
class WidgetToolkitSlicedSprite : public ToolkitFixtureTest
{
protected:
    WidgetToolkitSlicedSprite() : ToolkitFixtureTest("SlicedSpriteTests") {}
};

TEST_F(WidgetToolkitSlicedSprite, NinePiecesKeepTheirBordersOnEveryPivotSide)
{
    EXPECT_MANAGED_PASS("SlicedSpriteTests", "NinePiecesKeepTheirBorders");
}

TEST_F(WidgetToolkitSlicedSprite, NoCentreNoBorderAndAFlatScale)
{
    EXPECT_MANAGED_PASS("SlicedSpriteTests", "WithoutCentreOrBorderOrScale");
}

TEST_F(WidgetToolkitSlicedSprite, ASplitSpritesFrameAndInsideTileThePlainQuad)
{
    EXPECT_MANAGED_PASS("SlicedSpriteTests", "SplitSpriteTilesThePlainQuad");
}

TEST_F(WidgetToolkitSlicedSprite, ANineSliceHoleMeetsTheSplitInside)
{
    EXPECT_MANAGED_PASS("SlicedSpriteTests", "NineSliceHoleMeetsTheSplitInside");
}

TEST_F(WidgetToolkitSlicedSprite, BordersAndPixelPerfect) { EXPECT_MANAGED_PASS("SlicedSpriteTests", "BordersAndPixelPerfect"); }

TEST_F(WidgetToolkitSlicedSprite, ARescaleMarksTheSprite) { EXPECT_MANAGED_PASS("SlicedSpriteTests", "ARescaleMarksTheSprite"); }

TEST_F(WidgetToolkitSlicedSprite, TilesCutTheLastColumnAndRow) { EXPECT_MANAGED_PASS("SlicedSpriteTests", "TilesCutTheLastColumn"); }

TEST_F(WidgetToolkitSlicedSprite, TinyTilesAreEnlargedToOnePercentWithAWarning)
{
    // Declared before the call so that it is in place when the warning is raised.
    ExpectReport expected("are under 1% of the widget", 1);
    EXPECT_MANAGED_PASS("SlicedSpriteTests", "TinyTilesAreEnlargedWithAWarning");
}

TEST_F(WidgetToolkitSlicedSprite, FillsCutBarsAndQuarterPies) { EXPECT_MANAGED_PASS("SlicedSpriteTests", "FillsCutBarsAndPies"); }

TEST_F(WidgetToolkitSlicedSprite, HalfAndFullPiesWriteOneQuadPerPart)
{
    EXPECT_MANAGED_PASS("SlicedSpriteTests", "PiesOfHalfAndFullCircles");
}

TEST_F(WidgetToolkitSlicedSprite, RotateAndTheFillSetters) { EXPECT_MANAGED_PASS("SlicedSpriteTests", "RotateAndTheFillSetters"); }

TEST_F(WidgetToolkitSlicedSprite, ATextureQuadTakesItsTexturesSize)
{
    EXPECT_MANAGED_PASS("SlicedSpriteTests", "TextureQuadTakesTheTextureSize");
}

// Shares the managed fixture SlicedSpriteTests with the sprite tests, so the same Clear removes
// the flipbooks. Unlike them it needs a clock, because the pictures change over time.
class WidgetToolkitFlipbook : public ToolkitFixtureTest
{
protected:
    WidgetToolkitFlipbook() : ToolkitFixtureTest("SlicedSpriteTests") {}
    void Make(int32_t framesPerSecond)
    {
        void* arguments[] = {&framesPerSecond};
        EXPECT_EQ("", RunManagedMethod(m_Fixture, "MakeFlipbook", arguments));
    }
    std::string Name() { return Text(m_Fixture, "FlipbookName"); }
    ScriptFrameClock clock;
};

// At the default 30 frames per second on 16.4 ms engine frames: index 1 first, then in name
// order; each frame takes its own picture's width.
TEST_F(WidgetToolkitFlipbook, ThePrefixedFramesCycleInNameOrderFromTheSecond)
{
    Make(30);
    clock.Frame(kFrame);
    EXPECT_EQ("Run01 Run02 Run03", Text(m_Fixture, "FlipbookFrames"));
    std::string shown;
    // Taken after the first frame, while Run01 is still showing, so the first recorded change is
    // the step to Run02.
    std::string last = Name();
    std::string frames;
    int changes = 0;
    for (int frame = 0; frame < 40 && changes < 4; ++frame)
    {
        clock.Frame(kFrame);
        if (Name() != last)
        {
            last = Name();
            shown += last + " ";
            ++changes;
            frames += std::to_string(frame) + " ";
        }
    }
    EXPECT_EQ("Run02 Run03 Run01 Run02 ", shown);
    // 33.3 ms per frame: two or three engine frames, the remainder carried.
    EXPECT_EQ("1 3 5 7 ", frames);
    // The last change showed Run02, so this must be the width of that picture.
    EXPECT_FLOAT_EQ(32.0f, Result<float>(m_Fixture, "FlipbookWidth"));
}

TEST_F(WidgetToolkitFlipbook, LongFramesAdvanceOneFrameEachAndCarryTheRest)
{
    Make(30);
    clock.Frame(0.1);
    EXPECT_EQ("Run02", Name());
    float before = Result<float>(m_Fixture, "FlipbookElapsed");
    for (const char* expected : {"Run03", "Run01", "Run02"})
    {
        clock.Frame(0.1);
        EXPECT_EQ(expected, Name());
        const float elapsed = Result<float>(m_Fixture, "FlipbookElapsed");
        // Each 100 ms frame spends only 33.3 ms on its single step, so the carried time grows by
        // 66.7 ms every frame. The tolerance absorbs the rounding of float sums.
        EXPECT_NEAR(0.0667f, elapsed - before, 0.002f);
        before = elapsed;
    }
}

TEST_F(WidgetToolkitFlipbook, AZeroOrNegativeRateFreezes)
{
    for (int32_t rate : {0, -5})
    {
        // Half a second passes at each rate, enough for many steps at 30 per second, yet the first
        // picture must stay. A zero rate must not lead to a division, nor a negative one to
        // backward steps.
        Make(rate);
        for (int frame = 0; frame < 5; ++frame)
            clock.Frame(0.1);
        EXPECT_EQ("Run01", Name()) << rate;
        // Removes this pass's flipbook, so that the lookup by name in the next pass cannot meet
        // the old one.
        EXPECT_EQ("", RunManagedMethod(m_Fixture, "Clear"));
    }
}

TEST_F(WidgetToolkitSlicedSprite, WidgetBoundsInWorldAndRootSpaceAndInsideTheBorder)
{
    EXPECT_MANAGED_PASS("SlicedSpriteTests", "WidgetBounds");
}
