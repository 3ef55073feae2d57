// The Animation component's playback: plays, cross-fades, the queue, stops, the manager's
// passes and culling, on small hierarchies with the frame clock set by the tests.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Renderer.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"

namespace
{
// Each test gives its clips a motion along x of one unit per second, attaches them to a component
// and sets the clock to chosen times, so the root's x position tells which clip time was sampled
// last. Control runs through the world's update into the manager, which reaches only the
// components in its list; being in that list is therefore checked as often as the pose. Tests that
// replace a shared service, such as the culling interface or the scene manager, put the former one
// back before they end. Console reports a test provokes are captured and compared by text.
const char* const kNotFound = "The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip "
                              "with the name '%s' or call this function only for existing animations.";

// Fills the two placeholders one after the other. The second search finds the second placeholder
// only because the first is already gone, so a name must not contain the placeholder itself.
std::string NotFound(const std::string& name)
{
    std::string text = kNotFound;
    text.replace(text.find("%s"), 2, name);
    text.replace(text.find("%s"), 2, name);
    return text;
}

// The framework constructs this fixture anew for each test, so clips, states and the clock do not
// carry over from one test to the next.
class AnimationComponentTest : public ::testing::Test
{
protected:
    AnimationWorld world;
    // Declared after world because its initialiser calls into it; members are initialised in the
    // order of their declaration.
    Velta::GameObject& root = world.Node("Root");

    // A clip of length `length` moving the root along x from 0 to length.
    AnimationClip& Moving(const char* name, float length, int wrapMode)
    {
        AnimationClip& clip = world.Clip(name, wrapMode);
        // The end position equals the end time, so x equals the clip time: a clip of length 10
        // sampled at 2 seconds puts the root at x = 2.
        AddLinearPosition(clip, "", 0, Vector3f(0, 0, 0), length, Vector3f(length, 0, 0));
        return clip;
    }
    // Reads the local position, so putting the root under another parent does not disturb the
    // comparison with the clip time.
    Vector3f RootPosition() { return GetTransformOf(root)->GetLocalPosition(); }
};
}

TEST_F(AnimationComponentTest, StatesAreBuiltOnFirstLookupOnePerClip)
{
    AnimationClip& walk = Moving("Walk", 1, kWrapModeLoop);
    AnimationClip& run = Moving("Run", 1, kWrapModeDefault);
    // The null entry stands between two clips on purpose: it must be skipped, giving two states
    // for three entries.
    Animation& animation = world.Animated(root, {&walk, nullptr, &run});
    // Set before the first lookup, so that the states built there can take it up where a clip has
    // only the default mode.
    animation.SetWrapMode(kWrapModeClampForever);
    EXPECT_FALSE(animation.IsPlaying());
    // Neither attaching clips nor asking whether something plays builds the states; the lookup
    // below does.
    EXPECT_TRUE(animation.GetStates().empty());
    EXPECT_FALSE(animation.IsInManagerList());

    AnimationState* state = animation.GetState("Run");
    ASSERT_NE(state, nullptr);
    // Asking for one name builds the states of all clips, not just the one looked up.
    ASSERT_EQ(animation.GetStates().size(), 2u);
    // The clip's own wrap mode, else the component's.
    EXPECT_EQ(animation.GetState("Walk")->GetWrapMode(), kWrapModeLoop);
    EXPECT_EQ(state->GetWrapMode(), kWrapModeClampForever);
    // Building the states is enough to join the manager's list, even with nothing playing.
    EXPECT_TRUE(animation.IsInManagerList());
    EXPECT_FALSE(animation.IsPlaying());
}

TEST_F(AnimationComponentTest, PlayStopsTheOtherStatesOfTheLayer)
{
    AnimationClip& walk = Moving("Walk", 1, kWrapModeLoop);
    AnimationClip& run = Moving("Run", 1, kWrapModeLoop);
    AnimationClip& wave = Moving("Wave", 1, kWrapModeLoop);
    Animation& animation = world.Animated(root, {&walk, &run, &wave});
    // Wave alone moves to layer 1; Walk and Run share the layer they were built in. That separates
    // the effect of the two stop modes below.
    animation.GetState("Wave")->SetLayer(1);
    ASSERT_TRUE(animation.Play("Wave", Animation::kStopSameLayer));
    ASSERT_TRUE(animation.Play("Walk", Animation::kStopSameLayer));
    ASSERT_TRUE(animation.Play("Run", Animation::kStopSameLayer));
    EXPECT_FALSE(animation.GetState("Walk")->GetEnabled());
    // A stopped state loses its weight as well as its enabled flag.
    EXPECT_EQ(animation.GetState("Walk")->GetWeight(), 0.0f);
    EXPECT_TRUE(animation.GetState("Run")->GetEnabled());
    // Walk and Run were played after Wave with the same-layer mode, and Wave still runs because it
    // is in another layer.
    EXPECT_TRUE(animation.IsPlaying("Wave"));
    // The stop-all mode crosses layers: it ends Wave in layer 1 and Run in Walk's own layer,
    // leaving Walk as the one playing.
    animation.Play("Walk", Animation::kStopAll);
    EXPECT_FALSE(animation.IsPlaying("Wave"));
    EXPECT_FALSE(animation.IsPlaying("Run"));
    EXPECT_TRUE(animation.IsPlaying());

    // The expectation has to exist before the call that reports.
    ExpectReport expected(NotFound("Jump"));
    EXPECT_FALSE(animation.Play("Jump", Animation::kStopSameLayer));
}

TEST_F(AnimationComponentTest, StatesOfAnotherComponentAreRefused)
{
    AnimationClip& walk = Moving("Walk", 1, kWrapModeLoop);
    Animation& animation = world.Animated(root, {&walk});
    Velta::GameObject& other = world.Node("Other");
    // Both components hold the same clip, so a state named Walk exists in each. The refusal must
    // therefore rest on which component owns the state, not on its name or clip.
    Animation& foreign = world.Animated(other, {&walk});
    AnimationState* state = foreign.GetState("Walk");
    ExpectReport expected("The animation state Walk could not be played because it is not attached to the animation component!\nYou have to "
                          "provide an animation state that is attached to the same animation component.");
    animation.CrossFade(*state, 0.3f, 0, true);
    ExpectReport again("The animation state Walk could not be played because it is not attached to the animation component!\nYou have to "
                       "provide an animation state that is attached to the same animation component.");
    // The queued form reports the same text and returns null, so no clone comes back for a refused
    // state.
    EXPECT_EQ(animation.QueueCrossFade(*state, 0.3f, 0, 0), nullptr);
}

TEST_F(AnimationComponentTest, QueuedPlaysStartWhenTheStatesAheadEnd)
{
    AnimationClip& once = Moving("Once", 2, kWrapModeOnce);
    AnimationClip& next = Moving("Next", 2, kWrapModeLoop);
    Animation& animation = world.Animated(root, {&once, &next});
    animation.Play("Once", 0);
    // A queued play returns a clone of the state rather than the state itself, so the original
    // Next stays free to be played on its own.
    AnimationState* queued = animation.QueueCrossFade("Next", 0, Animation::kCompleteOthers, 0);
    ASSERT_NE(queued, nullptr);
    // The clone carries a suffixed name, and its parent name keeps the link to the state it was
    // made from.
    EXPECT_EQ(queued->GetName(), "Next - Queued Clone");
    EXPECT_EQ(queued->GetParentName(), "Next");
    // Once lasts 2 seconds, so 0.1 seconds remain here and the clone has to wait.
    world.UpdateAt(1.9);
    EXPECT_FALSE(queued->GetEnabled());
    // One update past the end does three things: it stops Once, starts the clone and takes the
    // entry out of the queue.
    world.UpdateAt(2.05);
    EXPECT_FALSE(animation.GetState("Once")->GetEnabled());
    EXPECT_TRUE(queued->GetEnabled());
    EXPECT_EQ(animation.GetQueuedCount(), 0u);
    // GetState never finds the clone under its parent's name.
    EXPECT_EQ(animation.GetState("Next")->GetName(), "Next");
    EXPECT_FALSE(animation.GetState("Next")->IsClone());
    // The original Next was never played, so this is true only because a running clone counts
    // under its parent's name.
    EXPECT_TRUE(animation.IsPlaying("Next"));

    // Stopping by name stops the running clone; the next update deletes it.
    animation.Stop("Next");
    EXPECT_FALSE(animation.IsPlaying("Next"));
    world.UpdateAt(2.1);
    // Two states are left, one for each clip. A stopped clone stays in the list until an update
    // removes it, so a pointer to it must not be used after that.
    EXPECT_EQ(animation.GetStates().size(), 2u);
}

TEST_F(AnimationComponentTest, CrossFadeQueuedStartsWhenItsFadeLengthRemains)
{
    AnimationClip& once = Moving("Once", 2, kWrapModeOnce);
    AnimationClip& next = Moving("Next", 2, kWrapModeLoop);
    Animation& animation = world.Animated(root, {&once, &next});
    animation.Play("Once", 0);
    AnimationState* queued = animation.QueueCrossFade("Next", 0.5f, Animation::kCompleteOthers, 0);
    // The queued fade of 0.5 seconds is due when that much of the 2-second clip remains, at time
    // 1.5. At 1.4 there are still 0.6 seconds left.
    world.UpdateAt(1.4);
    EXPECT_FALSE(queued->GetEnabled());
    // Here 0.45 seconds remain, less than the fade length, so the clone starts while Once is still
    // playing.
    world.UpdateAt(1.55);
    EXPECT_TRUE(queued->GetEnabled());
    EXPECT_TRUE(queued->IsFading());
    // The fade works on both sides: the outgoing state fades too instead of being cut off.
    EXPECT_TRUE(animation.GetState("Once")->IsFading());
}

TEST_F(AnimationComponentTest, LoopingStatesBlockTheQueue)
{
    AnimationClip& loop = Moving("Loop", 1, kWrapModeLoop);
    AnimationClip& upper = Moving("Upper", 1, kWrapModeLoop);
    AnimationClip& next = Moving("Next", 1, kWrapModeOnce);
    Animation& animation = world.Animated(root, {&loop, &upper, &next});
    // Upper and Next share layer 1, apart from Loop. Upper is never played, so that layer is free
    // when Next is queued.
    animation.GetState("Upper")->SetLayer(1);
    animation.GetState("Next")->SetLayer(1);
    animation.Play("Loop", 0);
    // Layer 1 has nothing playing: the queued play starts at once.
    AnimationState* sameLayerFree = animation.QueueCrossFade("Next", 0, Animation::kCompleteOthers, 0);
    world.UpdateAt(0.1);
    EXPECT_TRUE(sameLayerFree->GetEnabled());
    // Clears the first half of the test, so that the second queued play meets only the loop
    // started on the next line.
    animation.Stop();
    animation.Play("Loop", 0);
    // With play mode 4 the loop in layer 0 blocks it for ever.
    AnimationState* blocked = animation.QueueCrossFade("Next", 0, Animation::kCompleteOthers, Animation::kStopAll);
    // Ten updates from 0.2 to 4.7 take the 1-second loop through several rounds; wrapping around
    // does not count as ending.
    for (double t = 0.2; t < 5; t += 0.5)
        world.UpdateAt(t);
    EXPECT_FALSE(blocked->GetEnabled());
    EXPECT_EQ(animation.GetQueuedCount(), 1u);
    animation.Stop();
    // Stopping everything empties the queue at once, without waiting for an update.
    EXPECT_EQ(animation.GetQueuedCount(), 0u);
    world.UpdateAt(5.5);
    // The three clip states remain; the update has deleted the clones of both queued plays.
    EXPECT_EQ(animation.GetStates().size(), 3u);
}

TEST_F(AnimationComponentTest, PlayModeOneQueuesBehindTheLayer)
{
    AnimationClip& once = Moving("Once", 1, kWrapModeOnce);
    AnimationClip& next = Moving("Next", 1, kWrapModeOnce);
    Animation& animation = world.Animated(root, {&once, &next});
    animation.Play("Once", 0);
    // With this mode a play that would normally start at once goes into the queue, behind what
    // runs in the layer.
    animation.Play("Next", Animation::kPlayQueuedDeprecated);
    EXPECT_EQ(animation.GetQueuedCount(), 1u);
    EXPECT_FALSE(animation.IsPlaying("Next"));
    // Past the 1-second end of Once, so the queued play may start.
    world.UpdateAt(1.05);
    EXPECT_TRUE(animation.IsPlaying("Next"));
}

TEST_F(AnimationComponentTest, OnceClipCrossFadedStopsAndIsSampledWhereItStopped)
{
    AnimationClip& once = Moving("Once", 1, kWrapModeOnce);
    Animation& animation = world.Animated(root, {&once});
    // Fades in with nothing else playing, so the end of the clip itself is what stops the state.
    animation.CrossFade("Once", 0.3f, 0);
    AnimationState* state = animation.GetState("Once");
    double t = 0;
    bool stopped = false;
    for (; t < 2 && !stopped; t += 0.05)
    {
        world.UpdateAt(t);
        // The pass at time 0 is left out, so only a stop after the clock has moved counts.
        stopped = !state->GetEnabled() && t > 0;
    }
    // The loop also ends at time 2, so this tells a real stop from running out of steps.
    ASSERT_TRUE(stopped);
    EXPECT_EQ(state->GetWeight(), 0.0f);
    // Stopping rewinds the state, but the pose is not sampled again at time 0; that would have put
    // the root back at x = 0.
    EXPECT_EQ(state->GetTime(), 0.0);
    // Its last sample put the root where the clip stood when its fade ended.
    EXPECT_GT(RootPosition().x, 0.9f);
}

TEST_F(AnimationComponentTest, DefaultClipAndPlayAutomatically)
{
    AnimationClip& walk = Moving("Walk", 1, kWrapModeLoop);
    AnimationClip& missing = Moving("Missing", 1, kWrapModeLoop);
    Animation& animation = world.Animated(root, {&walk});
    // The clip is set as the default without being in the component's list, which holds Walk
    // alone.
    animation.SetClip(PPtr<AnimationClip>(&missing));
    {
        ReportCapture reports;
        EXPECT_FALSE(animation.PlayDefault(0));
        EXPECT_NE(reports.GetText().find("Default clip could not be found in attached animations list."), std::string::npos);
        // The failure is reported once and as a plain log entry, not as a warning or an error.
        EXPECT_EQ(reports.GetModes(), std::vector<uint32_t>{kLogModeLog});
    }
    animation.SetClip(PPtr<AnimationClip>(&walk));
    EXPECT_TRUE(animation.PlayDefault(0));
    EXPECT_TRUE(animation.IsPlaying("Walk"));

    // Loaded inactive: nothing plays until the game object is activated.
    Velta::GameObject& sleeper = world.Node("Sleeper");
    sleeper.Deactivate(kNormalDeactivate);
    Animation& later = world.Animated(sleeper, {&walk}, true);
    // Waking on an inactive game object does not start the default clip; the activation further
    // down does.
    later.AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    EXPECT_FALSE(later.IsPlaying());
    sleeper.Activate();
    EXPECT_TRUE(later.IsPlaying("Walk"));
}

TEST_F(AnimationComponentTest, ManagerListsFollowEnabledPhysicsAndActivation)
{
    AnimationClip& walk = Moving("Walk", 10, kWrapModeLoop);
    Animation& animation = world.Animated(root, {&walk});
    animation.SetAnimatePhysics(true);
    animation.Play("Walk", 0);
    // The step length is set and the clock reset before any pass, so the fixed clock is at a known
    // point when the steps are counted.
    world.Time().SetFixedTimestep(0.02f);
    world.Time().ResetTime();
    world.Time().SetTime(0.0);
    // A frame pass does not advance a physics-animated component.
    world.UpdateAt(0.5);
    EXPECT_EQ(animation.GetState("Walk")->GetTime(), 0.0);
    // Each fixed step advances it by the fixed delta time.
    int steps = 0;
    // Steps until the fixed clock has caught up with the frame time of 0.5, with one manager pass
    // in each step.
    while (world.Time().StepFixedTime())
    {
        world.Manager().Update();
        steps++;
    }
    // Only a lower bound, to show that the loop really ran; the exact number of steps is not
    // relied on.
    EXPECT_GT(steps, 2);
    // The state began at 0 together with the fixed clock, so adding one fixed delta for each step
    // must bring both to the same time. The tolerance allows for rounding of the sums.
    EXPECT_NEAR(animation.GetState("Walk")->GetTime(), world.Time().GetFixedTime(), 1e-5);

    animation.SetEnabled(false);
    EXPECT_FALSE(animation.IsInManagerList());
    animation.SetEnabled(true);
    EXPECT_TRUE(animation.IsInManagerList());
    root.Deactivate(kNormalDeactivate);
    // Deactivating the game object takes the component out of the list, as disabling it did, and
    // also ends what it was playing.
    EXPECT_FALSE(animation.IsInManagerList());
    EXPECT_FALSE(animation.IsPlaying());
}

namespace
{
// Lets a test decide by hand what is visible: a renderer counts as seen exactly while its address
// is in the list. The pointers are not owned.
struct FakeCulling : AnimationCullingInterface
{
    std::vector<Renderer*> visible;
    bool IsVisibleInScene(Renderer& renderer) override
    {
        return std::find(visible.begin(), visible.end(), &renderer) != visible.end();
    }
};
}

TEST_F(AnimationComponentTest, RendererCullingTakesComponentsOutOfTheManager)
{
    // Kept so that it can be put back at the end; the fake is a local object and must not stay
    // installed after the test returns.
    AnimationCullingInterface& installed = GetAnimationCullingInterface();
    FakeCulling culling;
    // Installed before the component collects its renderers, so the answer about their visibility
    // already comes from the fake.
    SetAnimationCullingInterface(&culling);
    Velta::GameObject& body = world.Node("Body", &root);
    Renderer& renderer = *static_cast<Renderer*>(AddComponent(body, 23, nullptr, nullptr));
    AnimationClip& walk = Moving("Walk", 10, kWrapModeLoop);
    Animation& animation = world.Animated(root, {&walk});
    animation.SetCullingType(Animation::kCulling_BasedOnRenderers);
    animation.Play("Walk", 0);
    // Playing builds the states, and the renderer on the child object is collected along with
    // that.
    EXPECT_EQ(animation.GetCullingRenderers().size(), 1u);
    EXPECT_FALSE(animation.IsInManagerList());
    world.UpdateAt(1.0);
    // The frame pass at 1.0 does not reach the component because it is not in the list, so its
    // time stays at 0.
    EXPECT_EQ(animation.GetState("Walk")->GetTime(), 0.0);

    // Becoming visible updates at once.
    culling.visible.push_back(&renderer);
    // Filling the fake's list notifies nobody, so the change is delivered by hand. The component
    // joins the list and samples at the current clock time 1.0, which gives x = 1 without another
    // manager pass.
    animation.SetVisible(true);
    EXPECT_TRUE(animation.IsInManagerList());
    EXPECT_NEAR(RootPosition().x, 1.0f, 1e-5f);

    // A second culling component over the same renderer falls back to always animating.
    Velta::GameObject& other = world.Node("Other");
    // Moves the renderer under the second component's object while the first component still has
    // it in its list.
    GetTransformOf(body)->SetParent(GetTransformOf(other));
    Animation& second = world.Animated(other, {&walk});
    second.SetCullingType(Animation::kCulling_BasedOnRenderers);
    ReportCapture reports;
    // Building the states collects the renderers, so the conflict is found and reported here and
    // the culling type changes with it.
    second.BuildAnimationStates();
    EXPECT_NE(reports.GetText().find("Multiple visibility culling animations in the same hierarchy, animation culling for animation "
                                     "component in Other will be turned off."),
              std::string::npos);
    EXPECT_EQ(second.GetCullingType(), Animation::kCulling_AlwaysAnimate);
    EXPECT_TRUE(second.IsInManagerList());
    SetAnimationCullingInterface(&installed);
    animation.RemoveCullingRenderer(renderer);
    EXPECT_TRUE(animation.GetCullingRenderers().empty());
}

// With the renderers' own culling service: a renderer's visibility changes reach its culling
// component, a second component over it falls back to always animating, and a destroyed
// renderer leaves the component's list.
TEST_F(AnimationComponentTest, RenderersTellTheirCullingComponentWhenTheyAreSeen)
{
    // The renderers install their service in their class's post-initialisation, which the
    // test program does not run as a whole.
    static const bool installed = (Renderer::PostInitializeClass(), true);
    (void)installed;
    Velta::GameObject& body = world.Node("Body", &root);
    // Two levels below the root, to show that renderers are collected from the whole hierarchy and
    // not only from direct children.
    Velta::GameObject& head = world.Node("Head", &body);
    Renderer& bodyRenderer = *static_cast<Renderer*>(AddComponent(body, 23, nullptr, nullptr));
    Renderer& headRenderer = *static_cast<Renderer*>(AddComponent(head, 23, nullptr, nullptr));
    AnimationClip& walk = Moving("Walk", 10, kWrapModeLoop);
    Animation& animation = world.Animated(root, {&walk});
    animation.SetCullingType(Animation::kCulling_BasedOnRenderers);
    animation.Play("Walk", 0);
    EXPECT_EQ(animation.GetCullingRenderers().size(), 2u);
    // The link runs both ways: the component lists its renderers, and each renderer points back to
    // the component to be told about visibility.
    EXPECT_EQ(bodyRenderer.GetCullingAnimation(), &animation);
    EXPECT_EQ(headRenderer.GetCullingAnimation(), &animation);
    EXPECT_FALSE(animation.IsInManagerList());

    // Only the clock moves and no manager pass follows, so the sample at x = 2 must come from the
    // renderer's notification.
    world.Time().SetTime(2.0);
    headRenderer.RendererBecameVisible();
    EXPECT_TRUE(animation.IsInManagerList());
    EXPECT_NEAR(RootPosition().x, 2.0f, 1e-5f);
    // The head was the only renderer seen, so with it gone the component leaves the list again.
    headRenderer.RendererBecameInvisible();
    EXPECT_FALSE(animation.IsInManagerList());

    Velta::GameObject& other = world.Node("Other");
    // Puts the whole animated hierarchy below the second component, whose search then meets
    // renderers that already belong to the first.
    GetTransformOf(root)->SetParent(GetTransformOf(other));
    Animation& second = world.Animated(other, {&walk});
    second.SetCullingType(Animation::kCulling_BasedOnRenderers);
    ReportCapture reports;
    second.BuildAnimationStates();
    EXPECT_NE(reports.GetText().find("Multiple visibility culling animations in the same hierarchy"), std::string::npos);
    EXPECT_EQ(second.GetCullingType(), Animation::kCulling_AlwaysAnimate);
    // After falling back, the second component keeps no renderers, and the first one's back
    // pointers are untouched.
    EXPECT_TRUE(second.GetCullingRenderers().empty());
    EXPECT_EQ(bodyRenderer.GetCullingAnimation(), &animation);

    // Destroying a renderer removes its entry from the list: two become one, and the body's entry
    // stays.
    DestroyObjectImmediate(&headRenderer);
    ASSERT_EQ(animation.GetCullingRenderers().size(), 1u);
    EXPECT_EQ(animation.GetCullingRenderers()[0].Get(), &bodyRenderer);
    // Destroying the component clears the back pointers, so a renderer seen later does not notify
    // a destroyed object.
    DestroyObjectImmediate(&animation);
    EXPECT_EQ(bodyRenderer.GetCullingAnimation(), nullptr);
}

TEST_F(AnimationComponentTest, BoundsCullingUsesAZeroBoxWithoutValidClipBounds)
{
    AnimationClip& walk = Moving("Walk", 1, kWrapModeLoop);
    Animation& animation = world.Animated(root, {&walk});
    GetTransformOf(root)->SetLocalPosition(Vector3f(1, 2, 3));
    animation.SetCullingType(Animation::kCulling_BasedOnClipBounds);
    animation.AwakeAfterLoad(kAwakeFromCreation);
    // The clip has no bounds yet, so the box has no size and lies at the root's position.
    EXPECT_EQ(animation.GetWorldCullingBounds(), AABB(Vector3f(1, 2, 3), Vector3f(0, 0, 0)));
    walk.SetBounds(AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)));
    // The clip's bounds changed after the first call, so the component is woken again to take them
    // up. The centre (0, 1, 0) moved by the root's (1, 2, 3) gives (1, 3, 3).
    animation.AwakeAfterLoad(kAwakeFromCreation);
    EXPECT_EQ(animation.GetWorldCullingBounds(), AABB(Vector3f(1, 3, 3), Vector3f(1, 1, 1)));
    animation.SetCullingType(Animation::kCulling_BasedOnUserBounds);
    animation.SetUserAABB(AABB(Vector3f(0, 0, 1), Vector3f(2, 2, 2)));
    // User bounds apply without waking the component again: (0, 0, 1) moved by (1, 2, 3) gives (1,
    // 2, 4), with the extents unchanged.
    EXPECT_EQ(animation.GetWorldCullingBounds(), AABB(Vector3f(1, 2, 4), Vector3f(2, 2, 2)));
}

// Components culled by their clip's or their own bounds are in the level Scene's cull list: they
// play while some camera of the frame sees their bounds and stop when none does.
TEST_F(AnimationComponentTest, BoundsCulledComponentsPlayOnlyWhileACameraSeesTheirBounds)
{
    Velta::Scene* scene = static_cast<Velta::Scene*>(ProduceObject(Velta::Scene::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // Remembered so that the slot can be restored before the test's own scene is destroyed.
    GameManager* previous = GetManagerFromContext(kSceneSlot);
    SetManagerInContext(kSceneSlot, scene);
    // Builds a view of a single plane through the origin facing along z. With 1 it accepts what
    // lies at positive z, with -1 what lies at negative z; the layer mask lets all layers pass.
    auto View = [](float facing) {
        CullingParameters parameters;
        parameters.planes[0] = Plane(0.0f, 0.0f, facing, 0.0f);
        parameters.planeCount = 1;
        parameters.layerMask = ~0u;
        return parameters;
    };
    // Accepts whatever reaches it, so the plane alone decides what is seen.
    auto Keep = [](void*, const SceneNode&, const AABB&) { return true; };
    AnimationClip& walk = Moving("Walk", 10, kWrapModeLoop);
    // The box spans z from 4 to 6, wholly on one side of the plane. The walk moves along x only,
    // so it never carries the box across.
    walk.SetBounds(AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)));
    const int types[] = {Animation::kCulling_BasedOnClipBounds, Animation::kCulling_BasedOnUserBounds};
    for (int type : types)
    {
        // The round before left the root at x = 1, so it is put back before the next component
        // starts.
        GetTransformOf(root)->SetLocalPosition(Vector3f(0, 0, 0));
        Animation& animation = world.Animated(root, {&walk});
        animation.SetCullingType(type);
        animation.SetUserAABB(AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)));
        animation.AwakeAfterLoad(kAwakeFromCreation);
        world.Time().SetTime(0.0);
        animation.Play("Walk", 0);
        EXPECT_FALSE(animation.IsInManagerList()) << type << ": no camera has seen it";

        // Seen from in front: it joins the manager and catches up at once.
        world.Time().SetTime(1.0);
        scene->PrepareForCamera();
        CullingParameters ahead = View(1.0f);
        // Culling with the box in view switches the component on during the call, and it samples
        // the clock's 1.0 without a manager pass.
        scene->CullScene(ahead, Keep, nullptr);
        EXPECT_TRUE(animation.IsInManagerList()) << type;
        EXPECT_NEAR(RootPosition().x, 1.0f, 1e-5f) << type;

        // A frame whose only camera looks away switches it off when the next frame starts.
        scene->PrepareForCamera();
        CullingParameters away = View(-1.0f);
        scene->CullScene(away, Keep, nullptr);
        EXPECT_TRUE(animation.IsInManagerList()) << type << ": still this frame";
        // Whether any camera saw the box is known only once the frame's cameras are done, so
        // switching off waits for the start of the next frame.
        scene->PrepareForCamera();
        EXPECT_FALSE(animation.IsInManagerList()) << type;
        world.UpdateAt(2.0);
        EXPECT_NEAR(RootPosition().x, 1.0f, 1e-5f) << type << ": frozen while unseen";
        // The next round adds a new component to the same root, so this one has to go first.
        DestroyObjectImmediate(&animation);
    }
    // The slot gets its former manager back before the scene is destroyed, so it never points to a
    // destroyed object.
    SetManagerInContext(kSceneSlot, previous);
    DestroyObjectImmediate(scene);
}

TEST_F(AnimationComponentTest, TheFrameLoopReachesTheManagerOfTheTable)
{
    // With nothing installed by hand, the interface leads to the world's own manager.
    EXPECT_EQ(&GetAnimationManagerInterface(), static_cast<AnimationManagerInterface*>(&world.Manager()));
    AnimationManagerInterface installed;
    // An interface installed by hand takes precedence over that manager, until null is set below.
    SetAnimationManagerInterface(&installed);
    EXPECT_EQ(&GetAnimationManagerInterface(), &installed);
    SetAnimationManagerInterface(nullptr);
    AnimationClip& walk = Moving("Walk", 10, kWrapModeLoop);
    Animation& animation = world.Animated(root, {&walk});
    animation.Play("Walk", 0);
    world.Time().SetTime(2.0);
    // After the null the call reaches the world's manager again: the root moves to x = 2, which
    // the bare interface above would not have done.
    GetAnimationManagerInterface().Update();
    EXPECT_NEAR(RootPosition().x, 2.0f, 1e-5f);
}
