// The 3D side of sources and the listener: roll-off through the kit's callback measured as the
// level of a steady tone, the distance curves, velocities and the listener list.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <cmath>
#include <limits>
#include "Runtime/Dynamics/Rigidbody.h"
#include "Tests/Runtime/Audio/AudioSourceTestSupport.h"

namespace
{
// Places listeners and sources in a scene, runs the audio manager's frame or fixed update, and
// then looks at the outcome in FMOD: the rendered level of a tone, or the pan level, spread,
// position and velocity set on a channel or listener. The listener's position must have reached
// FMOD before a distance means anything, so the tests update it first. Roll-off is also checked
// without the mixer, by calling CalculateRolloff and the callback directly.
class Audio3DTest : public AudioSceneTest
{
protected:
    // Every frame of the left channel of a block.
    static void ExpectLevel(const std::vector<float>& out, float level, const char* what)
    {
        // The block holds interleaved stereo, so frame f has its left sample at f * 2. An empty
        // block passes without a single check.
        for (size_t f = 0; f * 2 < out.size(); f++)
            ASSERT_FLOAT_EQ(level, out[f * 2]) << what << " frame " << f;
    }
};

Vector3f KitListenerPosition(AudioManager& manager)
{
    // The fixed index 0 means that all listeners of the scene share one FMOD listener, and
    // whichever was updated last is seen here.
    FMOD_VECTOR p{}, v{}, f{}, u{};
    manager.GetFMODSystem()->get3DListenerAttributes(0, &p, &v, &f, &u);
    return Vector3f(p.x, p.y, p.z);
}
}

TEST_F(Audio3DTest, LogarithmicRolloffThroughTheMixerFallsAsTheMinimumOverTheDistance)
{
    AudioListener* listener = MakeListener();
    listener->Update();
    struct Case
    {
        float distance, level;
    } cases[] = {{0.5f, 1.0f}, {1.0f, 1.0f}, {2.0f, 0.5f}, {10.0f, 0.1f}};
    for (const Case& c : cases)
    {
        AudioSource* source = MakeSource(Vector3f(0, 0, c.distance));
        source->SetClip(Tone(44100, true));
        source->SetLoop(true);
        source->Play(0);
        manager->Update();
        // The tone comes out at 0.5 when nothing is attenuated, so a source at distance 2 is
        // expected at 0.5 * 0.5 = 0.25.
        ExpectLevel(Render(1024), 0.5f * c.level, "distance");
        // A looping source left playing would be mixed into the level of the next distance.
        source->Stop();
    }
}

TEST_F(Audio3DTest, CalculateRolloffFollowsTheModeTheDistancesAndTheScale)
{
    AudioSource* source = MakeSource();
    source->CheckConsistency();   // the default roll-off keys (0, 1) and (1, 0)
    // Mode 0 gives min / (min + scale * (distance - min)): with scale 2 at distance 2 that is 1 /
    // (1 + 2 * 1) = 1/3. Mode 1 falls linearly from min to max, so 6 in 1..11 gives 0.5, and equal
    // distances give 1. Mode 2 reads the curve at distance / max, 5 / 10 = 0.5, and gives 1 for a
    // maximum of 0. The unknown mode 5 does not attenuate.
    struct Case
    {
        int mode;
        float min, max, scale, distance, expected;
    } cases[] = {
        {0, 1, 500, 1, 0.5f, 1.0f},     {0, 1, 500, 1, 1, 1.0f},          {0, 1, 500, 1, 2, 0.5f}, {0, 1, 500, 1, 10, 0.1f},
        {0, 1, 500, 2, 2, 1.0f / 3.0f}, {0, 1, 500, 1, 100000, 0.00001f},   // no cut-off at the maximum
        {1, 1, 11, 1, 6, 0.5f},         {1, 1, 11, 1, 20, 0.0f},          {1, 1, 11, 1, 0, 1.0f},  {1, 4, 4, 1, 9, 1.0f},
        {2, 1, 10, 1, 0, 1.0f},         {2, 1, 10, 1, 5, 0.5f},           {2, 1, 10, 1, 10, 0.0f}, {2, 1, 10, 1, 30, 0.0f},
        {2, 0, 0, 1, 3, 1.0f},          {5, 1, 10, 1, 30, 1.0f},
    };
    for (const Case& c : cases)
    {
        source->SetRolloffMode(c.mode);
        source->SetMinDistance(c.min);
        source->SetMaxDistance(c.max);
        manager->SetRolloffScale(c.scale);
        EXPECT_FLOAT_EQ(c.expected, source->CalculateRolloff(c.distance)) << c.mode << " at " << c.distance;
    }
    // The last table row already left the scale at 1. The callback check at the end depends on it:
    // with scale 2 it would get 1/7 instead of 0.25.
    manager->SetRolloffScale(1.0f);
    // Garbage keys evaluate to something in [0, 1] without a crash.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    AnimationCurve::Keyframe garbage[3] = {{nan, 2.0f}, {0.5f, nan}, {inf, -inf}};
    garbage[0].inSlope = inf;
    source->GetRolloffCurve().GetArray().assign(garbage, garbage + 3);
    // The keys were written straight into the array, past the curve's own methods, so anything
    // cached from the old keys has to be dropped by hand.
    source->GetRolloffCurve().InvalidateCache();
    source->SetRolloffMode(2);
    for (float d : {0.0f, 5.0f, 10.0f, 1e30f, nan})
    {
        const float value = source->CalculateRolloff(d);
        // Both comparisons are false for NaN, so a NaN result fails here as well.
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << d;
    }
    // The kit's callback: a channel that names no source gives 0, one that does its roll-off.
    source->SetRolloffMode(0);
    AudioClip* clip = Tone(100, true);
    FMOD::Channel* bare = clip->CreateChannel();
    EXPECT_EQ(0.0f, AudioSource::RolloffCallback(bare, 1.0f));
    // The callback finds its source through the channel's user data. The minimum distance is still
    // 1 from the last table row, so distance 4 gives 1 / 4.
    bare->setUserData(source);
    EXPECT_FLOAT_EQ(0.25f, AudioSource::RolloffCallback(bare, 4.0f));
}

TEST_F(Audio3DTest, PanLevelAndSpreadComeFromTheirCurvesOverDistanceByMaximum)
{
    AudioListener* listener = MakeListener();
    listener->Update();
    AudioSource* source = MakeSource(Vector3f(0, 0, 2));
    source->SetMaxDistance(10.0f);
    source->SetClip(Tone(44100, true));
    source->SetLoop(true);
    source->SetVelocityUpdateMode(AudioSource::kVelocityDynamic);
    // The curve is read at distance / 10. Distance 2 lies before the first key and holds 0.3, 5 is
    // halfway between the keys and gives 0.6, and 8 and 50 lie past the last key and hold 0.9.
    AnimationCurve::Keyframe pan[2] = {{0.4f, 0.3f}, {0.6f, 0.9f}};
    source->GetPanLevelCurve().Assign(pan, pan + 2);
    // The curve value is a fraction of the full circle: 0.25 * 360 = 90 degrees. A single key
    // makes it the same at every distance.
    const AnimationCurve::Keyframe spread(0.0f, 0.25f);
    source->GetSpreadCurve().Assign(&spread, &spread + 1);
    source->Play(0);
    struct Case
    {
        float z, panLevel;
    } cases[] = {{2, 0.3f}, {5, 0.6f}, {8, 0.9f}, {50, 0.9f}};
    for (const Case& c : cases)
    {
        GetTransformOf(source->GetGameObject())->SetPosition(Vector3f(0, 0, c.z));
        manager->Update();
        float level = -1.0f, angle = -1.0f;
        source->GetMainChannel()->get3DPanLevel(&level);
        source->GetMainChannel()->get3DSpread(&angle);
        EXPECT_FLOAT_EQ(c.panLevel, level) << c.z;
        EXPECT_FLOAT_EQ(90.0f, angle) << c.z;
    }
    // A pan level of 0 makes the channel 2D: no attenuation at distance 50.
    const AnimationCurve::Keyframe flat(0.0f, 0.0f);
    source->GetPanLevelCurve().Assign(&flat, &flat + 1);
    manager->Update();
    ExpectLevel(Render(512), 0.5f, "2D");
    // Spread only with a clip of the source's own, for one-shot channels too.
    source->Stop();
    // The clip is taken away before the one-shot starts, so the source has only a one-shot
    // channel. Its spread stays 0 although the curve still says 0.25.
    source->SetClip(nullptr);
    source->PlayOneShot(*Tone(44100, true), 1.0f);
    manager->Update();
    float angle = -1.0f;
    source->GetOneShots()[0]->channel->get3DSpread(&angle);
    EXPECT_EQ(0.0f, angle);
}

TEST_F(Audio3DTest, ListenerVelocityIsItsMovementOverTheStep)
{
    Step(1.0);
    AudioListener* listener = MakeListener(Vector3f(3, 0, 0));
    Step(1.02);
    listener->Update();
    FMOD_VECTOR p{}, v{}, forward{}, up{};
    manager->GetFMODSystem()->get3DListenerAttributes(0, &p, &v, &forward, &up);
    EXPECT_EQ(3.0f, p.x);
    EXPECT_EQ(0.0f, v.x);   // the first update measures from where it joined the list
    Transform* transform = GetTransformOf(listener->GetGameObject());
    transform->SetPosition(Vector3f(4, 0, 0));
    // The listener moved from 3 to 4 within a step of 0.02 s, so its velocity is 1 / 0.02 = 50.
    // The tolerance is there because 1.04 - 1.02 is not exact.
    Step(1.04);
    listener->Update();
    manager->GetFMODSystem()->get3DListenerAttributes(0, &p, &v, &forward, &up);
    EXPECT_NEAR(50.0f, v.x, 1e-3f);
    EXPECT_EQ(1.0f, forward.z);
    EXPECT_EQ(1.0f, up.y);
    EXPECT_EQ(2, listener->GetVelocityUpdateMode());
    // The same for a source's channels.
    AudioSource* source = MakeSource(Vector3f(0, 0, 0));
    source->SetClip(Tone(44100, true));
    source->Play(0);
    GetTransformOf(source->GetGameObject())->SetPosition(Vector3f(0, 0, -2));
    // The source was made at 0 and moved to -2 before its first update, and the step is still 0.02
    // s: -2 / 0.02 = -100.
    manager->Update();
    FMOD_VECTOR position{}, velocity{};
    source->GetMainChannel()->get3DAttributes(&position, &velocity);
    EXPECT_EQ(-2.0f, position.z);
    EXPECT_NEAR(-100.0f, velocity.z, 1e-2f);
}

TEST_F(Audio3DTest, ARigidBodyOnAParentPicksTheFixedStep)
{
    Velta::GameObject* parent = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody* body = ObjectCast<Rigidbody>(ProduceObject(54, 0, kMemBaseObject, kCreateObjectDefault));
    // The body sits on the parent only. The listener and the source have none of their own, so
    // they must find it by going up the hierarchy.
    parent->AddComponentInternal(body);
    AudioListener* listener = MakeListener(Vector3f(0, 0, 0), "ears");
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), "voice");
    GetTransformOf(listener->GetGameObject())->SetParent(GetTransformOf(*parent));
    GetTransformOf(source->GetGameObject())->SetParent(GetTransformOf(*parent));
    AudioListener* free = MakeListener(Vector3f(0, 0, 9), "free");
    source->SetClip(Tone(44100, true));
    source->Play(0);
    // This update settles the velocity modes: 1, the fixed step, for the two objects below the
    // body, and 2, the frame step, for the free listener.
    manager->Update();
    EXPECT_EQ(1, listener->GetVelocityUpdateMode());
    EXPECT_EQ(1, source->GetVelocityUpdateMode());
    EXPECT_EQ(2, free->GetVelocityUpdateMode());
    // Only the frame update of the free listener reached the kit.
    EXPECT_EQ(9.0f, KitListenerPosition(*manager).z);
    // Now the listener below the body is written, and its position 0 replaces the 9 of the free
    // one.
    manager->FixedUpdate();
    EXPECT_EQ(0.0f, KitListenerPosition(*manager).z);
}

TEST_F(Audio3DTest, WithTwoListenersTheLaterSetsTheKitAndSourcesMeasureToTheFirst)
{
    AudioListener* first = MakeListener(Vector3f(0, 0, 0), "first");
    AudioListener* second = MakeListener(Vector3f(0, 0, 8), "second");
    manager->Update();
    EXPECT_EQ(first, manager->GetFirstListener());
    // Both listeners were updated in list order and write to the same FMOD listener, so the second
    // one's position remains.
    EXPECT_EQ(8.0f, KitListenerPosition(*manager).z);
    AudioSource* source = MakeSource(Vector3f(0, 0, 2));
    source->SetMaxDistance(10.0f);
    AnimationCurve::Keyframe pan[2] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    // With slopes of 1 the curve is a straight line, so the pan level equals distance / 10 and
    // shows which listener was measured: 0.2 for the first, 0.6 for the second.
    pan[0].outSlope = pan[1].inSlope = 1.0f;
    source->GetPanLevelCurve().Assign(pan, pan + 2);
    source->SetClip(Tone(44100, true));
    // Play sets the pan level by itself; no manager update is needed before it is read.
    source->Play(0);
    float level = -1.0f;
    source->GetMainChannel()->get3DPanLevel(&level);
    EXPECT_FLOAT_EQ(0.2f, level);   // 2 from the first, not 6 from the second
    // Disabling the first makes the second the one sources measure to.
    first->SetEnabled(false);
    EXPECT_EQ(second, manager->GetFirstListener());
}

// After loading, cloning or activation the first velocity is measured from where the object is.
TEST_F(Audio3DTest, AwakeningWithTheLoadModesRestartsTheLastPosition)
{
    AudioSource* source = MakeSource(Vector3f(0, 0, 5));
    Transform* transform = GetTransformOf(source->GetGameObject());
    // The object is moved to a different z for each mode, so a position left over from the mode
    // before cannot pass.
    for (int mode : {0x1, 0x4, 0x8})
    {
        transform->SetPosition(Vector3f(0, 0, (float)mode));
        source->AwakeAfterLoad(mode);
        EXPECT_EQ((float)mode, source->GetLastPosition().z) << mode;
    }
    transform->SetPosition(Vector3f(0, 0, 99));
    // Mode 0x2 is not one of the restarting modes. The last position stays at 8 from the final
    // pass of the loop, although the object is now at 99.
    source->AwakeAfterLoad(0x2);
    EXPECT_EQ(8.0f, source->GetLastPosition().z);
}
