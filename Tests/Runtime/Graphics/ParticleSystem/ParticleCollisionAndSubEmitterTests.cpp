// Particle collisions with planes, local velocity and sub-emitter events.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleSystemTestSupport.h"

namespace
{
// The empty initialiser zeroes whatever is not set here. Both lifetimes are equal, so the particle
// counts as newborn, and the fixed random value keeps runs repeatable.
ParticleSystemParticle Moving(const Vector3f& position, const Vector3f& velocity, float lifetime)
{
    ParticleSystemParticle r = {};
    r.position = position;
    r.velocity = velocity;
    r.remainingLifetime = r.initialLifetime = lifetime;
    r.size = 1.0f;
    r.randomValue = 0.5f;
    return r;
}

// Event tests follow one order: make the systems, link them with Name, place particles with
// SetParticles, then run Frame, which moves the particles and delivers their events to the
// sub-emitters.
class ParticleEventTest : public ParticleSystemTest
{
protected:
    // A silent system with a horizontal collision plane through the origin.
    ParticleSystem& WithPlane(float dampen, float bounce)
    {
        ParticleSystem& system = Make("Colliding");
        Silence(system);
        Velta::GameObject* plane = CreateGameObject("Plane", "Transform", nullptr);
        // The plane is recorded by instance ID, not by pointer, so the entry does not dangle when
        // a test destroys the plane itself.
        gameObjects.push_back(plane->GetInstanceID());
        CollisionModule& collision = system.GetCollisionModule();
        collision.enabled = true;
        // The transform is left unrotated, so the plane faces up along y and stops particles
        // falling from above.
        collision.planes[0] = plane->QueryComponent<Transform>();
        collision.dampen = dampen;
        collision.bounce = bounce;
        return system;
    }
    // A silent system that only answers events: one burst of count at time 0.
    ParticleSystem& BurstSub(const char* name, int count)
    {
        ParticleSystem& sub = Make(name);
        Silence(sub);
        // With the shape off, the burst keeps the position and direction handed over by the event,
        // which the tests can then check.
        sub.GetShapeModule().enabled = false;
        EmissionModule& emission = sub.GetEmissionModule();
        emission.m_BurstCount = 1;
        emission.time[0] = 0.0f;
        // The slot is 16 bits wide, so count must lie between 0 and 65535.
        emission.cnt[0] = (uint16_t)count;
        return sub;
    }
    // Stores a plain address, so the sub-emitter has to stay alive while the parent runs. The same
    // system may be put in several slots.
    static void Name(ParticleSystem& parent, int slot, ParticleSystem& sub)
    {
        parent.GetSubModule().enabled = true;
        parent.GetSubModule().subEmitters[slot] = &sub;
    }
};
}

TEST_F(ParticleEventTest, LocalVelocityOfAWorldSpaceSystemFollowsItsRotation)
{
    ParticleSystem& system = Make();
    Silence(system);
    system.GetSettings().moveWithTransform = false;
    // A quarter turn about z takes local +y to world -x, so 1 unit per second for 0.1 s moves the
    // particle to x = -0.1. Its own velocity is zero, so all movement comes from the module.
    TransformOf(system).SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 1.5707964f));
    VelocityModule& velocity = system.GetVelocityModule();
    velocity.enabled = true;
    velocity.x.scalar = velocity.z.scalar = 0.0f;
    velocity.y.scalar = 1.0f;
    const ParticleSystemParticle r = Moving(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 10.0f);
    system.SetParticles(&r, 1);
    Frame(0.1f);
    const Vector3f p = system.GetParticles().position[0];
    EXPECT_NEAR(-0.1f, p.x, 1e-5f);
    EXPECT_NEAR(0.0f, p.y, 1e-5f);
}

TEST_F(ParticleEventTest, APlaneReflectsTheStepBeyondItWithBounceAndDampen)
{
    struct Case
    {
        float dampen, bounce, y, vy;
    };
    // Unhindered, the particle would reach 0.05 - 10 * 0.02 = -0.15. Bounce scales both the
    // mirrored depth and the speed: 1 gives 0.15 and 10, 0.5 gives 0.075 and 5. Full dampen leaves
    // it resting on the plane.
    const Case cases[] = {{0.0f, 1.0f, 0.15f, 10.0f}, {0.0f, 0.5f, 0.075f, 5.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        ParticleSystem& system = WithPlane(c.dampen, c.bounce);
        const ParticleSystemParticle r = Moving(Vector3f(0.0f, 0.05f, 0.0f), Vector3f(0.0f, -10.0f, 0.0f), 10.0f);
        system.SetParticles(&r, 1);
        Frame(0.02f);
        ASSERT_EQ(1u, system.GetParticleCount());
        EXPECT_NEAR(c.y, system.GetParticles().position[0].y, 1e-5f) << c.bounce << " " << c.dampen;
        EXPECT_NEAR(c.vy, system.GetParticles().velocity[0].y, 1e-4f) << c.bounce << " " << c.dampen;
    }
}

TEST_F(ParticleEventTest, APlaneThatIsGoneOrACollisionTypeOtherThanPlanesLeavesParticlesAlone)
{
    ParticleSystem& system = WithPlane(0.0f, 1.0f);
    // With any type but 0 the plane is ignored, and the particle falls straight through to -0.15.
    system.GetCollisionModule().type = 1;
    const ParticleSystemParticle r = Moving(Vector3f(0.0f, 0.05f, 0.0f), Vector3f(0.0f, -10.0f, 0.0f), 10.0f);
    system.SetParticles(&r, 1);
    Frame(0.02f);
    EXPECT_NEAR(-0.15f, system.GetParticles().position[0].y, 1e-5f);

    // Planes are switched back on, so in the second half the destroyed transform is the one reason
    // for not colliding.
    system.GetCollisionModule().type = 0;
    DestroyObjectImmediate(system.GetCollisionModule().planes[0].Get()->GetGameObjectPtr());
    // Puts the particle back at its start, so both halves expect the same end position.
    system.SetParticles(&r, 1);
    Frame(0.02f);
    EXPECT_NEAR(-0.15f, system.GetParticles().position[0].y, 1e-5f);
}

TEST_F(ParticleEventTest, ATooSlowBounceKillsWithADeathAndACollisionEvent)
{
    ParticleSystem& death = BurstSub("Death", 3);
    ParticleSystem& hit = BurstSub("Hit", 2);
    ParticleSystem& system = WithPlane(0.0f, 0.5f);
    // The particle arrives at 4, above the limit, but leaves at 4 * 0.5 = 2, below it, so the
    // speed after the bounce decides. Ten seconds of life remain, so age cannot be the cause of
    // death.
    system.GetCollisionModule().minKillSpeed = 3.0f;
    Name(system, SubModule::kDeath, death);
    Name(system, SubModule::kCollision, hit);
    const ParticleSystemParticle r = Moving(Vector3f(0.0f, 0.05f, 0.0f), Vector3f(0.0f, -4.0f, 0.0f), 10.0f);
    system.SetParticles(&r, 1);
    Frame(0.02f);
    EXPECT_EQ(0u, system.GetParticleCount());
    // The differing burst sizes tell the events apart: one death gives 3 and one collision gives
    // 2.
    EXPECT_EQ(3u, death.GetParticleCount());
    EXPECT_EQ(2u, hit.GetParticleCount());
}

TEST_F(ParticleEventTest, EnergyLossKillsAtTheSecondCollisionAtTheLatest)
{
    ParticleSystem& system = WithPlane(0.0f, 1.0f);
    // The loss is a share of the initial lifetime: the first hit leaves about 50 of 100 s and the
    // second takes the rest. Half of the remaining life would leave about 25 s and the particle
    // would survive.
    system.GetCollisionModule().energyLossOnCollision = 0.5f;
    // Bounces between y = 0 and its start: falls 0.2 per 0.02 s step.
    const ParticleSystemParticle r = Moving(Vector3f(0.0f, 0.05f, 0.0f), Vector3f(0.0f, -10.0f, 0.0f), 100.0f);
    system.SetParticles(&r, 1);
    Frame(0.02f);
    EXPECT_EQ(1u, system.GetParticleCount());
    // After the first hit the particle is at y = 0.15 and rising. Turned downwards again, it would
    // reach -0.05 in the next step and so meets the plane a second time.
    system.GetParticles().velocity[0].y = -10.0f;
    Frame(0.02f);
    EXPECT_EQ(0u, system.GetParticleCount());
}

TEST_F(ParticleEventTest, ADeathBurstStartsWhereEachParentDiedAlongItsLastVelocity)
{
    ParticleSystem& sub = BurstSub("Sparks", 5);
    ParticleSystem& parent = Make("Parent");
    Silence(parent);
    Name(parent, SubModule::kDeath, sub);
    // Both lives of 0.05 s end inside the single 0.1 s frame, so one update has to deliver two
    // separate death events.
    const ParticleSystemParticle records[2] = {Moving(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(2.0f, 0.0f, 0.0f), 0.05f),
                                               Moving(Vector3f(-1.0f, 0.0f, 0.0f), Vector3f(2.0f, 0.0f, 0.0f), 0.05f)};
    parent.SetParticles(records, 2);
    Frame(0.1f);
    EXPECT_EQ(0u, parent.GetParticleCount());
    ASSERT_EQ(10u, sub.GetParticleCount());
    EXPECT_TRUE(sub.IsPlaying());
    const ParticleSystemParticles& ps = sub.GetParticles();
    // The first parent dies beyond x = 1 and the second while still left of 0, so 0.5 separates
    // the bursts. Five on one side of ten means that each parent got its own.
    int nearFirst = 0;
    for (size_t i = 0; i < 10; ++i)
    {
        const Vector3f v = ps.velocity[i];
        EXPECT_GT(v.x, 0.0f) << i;
        EXPECT_NEAR(0.0f, v.y, 1e-4f) << i;
        EXPECT_NEAR(0.0f, v.z, 1e-4f) << i;
        nearFirst += ps.position[i].x > 0.5f ? 1 : 0;
    }
    EXPECT_EQ(5, nearFirst);
}

TEST_F(ParticleEventTest, DeathEventsStopAtTheFramesCapacity)
{
    ParticleSystem& sub = BurstSub("Sparks", 1);
    // Both limits are raised above 2000, so neither store is what holds the result at 1024.
    sub.GetInitialModule().maxNumParticles = 5000;
    ParticleSystem& parent = Make("Parent");
    Silence(parent);
    parent.GetInitialModule().maxNumParticles = 5000;
    Name(parent, SubModule::kDeath, sub);
    // Every particle dies in the same frame. With a burst of one, the sub-emitter's count equals
    // the number of events delivered: 1024 go through and the other 976 deaths produce nothing.
    std::vector<ParticleSystemParticle> records(2000, Moving(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), 0.01f));
    parent.SetParticles(records.data(), records.size());
    Frame(0.02f);
    EXPECT_EQ(0u, parent.GetParticleCount());
    EXPECT_EQ(1024u, sub.GetParticleCount());
}

TEST_F(ParticleEventTest, ABirthSubEmitterRunsAlongItsParentAfterItsDelay)
{
    for (float delay : {0.0f, 0.5f})
    {
        ParticleSystem& sub = Make("Trail");
        sub.GetShapeModule().enabled = false;
        sub.GetEmissionModule().rate.scalar = 10.0f;
        sub.GetSettings().looping = true;
        sub.GetSettings().startDelay = delay;
        sub.GetInitialModule().startSpeed.scalar = 0.0f;   // stays where it was born
        // Outlives the whole run, so the final count is the number of particles ever emitted.
        sub.GetInitialModule().startLifetime.scalar = 5.0f;
        ParticleSystem& parent = Make("Parent");
        Silence(parent);
        Name(parent, SubModule::kBirth, sub);
        const ParticleSystemParticle r = Moving(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), 1.0f);
        // The parent particle is placed directly rather than emitted, and still drives the birth
        // sub-emitter.
        parent.SetParticles(&r, 1);
        // 55 frames make 1.1 s, past the parent's life of 1 s, so emission along it has ended by
        // the time of the count.
        for (int frame = 0; frame < 55; ++frame)
            Frame(0.02f);
        EXPECT_EQ(0u, parent.GetParticleCount());
        // The delay is taken out of the parent's single second: 10 particles without delay, 5
        // after half a second.
        const float expected = 10.0f * (1.0f - delay);
        EXPECT_NEAR(expected, (float)sub.GetParticleCount(), 1.0f) << delay;
        // Spread along the parent's path.
        float lo = 1e9f, hi = -1e9f;
        for (size_t i = 0; i < sub.GetParticleCount(); ++i)
        {
            lo = std::min(lo, sub.GetParticles().position[i].x);
            hi = std::max(hi, sub.GetParticles().position[i].x);
        }
        // The parent moves 1 unit per second, so the trail can span up to 1 - delay. The bound
        // asks for more than 0.5 without delay and for any spread at all with a delay of 0.5.
        EXPECT_GT(hi - lo, 0.5f - delay) << delay;
    }
}

TEST_F(ParticleEventTest, OneSystemInTwoSlotsGetsBothEventsAndTheWalkSeesItOnce)
{
    ParticleSystem& sub = BurstSub("Both", 1);
    ParticleSystem& system = WithPlane(0.0f, 1.0f);
    // No bounce here can reach 100, so the one hit is also a death and fires both slots, each
    // adding one particle.
    system.GetCollisionModule().minKillSpeed = 100.0f;
    Name(system, SubModule::kDeath, sub);
    Name(system, SubModule::kCollision, sub);
    const ParticleSystemParticle r = Moving(Vector3f(0.0f, 0.05f, 0.0f), Vector3f(0.0f, -10.0f, 0.0f), 10.0f);
    system.SetParticles(&r, 1);
    Frame(0.02f);
    EXPECT_EQ(2u, sub.GetParticleCount());

    ParticleSystem* slots[SubModule::kSlotCount];
    // Fills the whole array, including null for slots without a sub-emitter, so it needs no
    // initialising.
    system.GetSubModule().GetSubEmitters(slots);
    // Of two equal entries the collision slot keeps the system and the death slot is cleared, so a
    // walk over the array visits it once.
    SubModule::RemoveDuplicates(slots);
    EXPECT_EQ(nullptr, slots[SubModule::kBirth]);
    EXPECT_EQ(nullptr, slots[SubModule::kDeath]);
    EXPECT_EQ(&sub, slots[SubModule::kCollision]);
}
