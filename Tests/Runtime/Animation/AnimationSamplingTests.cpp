// Sampling and blending: states driven by explicit weights and times on small hierarchies, the
// results read back from the transforms and component fields they were bound to.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <cmath>
#include <cstring>
#include <string>
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"

namespace
{
// Builds Root/Arm/Hand for each test. Curve paths are relative to the object that carries the
// Animation, so from the root the hand is "Arm/Hand". Members initialise in declaration order: the
// world must stay first, and each parent must precede its child.
class AnimationSamplingTest : public ::testing::Test
{
protected:
    AnimationWorld world;
    Velta::GameObject& root = world.Node("Root");
    Velta::GameObject& arm = world.Node("Arm", &root);
    Velta::GameObject& hand = world.Node("Hand", &arm);

    // A clip holding the arm at x = value over [0, 1].
    AnimationClip& ArmAt(const char* name, float value)
    {
        AnimationClip& clip = world.Clip(name, kWrapModeLoop);
        // Both keys hold the same value, so the sampled position depends on weights and layers
        // alone and not on the state's time.
        AddLinearPosition(clip, "Arm", 0, Vector3f(value, 0, 0), 1, Vector3f(value, 0, 0));
        return clip;
    }
    // Enables the state at the weight without fading.
    static void Enable(AnimationState& state, float weight, int layer = 0)
    {
        state.SetEnabled(true);
        state.SetWeightImmediate(weight, false);
        state.SetLayer(layer);
        // States are blended in layer order, so a layer change needs the order rebuilt before the
        // next sample.
        state.SetDirty(AnimationState::kRebuildStateOrder);
    }
    Transform& T(Velta::GameObject& gameObject) { return *GetTransformOf(gameObject); }
};

// A unit quaternion holds the sine and cosine of half the angle, hence 360 and not 180 in the
// divisor: 60 degrees gives y = sin 30° = 0.5.
Quaternionf AboutY(float degrees)
{
    const float half = degrees * 3.14159265f / 360.0f;
    return Quaternionf(0, std::sin(half), 0, std::cos(half));
}
}

TEST_F(AnimationSamplingTest, WeightsInOneLayerAreNormalised)
{
    // Within a layer, weights are divided by their sum: 0.8 and 0.8 become 0.5 each, giving 2.
    // Across layers, the higher one takes its own weight and leaves the rest: 0.4 x 1 + 0.6 x 3 =
    // 2.2. The lowest layer fills what remains, so a lone 0.2 still gives 1.
    struct Case
    {
        float a, b;
        int layerA;
        float expected;
    } cases[] = {
        {0.8f, 0.8f, 0, 0.5f * 1 + 0.5f * 3},  // 0.5 each
        {0.4f, 1.0f, 1, 0.4f * 1 + 0.6f * 3},  // layer 1 takes 0.4, layer 0 the rest
        {0.2f, 0.0f, 0, 1.0f},                  // a lone state applies fully
        {1.0f, 1.0f, 1, 1.0f},                  // a full higher layer hides the lower one
    };
    for (const Case& c : cases)
    {
        AnimationClip& one = ArmAt("One", 1);
        AnimationClip& three = ArmAt("Three", 3);
        Animation& animation = world.Animated(root, {&one, &three});
        Enable(*animation.GetState("One"), c.a, c.layerA);
        // A zero weight leaves the second state disabled, so that case tests a truly lone state
        // and not a zero-weight partner.
        if (c.b > 0)
            Enable(*animation.GetState("Three"), c.b);
        animation.Sample();
        EXPECT_NEAR(T(arm).GetLocalPosition().x, c.expected, 1e-5f) << c.a << " " << c.b << " layer " << c.layerA;
        // The next case puts a new Animation on the same root, so this one must be gone first.
        DestroyObjectImmediate(&animation);
    }
}

TEST_F(AnimationSamplingTest, LowerLayersStillDriveWhatTheUpperLayerDoesNotAnimate)
{
    AnimationClip& base = world.Clip("Base", kWrapModeLoop);
    AddLinearPosition(base, "Arm", 0, Vector3f(2, 0, 0), 1, Vector3f(2, 0, 0));
    AddLinearPosition(base, "Arm/Hand", 0, Vector3f(5, 0, 0), 1, Vector3f(5, 0, 0));
    AnimationClip& upper = ArmAt("Upper", 7);
    Animation& animation = world.Animated(root, {&base, &upper});
    Enable(*animation.GetState("Base"), 1);
    // Weight is shared out per binding and not per state. Upper takes all of the arm, leaving Base
    // nothing there, but it has no curve for the hand, so Base keeps its full share of that.
    Enable(*animation.GetState("Upper"), 1, 1);
    animation.Sample();
    EXPECT_FLOAT_EQ(T(arm).GetLocalPosition().x, 7);
    EXPECT_FLOAT_EQ(T(hand).GetLocalPosition().x, 5);
}

TEST_F(AnimationSamplingTest, OppositeHemispheresBlendWithoutFlipping)
{
    AnimationClip& a = world.Clip("A", kWrapModeLoop);
    AnimationClip& b = world.Clip("B", kWrapModeLoop);
    const Quaternionf q = AboutY(30);
    const Quaternionf r = AboutY(50);
    AddConstantRotation(a, "Arm", 0, 1, q);
    // Negating all four components describes the same 50 degree rotation from the opposite
    // hemisphere. Averaging the raw values would nearly cancel them out, so the blend has to bring
    // both to one sign first.
    AddConstantRotation(b, "Arm", 0, 1, Quaternionf(-r.x, -r.y, -r.z, -r.w));
    Animation& animation = world.Animated(root, {&a, &b});
    Enable(*animation.GetState("A"), 1);
    Enable(*animation.GetState("B"), 1);
    animation.Sample();
    const Quaternionf result = T(arm).GetLocalRotation();
    // Equal weights put the normalised blend midway between 30 and 50 degrees.
    const Quaternionf expected = AboutY(40);
    EXPECT_NEAR(std::fabs(result.y), expected.y, 1e-4f);
    EXPECT_NEAR(std::fabs(result.w), expected.w, 1e-4f);
    // The absolute values above accept either sign of the quaternion, but would also accept -40
    // degrees. Requiring y and w to share a sign rules that out.
    EXPECT_GT(result.y * result.w, 0.0f);
}

TEST_F(AnimationSamplingTest, AdditiveStatesAddTheirChangeFromTheFirstKey)
{
    AnimationClip& pose = world.Clip("Pose", kWrapModeLoop);
    AddConstantRotation(pose, "Arm", 0, 1, AboutY(20));
    AddLinearPosition(pose, "Arm", 0, Vector3f(1, 0, 0), 1, Vector3f(1, 0, 0));
    AnimationClip& lean = world.Clip("Lean", kWrapModeLoop);
    QuaternionCurve turn;
    turn.path = "Arm";
    KeyframeTpl<Quaternionf> k0, k1;
    // Zero slopes must be set by hand on these keys. The second key copies them from the first, so
    // the turn eases from identity to 60 degrees.
    k0.time = 0; k0.value = Quaternionf(0, 0, 0, 1); k0.inSlope = k0.outSlope = Quaternionf(0, 0, 0, 0);
    k1 = k0; k1.time = 1; k1.value = AboutY(60);
    turn.curve.AddKey(k0);
    turn.curve.AddKey(k1);
    lean.GetRotationCurves().push_back(turn);
    AddLinearPosition(lean, "Arm", 0, Vector3f(10, 0, 0), 1, Vector3f(14, 0, 0));
    // The rotation curve was pushed straight into the clip's list, so the clip's time range has to
    // be marked stale by hand.
    lean.InvalidateRange();

    Animation& animation = world.Animated(root, {&pose, &lean});
    Enable(*animation.GetState("Pose"), 1);
    AnimationState& additive = *animation.GetState("Lean");
    Enable(additive, 0.5f);
    // An additive state takes no share in the normalisation: Pose keeps its full weight of 1
    // beside it. Were the two normalised together, Pose would drop to 1 / 1.5.
    additive.SetBlendMode(AnimationState::kAdditive);
    // Stops just short of the end, because a looping state at exactly 1 could wrap to 0, where the
    // change from the first key is nil.
    additive.SetTime(1.0f - 1e-6f);
    animation.Sample();
    // Half of (14 - 10) on top of 1; half of 60 degrees (normalised lerp) on top of 20.
    EXPECT_NEAR(T(arm).GetLocalPosition().x, 3.0f, 1e-4f);
    const Quaternionf half = NormalizeSafe(Lerp(Quaternionf(0, 0, 0, 1), AboutY(60), 0.5f));
    // The additive turn is multiplied on the right of the base rotation, after being scaled from
    // identity by the state's weight.
    const Quaternionf expected = NormalizeSafe(AboutY(20) * half);
    EXPECT_NEAR(T(arm).GetLocalRotation().y, expected.y, 1e-4f);
    EXPECT_NEAR(T(arm).GetLocalRotation().w, expected.w, 1e-4f);
}

TEST_F(AnimationSamplingTest, ManyStatesTakeTheGeneralPathWithTheSameResult)
{
    // The two counts sit on either side of the limit for the cached path, so both blending routes
    // run against one formula.
    for (int count : {32, 33})
    {
        std::vector<AnimationClip*> clips;
        float expected = 0;
        for (int i = 0; i < count; i++)
        {
            // Starting at 100 keeps each number three digits long, so the names sort in the same
            // order as the numbers.
            std::string name = "Clip" + std::to_string(100 + i);
            clips.push_back(&ArmAt(name.c_str(), (float)i));
            // Equal weights normalise to 1 / count whatever their size, so the result is the mean
            // index: 15.5 for 32 states and 16 for 33.
            expected += (float)i / (float)count;
        }
        Animation& animation = world.Animated(root, clips);
        // The comma expression builds the states before the list is fetched; the loop then walks
        // the finished list.
        for (AnimationState* state : (animation.BuildAnimationStates(), animation.GetStates()))
            Enable(*state, 0.5f);
        animation.Sample();
        // The tolerance is wider than elsewhere because rounding builds up over more than thirty
        // additions.
        EXPECT_NEAR(T(arm).GetLocalPosition().x, expected, 1e-3f) << count;
        DestroyObjectImmediate(&animation);
    }
}

// The cached path (up to 32 states) and the general one (more) blend the same bindings to the
// same bits: rotations from both hemispheres, positions and a field, over two layers.
TEST_F(AnimationSamplingTest, TheCachedAndTheGeneralPathGiveTheSameBits)
{
    struct Result
    {
        Quaternionf rotation;
        Vector3f position;
        float mass;
    };
    Rigidbody& body = world.Add<Rigidbody>(arm);
    // Builds the same three-clip blend each time and varies only the number of bystander states,
    // so the blending path is the one thing that can alter the result.
    auto sample = [&](int extraStates) {
        AnimationClip& a = world.Clip("A", kWrapModeLoop);
        AddConstantRotation(a, "Arm", 0, 1, AboutY(30));
        AddLinearPosition(a, "Arm", 0, Vector3f(1, 2, 3), 1, Vector3f(2, 0, -1));
        AddFloatCurve(a, "Arm", 54, "m_Mass", {{0.0f, 2.0f}, {1.0f, 4.0f}});
        AnimationClip& b = world.Clip("B", kWrapModeLoop);
        const Quaternionf r = AboutY(70);
        // The negated rotation makes both paths go through the hemisphere correction.
        AddConstantRotation(b, "Arm", 0, 1, Quaternionf(-r.x, -r.y, -r.z, -r.w));
        AddLinearPosition(b, "Arm", 0, Vector3f(-1, 5, 0), 1, Vector3f(0.3f, 1, 7));
        AddFloatCurve(b, "Arm", 54, "m_Mass", {{0.0f, 9.0f}, {1.0f, 1.0f}});
        AnimationClip& c = world.Clip("C", kWrapModeLoop);
        AddConstantRotation(c, "Arm", 0, 1, AboutY(-15));
        AddLinearPosition(c, "Arm", 0, Vector3f(0, 0, 1), 1, Vector3f(4, 4, 4));
        std::vector<AnimationClip*> clips = {&a, &b, &c};
        // States that only move the hand: they take no part in the arm's bindings.
        for (int i = 0; i < extraStates; i++)
            clips.push_back(&world.Clip(("Hand" + std::to_string(100 + i)).c_str(), kWrapModeLoop));
        for (int i = 0; i < extraStates; i++)
            AddLinearPosition(*clips[(size_t)(3 + i)], "Arm/Hand", 0, Vector3f((float)i, 0, 0), 1, Vector3f(0, (float)i, 0));
        Animation& animation = world.Animated(root, clips);
        animation.BuildAnimationStates();
        for (int i = 0; i < extraStates; i++)
            Enable(*animation.GetStates()[(size_t)(3 + i)], 0.01f);
        // These three are set after the extra states, so their own weights and layers are the ones
        // in force when sampling starts. C sits a layer above and takes 0.3; A and B share the
        // remaining 0.7 in the ratio 0.7 to 0.45.
        Enable(*animation.GetState("A"), 0.7f);
        Enable(*animation.GetState("B"), 0.45f);
        Enable(*animation.GetState("C"), 0.3f, 1);
        // A time between the keys makes the curves really interpolate. A alone would put x at 1 +
        // 0.37 = 1.37, which the last check uses to show that a blend took place.
        for (const char* name : {"A", "B", "C"})
            animation.GetState(name)->SetTime(0.37f);
        animation.Sample();
        // The values are copied out before the component is destroyed, and the second run reuses
        // the same root and body.
        const Result result = {T(arm).GetLocalRotation(), T(arm).GetLocalPosition(), body.GetMass()};
        DestroyObjectImmediate(&animation);
        return result;
    };
    const Result cached = sample(0);
    // 33 extra states plus the three blended ones make 36, beyond the limit of the cached path.
    const Result general = sample(33);
    // Bytes are compared and not values, so a different order of additions, or a zero of the other
    // sign, would fail. Changing the arithmetic of one path means making the same change in the
    // other.
    EXPECT_EQ(0, memcmp(&cached.rotation, &general.rotation, sizeof(Quaternionf)));
    EXPECT_EQ(0, memcmp(&cached.position, &general.position, sizeof(Vector3f)));
    EXPECT_EQ(0, memcmp(&cached.mass, &general.mass, sizeof(float)));
    // Something was blended: not any one clip's pose.
    EXPECT_GT(std::fabs(cached.position.x - 1.37f), 0.01f);
}

TEST_F(AnimationSamplingTest, SingleKeyCurvesAndUnboundPathsDoNothing)
{
    AnimationClip& clip = world.Clip("Clip", kWrapModeLoop);
    // A curve with a single key is not applied, so the mass keeps its starting value and does not
    // become 9.
    AddFloatCurve(clip, "Arm", 54, "m_Mass", {{0.0f, 9.0f}});
    AddLinearPosition(clip, "Nowhere", 0, Vector3f(1, 1, 1), 1, Vector3f(2, 2, 2));
    // The next curves fail to bind for different reasons: an unknown field, a single component of
    // the rotation, and a class number for which the arm has no match. None of them may disturb
    // the others or the sample.
    AddFloatCurve(clip, "Arm", 54, "m_Unknown", {{0.0f, 1.0f}, {1.0f, 2.0f}});
    AddFloatCurve(clip, "Arm", 4, "m_LocalRotation.x", {{0.0f, 1.0f}, {1.0f, 2.0f}});
    AddFloatCurve(clip, "Arm", 9999, "m_Anything", {{0.0f, 1.0f}, {1.0f, 2.0f}});
    // A float curve naming the transform's rotation binds that key, but its curve is no
    // rotation curve and is never evaluated as one.
    AddFloatCurve(clip, "Arm", 4, "m_LocalRotation", {{0.0f, 1.0f}, {1.0f, 2.0f}});
    // The body gives the mass curve a real target, so the key count is the only thing that keeps
    // it from being written.
    Rigidbody& body = world.Add<Rigidbody>(arm);
    const float mass = body.GetMass();
    const Quaternionf rotation = T(arm).GetLocalRotation();
    Animation& animation = world.Animated(root, {&clip});
    Enable(*animation.GetState("Clip"), 1);
    animation.Sample();
    // Exact comparison is right here: nothing may have been written, so no rounding is allowed
    // for.
    EXPECT_EQ(body.GetMass(), mass);
    EXPECT_EQ(T(arm).GetLocalRotation(), rotation);
    EXPECT_EQ(T(arm).GetLocalPosition(), Vector3f(0, 0, 0));
}

TEST_F(AnimationSamplingTest, FieldsAreWrittenThroughTheirTypeTree)
{
    AnimationClip& clip = world.Clip("Clip", kWrapModeLoop);
    AddFloatCurve(clip, "Arm", 54, "m_Mass", {{0.0f, 2.0f}, {1.0f, 4.0f}});
    // Halfway through, the value is about 0.00025: not zero, yet it has to read as false. A plain
    // non-zero test would switch gravity on.
    AddFloatCurve(clip, "Arm", 54, "m_UseGravity", {{0.0f, 0.0f}, {1.0f, 0.0005f}});
    // "m_Enabled" of a behaviour is a check-box byte.
    AddFloatCurve(clip, "Arm/Hand", 111, "m_Enabled", {{0.0f, 0.0f}, {1.0f, 0.0f}});
    Rigidbody& body = world.Add<Rigidbody>(arm);
    // An Animation without clips serves as the behaviour on the hand whose enabled flag the root's
    // clip drives.
    Animation& handAnimation = world.Animated(hand, {});
    Animation& animation = world.Animated(root, {&clip});
    AnimationState& state = *animation.GetState("Clip");
    Enable(state, 1);
    // The midpoint makes the mass (2 + 4) / 2 = 3, a value neither key holds.
    state.SetTime(0.5f);
    animation.Sample();
    EXPECT_FLOAT_EQ(body.GetMass(), 3.0f);
    EXPECT_FALSE(body.GetUseGravity());
    EXPECT_FALSE(handAnimation.GetEnabled());
}

TEST_F(AnimationSamplingTest, TopMostAnimatedTransformsAndChannels)
{
    AnimationClip& clip = world.Clip("Clip", kWrapModeLoop);
    AddLinearPosition(clip, "Arm", 0, Vector3f(0, 0, 0), 1, Vector3f(1, 0, 0));
    AddConstantRotation(clip, "Arm/Hand", 0, 1, AboutY(10));
    Velta::GameObject& other = world.Node("Other", &root);
    AnimationClip& second = world.Clip("Second", kWrapModeLoop);
    AddConstantRotation(second, "Other", 0, 1, AboutY(10));
    Animation& animation = world.Animated(root, {&clip, &second});
    Enable(*animation.GetState("Clip"), 1);
    // Cached world matrices below the animated transforms are invalidated by the change message.
    T(hand).GetLocalToWorldMatrix();
    // Guards the later check: had no matrix been cached, finding none after the sample would prove
    // nothing.
    ASSERT_TRUE(T(hand).HasCachedMatrix());
    animation.Sample();
    EXPECT_FALSE(T(hand).HasCachedMatrix());
    // The hand is animated too, but it lies below the arm and is covered by it, so only the
    // topmost transforms are listed. Other appears although its state was never enabled: the list
    // follows what is bound and not what is playing.
    ASSERT_EQ(animation.GetAffectedTransforms().size(), 2u);
    EXPECT_EQ(animation.GetAffectedTransforms()[0], &T(arm));
    EXPECT_EQ(animation.GetAffectedTransforms()[1], &T(other));
    // The channels are gathered over all bindings: position from the arm, rotation from the hand
    // and Other.
    EXPECT_EQ(animation.GetAnimatedChannels(), kPositionChanged | kRotationChanged);
}

TEST_F(AnimationSamplingTest, DestroyedTargetsClearTheBindings)
{
    AnimationClip& clip = world.Clip("Clip", kWrapModeLoop);
    AddLinearPosition(clip, "Arm/Hand", 0, Vector3f(0, 0, 0), 1, Vector3f(1, 0, 0));
    AddLinearPosition(clip, "Arm", 0, Vector3f(0, 0, 0), 1, Vector3f(2, 0, 0));
    Animation& animation = world.Animated(root, {&clip});
    AnimationState& state = *animation.GetState("Clip");
    Enable(state, 1);
    state.SetTime(0.5f);
    // A second component binds the same hand: the destruction message reaches only one of them.
    AnimationClip& handClip = world.Clip("HandClip", kWrapModeLoop);
    AddLinearPosition(handClip, "Hand", 0, Vector3f(0, 0, 0), 1, Vector3f(0, 4, 0));
    // This component sits on the arm, so its path to the shared hand is just "Hand".
    Animation& second = world.Animated(arm, {&handClip});
    Enable(*second.GetState("HandClip"), 1);
    animation.Sample();
    EXPECT_FLOAT_EQ(T(hand).GetLocalPosition().x, 0.5f);
    second.Sample();
    // The second state's time was never moved from 0, so it writes the first key, where y is 0.
    EXPECT_FLOAT_EQ(T(hand).GetLocalPosition().y, 0.0f);
    DestroyObjectImmediate(&hand);
    // Both components still hold bindings made while the hand existed. Each has to notice the loss
    // and rebind before writing, or it would write to a destroyed transform.
    animation.Sample();
    second.Sample();
    // The curve beside the lost one still works: half of 2.
    EXPECT_FLOAT_EQ(T(arm).GetLocalPosition().x, 1.0f);
    ASSERT_EQ(animation.GetAffectedTransforms().size(), 1u);
    // The hand was this component's only target, so rebinding leaves it with nothing to move.
    EXPECT_TRUE(second.GetAffectedTransforms().empty());
}

TEST_F(AnimationSamplingTest, SampleAnimationWritesOneClipDirectly)
{
    AnimationClip& clip = world.Clip("Clip", kWrapModeLoop);
    AddLinearPosition(clip, "Arm", 0, Vector3f(0, 0, 0), 2, Vector3f(4, 0, 0));
    AddConstantRotation(clip, "Arm/Hand", 0, 2, AboutY(90));
    // No component or state is involved; time and wrap mode come from the arguments. The clip is 2
    // long, so looping takes 2.5 to 0.5, a quarter of the way to 4.
    SampleAnimation(root, clip, 2.5f, kWrapModeLoop);
    EXPECT_NEAR(T(arm).GetLocalPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(T(hand).GetLocalRotation().y, AboutY(90).y, 1e-5f);
    // The mode passed in wins over the clip's own loop setting: played once, 2.5 is held at the
    // end, where x is 4.
    SampleAnimation(root, clip, 2.5f, kWrapModeOnce);
    EXPECT_NEAR(T(arm).GetLocalPosition().x, 4.0f, 1e-5f);
}

// A lower-layer state without the binding between two that have it does not merge the layers.
TEST_F(AnimationSamplingTest, LayerGroupsIgnoreStatesWithoutTheBinding)
{
    AnimationClip& upper = ArmAt("Upper", 1);
    AnimationClip& middle = world.Clip("Middle", kWrapModeLoop);
    // Middle animates the hand alone, so for the arm's binding it is a gap in the state order
    // between Upper and Base.
    AddLinearPosition(middle, "Arm/Hand", 0, Vector3f(9, 0, 0), 1, Vector3f(9, 0, 0));
    AnimationClip& base = ArmAt("Base", 3);
    Animation& animation = world.Animated(root, {&upper, &middle, &base});
    Enable(*animation.GetState("Upper"), 0.4f, 1);
    Enable(*animation.GetState("Middle"), 1);
    Enable(*animation.GetState("Base"), 1);
    animation.Sample();
    // Order: Upper (layer 1), then Middle and Base (layer 0, names descending).
    ASSERT_EQ(animation.GetStates()[1]->GetName(), "Middle");
    // Upper takes 0.4 and Base the remaining 0.6, giving 2.2. If the gap joined the two layers,
    // the weights would normalise together and give (0.4 + 3) / 1.4, about 2.43.
    EXPECT_NEAR(T(arm).GetLocalPosition().x, 0.4f * 1 + 0.6f * 3, 1e-5f);
    EXPECT_FLOAT_EQ(T(hand).GetLocalPosition().x, 9);
}

namespace
{
// A material made in code whose saved sheet holds the properties the curves name.
Velta::Material& SavedMaterial(AnimationWorld& world, const char* name)
{
    Velta::Material& material = world.Keep(
        *ObjectCast<Velta::Material>(ProduceObject(Velta::Material::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
    material.SetName(name);
    VeltaPropertySheet& saved = material.GetSavedProperties();
    // White gives each channel a start of 1, so a channel that no curve touches can be told from
    // one that was written.
    saved.m_Colors[FastPropertyName("_Color")] = ColorRGBAf(1, 1, 1, 1);
    saved.m_Floats[FastPropertyName("_Shininess")] = 0.25f;
    saved.m_TexEnvs[FastPropertyName("_MainTex")] = VeltaTexEnv();
    return material;
}

const ColorRGBAf& SavedColor(Velta::Material& material) { return material.GetSavedProperties().m_Colors[FastPropertyName("_Color")]; }
const VeltaTexEnv& SavedTexEnv(Velta::Material& material) { return material.GetSavedProperties().m_TexEnvs[FastPropertyName("_MainTex")]; }
}

// Material curves write the renderer's own instance of the material their index names, and
// nothing while the renderer has no material at that index.
TEST_F(AnimationSamplingTest, MaterialCurvesAnimateTheRenderersOwnInstance)
{
    Renderer& renderer = world.Add<MeshRenderer>(arm);
    Velta::Material& first = SavedMaterial(world, "First");
    Velta::Material& second = SavedMaterial(world, "Second");
    // One slot only, so the curve's index 1 points past the end for the first sample.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Velta::Material>(&first), 0);

    AnimationClip& clip = world.Clip("Clip", kWrapModeLoop);
    // The number in brackets selects the renderer's material slot; the rest names the property and
    // its component.
    AddFloatCurve(clip, "Arm", 21, "[1]._Color.g", {{0.0f, 0.0f}, {1.0f, 0.5f}});
    Animation& animation = world.Animated(root, {&clip});
    AnimationState& state = *animation.GetState("Clip");
    Enable(state, 1);
    state.SetTime(0.5f);
    animation.Sample();
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    // The original is still in place: a sample without a target must not make an instance of some
    // other material either.
    EXPECT_EQ(renderer.GetMaterial(0), &first);
    EXPECT_EQ(SavedColor(first).g, 1.0f);

    // The slot is filled after the first sample without rebuilding the animation, so the material
    // has to be looked up while sampling and not fixed when the curve is bound.
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(PPtr<Velta::Material>(&second), 1);
    animation.Sample();
    Velta::Material* instance = renderer.GetMaterial(1);
    ASSERT_NE(instance, nullptr);
    // The sample created this instance, so the test hands it to the world, as SavedMaterial does
    // for the materials it makes.
    world.Keep(*instance);
    EXPECT_NE(instance, &second);
    // The owner ID ties the instance to this renderer; the next sample is expected to find and
    // reuse it.
    EXPECT_EQ(instance->GetOwnerRendererID(), renderer.GetInstanceID());
    EXPECT_STREQ(instance->GetName(), "Second (Instance)");
    // Half of 0.5. Red keeps the 1 copied from the shared material, which itself stays unchanged.
    EXPECT_EQ(SavedColor(*instance).g, 0.25f);
    EXPECT_EQ(SavedColor(*instance).r, 1.0f);
    EXPECT_EQ(SavedColor(second).g, 1.0f);
    EXPECT_EQ(renderer.GetMaterial(0), &first);

    // The same instance takes the next sample.
    state.SetTime(0.75f);
    animation.Sample();
    // A new copy for each sample would lose earlier writes and pile up materials, so the pointer
    // must stay the same while green moves on to 0.75 x 0.5.
    EXPECT_EQ(renderer.GetMaterial(1), instance);
    EXPECT_EQ(SavedColor(*instance).g, 0.375f);
}

// Which setter and component each attribute form reaches (material 0 when no index is given);
// forms that name no property part are dropped.
TEST_F(AnimationSamplingTest, MaterialAttributesPickTheirPropertyAndComponent)
{
    struct Case
    {
        const char* attribute;
        float (*read)(Velta::Material&);
    };
    // Colour components answer to both naming styles: r and x reach red, y green, b blue and w
    // alpha. Texture properties split into a rotation and the x and y of scale and offset. The
    // lambdas capture nothing, so they convert to plain function pointers.
    const Case cases[] = {
        {"_Shininess", [](Velta::Material& m) { return m.GetSavedProperties().m_Floats[FastPropertyName("_Shininess")]; }},
        {"_Color.r", [](Velta::Material& m) { return SavedColor(m).r; }},
        {"_Color.x", [](Velta::Material& m) { return SavedColor(m).r; }},
        {"[0]._Color.y", [](Velta::Material& m) { return SavedColor(m).g; }},
        {"_Color.b", [](Velta::Material& m) { return SavedColor(m).b; }},
        {"_Color.w", [](Velta::Material& m) { return SavedColor(m).a; }},
        {"_MainTex.rotation", [](Velta::Material& m) { return SavedTexEnv(m).m_Rotation; }},
        {"_MainTex.scale.x", [](Velta::Material& m) { return SavedTexEnv(m).m_Scale.x; }},
        {"_MainTex.scale.y", [](Velta::Material& m) { return SavedTexEnv(m).m_Scale.y; }},
        {"_MainTex.offset.x", [](Velta::Material& m) { return SavedTexEnv(m).m_Offset.x; }},
        {"_MainTex.offset.y", [](Velta::Material& m) { return SavedTexEnv(m).m_Offset.y; }},
    };
    Renderer& renderer = world.Add<MeshRenderer>(arm);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        // A fresh material for each case starts from the initial values again, so a write left
        // over from an earlier attribute cannot satisfy the check.
        Velta::Material& shared = SavedMaterial(world, "Shared");
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Velta::Material>(&shared), 0);
        // The clip is named after the attribute, which is also how its state is found below.
        AnimationClip& clip = world.Clip(c.attribute, kWrapModeLoop);
        AddFloatCurve(clip, "Arm", 21, c.attribute, {{0.0f, 0.0f}, {1.0f, 0.5f}});
        // Dropped forms beside it: no "." after the index, an unknown part, no index digits.
        AddFloatCurve(clip, "Arm", 21, "[0]_Color.g", {{0.0f, 7.0f}, {1.0f, 7.0f}});
        AddFloatCurve(clip, "Arm", 21, "_Color.q", {{0.0f, 7.0f}, {1.0f, 7.0f}});
        AddFloatCurve(clip, "Arm", 21, "[]._Color.g", {{0.0f, 7.0f}, {1.0f, 7.0f}});
        Animation& animation = world.Animated(root, {&clip});
        AnimationState& state = *animation.GetState(c.attribute);
        Enable(state, 1);
        state.SetTime(0.25f);
        animation.Sample();
        Velta::Material* instance = renderer.GetMaterial(0);
        // The readers must look at the instance: the shared material never receives the animated
        // value.
        ASSERT_NE(instance, &shared);
        world.Keep(*instance);
        // A quarter of 0.5, which differs from the starting colour of 1 and shininess of 0.25.
        EXPECT_FLOAT_EQ(c.read(*instance), 0.125f);
        // Two of the dropped forms would set green to 7 if they were accepted. Green is otherwise
        // 1, or 0.125 in the case that animates it.
        EXPECT_NE(SavedColor(*instance).g, 7.0f);
        DestroyObjectImmediate(&animation);
    }
}
