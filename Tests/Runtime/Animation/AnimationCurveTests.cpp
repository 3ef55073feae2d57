// Curve evaluation: the segment shape, caches, wrap modes, steps, one key, NaN inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Animation/AnimationCurve.h"

namespace
{
// Builds short curves from hand-made keys, evaluates them and compares the results with numbers
// worked out beforehand, then looks at the cache an evaluation left behind. Evaluate and
// EvaluateClamp each have a cache of their own, and the results must not depend on what it held
// before. Infinity has two uses here: as a cache's start time it marks the cache as empty, and as
// a slope it makes a segment hold its value. Edits to the keys are checked through the returned
// index, the order of the times and the tangents.
const float kInf = std::numeric_limits<float>::infinity();

// Takes internal wrap modes and converts them, because the setters expect the script-side numbers.
// Keys are assigned as given, without sorting, so callers list them in time order.
AnimationCurve MakeCurve(std::vector<Keyframe> keys, int preMode = kInternalClamp, int postMode = kInternalClamp)
{
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetPreInfinity(InternalToWrapMode(preMode));
    curve.SetPostInfinity(InternalToWrapMode(postMode));
    return curve;
}

// Both keys have zero slopes, so despite its ends at 0 and 1 this is an S-shaped curve: at 0.25 it
// gives 0.15625, not 0.25.
AnimationCurve Ramp(int preMode = kInternalClamp, int postMode = kInternalClamp)
{
    return MakeCurve({Keyframe(0, 0), Keyframe(1, 1)}, preMode, postMode);
}

// Collects the key times in stored order, so one comparison checks both which keys exist and how
// they are sorted.
std::vector<float> Times(const AnimationCurve& curve)
{
    std::vector<float> times;
    for (int i = 0; i < curve.GetKeyCount(); i++)
        times.push_back(curve.GetKey(i).time);
    return times;
}
}

TEST(AnimationCurve, KeyframesAndANewCurve)
{
    const Keyframe key(2.0f, 3.0f);
    EXPECT_EQ(key.inSlope, 0.0f);
    EXPECT_EQ(key.outSlope, 0.0f);
    AnimationCurve curve;
    EXPECT_EQ(curve.GetKeyCount(), 0);
    EXPECT_EQ(curve.GetPreInfinityInternal(), kInternalClamp);
    EXPECT_EQ(curve.GetPostInfinityInternal(), kInternalClamp);
    EXPECT_EQ(curve.GetCache().index, 0);
    // The empty cache starts at infinity and ends at 0, a range no finite time falls into, so the
    // first evaluation has to search.
    EXPECT_EQ(curve.GetCache().time, kInf);
    EXPECT_EQ(curve.GetCache().timeEnd, 0.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 0.0f);
    // Without keys the range stays inverted, with its minimum above its maximum.
    EXPECT_EQ(curve.GetRange(), std::make_pair(kInf, -kInf));
    EXPECT_EQ(curve.GetArray().get_memory_label(), kMemAnimation);
}

// With zero slopes a segment is 3t² - 2t³: for 0.25 that is 0.1875 - 0.03125 = 0.15625. Times
// outside the keys give the nearest end value. These numbers are exact in binary, so the test
// compares without a tolerance.
TEST(AnimationCurve, TwoKeysWithZeroSlopesFollowTheSmoothstep)
{
    struct Case
    {
        float time;
        float value;
    } cases[] = {
        {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-5.0f, 0.0f}, {7.0f, 1.0f},
    };
    AnimationCurve curve = Ramp();
    AnimationCurve clamped = Ramp();
    for (const Case& c : cases)
    {
        EXPECT_EQ(curve.Evaluate(c.time), c.value) << c.time;
        EXPECT_EQ(clamped.EvaluateClamp(c.time), c.value) << c.time;
    }
}

TEST(AnimationCurve, CachesCoverTheSegmentEvaluatedLast)
{
    AnimationCurve curve = MakeCurve({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 0)});
    curve.Evaluate(1.5f);
    // Time 1.5 lies between the keys at 1 and 2, so the left key's index and both key times are
    // stored.
    EXPECT_EQ(curve.GetCache().index, 1);
    EXPECT_EQ(curve.GetCache().time, 1.0f);
    EXPECT_EQ(curve.GetCache().timeEnd, 2.0f);
    curve.Evaluate(5.0f);   // clamp after the last key: [2, +infinity)
    EXPECT_EQ(curve.GetCache().time, 2.0f);
    EXPECT_EQ(curve.GetCache().timeEnd, kInf);
    curve.Evaluate(-3.0f);   // before the first key: [x - 1000, first)
    // The start is the evaluated time less 1000: -3 - 1000 = -1003. Other times before the first
    // key can then use the same entry.
    EXPECT_EQ(curve.GetCache().time, -1003.0f);
    EXPECT_EQ(curve.GetCache().timeEnd, 0.0f);
    EXPECT_EQ(curve.GetClampCache().time, kInf) << "Evaluate leaves the clamp cache alone";

    curve.EvaluateClamp(2.0f);   // the last key time: both ends are the last key
    EXPECT_EQ(curve.GetClampCache().time, 2.0f);
    EXPECT_EQ(curve.GetClampCache().timeEnd, 2.0f);
    // The stored range from 2 to 2 is empty, so asking again for the same time must still give the
    // last key's value.
    EXPECT_EQ(curve.EvaluateClamp(2.0f), 0.0f);

    curve.InvalidateCache();
    EXPECT_EQ(curve.GetCache().index, 0);
    EXPECT_EQ(curve.GetCache().time, kInf);
    // The end was already 0 from the evaluation at -3. Resetting the start to infinity is enough
    // to keep the cache from matching.
    EXPECT_EQ(curve.GetCache().timeEnd, 0.0f) << "the other words keep their values";
}

TEST(AnimationCurve, RepeatAndPingPong)
{
    AnimationCurve repeat = Ramp(kInternalClamp, kInternalRepeat);
    EXPECT_EQ(repeat.Evaluate(1.0f), 0.0f) << "the last key time is the next repetition's start";
    // One whole length is taken off: 1.25 becomes 0.25.
    EXPECT_NEAR(repeat.Evaluate(1.25f), repeat.Evaluate(0.25f), 1e-6f);
    repeat.Evaluate(3.5f);   // the segment is cached shifted into that repetition
    // The cached ends are in unwrapped time, so they can be compared directly with later times of
    // the same repetition, such as 3.7.
    EXPECT_EQ(repeat.GetCache().time, 3.0f);
    EXPECT_EQ(repeat.GetCache().timeEnd, 4.0f);
    AnimationCurve before = Ramp(kInternalRepeat, kInternalClamp);
    // Before the first key the time wraps upwards: -0.75 + 1 = 0.25, whose value is 0.15625.
    EXPECT_NEAR(before.Evaluate(-0.75f), 0.15625f, 1e-6f);

    AnimationCurve pingPong = Ramp(kInternalClamp, kInternalPingPong);
    // The second pass runs backwards, so 1.25 mirrors to 0.75; at 2.5 the curve is in its third
    // pass, forwards again, at 0.5.
    EXPECT_NEAR(pingPong.Evaluate(1.25f), pingPong.Evaluate(0.75f), 1e-6f);
    EXPECT_NEAR(pingPong.Evaluate(2.5f), pingPong.Evaluate(0.5f), 1e-6f);
    AnimationCurve untouched = Ramp(kInternalClamp, kInternalPingPong);
    untouched.Evaluate(1.25f);
    untouched.Evaluate(2.5f);
    EXPECT_EQ(untouched.GetCache().time, kInf) << "ping-pong evaluates without writing the cache";

    EXPECT_EQ(Repeat(5.5f, 2.0f), 1.5f);
    // Negative times wrap into the range from 0 to the length: -0.5 + 2 = 1.5.
    EXPECT_EQ(Repeat(-0.5f, 2.0f), 1.5f);
    EXPECT_EQ(PingPong(3.0f, 2.0f), 1.0f);
    // The full period is twice the length, here 4. -0.5 wraps to 3.5, which is 0.5 before the
    // period's end on the way back down.
    EXPECT_EQ(PingPong(-0.5f, 2.0f), 0.5f);
}

TEST(AnimationCurve, StepsAndNarrowSegments)
{
    Keyframe stepped(0, 2);
    // An outgoing slope of plus infinity holds the left key's value through the segment; the new
    // value appears exactly at the next key.
    stepped.outSlope = kInf;
    AnimationCurve step = MakeCurve({stepped, Keyframe(1, 5)});
    EXPECT_EQ(step.Evaluate(0.99f), 2.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
    EXPECT_EQ(step.EvaluateWithoutCache(0.5f), 2.0f);

    Keyframe down(0, 2);
    down.outSlope = -kInf;
    AnimationCurve notStepped = MakeCurve({down, Keyframe(1, 5)});
    EXPECT_NE(notStepped.Evaluate(0.5f), 2.0f) << "-infinity is not a step";

    // Keys 0.00001 s apart evaluate as if 0.0001 s apart: no division by zero, and the
    // smoothstep of a 0.0001-wide segment.
    Keyframe a(0, 0), b(0.00001f, 1);
    AnimationCurve narrow = MakeCurve({a, b});
    const float value = narrow.Evaluate(0.000005f);
    EXPECT_TRUE(std::isfinite(value));
    const float s = 0.000005f;
    // Relative to the widened segment the time is 0.000005 / 0.0001 = 0.05, so the value is about
    // 0.00725. With the true width it would be halfway, 0.5.
    EXPECT_NEAR(value, 3.0f * s * s / (0.0001f * 0.0001f) - 2.0f * s * s * s / (0.0001f * 0.0001f * 0.0001f), 1e-4f);
}

TEST(AnimationCurve, OneKeyIsConstantInEveryMode)
{
    // The last entry is passed beside the three named modes, to show that one key gives a constant
    // whatever the mode.
    const int modes[] = {kInternalPingPong, kInternalRepeat, kInternalClamp, 7};
    for (int mode : modes)
    {
        AnimationCurve curve = MakeCurve({Keyframe(1, 4)});
        curve.SetPreInfinity(InternalToWrapMode(mode));
        curve.SetPostInfinity(InternalToWrapMode(mode));
        // The times lie before, on and after the only key at 1, so both the pre and post modes
        // come into play.
        for (float t : {-10.0f, 0.0f, 1.0f, 1.5f, 100.0f})
        {
            EXPECT_EQ(curve.Evaluate(t), 4.0f) << mode << " " << t;
            EXPECT_EQ(curve.EvaluateClamp(t), 4.0f) << mode << " " << t;
            EXPECT_EQ(curve.EvaluateWithoutCache(t), 4.0f) << mode << " " << t;
        }
    }
}

TEST(AnimationCurve, NaNTimesAndSlopesDoNotCrash)
{
    const float nan = std::nanf("");
    AnimationCurve curve = MakeCurve({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 0)}, kInternalRepeat, kInternalPingPong);
    EXPECT_TRUE(std::isnan(curve.Evaluate(nan)));
    EXPECT_TRUE(std::isnan(curve.EvaluateClamp(nan)));
    curve.EvaluateWithoutCache(nan);
    // A NaN time compares false with everything, yet the search must still return a valid index.
    EXPECT_EQ(curve.FindIndexForSampling(curve.GetCache(), nan).first, 0);

    Keyframe bad(0.5f, 1);
    bad.inSlope = nan;
    bad.outSlope = nan;
    AnimationCurve slopes = MakeCurve({Keyframe(0, 0), bad, Keyframe(1, 0)});
    // 0.25 lies in the segment that ends at the bad key and uses its slope, so the NaN carries
    // through. Time 5 clamps to the last key and uses no slopes.
    EXPECT_TRUE(std::isnan(slopes.Evaluate(0.25f)));
    EXPECT_EQ(slopes.Evaluate(5.0f), 0.0f);

    // A NaN key time breaks the ordering the search relies on; what matters is that it ends, so
    // the values are not checked.
    AnimationCurve times = MakeCurve({Keyframe(0, 0), Keyframe(nan, 1), Keyframe(2, 2)});
    for (float t : {-1.0f, 0.5f, 1.5f, 3.0f})
        times.Evaluate(t);   // ends without looping or reading outside the keys
}

TEST(AnimationCurve, SearchFromTheCachedIndex)
{
    AnimationCurve curve = MakeCurve({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 0), Keyframe(3, 1), Keyframe(4, 0), Keyframe(5, 1)});
    AnimationCurve::Cache cache;
    struct Case
    {
        // The index left in the cache, from which the search starts. It may be far off or even -1,
        // and must affect only the speed, not the result.
        int hint;
        float time;
        int lhs;
        int rhs;
    } cases[] = {
        {0, 2.5f, 2, 3},   // forward within three steps
        {0, 4.5f, 4, 5},   // too far: binary search
        {4, 1.5f, 1, 2},   // backward
        {2, 5.0f, 5, 5},   // the last key time: the last key as both ends
        {3, -1.0f, 0, 0},  // before the first key
        {-1, 3.0f, 3, 4},
    };
    for (const Case& c : cases)
    {
        cache.index = c.hint;
        EXPECT_EQ(curve.FindIndexForSampling(cache, c.time), std::make_pair(c.lhs, c.rhs)) << c.hint << " " << c.time;
    }
    EXPECT_EQ(curve.FindIndex(0.0f), -1);
    EXPECT_EQ(curve.FindIndex(5.0f), -1);
    // FindIndex treats segments as open on the left, so a time exactly on a key gives the segment
    // ending there: 2.0 gives 1, where the sampling search would start at key 2. The first and the
    // last key time give -1.
    EXPECT_EQ(curve.FindIndex(2.0f), 1);
    EXPECT_EQ(curve.FindIndex(2.5f), 2);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndRefusesEqualTimes)
{
    AnimationCurve curve = MakeCurve({Keyframe(0, 0), Keyframe(2, 2)});
    // Fills the cache, so that the check after the refused key can show it being emptied.
    curve.Evaluate(1.0f);
    EXPECT_EQ(curve.AddKey(Keyframe(2, 5)), -1);
    EXPECT_EQ(curve.GetCache().time, kInf) << "the caches are emptied even when nothing is added";
    EXPECT_EQ(curve.GetKeyCount(), 2);
    // The result is the place where the key landed: 3 goes behind the two existing keys to index
    // 2, and -1 then goes to the front at index 0.
    EXPECT_EQ(curve.AddKey(Keyframe(3, 3)), 2);
    EXPECT_EQ(curve.AddKey(Keyframe(-1, 3)), 0);
    EXPECT_EQ(curve.GetArray().capacity(), 4u) << "a full array grows to exactly the new count";
    EXPECT_EQ(Times(curve), (std::vector<float>{-1, 0, 2, 3}));

    // AddKey (time, value) smooths the new key and both neighbours with weight 0.
    AnimationCurve smooth = MakeCurve({Keyframe(0, 0), Keyframe(2, 4), Keyframe(4, 0)});
    EXPECT_EQ(smooth.AddKey(3.0f, 3.0f), 2);
    // The new key at 3 changes the outgoing side: the slopes around the key at 2 are 4 / 2 = 2 and
    // (3 - 4) / 1 = -1, whose mean is 0.5.
    EXPECT_EQ(smooth.GetKey(1).inSlope, 0.5f * (4.0f / 2.0f) + 0.5f * (-1.0f / 1.0f));
    EXPECT_EQ(smooth.GetKey(2).outSlope, 0.5f * (-1.0f) + 0.5f * (-3.0f));
    // The last key has only an incoming side, so its slope is (0 - 3) / 1 = -3 without averaging.
    EXPECT_EQ(smooth.GetKey(3).inSlope, -3.0f);
    EXPECT_EQ(smooth.GetKey(0).outSlope, 0.0f) << "only the neighbours change";
    EXPECT_EQ(smooth.AddKey(3.0f, 1.0f), -1);
}

TEST(AnimationCurve, MoveKey)
{
    AnimationCurve curve = MakeCurve({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 2), Keyframe(3, 3)});
    // The key is taken out and inserted again by its new time, so its index changes: 2.5 comes
    // after 2 and lands at index 2. Callers must go on with the returned index.
    EXPECT_EQ(curve.MoveKey(1, Keyframe(2.5f, 7)), 2);
    EXPECT_EQ(Times(curve), (std::vector<float>{0, 2, 2.5f, 3}));

    // Within 1e-5 of a neighbour: the old time is kept.
    EXPECT_EQ(curve.MoveKey(2, Keyframe(2.000005f, 8)), 2);
    EXPECT_EQ(Times(curve), (std::vector<float>{0, 2, 2.5f, 3}));
    EXPECT_EQ(curve.GetKey(2).value, 8.0f);

    // Exactly onto the remaining first key's time: -1, and the key is gone.
    EXPECT_EQ(curve.MoveKey(2, Keyframe(0.0f, 9)), -1);
    EXPECT_EQ(Times(curve), (std::vector<float>{0, 2, 3}));

    // The end index is exclusive: keys 0 and 1 go and the key at time 3 stays.
    curve.RemoveKey(0, 2);
    EXPECT_EQ(Times(curve), (std::vector<float>{3}));
}

TEST(AnimationCurve, SmoothTangents)
{
    AnimationCurve curve = MakeCurve({Keyframe(0, 0), Keyframe(1, 2), Keyframe(3, 0)});
    // The sides differ here: 2 coming in from (0, 0) and -1 going out to (3, 0), so the result
    // shows which one the weight picked.
    curve.SmoothTangents(1, 1.0f);   // weight 1 takes the incoming side only
    EXPECT_EQ(curve.GetKey(1).inSlope, 2.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, 2.0f);
    curve.SmoothTangents(0, 0.0f);
    // An end key has one neighbour, so its slope is that side's whatever the weight: 2 at the
    // start and (0 - 2) / 2 = -1 at the end.
    EXPECT_EQ(curve.GetKey(0).outSlope, 2.0f);
    curve.SmoothTangents(2, 0.0f);
    EXPECT_EQ(curve.GetKey(2).inSlope, -1.0f);

    // End keys whose neighbour has the same time get slope 0, not an infinite (stepped) slope.
    AnimationCurve equal = MakeCurve({Keyframe(1, 0), Keyframe(1, 3)});
    equal.SmoothTangents(0, 0.0f);
    equal.SmoothTangents(1, 0.0f);
    EXPECT_EQ(equal.GetKey(0).outSlope, 0.0f);
    EXPECT_EQ(equal.GetKey(1).inSlope, 0.0f);

    AnimationCurve single = MakeCurve({Keyframe(1, 5)});
    single.SmoothTangents(0, 0.0f);
    EXPECT_EQ(single.GetKey(0).outSlope, 0.0f);

    // A divisor this close to zero gives 0 instead of a huge slope.
    EXPECT_EQ(SafeDivide(1.0f, 0.00001f), 0.0f);
    EXPECT_EQ(SafeDivide(1.0f, 0.5f), 2.0f);
}

// The mapping loses detail: default, once and the unlisted 3 all become clamp, and clamp reads
// back as clamp-forever. Only loop and ping-pong survive a round trip.
TEST(AnimationCurve, WrapModeMapping)
{
    struct Case
    {
        int scriptMode;
        int internal;
        int readBack;
    } cases[] = {
        {kWrapModeDefault, kInternalClamp, kWrapModeClampForever},
        {kWrapModeOnce, kInternalClamp, kWrapModeClampForever},
        {kWrapModeLoop, kInternalRepeat, kWrapModeLoop},
        {kWrapModePingPong, kInternalPingPong, kWrapModePingPong},
        {kWrapModeClampForever, kInternalClamp, kWrapModeClampForever},
        {3, kInternalClamp, kWrapModeClampForever},
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve;
        curve.SetPostInfinity(c.scriptMode);
        curve.SetPreInfinity(c.scriptMode);
        EXPECT_EQ(curve.GetPostInfinityInternal(), c.internal) << c.scriptMode;
        EXPECT_EQ(curve.GetPostInfinity(), c.readBack) << c.scriptMode;
        EXPECT_EQ(curve.GetPreInfinity(), c.readBack) << c.scriptMode;
    }
}

TEST(AnimationCurve, CopiesKeepLabelsAsDescribed)
{
    AnimationCurve source = Ramp(kInternalRepeat, kInternalPingPong);
    // The storage is given up before the label changes, so the keys assigned below are allocated
    // under the new label.
    source.GetArray().clear_dealloc();
    source.GetArray().set_memory_label(kMemAudio);
    std::vector<Keyframe> keys = {Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 0)};
    source.Assign(keys.data(), keys.data() + 3);
    source.Evaluate(0.5f);

    AnimationCurve copy(source);
    // Copy construction takes over the source's label and its cache contents.
    EXPECT_EQ(copy.GetArray().get_memory_label(), kMemAudio);
    EXPECT_EQ(copy.GetKeyCount(), 3);
    EXPECT_EQ(copy.GetCache().time, source.GetCache().time);
    EXPECT_EQ(copy.GetPostInfinityInternal(), kInternalPingPong);

    AnimationCurve assigned;
    assigned = source;
    // Assignment takes the keys and modes but keeps the destination's own label, and it allocates
    // room for exactly the three keys.
    EXPECT_EQ(assigned.GetArray().get_memory_label(), kMemAnimation);
    EXPECT_EQ(assigned.GetArray().capacity(), 3u);
    EXPECT_EQ(assigned.GetPreInfinityInternal(), kInternalRepeat);
}

TEST(AnimationCurve, VectorAndQuaternionCurves)
{
    typedef KeyframeTpl<Vector3f> VKey;
    AnimationCurveVec3 position;
    VKey a(0, Vector3f(0, 10, 5));
    VKey b(1, Vector3f(1, 20, 5));
    a.outSlope.y = kInf;   // only y steps
    std::vector<VKey> keys = {a, b};
    position.Assign(keys.data(), keys.data() + 2);
    const Vector3f mid = position.EvaluateClamp(0.5f);
    // Each vector component is evaluated by itself: x is halfway at 0.5, y holds 10 because of its
    // step, and z is 5 at both ends.
    EXPECT_EQ(mid, Vector3f(0.5f, 10, 5));
    EXPECT_EQ(position.EvaluateClamp(-2.0f), Vector3f(0, 10, 5));
    EXPECT_EQ(position.EvaluateClamp(2.0f), Vector3f(1, 20, 5));

    typedef KeyframeTpl<Quaternionf> QKey;
    AnimationCurveQuat rotation;
    QKey q0(0, Quaternionf(0, 0, 0, 1));
    QKey q1(1, Quaternionf(0, 1, 0, 0));
    std::vector<QKey> qkeys = {q0, q1};
    rotation.Assign(qkeys.data(), qkeys.data() + 2);
    const Quaternionf half = rotation.EvaluateClamp(0.5f);
    // The components are blended separately, so the result has a length of about 0.707; a caller
    // that needs a rotation must normalise it.
    EXPECT_EQ(half, Quaternionf(0, 0.5f, 0, 0.5f)) << "a quaternion result is not normalised";
    // The step is on the right key's incoming slope this time, and in a component that is 0 in
    // both keys; the whole left key is still held.
    qkeys[1].inSlope.z = kInf;   // any component steps the whole quaternion
    rotation.Assign(qkeys.data(), qkeys.data() + 2);
    EXPECT_EQ(rotation.EvaluateClamp(0.5f), Quaternionf(0, 0, 0, 1));
}
