// The particle system component: playing, seeds, frames and their sub-steps, and more.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include "Runtime/Filters/ParticleSystem.h"
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleSystemTestSupport.h"

namespace
{
// Steps particle systems through frames and checks their clocks, particle stores, bounds and links
// to renderers and sub-emitters. A typical test makes a system, sets its modules, steps it with
// Frame or Simulate, then reads the state and the particle arrays. Record and SetOneParticle place
// particles of known position and speed, so that the motion can be worked out by hand. The seed
// counters and the job scheduler are shared by the systems: the tests that compare worker counts
// reset the first and must detach the second before it goes out of scope.
ParticleSystemParticle Record(const Vector3f& position, float lifetime)
{
    ParticleSystemParticle r = {};
    r.position = position;
    // One unit per second along x: a frame at speed 1 moves the particle by the frame's length, so
    // x = 5.0 becomes 5.1 after 0.1 s.
    r.velocity = Vector3f(1.0f, 0.0f, 0.0f);
    // Equal values make the particle newborn; a negative lifetime gives a record that is already
    // dead.
    r.remainingLifetime = r.initialLifetime = lifetime;
    r.size = 1.0f;
    return r;
}

// Replaces the whole store with one particle. The default lifetime of 10 s outlasts the short
// frames of the tests that use it, so the particle is still there to be read.
void SetOneParticle(ParticleSystem& system, const Vector3f& position, float lifetime = 10.0f)
{
    const ParticleSystemParticle r = Record(position, lifetime);
    system.SetParticles(&r, 1);
}
}

TEST_F(ParticleSystemTest, AnAddedSystemPlaysJoinsTheListAndGetsARenderer)
{
    ParticleSystem& system = Make();
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_TRUE(system.IsInUpdateList());
    EXPECT_NE(nullptr, system.GetGameObject().QueryComponent<ParticleSystemRenderer>());
    // Leaving the update list on deactivation is what keeps later frames from stepping the system.
    system.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(system.IsInUpdateList());
}

// As a level load wakes them: each system once, in order.
TEST_F(ParticleSystemTest, UnseededSystemsTakeSeedsInTheOrderTheyAwake)
{
    ParticleSystem& first = Make("First");
    ParticleSystem& second = Make("Second");
    ParticleSystem& seeded = Make("Seeded");
    seeded.GetSettings().randomSeed = 77;
    // Done after the three systems are made, so the seeds expected below do not depend on what
    // making them, or an earlier test, took from the counters.
    GetParticleSeedCounters() = ParticleSeedCounters();
    first.AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    // Woken between the two unseeded systems: the second of them still gets 4921, so a system with
    // its own seed uses up none of the shared ones.
    seeded.AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    second.AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    // Seeds are compared through the first number they give. The draw is made on a temporary copy,
    // so the module's own generator does not advance.
    EXPECT_EQ(Rand(4920).Get(), Rand(first.GetInitialModule().rand).Get());
    EXPECT_EQ(Rand(4921).Get(), Rand(second.GetInitialModule().rand).Get());
    EXPECT_EQ(Rand(4920).Get(), Rand(first.GetShapeModule().rand).Get());
    EXPECT_EQ(Rand(4921).Get(), Rand(second.GetShapeModule().rand).Get());
    EXPECT_EQ(Rand(77).Get(), Rand(seeded.GetShapeModule().rand).Get());
}

TEST_F(ParticleSystemTest, FramesTooShortOrScaledToNothingLeaveTheSystemAlone)
{
    ParticleSystem& system = Make();
    Silence(system);
    SetOneParticle(system, Vector3f(5.0f, 0.0f, 0.0f));
    // Below the shortest time that is simulated: neither the clock nor the particle moves.
    Frame(0.00005f);
    EXPECT_EQ(0.0f, system.GetState().cycleTime);
    EXPECT_EQ(5.0f, system.GetParticles().position[0].x);

    // Speed 0: the job returns before even the bounds are refreshed.
    system.GetSettings().speed = 0.0f;
    Frame(0.1f);
    EXPECT_EQ(5.0f, system.GetParticles().position[0].x);
    // Still zero although a particle sits at x = 5, which shows that the bounds were not
    // recomputed.
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), system.GetState().boundsMax);

    system.GetSettings().speed = 1.0f;
    Frame(0.1f);
    EXPECT_FLOAT_EQ(5.1f, system.GetParticles().position[0].x);
    // The particle moved by 0.1, and the bounds reach 0.71 past the centre of a particle of size
    // 1.
    EXPECT_FLOAT_EQ(5.1f + 0.71f, system.GetState().boundsMax.x);
}

TEST_F(ParticleSystemTest, AFrameRunsItsSubStepsAndCarriesTheRest)
{
    struct Case
    {
        float dt;
        bool fixed;
        float cycle;
        float carried;
    };
    // Without the fixed flag the whole frame is simulated. With it only whole steps are: 0.05 s
    // gives 0.04 s of simulation and keeps 0.01 s for the next frame.
    for (Case c : {Case{0.1f, false, 0.1f, 0.0f}, Case{0.03f, false, 0.03f, 0.0f}, Case{0.05f, true, 0.04f, 0.01f}})
    {
        ParticleSystem& system = Make();
        Silence(system);
        Frame(c.dt, c.fixed);
        EXPECT_NEAR(c.cycle, system.GetState().cycleTime, 1e-6f) << c.dt;
        EXPECT_NEAR(c.carried, system.GetState().accumulatedTime, 1e-6f) << c.dt;
        // Each case needs a fresh clock, and the old system must not be stepped along with the
        // next one.
        DestroyObjectImmediate(&system.GetGameObject());
    }
}

TEST_F(ParticleSystemTest, TheStartDelaySwallowsWholeFramesFirst)
{
    ParticleSystem& system = Make();
    system.GetSettings().startDelay = 1.0f;
    system.GetEmissionModule().rate.scalar = 100.0f;
    // The system has been playing since it was made, before the delay was set. Stop and Play
    // restart it so that the new delay counts from here.
    system.Stop();
    system.Play();
    // Three frames take 0.9 s of the 1 s delay, so none of their time reaches the cycle clock.
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame(0.3f);
        EXPECT_EQ(0.0f, system.GetState().cycleTime) << frame;
        EXPECT_EQ(0u, system.GetParticleCount());
    }
    Frame(0.3f);
    // 0.2 s are left after the delay: seven sub-steps of 0.3 / 11, the rest carries.
    const float step = 0.3f / 11.0f;
    EXPECT_NEAR(7.0f * step, system.GetState().cycleTime, 1e-5f);
    EXPECT_NEAR(0.2f - 7.0f * step, system.GetState().accumulatedTime, 1e-5f);
    EXPECT_GT(system.GetParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, AOneShotSystemStopsEmittingThenStopsPlayingWhenEmpty)
{
    ParticleSystem& system = Make();
    system.GetSettings().looping = false;
    system.GetSettings().lengthInSec = 2.0f;
    system.GetEmissionModule().rate.scalar = 10.0f;
    system.GetInitialModule().startLifetime.scalar = 0.5f;
    // 2.1 s in all, just past the length of 2 s: emission has ended, but particles born in the
    // last half second are still alive and keep the system playing.
    for (int frame = 0; frame < 21; ++frame)
        Frame(0.1f);
    EXPECT_TRUE(system.GetState().stopEmitting);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_GT(system.GetParticleCount(), 0u);
    // Another 0.7 s outlasts the lifetime of 0.5 s, so the last particles die. The empty system
    // then stops playing and leaves the update list without a call to Stop.
    for (int frame = 0; frame < 7; ++frame)
        Frame(0.1f);
    EXPECT_EQ(0u, system.GetParticleCount());
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.IsInUpdateList());
}

TEST_F(ParticleSystemTest, StopThenPlayRestartsTheCycleAndKeepsTheParticles)
{
    ParticleSystem& system = Make();
    system.GetEmissionModule().rate.scalar = 10.0f;
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.1f);
    const size_t count = system.GetParticleCount();
    ASSERT_GT(count, 0u);
    // Stop ends emission but leaves the living particles; Play then sets the clock back to 0
    // without clearing them either.
    system.Stop();
    system.Play();
    EXPECT_EQ(0.0f, system.GetState().cycleTime);
    EXPECT_FALSE(system.GetState().stopEmitting);
    EXPECT_EQ(count, system.GetParticleCount());
}

TEST_F(ParticleSystemTest, SimulatePausesAndPlayResumesFromThere)
{
    ParticleSystem& system = Make();
    system.GetEmissionModule().rate.scalar = 10.0f;
    // Advances the system by the given time in one call and leaves it paused.
    system.Simulate(1.0f);
    EXPECT_FALSE(system.IsPlaying());
    const float simulated = system.GetState().cycleTime;
    EXPECT_NEAR(1.0f, simulated, 1e-4f);
    // Ten a second for one second gives about ten; the lower bound leaves some slack.
    EXPECT_GE(system.GetParticleCount(), 8u);
    // Paused: later frames neither advance time nor emit.
    const size_t count = system.GetParticleCount();
    Frame(0.1f);
    EXPECT_EQ(simulated, system.GetState().cycleTime);
    EXPECT_EQ(count, system.GetParticleCount());
    // Play after a pause goes on from the simulated time, whereas Play after Stop starts the cycle
    // again at 0.
    system.Play();
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_EQ(simulated, system.GetState().cycleTime);
}

TEST_F(ParticleSystemTest, ASimulatedWindowTooShortOnlyRefreshesTheRenderersBounds)
{
    ParticleSystem& system = Make();
    Silence(system);
    SetOneParticle(system, Vector3f(2.0f, 0.0f, 0.0f));
    // Bounds written by hand and without a margin for the particle's size, so that they can be
    // told apart from recomputed ones.
    system.GetState().boundsMin = system.GetState().boundsMax = Vector3f(2.0f, 0.0f, 0.0f);
    system.Simulate(0.00005f);
    EXPECT_EQ(2.0f, system.GetParticles().position[0].x);
    EXPECT_EQ(0.0f, system.GetState().cycleTime);
    // The extent is still zero: the renderer was given the stored bounds as they stood. Recomputed
    // ones would reach 0.71 past the particle.
    EXPECT_EQ(AABB(Vector3f(2.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)),
              system.GetGameObject().QueryComponent<ParticleSystemRenderer>()->GetCachedWorldAABB());
}

TEST_F(ParticleSystemTest, ANonLoopingSystemSimulatedPastItsEndOnlyStartsPlaying)
{
    ParticleSystem& system = Make();
    system.Stop();
    // A system that has stopped emitting and is empty leaves play in its next frame, so the
    // IsPlaying checked below must come from Simulate.
    Frame(0.1f);
    system.GetSettings().looping = false;
    system.GetSettings().lengthInSec = 1.0f;
    // 3 s lie past the end of a cycle of 1 s that does not loop. The time is not simulated: the
    // clock stays at 0 and the system is left playing, not paused as after other Simulate calls.
    system.Simulate(3.0f);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_EQ(0.0f, system.GetState().cycleTime);
}

TEST_F(ParticleSystemTest, ABurstLargerThanTheLimitFillsItOnly)
{
    ParticleSystem& system = Make();
    Silence(system);
    system.GetInitialModule().maxNumParticles = 10;
    // One burst of 30 particles against a limit of 10: ten are born and the other twenty are
    // dropped.
    system.GetEmissionModule().m_BurstCount = 1;
    system.GetEmissionModule().cnt[0] = 30;
    // Restarts the cycle so that the burst set up above falls within the coming frame.
    system.Stop();
    system.Play();
    Frame(0.02f);
    EXPECT_EQ(10u, system.GetParticleCount());
}

// A third of a particle a frame: the fraction carries, and a particle comes every third frame
// (give or take the rounding of the carried fraction).
TEST_F(ParticleSystemTest, TenPerSecondAtThirtyFramesGivesAParticleEveryThirdFrame)
{
    ParticleSystem& system = Make();
    system.GetEmissionModule().rate.scalar = 10.0f;
    // Longer than the whole second simulated, so no particle dies and every change in the count is
    // a birth.
    system.GetInitialModule().startLifetime.scalar = 10.0f;
    size_t before = 0;
    // Counts as a birth just before frame 0, so a first particle in frame 2 has the regular gap of
    // three.
    int lastBirth = -1;
    for (int frame = 0; frame < 30; ++frame)
    {
        Frame(1.0f / 30.0f);
        const size_t now = system.GetParticleCount();
        if (now == before)
            continue;
        EXPECT_EQ(before + 1, now) << frame;
        EXPECT_GE(frame - lastBirth, 2) << frame;
        EXPECT_LE(frame - lastBirth, 4) << frame;
        lastBirth = frame;
        before = now;
    }
    // 30 frames at a third of a particle make ten; rounding of the carried fraction may push the
    // last one past the end, hence nine.
    EXPECT_GE(before, 9u);
}

TEST_F(ParticleSystemTest, DistanceEmissionCountsTheFramesMovementEvenWhenStopped)
{
    ParticleSystem& system = Make();
    // Particles stay in world space, so their x can be compared with the path of the emitter.
    system.GetSettings().moveWithTransform = false;
    system.GetEmissionModule().m_Type = EmissionModule::kEmissionTypeDistance;
    system.GetEmissionModule().rate.scalar = 2.0f;
    // Without a shape no offset is added to the start positions, which then lie on the path
    // itself.
    system.GetShapeModule().enabled = false;
    // A frame without movement emits nothing, however long it lasts. It also leaves the emitter's
    // old position at the origin for the next frame.
    Frame(0.125f);
    EXPECT_EQ(0u, system.GetParticleCount());
    system.Stop();
    TransformOf(system).SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    Frame(0.125f);
    // 10 units at 2 particles a unit make 20, although Stop was called before the move.
    EXPECT_EQ(20u, system.GetParticleCount());
    // Spread back along the path the emitter took this frame.
    for (size_t i = 0; i < system.GetParticleCount(); ++i)
    {
        EXPECT_GE(system.GetParticles().position[i].x, -0.01f) << i;
        EXPECT_LE(system.GetParticles().position[i].x, 10.01f) << i;
    }
}

TEST_F(ParticleSystemTest, ASubEmitterIgnoresPlay)
{
    ParticleSystem& parent = Make("Parent");
    ParticleSystem& child = Make("Child");
    Silence(parent);
    parent.GetSubModule().enabled = true;
    parent.GetSubModule().subEmitters[SubModule::kDeath] = &child;
    // The child is marked as a sub-emitter, and its own emission stopped, once a frame has run
    // with the parent naming it.
    Frame(0.1f);
    EXPECT_TRUE(child.GetState().isSubEmitter);
    EXPECT_TRUE(child.GetState().stopEmitting);
    // On an ordinary system Play clears stopEmitting. On a sub-emitter it stays set, as its
    // particles are to come from the parent's events.
    child.Play();
    EXPECT_TRUE(child.GetState().stopEmitting);
}

TEST_F(ParticleSystemTest, SubEmittersThatNameEachOtherStillGiveASimulationWindow)
{
    ParticleSystem& a = Make("A");
    ParticleSystem& b = Make("B");
    for (ParticleSystem* s : {&a, &b})
    {
        s->GetSubModule().enabled = true;
        s->GetSettings().prewarm = true;
    }
    // The links form a loop, a to b and back to a, and b also names itself. Working out the window
    // must not follow them round for ever.
    a.GetSubModule().subEmitters[SubModule::kBirth] = &b;
    b.GetSubModule().subEmitters[SubModule::kDeath] = &a;
    b.GetSubModule().subEmitters[SubModule::kCollision] = &b;
    a.GetInitialModule().startLifetime.scalar = 1.0f;
    b.GetInitialModule().startLifetime.scalar = 2.0f;
    a.GetEmissionModule().rate.scalar = 10.0f;
    // No time is asked for, so the particles found below come from the prewarm window alone.
    a.Simulate(0.0f);
    // The window covers a's lifetime and b's after it: particles born up to 3 s before survive.
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_GT(a.GetParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, SetParticlesDropsTheDeadAndIsNoLongerProcedural)
{
    ParticleSystem& system = Make();
    EXPECT_TRUE(system.GetState().proceduralCapable);
    // The middle record is dead on arrival. It is dropped and the third moves up, so index 1 then
    // holds x = 2.
    const ParticleSystemParticle records[3] = {Record(Vector3f(0, 0, 0), 1.0f), Record(Vector3f(1, 0, 0), -1.0f),
                                               Record(Vector3f(2, 0, 0), 1.0f)};
    system.SetParticles(records, 3);
    ASSERT_EQ(2u, system.GetParticleCount());
    EXPECT_EQ(2.0f, system.GetParticles().position[1].x);
    // Particles set from outside cannot be worked out again from the modules' settings, so the
    // system loses its procedural form.
    EXPECT_FALSE(system.GetState().proceduralCapable);
    // A null array is valid with a count of 0 and empties the store. The flags for the optional
    // arrays remain set afterwards.
    system.SetParticles(nullptr, 0);
    EXPECT_EQ(0u, system.GetParticleCount());
    EXPECT_TRUE(system.GetParticles().usesAxisOfRotation && system.GetParticles().usesEmitFraction);
}

TEST_F(ParticleSystemTest, TheRendererGetsTheWorldBoundsAndAMeshRendererAskForAxes)
{
    ParticleSystem& system = Make();
    Silence(system);
    ParticleSystemRenderer& renderer = *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
    renderer.SetRenderMode(ParticleSystemRenderer::kRenderModeMesh);
    // The mesh mode reaches the particle store during a frame; setting it on the renderer is not
    // relied on to do so at once.
    Frame(0.02f);
    EXPECT_TRUE(system.GetParticles().usesAxisOfRotation);
    TransformOf(system).SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
    SetOneParticle(system, Vector3f(1.0f, 0.0f, 0.0f));
    Frame(0.02f);
    const AABB& bounds = renderer.GetCachedWorldAABB();
    // Local x of 1.0 plus 0.02 s of motion gives 1.02. The height of 3 comes from the transform
    // alone, so the bounds have been taken from the system's space to the world's.
    EXPECT_NEAR(1.02f, bounds.m_Center.x, 1e-5f);
    EXPECT_NEAR(3.0f, bounds.m_Center.y, 1e-5f);
    EXPECT_NEAR(0.71f, bounds.m_Extent.x, 1e-5f);
}

TEST_F(ParticleSystemTest, MeshParticlesGiveAxesToSubEmittersWithoutRenderers)
{
    ParticleSystem& parent = Make("Parent");
    ParticleSystem& bare = Make("Bare");
    ParticleSystem& drawn = Make("Drawn");
    DestroyObjectImmediate(bare.GetGameObject().QueryComponent<ParticleSystemRenderer>());
    parent.GetGameObject().QueryComponent<ParticleSystemRenderer>()->SetRenderMode(ParticleSystemRenderer::kRenderModeMesh);
    SubModule& sub = parent.GetSubModule();
    sub.subEmitters[SubModule::kBirth] = &bare;
    sub.subEmitters[SubModule::kDeath] = &drawn;
    // Links back to the parent, so passing the need for axes down the sub-emitters has to end on a
    // loop as well.
    bare.GetSubModule().subEmitters[SubModule::kDeath] = &parent;
    Frame(0.02f);
    EXPECT_TRUE(parent.GetParticles().usesAxisOfRotation);
    // With no renderer of its own, this one takes the need for axes from the parent. The drawn one
    // has a renderer that is not in mesh mode, and that decides for it.
    EXPECT_TRUE(bare.GetParticles().usesAxisOfRotation);
    EXPECT_FALSE(drawn.GetParticles().usesAxisOfRotation);
}

TEST_F(ParticleSystemTest, StartColourAndEmissionRateSetters)
{
    ParticleSystem& system = Make();
    system.SetStartColor(ColorRGBAf(1.0f, 0.0f, 0.5f, 1.0f));
    // 0.5 x 255 = 127.5 rounds up to 128.
    EXPECT_EQ(ColorRGBA32(255, 0, 128, 255), system.GetInitialModule().startColor.maxColor);
    // The rate is put into a curve state first: the setter must give a plain value of 4 whatever
    // state it finds.
    system.GetEmissionModule().rate.minMaxState = kMMCCurve;
    system.SetEmissionRate(4.0f);
    EXPECT_EQ(4.0f, system.GetEmissionRate());
    EXPECT_FLOAT_EQ(4.0f, system.GetEmissionModule().rate.Evaluate(0.5f, 1.0f));
    system.SetEmissionEnabled(false);
    EXPECT_FALSE(system.GetEmissionModule().enabled);
}

// The same systems stepped on the calling thread and on several workers end with the same bytes.
TEST_F(ParticleSystemTest, OneWorkerAndSeveralGiveTheSameParticles)
{
    // Builds six systems, steps them for 30 frames and returns their particles as one flat list of
    // floats, so that two runs can be compared byte by byte.
    auto run = [this](int workers) {
        // Both runs must hand out the same seeds, or the particles would differ whatever the
        // workers did.
        GetParticleSeedCounters() = ParticleSeedCounters();
        JobScheduler scheduler(workers);
        ParticleSystem::SetJobScheduler(&scheduler);
        std::vector<ParticleSystem*> systems;
        for (int i = 0; i < 6; ++i)
        {
            ParticleSystem& s = Make();
            s.GetEmissionModule().rate.scalar = 20.0f + 15.0f * i;
            s.GetShapeModule().type = i % 6;
            s.GetInitialModule().startSpeed.scalar = 1.0f + i;
            // Alternates between particles that move with the transform and particles left in the
            // world, so both kinds are compared.
            s.GetSettings().moveWithTransform = (i % 2) == 0;
            TransformOf(s).SetPosition(Vector3f((float)i, 0.0f, 0.0f));
            systems.push_back(&s);
        }
        for (int frame = 0; frame < 30; ++frame)
        {
            for (size_t i = 0; i < systems.size(); ++i)
                TransformOf(*systems[i]).SetPosition(Vector3f((float)i, 0.1f * frame, 0.0f));
            Frame(frame % 3 == 0 ? 0.07f : 1.0f / 30.0f);
        }
        std::vector<float> result;
        for (ParticleSystem* s : systems)
        {
            const ParticleSystemParticles& p = s->GetParticles();
            // The count goes first, so a particle that moved from one system to the next would
            // show up as a difference.
            result.push_back((float)p.array_size());
            for (size_t i = 0; i < p.array_size(); ++i)
            {
                const float values[] = {p.position[i].x, p.position[i].y, p.position[i].z,        p.velocity[i].x,
                                        p.velocity[i].y, p.velocity[i].z, p.remainingLifetime[i], p.randomValue[i]};
                result.insert(result.end(), values, values + 8);
            }
            // Systems left alive would be stepped again during the second run.
            DestroyObjectImmediate(&s->GetGameObject());
        }
        // The scheduler is a local of this run; the systems must let go of it before it is
        // destroyed.
        ParticleSystem::SetJobScheduler(nullptr);
        return result;
    };
    const std::vector<float> alone = run(0);
    const std::vector<float> spread = run(3);
    // Six floats are the counts alone; more than that proves there were particles to compare.
    ASSERT_GT(alone.size(), 6u);
    ASSERT_EQ(alone.size(), spread.size());
    // No tolerance: even the last bit, or two particles in swapped places, would fail.
    EXPECT_EQ(0, memcmp(alone.data(), spread.data(), alone.size() * sizeof(float)));
}

// A system large enough for its update to be spread over the workers ends with the same bytes as
// the same system updated on the calling thread: its modules, its motion, the order in which its
// dead leave the store (many die in every frame) and the death events they give its sub-emitter.
TEST_F(ParticleSystemTest, ASplitUpdateGivesTheSameParticlesAsAnUnsplitOne)
{
    // Runs one large system with a death sub-emitter. Returns the particles of both and, through
    // deathCount, how many particles the sub-emitter holds at the end.
    auto run = [this](int workers, size_t& deathCount) {
        GetParticleSeedCounters() = ParticleSeedCounters();
        JobScheduler scheduler(workers);
        ParticleSystem::SetJobScheduler(&scheduler);
        ParticleSystem& death = Make("Death");
        Silence(death);
        // A burst of one, so that a death event has a particle to make and lost or doubled events
        // change the count.
        death.GetEmissionModule().m_BurstCount = 1;
        death.GetEmissionModule().cnt[0] = 1;
        ParticleSystem& s = Make();
        s.GetEmissionModule().rate.scalar = 3000.0f;
        // Room for the 12000 records and the roughly 2000 particles emitted in the 0.67 s of the
        // run, so the limit does not cut emission short.
        s.GetInitialModule().maxNumParticles = 20000;
        s.GetInitialModule().gravityModifier = 0.5f;
        s.GetSettings().moveWithTransform = false;
        s.GetRotationModule().enabled = true;
        s.GetRotationModule().curve.scalar = 2.0f;
        s.GetVelocityModule().enabled = true;
        s.GetVelocityModule().y.minMaxState = kMMCTwoConstants;
        s.GetForceModule().enabled = true;
        s.GetForceModule().x.scalar = 0.7f;
        s.GetClampVelocityModule().enabled = true;
        s.GetClampVelocityModule().magnitude.scalar = 3.0f;
        s.GetClampVelocityModule().dampen = 0.5f;
        s.GetRotationBySpeedModule().enabled = true;
        s.GetSubModule().enabled = true;
        s.GetSubModule().subEmitters[SubModule::kDeath] = &death;
        // Lifetimes spread over the frames, so some die in every frame and in every range.
        std::vector<ParticleSystemParticle> records(12000);
        for (size_t i = 0; i < records.size(); ++i)
        {
            ParticleSystemParticle& r = records[i];
            r = ParticleSystemParticle();
            r.position = Vector3f(0.001f * (float)i, 0.0f, -0.002f * (float)i);
            r.velocity = Vector3f(std::sin((float)i), 1.0f + std::cos((float)i * 0.3f), 0.5f);
            r.size = 1.0f;
            // Spreads the values over 0 to 0.999 without a generator: i = 1 gives 7919 % 1000 =
            // 919, so 0.919.
            r.randomValue = (float)((i * 7919) % 1000) / 1000.0f;
            r.initialLifetime = 2.0f;
            // Scatters the lifetimes over 0.01 to about 2.01 s, out of step with the index: i = 0
            // gives 0.01, i = 1 gives 0.01 + 2 x 44 / 997, about 0.098. Neighbours thus die in
            // different frames.
            r.remainingLifetime = 0.01f + 2.0f * (float)((i * 104729) % 997) / 997.0f;
        }
        s.SetParticles(records.data(), records.size());
        for (int frame = 0; frame < 24; ++frame)
        {
            TransformOf(s).SetPosition(Vector3f(0.05f * frame, 0.0f, 0.0f));
            Frame(frame % 5 == 0 ? 0.07f : 1.0f / 60.0f);
        }
        std::vector<float> result;
        for (ParticleSystem* system : {&s, &death})
        {
            const ParticleSystemParticles& p = system->GetParticles();
            result.push_back((float)p.array_size());
            for (size_t i = 0; i < p.array_size(); ++i)
            {
                const float values[] = {p.position[i].x,        p.position[i].y,        p.position[i].z,        p.velocity[i].x,
                                        p.velocity[i].y,        p.velocity[i].z,        p.animatedVelocity[i].x, p.animatedVelocity[i].y,
                                        p.remainingLifetime[i], p.rotation[i],          p.angularVelocity[i],   p.randomValue[i]};
                result.insert(result.end(), values, values + 12);
            }
        }
        // Read before the objects are destroyed, since the count lives in the component.
        deathCount = death.GetParticleCount();
        DestroyObjectImmediate(&s.GetGameObject());
        DestroyObjectImmediate(&death.GetGameObject());
        ParticleSystem::SetJobScheduler(nullptr);
        return result;
    };
    size_t aloneDeaths = 0, spreadDeaths = 0;
    const std::vector<float> alone = run(0, aloneDeaths);
    const std::vector<float> spread = run(3, spreadDeaths);
    // The store stayed large enough to be split, and the death events made particles.
    ASSERT_GT(alone.size(), 12u * 8000u);
    EXPECT_GT(aloneDeaths, 100u);
    EXPECT_EQ(aloneDeaths, spreadDeaths);
    ASSERT_EQ(alone.size(), spread.size());
    EXPECT_EQ(0, memcmp(alone.data(), spread.data(), alone.size() * sizeof(float)));
}

TEST_F(ParticleSystemTest, BadSettingsNeverLoopForeverNorGrowWithoutBound)
{
    ParticleSystem& system = Make();
    // A NaN rate must count as no emission; comparisons with it are false, so it could slip past a
    // simple limit.
    system.GetEmissionModule().rate.scalar = std::numeric_limits<float>::quiet_NaN();
    system.GetInitialModule().maxNumParticles = 0x7FFFFFFF;
    Frame(0.1f);
    EXPECT_EQ(0u, system.GetParticleCount());
    system.GetEmissionModule().rate.scalar = 1e30f;
    Frame(0.1f);
    // The module's limit is far higher here, yet the store stays within 2^20 = 1048576 particles.
    EXPECT_LE(system.GetParticleCount(), 1u << 20);
    // Empties the store, so the frames with extreme speeds start without the particles left by the
    // huge rate.
    system.SetParticles(nullptr, 0);
    // No value is checked after this or the next speed: the frame passes by coming back at all.
    system.GetSettings().speed = std::numeric_limits<float>::infinity();
    Frame(0.1f);
    system.GetSettings().speed = 1e30f;
    system.GetEmissionModule().rate.scalar = 0.0f;
    Frame(0.1f);
    system.GetSettings().speed = 1.0f;
    system.GetSettings().prewarm = true;
    // Prewarming has to cover the particles' lifetime, so this one would ask for an almost endless
    // window. Stop and Play make the system prewarm with it.
    system.GetInitialModule().startLifetime.scalar = 1e30f;
    system.Stop();
    system.Play();
    EXPECT_TRUE(system.IsPlaying());
}

TEST_F(ParticleSystemTest, TheFrameLoopsSeamRunsTheUpdateList)
{
    ParticleSystem& system = Make();
    Silence(system);
    SetOneParticle(system, Vector3f(0.0f, 0.0f, 0.0f));
    // The same shortest time holds when frames come through the interface: this one moves nothing,
    // while the next, of 0.02 s, moves the particle by 0.02.
    GetParticleSystemInterface().UpdateAll(0.00005f);
    EXPECT_EQ(0.0f, system.GetParticles().position[0].x);
    GetParticleSystemInterface().UpdateAll(0.02f);
    EXPECT_FLOAT_EQ(0.02f, system.GetParticles().position[0].x);
}
