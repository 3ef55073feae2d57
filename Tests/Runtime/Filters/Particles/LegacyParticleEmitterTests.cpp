// The legacy emitter and animator stepped with given frame times.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Tests/Runtime/Filters/Particles/LegacyParticleTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Steps the legacy emitter and its animator with fixed frame times and compares counts, energies,
// sizes and colours with values worked out by hand. Emitted particles and those set by scripts
// land in the same array, which the tests read back. The emitter alone only adds particles;
// ageing, growth, colouring and auto-destruction need an animator beside it. Objects to be
// destroyed are queued until the delayed calls are run. Longest gives the greatest distance from a
// point, 0 for no particles.
float Longest(const ParticleArray& particles, const Vector3f& from)
{
    float longest = 0.0f;
    for (const Particle& p : particles)
        longest = std::max(longest, Magnitude(p.position - from));
    return longest;
}
}

TEST_F(LegacyParticleTest, FiftyPerSecondGivesFourParticlesInEveryFiveFramesNoneInTheFirst)
{
    EllipsoidParticleEmitter& emitter = Make();
    // A frame earns 50 * 0.016 = 0.8 particles and carries the fraction over, so the totals are
    // the whole parts of 0.8, 1.6, 2.4, 3.2, 4.0, 4.8 and so on. Without an animator nothing dies,
    // and the array's size is the running total.
    const size_t expected[10] = {0, 1, 2, 3, 4, 4, 5, 6, 7, 8};
    for (size_t frame = 0; frame < 10; ++frame)
    {
        emitter.UpdateEmitter(0.016f);
        EXPECT_EQ(expected[frame], emitter.GetParticles().size()) << "frame " << frame + 1;
    }
    EXPECT_NEAR(0.0f, emitter.GetEmissionRemainder(), 1e-4f);
}

TEST_F(LegacyParticleTest, AOneShotBurstAppearsOnlyInAFrameInWhichTheEmitterIsEmpty)
{
    EllipsoidParticleEmitter& emitter = Make({"ParticleAnimator"});
    emitter.SetOneShot(true);
    // For a one-shot emitter the emission is the size of the burst, not a rate per second.
    emitter.m_MinEmission = emitter.m_MaxEmission = 10.0f;
    emitter.m_MinEnergy = emitter.m_MaxEnergy = 0.05f;
    // Born with 0.05 + dt + 0.001: alive after frames 1 to 4, dead in frame 5.
    const size_t expected[10] = {10, 10, 10, 10, 0, 10, 10, 10, 10, 0};
    // The animator takes off 0.016 in the birth frame already: 0.067 falls to 0.051, 0.035, 0.019,
    // 0.003 and then below zero. The next burst waits for frame 6, because frame 5 still began
    // with live particles.
    for (size_t frame = 0; frame < 10; ++frame)
    {
        emitter.UpdateEmitter(0.016f);
        EXPECT_EQ(expected[frame], emitter.GetParticles().size()) << "frame " << frame + 1;
    }
}

TEST_F(LegacyParticleTest, ANewParticlesEnergyIsItsStartEnergyPlusTheFrameAndAThousandth)
{
    EllipsoidParticleEmitter& alone = Make();
    alone.m_MinEnergy = 1.0f;
    alone.m_MaxEnergy = 2.0f;
    // Without an animator no energy is used up, so particles from earlier frames still have their
    // birth energy.
    Frames(alone, 10, 0.1f);
    ASSERT_GT(alone.GetParticles().size(), 0u);
    for (const Particle& p : alone.GetParticles())
    {
        EXPECT_GE(p.startEnergy, 1.0f);
        EXPECT_LE(p.startEnergy, 2.0f);
        EXPECT_FLOAT_EQ(p.startEnergy + 0.1f + 0.001f, p.energy);
    }

    // The animator takes the frame's 0.1 off at once, which leaves the start energy plus the
    // thousandth. A rate of 50 for 0.1 s makes the five particles.
    EllipsoidParticleEmitter& animated = Make({"ParticleAnimator"});
    animated.m_MinEnergy = animated.m_MaxEnergy = 1.0f;
    animated.UpdateEmitter(0.1f);
    ASSERT_EQ(5u, animated.GetParticles().size());
    for (const Particle& p : animated.GetParticles())
        EXPECT_NEAR(1.001f, p.energy, 1e-5f);
}

// Bad ranges from files never give a negative count turned unsigned nor more than the cap.
TEST_F(LegacyParticleTest, TheReserveFollowsTheEmissionSettingsAndBadRangesStayWithinTheCap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float minEmission, maxEmission, minEnergy, maxEnergy;
        bool oneShot;
        // Continuous emission reserves m_MaxEmission times the energy plus just under one, up to
        // 16250 + 1; a one-shot emitter reserves its burst alone, up to 16250.
        size_t capacity;
        // Count after one second. A 0 beside a nonzero capacity means that the exact count is not
        // fixed and only a lower bound of 20 is checked.
        size_t firstSecond;
    } cases[] = {
        {2.5f, 2.5f, 3.0f, 3.0f, false, 8, 2},        // floor(7.5 + 0.99999994)
        {50.0f, 50.0f, 3.0f, 3.0f, false, 151, 50},   // 150 + 0.99999994 rounds to 151 in floats
        {10.4f, 10.4f, 1.0f, 1.0f, true, 10, 10},      {-50.0f, -50.0f, 3.0f, 3.0f, false, 0, 0},
        {nan, nan, 3.0f, 3.0f, false, 0, 0},           {50.0f, 50.0f, -3.0f, -3.0f, false, 0, 0},
        {50.0f, 50.0f, nan, nan, false, 0, 0},         {-1e30f, -1e30f, 1.0f, 1.0f, true, 0, 0},
        {1e9f, 1e9f, 1e9f, 1e9f, false, 16251, 16250}, {1e9f, 1e9f, 1.0f, 1.0f, true, 16250, 16250},
        {80.0f, 20.0f, 1.0f, 1.0f, false, 21, 0},   // reversed: the rate lies within 20 .. 80, limited to the reserve
    };
    for (const Case& c : cases)
    {
        EllipsoidParticleEmitter& emitter = Make();
        emitter.m_MinEmission = c.minEmission;
        emitter.m_MaxEmission = c.maxEmission;
        emitter.m_MinEnergy = c.minEnergy;
        emitter.m_MaxEnergy = c.maxEnergy;
        emitter.SetOneShot(c.oneShot);
        // A step of one second makes the count equal to the rate.
        emitter.UpdateEmitter(1.0f);
        EXPECT_EQ(c.capacity, emitter.GetParticles().capacity()) << c.minEmission << " " << c.maxEnergy;
        EXPECT_LE(emitter.GetParticles().size(), kMaxLegacyParticleCount);
        if (c.firstSecond != 0 || c.capacity == 0)
            EXPECT_EQ(c.firstSecond, emitter.GetParticles().size()) << c.minEmission << " " << c.maxEnergy;
        else
            EXPECT_GE(emitter.GetParticles().size(), 20u);
        // The first second's particles are still there, so this step tries the cap on a filled
        // array.
        emitter.UpdateEmitter(1.0f);
        EXPECT_LE(emitter.GetParticles().size(), kMaxLegacyParticleCount);
        // This also fails for NaN, which compares false with everything.
        EXPECT_GE(emitter.GetEmissionRemainder(), 0.0f);
    }
}

TEST_F(LegacyParticleTest, ALocalSpaceEmitterIgnoresItsOwnMovement)
{
    EllipsoidParticleEmitter& local = Make({}, "Local");
    local.SetUseWorldSpace(false);
    EllipsoidParticleEmitter& world = Make({}, "World");
    for (int frame = 0; frame < 20; ++frame)
    {
        // Both emitters move 10 in 0.1 s, a speed of 100. Local particles are stored relative to
        // their emitter, so their distance is measured from the origin below.
        TransformOf(local).SetPosition(Vector3f(10.0f * (float)frame, 0.0f, 0.0f));
        TransformOf(world).SetPosition(Vector3f(10.0f * (float)frame, 0.0f, 0.0f));
        local.UpdateEmitter(0.1f);
        world.UpdateEmitter(0.1f);
    }
    ASSERT_EQ(world.GetParticles().size(), local.GetParticles().size());
    ASSERT_GT(local.GetParticles().size(), 50u);
    EXPECT_LE(Longest(local.GetParticles(), Vector3f(0.0f, 0.0f, 0.0f)), 1.0f + 1e-4f);
    for (const Particle& p : local.GetParticles())
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), p.velocity);
    // The world-space twin strews its particles along its path and gives them its velocity share.
    EXPECT_GT(Longest(world.GetParticles(), TransformOf(world).GetPosition()), 20.0f);
    // A twentieth of the emitter's speed is passed on: 0.05 * 100 = 5.
    EXPECT_NEAR(0.05f * 100.0f, world.GetParticles()[world.GetParticles().size() - 1].velocity.x, 1e-3f);
}

TEST_F(LegacyParticleTest, SwitchingEmitOnResetsThePositionSoNoTrailFollowsTheJump)
{
    EllipsoidParticleEmitter& emitter = Make();
    Frames(emitter, 5, 0.1f);
    emitter.SetEmit(false);
    // Leaves only particles born after the jump for the distance check.
    emitter.ClearParticles();
    // The jump happens while emission is off. If the old position were kept, new particles would
    // be spread over the 100 units in between.
    TransformOf(emitter).SetPosition(Vector3f(100.0f, 0.0f, 0.0f));
    emitter.UpdateEmitter(0.1f);
    EXPECT_EQ(0u, emitter.GetParticles().size());
    emitter.SetEmit(true);
    Frames(emitter, 3, 0.1f);
    ASSERT_GT(emitter.GetParticles().size(), 5u);
    EXPECT_LE(Longest(emitter.GetParticles(), Vector3f(100.0f, 0.0f, 0.0f)), 1.0f + 1e-3f);
    // Still listed: SetEmit keeps the membership of an active object.
    EXPECT_TRUE(emitter.IsInUpdateList());
}

TEST_F(LegacyParticleTest, SetParticlesKeepsTheCapDropsTheDeadAndConvertsAnglesAndColours)
{
    EllipsoidParticleEmitter& emitter = Make();
    std::vector<ScriptParticle> many(20000, Record(Vector3f(0.0f, 0.0f, 0.0f), 1.0f));
    {
        ExpectReport expected("You are assigning more than 16250 particles", 1);
        emitter.SetParticles(many.data(), many.size());
    }
    EXPECT_EQ(16250u, emitter.GetParticles().size());

    // The middle record has energy 0 and is dropped, so the third one lands at index 1.
    ScriptParticle records[3] = {Record(Vector3f(1, 2, 3), 2.0f), Record(Vector3f(-7, 0, 0), 0.0f), Record(Vector3f(4, 5, 6), 3.0f)};
    records[0].rotation = 180.0f;
    records[0].angularVelocity = 90.0f;
    records[0].startEnergy = 1.0f;   // below the energy: raised to it
    // Channels are limited to 0 to 1 before they become bytes: -1 gives 0, 2 gives 255, and 0.5 *
    // 255 = 127.5 rounds to 128.
    records[0].color = ColorRGBAf(-1.0f, 0.5f, 2.0f, 1.0f);
    records[2].startEnergy = 5.0f;
    // Replaces the 16250 particles from above; it does not append to them.
    emitter.SetParticles(records, 3);
    const ParticleArray& particles = emitter.GetParticles();
    ASSERT_EQ(2u, particles.size());
    EXPECT_EQ(Vector3f(1, 2, 3), particles[0].position);
    EXPECT_FLOAT_EQ(3.1415927f, particles[0].rotation);
    EXPECT_FLOAT_EQ(1.5707964f, particles[0].angularVelocity);
    EXPECT_EQ(2.0f, particles[0].startEnergy);
    EXPECT_EQ(ColorRGBA32(0, 128, 255, 255), particles[0].color);
    EXPECT_EQ(Vector3f(4, 5, 6), particles[1].position);
    EXPECT_EQ(5.0f, particles[1].startEnergy);
    // The dropped particle's position stays in the bounds.
    EXPECT_EQ(Vector3f(-7, 0, 0), emitter.GetInfo().aabb.m_Min);
    EXPECT_EQ(Vector3f(4, 5, 6), emitter.GetInfo().aabb.m_Max);
}

TEST_F(LegacyParticleTest, DampingAndGrowthCompoundPerSecond)
{
    EllipsoidParticleEmitter& emitter = Make({"ParticleAnimator"});
    emitter.SetEmit(false);
    ParticleAnimator& animator = Beside<ParticleAnimator>(emitter);
    animator.m_Damping = 0.5f;
    animator.m_SizeGrow = -0.5f;
    ScriptParticle r = Record(Vector3f(0, 0, 0), 10.0f, 2.0f);
    r.velocity = Vector3f(8.0f, 0.0f, 0.0f);
    emitter.SetParticles(&r, 1);
    // Both factors are raised to the frame time. Over one second, damping 0.5 takes the speed from
    // 8 to 4, and growth 1 - 0.5 takes the size from 2 to 1. The position moves by 4 and not 8, so
    // damping comes before the move.
    emitter.UpdateEmitter(1.0f);
    ASSERT_EQ(1u, emitter.GetParticles().size());
    EXPECT_FLOAT_EQ(4.0f, emitter.GetParticles()[0].velocity.x);
    EXPECT_FLOAT_EQ(1.0f, emitter.GetParticles()[0].size);
    EXPECT_FLOAT_EQ(4.0f, emitter.GetParticles()[0].position.x);
    // Shrinking leaves the largest size at the emitted size.
    EXPECT_EQ(emitter.GetInfo().maxEmitterParticleSize, emitter.GetInfo().maxParticleSize);
    // Half a second applies 0.5 to the power 0.5, or 0.7071, so two half steps change speed and
    // size as much as one whole second.
    emitter.UpdateEmitter(0.5f);
    EXPECT_NEAR(4.0f * 0.70710677f, emitter.GetParticles()[0].velocity.x, 1e-5f);
    EXPECT_NEAR(0.70710677f, emitter.GetParticles()[0].size, 1e-6f);

    // When growing, the size bound is the largest emitted size grown over the longest life: 0.5 *
    // 2 * 2 = 2.
    animator.m_SizeGrow = 1.0f;
    emitter.m_MaxSize = 0.5f;
    emitter.m_MaxEnergy = 2.0f;
    emitter.UpdateEmitter(0.5f);
    EXPECT_FLOAT_EQ(0.5f * 4.0f, emitter.GetInfo().maxParticleSize);
}

TEST_F(LegacyParticleTest, ColoursRunFromTheFirstKeyAtBirthToTheLastAtDeath)
{
    EllipsoidParticleEmitter& emitter = Make({"ParticleAnimator"});
    emitter.SetEmit(false);
    ParticleAnimator& animator = Beside<ParticleAnimator>(emitter);
    animator.m_ColorAnimation[0] = ColorRGBA32(200, 100, 50, 255);
    animator.m_ColorAnimation[1] = ColorRGBA32(0, 0, 0, 0);
    animator.m_ColorAnimation[3] = ColorRGBA32(0, 0, 0, 0);
    animator.m_ColorAnimation[4] = ColorRGBA32(40, 80, 120, 160);
    ScriptParticle records[3] = {Record(Vector3f(0, 0, 0), 4.0f), Record(Vector3f(0, 0, 0), 4.0f), Record(Vector3f(0, 0, 0), 4.0f)};
    records[1].energy = 1.0f;    // a quarter: key 3 (colorAnimation[1]) exactly
    records[2].energy = 1e-3f;   // about to die: nearly colorAnimation[4]
    emitter.SetParticles(records, 3);
    // Long enough to colour the particles, yet short enough that the one with 0.001 left stays
    // alive.
    emitter.UpdateEmitter(0.0001f);
    const ParticleArray& particles = emitter.GetParticles();
    // The first particle mixes 255 parts of its key with one part of the zero key after it and
    // drops the fraction: 200 * 255 / 256 = 199.2 gives 199.
    ASSERT_EQ(3u, particles.size());
    // Full energy: one 256th short of colorAnimation[0].
    EXPECT_EQ(ColorRGBA32(199, 99, 49, 254), particles[0].color);
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), particles[1].color);
    EXPECT_EQ(ColorRGBA32(40, 80, 120, 160), particles[2].color);
}

TEST_F(LegacyParticleTest, AOneShotWithAutoDestructGoesInTheFirstFrameAfterItsLastParticleDied)
{
    EllipsoidParticleEmitter& emitter = Make({"ParticleAnimator"});
    emitter.SetOneShot(true);
    emitter.m_MinEmission = emitter.m_MaxEmission = 5.0f;
    emitter.m_MinEnergy = emitter.m_MaxEnergy = 0.05f;
    ParticleAnimator& animator = Beside<ParticleAnimator>(emitter);
    animator.SetAutodestruct(true);
    ASSERT_EQ(ParticleAnimator::kAutoDestructOn, animator.GetAutoDestructState());
    int frames = 0;
    do
    {
        emitter.UpdateEmitter(0.016f);
        // Destruction is only queued by the emitter's update and carried out here; without this
        // call, Alive would prove nothing.
        delayed->Update(kDelayedCallDynamicFrame);
        ASSERT_TRUE(Alive(0)) << "frame " << frames;
        ++frames;
    } while (emitter.GetParticles().size() != 0 && frames < 100);
    EXPECT_EQ(5, frames) << "the burst lives 0.067 s";
    EXPECT_EQ(0u, emitter.GetParticles().size());
    // Having seen particles is what arms the destruction; being empty is not enough.
    EXPECT_EQ(ParticleAnimator::kAutoDestructSeenParticles, animator.GetAutoDestructState());
    // This frame begins with an empty emitter: it holds back the next burst and queues the
    // destruction. The object itself lasts until the delayed calls run, so the emitter can still
    // be read in between.
    emitter.UpdateEmitter(0.016f);
    EXPECT_EQ(0u, emitter.GetParticles().size()) << "no new burst";
    delayed->Update(kDelayedCallDynamicFrame);
    EXPECT_FALSE(Alive(0));
}

TEST_F(LegacyParticleTest, AnEmitterThatNeverEmitsGoesOnlyAfterTheScriptsParticlesDied)
{
    EllipsoidParticleEmitter& emitter = Make({"ParticleAnimator"});
    emitter.SetEmit(false);
    Beside<ParticleAnimator>(emitter).SetAutodestruct(true);
    // These empty frames do not count, since the animator has not seen any particles yet.
    Frames(emitter, 3, 0.1f);
    delayed->Update(kDelayedCallDynamicFrame);
    EXPECT_TRUE(Alive(0)) << "never emitted, never had particles";
    const ScriptParticle r = Record(Vector3f(0, 0, 0), 0.15f);
    emitter.SetParticles(&r, 1);
    // The energy of 0.15 lasts through one frame and runs out in the second. The object goes one
    // frame later, just as after a burst.
    Frames(emitter, 2, 0.1f);
    delayed->Update(kDelayedCallDynamicFrame);
    EXPECT_TRUE(Alive(0));
    emitter.UpdateEmitter(0.1f);
    delayed->Update(kDelayedCallDynamicFrame);
    EXPECT_FALSE(Alive(0));
}

TEST_F(LegacyParticleTest, StopSimulationFreezesEnergiesAndPositions)
{
    EllipsoidParticleEmitter& emitter = Make({"ParticleAnimator"});
    emitter.SetEmit(false);
    ParticleAnimator& animator = Beside<ParticleAnimator>(emitter);
    animator.m_StopSimulation = true;
    animator.m_Force = Vector3f(0.0f, -10.0f, 0.0f);
    ScriptParticle r = Record(Vector3f(1, 2, 3), 0.5f);
    r.velocity = Vector3f(1, 1, 1);
    emitter.SetParticles(&r, 1);
    // One second in all, twice the particle's energy. The exact comparisons show that ageing,
    // force and velocity were all left out.
    Frames(emitter, 10, 0.1f);
    ASSERT_EQ(1u, emitter.GetParticles().size());
    EXPECT_EQ(0.5f, emitter.GetParticles()[0].energy);
    EXPECT_EQ(Vector3f(1, 2, 3), emitter.GetParticles()[0].position);
    EXPECT_EQ(Vector3f(1, 1, 1), emitter.GetParticles()[0].velocity);
}

TEST_F(LegacyParticleTest, TheUpdateListFollowsActivityAndAFrameBelowATenThousandthDoesNothing)
{
    EllipsoidParticleEmitter& emitter = Make();
    EXPECT_TRUE(emitter.IsInUpdateList());
    emitter.GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_FALSE(emitter.IsInUpdateList());
    emitter.GetGameObject().Activate();
    EXPECT_TRUE(emitter.IsInUpdateList());
    emitter.SetEnabled(false);
    // At the rate of 50 this second would otherwise give 50 particles.
    Frames(emitter, 10, 0.1f);
    EXPECT_EQ(0u, emitter.GetParticles().size()) << "m_Enabled false suspends the updates";
    // Enabled again, so that only the zero frame delta can keep the count at 0.
    emitter.SetEnabled(true);
    // Without a time manager the frame delta is 0: nothing is updated.
    ParticleEmitter::UpdateAllEmitters();
    EXPECT_EQ(0u, emitter.GetParticles().size());
}
