// The emission module: rates over sub-steps, bursts in wrapped intervals, distance and bad data.
#include <gtest/gtest.h>
#include <limits>
#include "Runtime/Graphics/ParticleSystem/EmissionModule.h"

namespace
{
    // Shared as the movement argument wherever a test wants no travel, so what Count returns comes
    // from rate and bursts alone.
    const Vector3f kAtRest(0.0f, 0.0f, 0.0f);
}

// Ten per second over steps of 1/30 s is a third of a particle per step, so the accumulator has to
// carry the remainder: 0.33 and 0.67 give nothing, and 0.2 s in all gives two. The float sum of
// three thirds can land on either side of 1, so the later steps are checked by their total.
TEST(EmissionModule, RateCarriesFractionsAcrossSubSteps)
{
    EmissionModule emission;
    emission.rate.scalar = 10.0f;
    emission.rate.RebuildPolynomials();
    EmissionAccumulator accumulator;
    const float step = 1.0f / 30.0f;
    int counts[6];
    for (int i = 0; i < 6; ++i)
    {
        // Starts at -1, which no count equals, so a Count that left it unwritten would fail the
        // comparison.
        int timed = -1;
        counts[i] = emission.Count(accumulator, timed, kAtRest, i * step, (i + 1) * step, step, 5.0f);
        EXPECT_EQ(counts[i], timed);
    }
    EXPECT_EQ(2, counts[0] + counts[1] + counts[2] + counts[3] + counts[4] + counts[5]);
    EXPECT_EQ(0, counts[0]);
    EXPECT_EQ(0, counts[1]);
    // The spacing between two particles measured in steps: 1 / (10 * 1/30) = 3.
    EXPECT_NEAR(3.0f, accumulator.interval, 1e-4f);
}

TEST(EmissionModule, BurstAtZeroCountedOnceInAWrappedInterval)
{
    EmissionModule emission;
    emission.m_BurstCount = 1;
    emission.time[0] = 0.0f;
    emission.cnt[0] = 30;
    emission.rate.scalar = 10.0f;
    emission.rate.RebuildPolynomials();
    EmissionAccumulator accumulator;
    int timed = 0;
    // The end lies before the start, so the interval wraps at the length of 2: 0.5 s up to the end
    // plus 0.5 s after it. One second at rate 10 gives 10 timed particles, and the burst at 0 adds
    // 30 to the returned count but not to timed.
    const int count = emission.Count(accumulator, timed, kAtRest, 1.5f, 0.5f, 1.0f, 2.0f);
    EXPECT_EQ(10, timed);
    EXPECT_EQ(40, count);
    // The same burst in a plain interval after the wrap is not counted again.
    EXPECT_EQ(0, emission.BurstsInRange(0.5f, 1.5f));
}

TEST(EmissionModule, BurstAtCycleEndOnlyInAWrappedInterval)
{
    EmissionModule emission;
    emission.rate.scalar = 0.0f;
    // The burst size is not set here, so the 30 expected below is the module's default.
    emission.m_BurstCount = 1;
    emission.time[0] = 2.0f;
    EmissionAccumulator accumulator;
    int timed = 0;
    // The end of a plain interval is exclusive, so a burst at exactly 2.0 is left for the wrapped
    // interval in the next call.
    EXPECT_EQ(0, emission.Count(accumulator, timed, kAtRest, 1.98f, 2.0f, 0.02f, 2.0f));
    EXPECT_EQ(30, emission.Count(accumulator, timed, kAtRest, 1.99f, 0.01f, 0.02f, 2.0f));
}

TEST(EmissionModule, DistanceCountsMovementOnly)
{
    EmissionModule emission;
    emission.m_Type = EmissionModule::kEmissionTypeDistance;
    emission.rate.scalar = 2.0f;
    emission.m_BurstCount = 1;
    EmissionAccumulator accumulator;
    int timed = 0;
    // Ten units of movement at 2 per unit give 20. The burst is configured but adds nothing in
    // distance mode.
    EXPECT_EQ(20, emission.Count(accumulator, timed, Vector3f(0.0f, 10.0f, 0.0f), 0.0f, 1.0f, 1.0f, 5.0f));
    EXPECT_EQ(20, timed);
    EXPECT_EQ(0, emission.Count(accumulator, timed, kAtRest, 1.0f, 2.0f, 1.0f, 5.0f));
}

TEST(EmissionModule, BadDataCountsNothingOrUsesTheFourSlots)
{
    EmissionModule emission;
    // Far more than the slots hold; the count must be limited to kMaxNumBursts before the arrays
    // are indexed.
    emission.m_BurstCount = 200;
    for (int i = 0; i < EmissionModule::kMaxNumBursts; ++i)
        emission.cnt[i] = 1;
    EXPECT_EQ(4, emission.BurstsInRange(0.0f, 1.0f));

    // Each bad rate must also leave the carried fraction at 0, since a NaN stored there would
    // spoil every later sum.
    for (float rate : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -5.0f })
    {
        EmissionModule bad;
        bad.rate.scalar = rate;
        EmissionAccumulator accumulator;
        int timed = -1;
        EXPECT_EQ(0, bad.Count(accumulator, timed, kAtRest, 0.0f, 1.0f, 1.0f, 5.0f)) << rate;
        EXPECT_EQ(0, timed);
        EXPECT_EQ(0.0f, accumulator.fraction);
    }

    EmissionModule validated;
    validated.rate.scalar = std::numeric_limits<float>::quiet_NaN();
    validated.m_BurstCount = 2;
    validated.time[1] = -4.0f;
    // Validation replaces the NaN rate with 0 and raises the negative burst time to 0.
    validated.ValidateAfterTransfer();
    EXPECT_EQ(0.0f, validated.rate.scalar);
    EXPECT_EQ(0.0f, validated.time[1]);
}
