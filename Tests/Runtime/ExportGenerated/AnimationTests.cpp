// Animation states walking their events into scripts, and the animation script API. The
// receivers of Managed/AnimationTests.cs record the events they get; states are driven with
// explicit global times.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Drives real clips through a state or the world's update and compares the journal that the
// scripts write. The world is a member, so it is still alive while TearDown destroys the scripts.
class AnimationScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        Journal();
    }
    void TearDown() override
    {
        // A handler may have destroyed objects during the test, so the ids are looked up again and
        // missing ones are skipped.
        for (auto it = m_Scripts.rbegin(); it != m_Scripts.rend(); ++it)
            if (Object* object = LookupObjectByInstanceID(*it))
                DestroyObjectImmediate(object);
        Journal();
    }

    // Empties the journal as it reads it, so consecutive checks see just the events of the update
    // between them.
    static std::string Journal()
    {
        if (RunManagedMethod("Journal", "Take") != "")
            return "no journal";
        return ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult()));
    }

    // A game object with the receiver script and an Animation playing one clip named "Clip".
    Animation& Receiver(Velta::GameObject& gameObject, AnimationClip& clip)
    {
        MonoScript* script = CreateMonoScriptForClass(FixtureClass("StateEventReceiver"));
        m_Scripts.push_back(script->GetInstanceID());
        std::string error;
        EXPECT_NE(AddComponent(gameObject, MonoBehaviour::GetClassIDStatic(), script, &error), nullptr) << error;
        return world.Animated(gameObject, {&clip});
    }

    // A clip over [0, length] with events (time, handler, text).
    AnimationClip& ClipWithEvents(float length, int wrapMode, const std::vector<std::tuple<float, const char*, const char*>>& events)
    {
        // The position curve gives the clip its length. The events are stored in the order given,
        // without sorting, which EventsOutOfOrderAreWalkedAsStored relies on.
        AnimationClip& clip = world.Clip("Clip", wrapMode);
        AddLinearPosition(clip, "", 0, Vector3f(0, 0, 0), length, Vector3f(1, 0, 0));
        for (const auto& [time, handler, text] : events)
        {
            AnimationEvent event = EventAt(time, handler);
            event.data = text;
            clip.GetEvents().push_back(event);
        }
        // Runs after the curve and the events are in place, so that the clip wakes up with its
        // complete content.
        clip.AwakeAfterLoad(kAwakeFromCreation);
        return clip;
    }

    // Enables the state by hand with full weight at once instead of playing it, so no fade is
    // involved. The clip has to be named "Clip" for the lookup to find its state.
    AnimationState& Start(Animation& animation)
    {
        AnimationState& state = *animation.GetState("Clip");
        state.SetEnabled(true);
        state.SetWeightImmediate(1, false);
        return state;
    }

    AnimationWorld world;
    std::vector<int32_t> m_Scripts;
};

MonoObject* Managed(Object& object) { return ObjectToScriptingObject(&object); }
}

TEST_F(AnimationScriptTest, LoopFiresUpToTheEndThenFromTheStart)
{
    AnimationClip& clip = ClipWithEvents(1, kWrapModeLoop, {{0.0f, "Hit", "a0"}, {0.5f, "Hit", "a5"}, {0.95f, "Hit", "a95"}, {1.0f, "Hit", "a100"}});
    Animation& animation = Receiver(world.Node("Walker"), clip);
    AnimationState& state = Start(animation);
    // Walks from 0 to 0.9. The event at time 0 belongs to the stretch, while the one at 0.95 is
    // not reached yet.
    state.UpdateAnimationState(0.9, animation);
    EXPECT_EQ(Journal(), "a0 a5");
    // Goes on for 0.3 s: from 0.9 to the end at 1.0, then from 0 to 0.2. The event on the end and
    // the one on the start both fire, in that order.
    state.UpdateAnimationState(1.2, animation);
    EXPECT_EQ(Journal(), "a95 a100 a0");
    EXPECT_NEAR(state.GetWrappedTime(), 0.2f, 1e-5f);
    // More than one period in one update: two stretches only.
    state.UpdateAnimationState(4.3, animation);
    // The 3.1 s since the last update lead from 0.2 to 0.3 some periods later. The walk covers 0.2
    // to 1.0 and then 0 to 0.3; the full periods between are not replayed, so no event comes
    // twice.
    EXPECT_EQ(Journal(), "a5 a95 a100 a0");
}

TEST_F(AnimationScriptTest, PingPongFiresTheTurningPointOnce)
{
    AnimationClip& clip = ClipWithEvents(1, kWrapModePingPong, {{0.5f, "Hit", "mid"}, {1.0f, "Hit", "turn"}});
    Animation& animation = Receiver(world.Node("Walker"), clip);
    AnimationState& state = Start(animation);
    state.UpdateAnimationState(0.8, animation);
    EXPECT_EQ(Journal(), "mid");
    // Global 1.3 folds back to 2 - 1.3 = 0.7. The way there touches the turning point once going
    // up and once coming down, but its event must fire a single time.
    state.UpdateAnimationState(1.3, animation);
    EXPECT_EQ(Journal(), "turn");
    EXPECT_NEAR(state.GetWrappedTime(), 0.7f, 1e-5f);
    // Runs backwards from 0.7 to 0.4 and so meets the event at 0.5 again.
    state.UpdateAnimationState(1.6, animation);
    EXPECT_EQ(Journal(), "mid");
}

TEST_F(AnimationScriptTest, HandlersThatMoveTheStateEndTheWalk)
{
    // Setting the time drops the rest of the walk; the next update seeks from the new time.
    AnimationClip& clip = ClipWithEvents(1, kWrapModeOnce, {{0.2f, "Rewind", "rewind"}, {0.4f, "Hit", "skipped"}, {0.7f, "Hit", "later"}});
    Animation& animation = Receiver(world.Node("Walker"), clip);
    AnimationState& state = Start(animation);
    // The update would reach 0.5, but the handler at 0.2 moves the state to 0.6. The event at 0.4
    // is therefore dropped, although it lay inside the stretch.
    state.UpdateAnimationState(0.5, animation);
    EXPECT_EQ(Journal(), "rewind");
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.6f);
    // The 0.15 s count from the new time: 0.6 + 0.15 = 0.75, which passes the event at 0.7.
    state.UpdateAnimationState(0.65, animation);
    EXPECT_EQ(Journal(), "later");
}

TEST_F(AnimationScriptTest, SpeedZeroInAHandlerHoldsTheCursor)
{
    AnimationClip& clip = ClipWithEvents(1, kWrapModeLoop, {{0.3f, "Hold", "hold"}, {0.35f, "Hit", "next"}, {0.2f, "Hit", "before"}});
    // The walk follows the stored order, so the list, written with 0.2 last, has to be sorted
    // before the clip is used.
    std::sort(clip.GetEvents().begin(), clip.GetEvents().end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    Animation& animation = Receiver(world.Node("Walker"), clip);
    AnimationState& state = Start(animation);
    state.UpdateAnimationState(0.25, animation);
    EXPECT_EQ(Journal(), "before");
    // The handler at 0.3 sets the speed to zero. The state stays on the event's own time instead
    // of going on to 0.5, and the event at 0.35 waits.
    state.UpdateAnimationState(0.5, animation);
    EXPECT_EQ(Journal(), "hold");
    EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorHeld);
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.3f);
    state.UpdateAnimationState(0.7, animation);
    EXPECT_EQ(Journal(), "");
    // The next non-zero speed moves the cursor on by one in its direction.
    state.SetSpeed(1);
    // The state goes on from 0.3 to 0.4. Since the cursor has moved past "hold", that event
    // doesn't fire a second time and "next" at 0.35 does.
    state.UpdateAnimationState(0.8, animation);
    EXPECT_EQ(Journal(), "next");

    // Reversing at an event continues backwards from it.
    AnimationClip& back = ClipWithEvents(1, kWrapModeLoop, {{0.1f, "Hit", "first"}, {0.3f, "Reverse", "reverse"}, {0.5f, "Hit", "never"}});
    Animation& other = Receiver(world.Node("Back"), back);
    AnimationState& reversing = Start(other);
    // The handler at 0.3 turns the walk round, so the event at 0.5 is not reached although the
    // update asked for 0.95.
    reversing.UpdateAnimationState(0.95, other);
    EXPECT_EQ(Journal(), "first reverse");
    // The state goes back from 0.3 and passes the event at 0.1 once more, this time from above.
    reversing.UpdateAnimationState(1.2, other);
    EXPECT_EQ(Journal(), "first");
}

TEST_F(AnimationScriptTest, EventsOutOfOrderAreWalkedAsStored)
{
    AnimationClip& clip = ClipWithEvents(1, kWrapModeOnce, {{0.6f, "Hit", "late"}, {0.2f, "Hit", "early"}});
    Animation& animation = Receiver(world.Node("Walker"), clip);
    AnimationState& state = Start(animation);
    // One update covers the whole clip. The event at 0.6 fires before the one at 0.2 because it is
    // stored first; the walk doesn't sort by time.
    state.UpdateAnimationState(1.5, animation);
    EXPECT_EQ(Journal(), "late early");
}

TEST_F(AnimationScriptTest, HandlersThatDestroyTheClipOrTheComponentEndTheWalk)
{
    AnimationClip& clip = ClipWithEvents(1, kWrapModeLoop, {{0.2f, "KillClip", "kill"}, {0.4f, "Hit", "after"}});
    Animation& animation = Receiver(world.Node("Walker"), clip);
    AnimationState& state = Start(animation);
    // The handlers run inside the world's own update here, so the pass over the components has to
    // survive the destruction too. The times keep rising through the three parts because one world
    // drives them.
    world.UpdateAt(0.0);
    world.UpdateAt(0.5);
    EXPECT_EQ(Journal(), "kill");
    // The state outlives its clip and reports null for it. A further update with such a state must
    // do nothing.
    EXPECT_EQ(state.GetClip(), nullptr);
    world.UpdateAt(0.9);
    EXPECT_EQ(Journal(), "");

    AnimationClip& second = ClipWithEvents(1, kWrapModeLoop, {{0.2f, "KillAnimation", "kill"}, {0.4f, "Hit", "after"}});
    Velta::GameObject& walker = world.Node("Second");
    Animation& doomed = Receiver(walker, second);
    Start(doomed);
    world.UpdateAt(1.0);
    world.UpdateAt(1.5);
    EXPECT_EQ(Journal(), "kill");
    // Asks the game object, because the reference "doomed" dangles once the handler has destroyed
    // the component.
    EXPECT_EQ(walker.QueryComponent<Animation>(), nullptr);

    // The whole game object goes, with the component and the script that is being called.
    AnimationClip& third = ClipWithEvents(1, kWrapModeLoop, {{0.2f, "KillGameObject", "kill"}, {0.4f, "Hit", "after"}});
    Velta::GameObject& gone = world.Node("Third");
    // The id is read beforehand, since "gone" must not be touched after the update that destroys
    // it.
    const int32_t goneID = gone.GetInstanceID();
    Start(Receiver(gone, third));
    world.UpdateAt(2.0);
    world.UpdateAt(2.5);
    EXPECT_EQ(Journal(), "kill");
    EXPECT_EQ(LookupObjectByInstanceID(goneID), nullptr);
}

TEST_F(AnimationScriptTest, AComponentDisabledEarlierInThePassIsNotUpdated)
{
    AnimationClip& clip = ClipWithEvents(1, kWrapModeLoop, {{0.2f, "DisableOther", "disable"}});
    Animation& first = Receiver(world.Node("First"), clip);
    AnimationClip& plain = ClipWithEvents(1, kWrapModeLoop, {});
    Velta::GameObject& other = world.Node("Other");
    Animation& second = world.Animated(other, {&plain});
    // Tells the script which game object its DisableOther handler acts on. This has to happen
    // before the event fires.
    void* arguments[] = {Managed(other)};
    ASSERT_EQ(RunManagedMethod("AnimationScriptFixtures", "SetOther", arguments), "");
    world.UpdateAt(0.0);
    // The first component is both created and started ahead of the second, so its handler runs
    // before the second one's turn in the same pass.
    Start(first);
    AnimationState& waiting = Start(second);
    world.UpdateAt(0.5);
    EXPECT_EQ(Journal(), "disable");
    EXPECT_FALSE(second.IsInManagerList());
    // Still at 0: the second state was enabled and due in this pass, and would have advanced had
    // its component not been taken out of the list.
    EXPECT_EQ(waiting.GetTime(), 0.0);
}

TEST_F(AnimationScriptTest, TheScriptApi)
{
    AnimationClip& walk = world.Clip("Walk", kWrapModeLoop);
    // This curve starts at 1 rather than 0, unlike the one of Run.
    AddLinearPosition(walk, "", 1, Vector3f(0, 0, 0), 3, Vector3f(1, 0, 0));
    AnimationClip& run = world.Clip("Run", kWrapModeLoop);
    AddLinearPosition(run, "", 0, Vector3f(0, 0, 0), 1, Vector3f(1, 0, 0));
    Velta::GameObject& gameObject = world.Node("Walker");
    Animation& animation = world.Animated(gameObject, {&walk, &run});
    void* arguments[] = {Managed(animation)};
    EXPECT_EQ(RunManagedMethod("AnimationTests", "StatesAreFoundAndKeepTheirWrapper", arguments), "");
    {
        // The scope ends the expectation right after this call, so the later steps can't meet it
        // by accident.
        ExpectReport expected("The animation state Nothing could not be played because it couldn't be found!");
        EXPECT_EQ(RunManagedMethod("AnimationTests", "PlaysAndQueues", arguments), "");
    }

    // CrossFade by name alone fades over 0.3 s.
    animation.Stop();
    void* crossFade[] = {Managed(animation)};
    EXPECT_EQ(RunManagedMethod("AnimationScriptFixtures", "CrossFadeRun", crossFade), "");
    // The fade speed is weight per second: going from 0 to 1 in 0.3 s takes about 3.33.
    EXPECT_FLOAT_EQ(animation.GetState("Run")->GetFadeSpeed(), 1.0f / 0.3f);

    EXPECT_EQ(RunManagedMethod("AnimationTests", "KeepState", arguments), "");
    // From here on "animation" and the argument arrays made from it must not be used, which is why
    // KeptStateIsGone gets no arguments and looks at the state that KeepState put aside.
    DestroyObjectImmediate(&animation);
    EXPECT_EQ(RunManagedMethod("AnimationTests", "KeptStateIsGone"), "");
    EXPECT_MANAGED_PASS("AnimationTests", "CurvesFromTheFactories");
    EXPECT_MANAGED_PASS("AnimationTests", "CollectCurves");

    // The Animation component is already destroyed, so the clip has to be sampled onto the game
    // object without one.
    void* sample[] = {Managed(gameObject), Managed(run)};
    EXPECT_EQ(RunManagedMethod("AnimationTests", "SamplesAClipDirectly", sample), "");
    // On Run's curve x equals the time, so 0.5 shows that the clip was sampled half-way.
    EXPECT_FLOAT_EQ(GetTransformOf(gameObject)->GetLocalPosition().x, 0.5f);
}

TEST_F(AnimationScriptTest, ScriptFieldsAreWrittenThroughTheRuntime)
{
    Velta::GameObject& gameObject = world.Node("Fields");
    MonoScript* script = CreateMonoScriptForClass(FixtureClass("AnimatedFields"));
    m_Scripts.push_back(script->GetInstanceID());
    std::string error;
    Velta::Component* fields = AddComponent(gameObject, MonoBehaviour::GetClassIDStatic(), script, &error);
    ASSERT_NE(fields, nullptr) << error;

    AnimationClip& clip = world.Clip("Clip", kWrapModeLoop);
    AddFloatCurve(clip, "", 114, "speed", {{0.0f, 2.0f}, {1.0f, 4.0f}});
    AddFloatCurve(clip, "", 114, "flag", {{0.0f, 1.0f}, {1.0f, 1.0f}});
    // An int and a vector component are no float or bool fields: dropped.
    AddFloatCurve(clip, "", 114, "count", {{0.0f, 5.0f}, {1.0f, 5.0f}});
    AddFloatCurve(clip, "", 114, "offset.x", {{0.0f, 5.0f}, {1.0f, 5.0f}});
    // Has to run before the last curve is added: that one must stay without a script. If it were
    // bound too, its value 9 would compete for the same field "speed".
    for (FloatCurve& record : clip.GetFloatCurves())
        record.script = PPtr<MonoScript>(script);
    // Without its script a class-114 curve names nothing.
    AddFloatCurve(clip, "", 114, "speed", {{0.0f, 9.0f}, {1.0f, 9.0f}});
    Animation& animation = world.Animated(gameObject, {&clip});
    AnimationState& state = Start(animation);
    // Binds the curves to the script's fields, so that the collection below happens with the
    // bindings in place.
    animation.Sample();
    // A collection between binding and the next sample may move the script object.
    EXPECT_MANAGED_PASS("AnimationTests", "CollectCurves");
    // Moves off the first key, so that the second sample has to write a new value: speed is 2 + (4
    // - 2) * 0.5 = 3.
    state.SetTime(0.5f);
    animation.Sample();
    void* arguments[] = {Managed(*fields)};
    ASSERT_EQ(RunManagedMethod("AnimatedFields", "Describe", arguments), "");
    // Speed and flag come from the curves. The two zeros are the int and the vector component,
    // which would read 5 if their curves had been bound.
    EXPECT_EQ(ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult())), "3 True 0 0");
}
