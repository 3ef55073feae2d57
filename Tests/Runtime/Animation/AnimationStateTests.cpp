// Animation states driven with explicit global times, without events (the event walk is tested
// with scripts beside the bindings).
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <cmath>
#include <limits>
#include "Tests/Runtime/Animation/AnimationTestSupport.h"

namespace
{
// Drives AnimationState objects directly: Init binds a clip, then UpdateAnimationState or
// UpdateFadingStep moves the state on and the getters are compared with values worked out by hand.
// The states are locals of each test, so they are gone before the fixture's world destroys the
// clips they point at. The Animation component is only handed to the update call; no test here
// plays anything through it. A true result from either update call means the state has just
// stopped and disabled itself.
class AnimationStateTest : public ::testing::Test
{
protected:
    // The world has to stay the first member, because owner and animation are initialised from it
    // in declaration order.
    AnimationWorld world;
    Velta::GameObject& owner = world.Node("Owner");
    Animation& animation = world.Add<Animation>(owner);

    // A clip over [start, stop] with one position curve.
    AnimationClip& ClipOver(float start, float stop)
    {
        AnimationClip& clip = world.Clip("Clip");
        // The curve's slope is divided by stop - start, so the two must differ. For 1..3 it is 0.5
        // per second.
        AddLinearPosition(clip, "", start, Vector3f(0, 0, 0), stop, Vector3f(1, 0, 0));
        return clip;
    }
};
}

TEST_F(AnimationStateTest, WrapTimeByMode)
{
    const std::pair<float, float> range(1.0f, 3.0f);
    struct Case
    {
        int mode;
        float time;
        float wrapped;
    } cases[] = {
        {kWrapModeLoop, 3.5f, 1.5f},      {kWrapModeLoop, 0.5f, 2.5f},      {kWrapModeOnce, 4.0f, 3.0f},
        {kWrapModeOnce, 0.0f, 1.0f},      {kWrapModeClampForever, 3.0f, 3.0f}, {kWrapModePingPong, 3.5f, 2.5f},
        {kWrapModePingPong, 5.5f, 1.5f},  {kWrapModeDefault, 7.0f, 7.0f},   {kWrapModeLoop, 2.0f, 2.0f},
        {3, 9.0f, 9.0f},
    };
    // The range 1..3 is 2 long. Loop takes 3.5 to 1.5, and 0.5, which lies before the start, to
    // 2.5. Ping-pong mirrors 3.5 at the end to 2.5, while 5.5 is one full period of 4 plus 0.5, so
    // 1.5. Default mode and the unknown mode 3 hand the time back unwrapped.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AnimationState::WrapTime(c.time, range, c.mode), c.wrapped) << c.mode << " at " << c.time;
}

TEST_F(AnimationStateTest, InitTakesTheClipRangeAndStopTime)
{
    AnimationClip& clip = ClipOver(1, 3);
    AnimationState state;
    state.Init("Walk", &clip, 5.0, kWrapModeOnce, false);
    EXPECT_EQ(state.GetName(), "Walk");
    EXPECT_EQ(state.GetClipRange(), std::make_pair(1.0f, 3.0f));
    EXPECT_EQ(state.GetStopTime(), 3.0f);
    EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorSeek);
    EXPECT_EQ(state.GetDirtyMask(), 3);
    EXPECT_FALSE(state.GetEnabled());
    // Normalized time scales by the stop time, not the length: 0.5 on 1..3 is 1.5.
    state.SetTime(0.5f * state.GetLength());
    EXPECT_DOUBLE_EQ(state.GetTime(), 1.5);

    // The stop time follows both wrap mode and speed. A looping state never stops, so it is
    // infinite with the sign of the speed; a default one played backwards stops at the clip's
    // start, 1.
    state.SetWrapMode(kWrapModeLoop);
    EXPECT_EQ(state.GetStopTime(), std::numeric_limits<float>::infinity());
    state.SetSpeed(-1);
    EXPECT_EQ(state.GetStopTime(), -std::numeric_limits<float>::infinity());
    state.SetWrapMode(kWrapModeDefault);
    EXPECT_EQ(state.GetStopTime(), 1.0f);
}

TEST_F(AnimationStateTest, TimeAdvancesBySpeedFromTheLastUpdate)
{
    AnimationClip& clip = ClipOver(0, 1);
    AnimationState state;
    world.Time().SetTime(10.0);
    state.Init("Loop", &clip, 10.0, kWrapModeLoop, false);
    state.SetEnabled(true);
    state.SetSpeed(2);
    // The time grows by the global step times the speed: 0.3 * 2 = 0.6, then the same again to
    // 1.2, which wraps to 0.2 in the 0..1 clip. Only the wrapped time is folded back; GetTime
    // keeps growing.
    EXPECT_FALSE(state.UpdateAnimationState(10.3, animation));
    EXPECT_NEAR(state.GetTime(), 0.6, 1e-6);
    EXPECT_NEAR(state.GetWrappedTime(), 0.6f, 1e-6f);
    EXPECT_FALSE(state.UpdateAnimationState(10.6, animation));
    EXPECT_NEAR(state.GetTime(), 1.2, 1e-6);
    EXPECT_NEAR(state.GetWrappedTime(), 0.2f, 1e-5f);

    // Enabling a disabled state restarts its clock: time spent disabled does not count.
    state.SetEnabled(false);
    // The clock has to move before the state is enabled, since enabling takes its new starting
    // point from the time manager. In the other order the update at 20 would add the time in
    // between.
    world.Time().SetTime(20.0);
    state.SetEnabled(true);
    state.UpdateAnimationState(20.0, animation);
    EXPECT_NEAR(state.GetTime(), 1.2, 1e-6);
}

TEST_F(AnimationStateTest, OnceClipWithoutFadeStopsWhenItPassesTheEnd)
{
    AnimationClip& clip = ClipOver(0, 1);
    AnimationState state;
    state.Init("Once", &clip, 0.0, kWrapModeOnce, false);
    state.SetEnabled(true);
    state.SetWeightImmediate(1, false);
    EXPECT_FALSE(state.UpdateAnimationState(0.9, animation));
    // The step that passes 1 reports the stop and resets the state in one go: disabled, weight 0
    // and time back at 0.
    EXPECT_TRUE(state.UpdateAnimationState(1.1, animation));
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_EQ(state.GetTime(), 0.0);
    // It is sampled once more where it stopped, just above the weight threshold.
    state.BeginStopSample();
    EXPECT_EQ(state.GetWrappedTime(), 1.0f);
    EXPECT_EQ(state.GetWeight(), 0.0001001f);
    EXPECT_TRUE(state.GetEnabled());
    // Ends the borrowed state from BeginStopSample. Without this call the stopped state would stay
    // enabled with a small weight.
    state.EndStopSample();
    EXPECT_EQ(state.GetWrappedTime(), 0.0f);
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_FALSE(state.GetEnabled());
}

TEST_F(AnimationStateTest, AutomaticFadeOutStartsFadeLengthBeforeTheEnd)
{
    AnimationClip& clip = ClipOver(0, 1);
    AnimationState state;
    state.Init("Once", &clip, 0.0, kWrapModeOnce, false);
    state.SetEnabled(true);
    state.SetWeightImmediate(1, false);
    // With a fade of 0.3 the fade-out is due from 1 - 0.3 = 0.7, so the update at 0.6 leaves it
    // alone and the one at 0.75 starts it.
    state.SetAutoFadeOutLength(0.3f);
    EXPECT_FALSE(state.UpdateAnimationState(0.6, animation));
    EXPECT_FALSE(state.IsFading());
    EXPECT_FALSE(state.UpdateAnimationState(0.75, animation));
    EXPECT_TRUE(state.IsFading());
    // Overshoot 0.05 and the frame's 0.15 both count: weight 1 - 0.2 / 0.3.
    EXPECT_NEAR(state.GetWeight(), 1.0f / 3.0f, 1e-5f);
    bool stopped = false;
    // The remaining third of the weight needs about 0.1 s. Rounding decides which step gets below
    // zero, so the loop waits for the stop instead of naming a frame.
    for (double t = 0.85; t < 1.5 && !stopped; t += 0.05)
        stopped = state.UpdateAnimationState(t, animation);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_FALSE(state.GetEnabled());
}

TEST_F(AnimationStateTest, FadesReachTheirTargetOneStepAfterExactlyReachingIt)
{
    AnimationClip& clip = ClipOver(0, 1);
    AnimationState state;
    state.Init("Loop", &clip, 0.0, kWrapModeLoop, false);
    // The speed is the weight change per second, 1 / 0.5 = 2, so each step of 0.25 adds 0.5. The
    // second step lands exactly on 1 and still counts as fading; the third would pass it, so the
    // weight is held at 1 and the fade ends.
    state.SetupFade(1, 0.5f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 2.0f);
    EXPECT_FALSE(state.UpdateFadingStep(0.25f, false));
    EXPECT_FLOAT_EQ(state.GetWeight(), 0.5f);
    EXPECT_FALSE(state.UpdateFadingStep(0.25f, false));
    EXPECT_TRUE(state.IsFading());
    EXPECT_FALSE(state.UpdateFadingStep(0.25f, false));
    EXPECT_FALSE(state.IsFading());
    EXPECT_EQ(state.GetWeight(), 1.0f);

    // A second fade to the same target keeps the faster speed.
    state.SetWeightImmediate(0, false);
    state.SetupFade(1, 0.1f, false);
    // On its own this fade would have speed 1 / 1.0 = 1, slower than the 10 already set.
    state.SetupFade(1, 1.0f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 10.0f);
    // Fades of 0.001 s or less switch at once.
    state.SetWeightImmediate(1, false);
    // The last argument makes the state stop once the fade is done, unlike the fades above. At a
    // speed of 1 / 0.001 the 0.0001 step would only take off 0.1, yet the weight goes straight to
    // 0.
    state.SetupFade(0, 0.001f, true);
    state.SetEnabled(true);
    EXPECT_TRUE(state.UpdateFadingStep(0.0001f, false));
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_FALSE(state.GetEnabled());
}

TEST_F(AnimationStateTest, UnknownWrapModeIsReportedAndKeepsTheCandidate)
{
    AnimationClip& clip = ClipOver(0, 1);
    AnimationState state;
    state.Init("Odd", &clip, 0.0, 3, false);
    state.SetEnabled(true);
    // Set up before the update, because that call raises the report.
    ExpectReport expected("Unknown wrapMode");
    state.UpdateAnimationState(2.5, animation);
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 2.5f);
}

TEST_F(AnimationStateTest, ClipsTellTheirStatesAboutReloadAndDestruction)
{
    AnimationClip& clip = ClipOver(0, 1);
    AnimationState state;
    state.Init("Walk", &clip, 0.0, kWrapModeLoop, false);
    // Init leaves the mask at 3, so it is cleared to show just what the reload sets.
    state.ClearDirtyMask();
    AddLinearPosition(clip, "a", 0, Vector3f(0, 0, 0), 4, Vector3f(1, 1, 1));
    clip.GetEvents().push_back(EventAt(0.5f, "Hit"));
    // Awakening the clip is what reaches the state, through the callback that AnimationWorld
    // installs. The added curve ends at 4, so the cached range grows from 0..1 to 0..4.
    clip.AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    EXPECT_EQ(state.GetClipRange(), std::make_pair(0.0f, 4.0f));
    EXPECT_TRUE(state.HasEvents());
    EXPECT_EQ(state.GetDirtyMask(), AnimationState::kRebuildBindings);

    // The world keeps instance IDs and looks them up again at the end, so a clip destroyed early
    // is not destroyed twice.
    DestroyObjectImmediate(&clip);
    EXPECT_EQ(state.GetClip(), nullptr);
    EXPECT_FALSE(state.HasEvents());
    // It keeps playing its time without a clip.
    state.SetEnabled(true);
    state.UpdateAnimationState(0.5, animation);
    EXPECT_NEAR(state.GetTime(), 0.5, 1e-6);
}
