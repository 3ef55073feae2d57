// The store's simulation step, bounds and the particles a script sets.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUpdate.h"

namespace
{
    // The x position doubles as the record's identity, so the tests can tell which records
    // survived and where they went. Everything not set here is zero.
    ParticleSystemParticle Record(float x, float lifetime)
    {
        ParticleSystemParticle r = {};
        r.position = Vector3f(x, 0.0f, 0.0f);
        r.remainingLifetime = lifetime;
        r.initialLifetime = 1.0f;
        return r;
    }
}

TEST(SetParticlesFromScript, DropsNegativeLifetimes)
{
    const std::vector<ParticleSystemParticle> records = { Record(0, 1), Record(1, -1), Record(2, 1), Record(3, 1), Record(4, -1), Record(5, 1) };
    ParticleSystemParticles particles;
    SetParticlesFromScript(particles, records.data(), records.size());
    // The loop below reads four slots, so a wrong size must stop the test here.
    ASSERT_EQ(4u, particles.array_size());
    // Slot 1 takes the last record; the dead record 4 is then the last one and simply goes.
    const float expected[4] = { 0, 5, 2, 3 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], particles.position[i].x) << i;
    // The optional arrays have to keep the same length as the positions, since one index addresses
    // them all.
    EXPECT_EQ(4u, particles.axisOfRotation.size());
    EXPECT_EQ(4u, particles.emitFraction.size());
}

TEST(SetParticlesFromScript, NoRecordsEmptyTheStore)
{
    ParticleSystemParticles particles;
    // Three particles exist beforehand, so a size of 0 shows that the call emptied the store. A
    // null pointer is allowed with a count of 0.
    particles.Resize(3);
    SetParticlesFromScript(particles, nullptr, 0);
    EXPECT_EQ(0u, particles.array_size());
    EXPECT_TRUE(particles.usesAxisOfRotation);
    EXPECT_TRUE(particles.usesEmitFraction);
}

TEST(Integrate, MovesTheLivingAndRemovesTheDead)
{
    // With a step of 0.1, record 1 falls to -0.05 and dies. Record 3 has a NaN lifetime, which
    // never compares as below zero, and must be gone as well.
    const std::vector<ParticleSystemParticle> records = { Record(0, 0.5f), Record(1, 0.05f), Record(2, 0.5f), Record(3, NAN) };
    ParticleSystemParticles particles;
    SetParticlesFromScript(particles, records.data(), records.size());
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        particles.velocity[i] = Vector3f(0.0f, 10.0f, 0.0f);
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 1.0f);
        particles.angularVelocity[i] = 2.0f;
    }
    Integrate(particles, 0, 0.1f);
    ASSERT_EQ(2u, particles.array_size());
    EXPECT_EQ(0.0f, particles.position[0].x);
    EXPECT_EQ(2.0f, particles.position[1].x);
    // Both velocities move the particle: 10 * 0.1 = 1 along y from the plain one, 1 * 0.1 = 0.1
    // along z from the animated one.
    EXPECT_FLOAT_EQ(1.0f, particles.position[1].y);
    EXPECT_FLOAT_EQ(0.1f, particles.position[1].z);
    EXPECT_FLOAT_EQ(0.2f, particles.rotation[1]);
    EXPECT_FLOAT_EQ(0.4f, particles.remainingLifetime[1]);
}

TEST(UpdateBounds, BoxGrownByTheLargestSize)
{
    ParticleSystemParticles particles;
    // Filled with 9 so that the zeros for an empty store must have been written by the call.
    Vector3f lo(9, 9, 9), hi(9, 9, 9);
    UpdateBounds(particles, 1.0f, lo, hi);
    EXPECT_EQ(0.0f, lo.x);
    EXPECT_EQ(0.0f, hi.z);

    particles.Resize(2);
    particles.position[0] = Vector3f(-1.0f, 2.0f, 0.0f);
    particles.position[1] = Vector3f(3.0f, -2.0f, 1.0f);
    // The largest size, 2, adds 1.42 on every side, just over half the diagonal (1.414) of a
    // square with side 2. So x runs from -1 - 1.42 to 3 + 1.42.
    UpdateBounds(particles, 2.0f, lo, hi);
    EXPECT_FLOAT_EQ(-2.42f, lo.x);
    EXPECT_FLOAT_EQ(-3.42f, lo.y);
    EXPECT_FLOAT_EQ(4.42f, hi.x);
    EXPECT_FLOAT_EQ(2.42f, hi.z);
}
