// The initial module: validation, start values and seeds in awakening order.
#include <gtest/gtest.h>
#include "Runtime/Graphics/ParticleSystem/InitialModule.h"
#include "Runtime/Graphics/ParticleSystem/ShapeModule.h"

namespace
{
    // The seed counters as at start-up, put back afterwards.
    struct FreshSeedCounters : ::testing::Test
    {
        ParticleSeedCounters saved;
        void SetUp() override
        {
            // The accessor returns a reference to shared counters, so the copy has to be taken
            // before the next line resets them.
            saved = GetParticleSeedCounters();
            GetParticleSeedCounters() = ParticleSeedCounters();
        }
        // Without this, tests that run later in the same process would draw seeds from the reset
        // counters.
        void TearDown() override { GetParticleSeedCounters() = saved; }
    };
}

// An explicit seed does not use up a number: the system seeded with 77 awakens between the other
// two, yet they still get the neighbouring seeds 4920 and 4921. Seeds are compared through the
// first draw of each generator.
TEST_F(FreshSeedCounters, UnseededSystemsTakeSeedsInAwakeningOrder)
{
    InitialModule first, second, seeded;
    first.AwakeAfterLoad(0);
    seeded.AwakeAfterLoad(77);
    second.AwakeAfterLoad(0);
    EXPECT_EQ(Rand(4920).Get(), first.rand.Get());
    EXPECT_EQ(Rand(4921).Get(), second.rand.Get());
    EXPECT_EQ(Rand(77).Get(), seeded.rand.Get());
    // The shape generators count on their own.
    EXPECT_EQ(4920u, NextParticleSeed(GetParticleSeedCounters().shapes, 0));
    EXPECT_EQ(4921u, NextParticleSeed(GetParticleSeedCounters().shapes, 0));
}

TEST(InitialModule, ValidationRaisesLifetimeAndSize)
{
    InitialModule initial;
    // Zero is raised to the minimum of 0.05, while the negative size below is raised to 0.
    initial.startLifetime.scalar = 0.0f;
    initial.startSize.scalar = -2.0f;
    initial.ValidateAfterTransfer();
    EXPECT_FLOAT_EQ(0.05f, initial.startLifetime.scalar);
    EXPECT_EQ(0.0f, initial.startSize.scalar);
    // The test never rebuilds the curve itself, so the flag has to come from validation.
    EXPECT_TRUE(initial.startLifetime.isOptimized);
}

TEST(InitialModule, StartValuesOfNewParticles)
{
    InitialModule initial;
    // The same seed is given to the expected generator below. The two streams stay in step because
    // StartParticles takes one number per particle, in index order; an extra draw would shift
    // every later value.
    initial.rand.SetSeed(4920);
    initial.startLifetime.minMaxState = kMMCTwoConstants;
    SetCurveToConstant(initial.startLifetime.minCurve, 1.0f);
    SetCurveToConstant(initial.startLifetime.maxCurve, 3.0f);
    initial.startColor.maxColor = ColorRGBA32(10, 20, 30, 40);
    ParticleSystemParticles particles;
    // The axis array is read below, so it is enabled before the store is sized.
    particles.EnableAxisOfRotation();
    particles.Resize(6);
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // Starting begins at index 2, so the first draw belongs to particle 2 and the two before it
    // are not checked. No shape is involved: particles start at the matrix position and head along
    // its z axis.
    initial.StartParticles(particles, matrix, 2, 1.0f, 5.0f);

    Rand expected(4920);
    for (size_t i = 2; i < 6; ++i)
    {
        const float r = RandomFloat01(expected);
        EXPECT_EQ(r, particles.randomValue[i]);
        // The random value blends between the two constants: r = 0.25 would give 1 + 2 * 0.25 =
        // 1.5 s.
        EXPECT_FLOAT_EQ(1.0f + 2.0f * r, particles.remainingLifetime[i]);
        EXPECT_EQ(particles.remainingLifetime[i], particles.initialLifetime[i]);
        EXPECT_EQ(3.0f, particles.position[i].z);
        EXPECT_EQ(1.0f, particles.velocity[i].z);
        EXPECT_EQ(1.0f, particles.axisOfRotation[i].z);
        EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), particles.color[i]);
    }
}
