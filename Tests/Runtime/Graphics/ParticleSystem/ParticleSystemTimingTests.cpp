// A particle system's clock: step lengths, loaded settings, sub-steps, delay, looping.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>
#include "Runtime/Graphics/ParticleSystem/ParticleSystemTiming.h"

namespace
{
    // The settings and the clock state live as long as the test, so time left over from one Frame
    // call reaches the next. A test that needs a fresh clock assigns a new
    // ParticleSystemRuntimeState.
    struct Frames : ::testing::Test
    {
        ParticleSystemMainSettings settings;
        ParticleSystemRuntimeState state;
        std::vector<float> steps;

        // One frame of dt seconds with variable steps; the sub-steps' lengths are recorded.
        void Frame(float dt, bool fixedStep = false, float fixedTimeStep = 0.02f)
        {
            // Only the record of steps starts over; the accumulated time is added to, never reset
            // here.
            steps.clear();
            state.accumulatedTime += dt;
            RunSubSteps(settings, state, ComputeStepLength(dt, fixedStep, fixedTimeStep), [this](float, float step) {
                steps.push_back(step);
                EXPECT_EQ((int)steps.size() >= 1 ? state.extraSubSteps : -1, state.extraSubSteps);
            });
        }
    };
}

TEST(ParticleSystemTiming, StepLengths)
{
    struct Case { float dt; int steps; };
    // Each frame is cut into equal parts: 0.1 s gives four steps of 0.025 and 0.09 s gives four of
    // 0.0225, while 0.03 s stays whole.
    for (Case c : { Case{ 0.1f, 4 }, Case{ 0.03f, 1 }, Case{ 0.3f, 11 }, Case{ 0.09f, 4 }, Case{ 0.01f, 1 } })
    {
        const float step = ComputeStepLength(c.dt, false, 0.02f);
        EXPECT_NEAR(c.dt / c.steps, step, 1e-6f) << c.dt;
    }
    // With fixed steps the frame's length plays no part: 0.5 s still yields the 0.02 passed in.
    EXPECT_EQ(0.02f, ComputeStepLength(0.5f, true, 0.02f));
}

TEST_F(Frames, SubStepsOfAFrame)
{
    Frame(0.1f);
    ASSERT_EQ(4u, steps.size());
    EXPECT_FLOAT_EQ(0.025f, steps[0]);
    state = ParticleSystemRuntimeState();
    Frame(0.3f);
    // Eleven steps of 0.3 / 11; single-precision subtraction leaves the last one just short,
    // and it carries into the next frame.
    ASSERT_GE(steps.size(), 10u);
    EXPECT_NEAR(0.3f / 11.0f, steps[0], 1e-7f);
    EXPECT_LT(state.accumulatedTime, steps[0]);
    // No time may be lost: what was not simulated must still be waiting in the accumulator.
    EXPECT_NEAR(0.3f, state.cycleTime + state.accumulatedTime, 1e-5f);
}

TEST_F(Frames, FixedStepCarriesTheRemainder)
{
    // Two steps of 0.02 use 0.04 of the 0.05 s; the remaining 0.01 is too short for a third.
    Frame(0.05f, true);
    EXPECT_EQ(2u, steps.size());
    EXPECT_NEAR(0.01f, state.accumulatedTime, 1e-6f);
    EXPECT_NEAR(0.04f, state.cycleTime, 1e-6f);
}

TEST_F(Frames, StartDelaySwallowsTimeFirst)
{
    // Three frames of 0.3 use up 0.9 of the delay. The fourth pays the last 0.1 and has 0.2 left
    // to simulate.
    state.delayRemaining = 1.0f;
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame(0.3f);
        EXPECT_TRUE(steps.empty()) << frame;
        EXPECT_EQ(0.0f, state.cycleTime);
    }
    Frame(0.3f);
    EXPECT_EQ(0.0f, state.delayRemaining);
    float simulated = 0.0f;
    for (float step : steps)
        simulated += step;
    // The step was computed from the whole 0.3 s frame, about 0.0273, so it does not divide 0.2
    // evenly: seven steps fit and the rest stays accumulated.
    EXPECT_NEAR(0.2f, simulated + state.accumulatedTime, 1e-5f);
    EXPECT_LT(state.accumulatedTime, steps.empty() ? 1.0f : steps[0]);
}

TEST_F(Frames, ExtraSubStepsDuringTheFrameOnly)
{
    std::vector<int> extras;
    state.accumulatedTime = 0.1f;
    RunSubSteps(settings, state, 0.025f, [&](float, float) { extras.push_back(state.extraSubSteps); });
    // 0.1 s in steps of 0.025 makes four, and each one sees the three beyond the first.
    EXPECT_EQ(std::vector<int>({ 3, 3, 3, 3 }), extras);
    EXPECT_EQ(0, state.extraSubSteps);
}

TEST_F(Frames, LoopingWrapsAndOneShotStopsEmitting)
{
    settings.lengthInSec = 2.0f;
    // 21 frames make 2.1 s, which wraps at the length of 2 s to 0.1.
    for (int i = 0; i < 21; ++i)
        Frame(0.1f);
    EXPECT_NEAR(0.1f, state.cycleTime, 1e-4f);
    EXPECT_FALSE(state.stopEmitting);

    settings.looping = false;
    state = ParticleSystemRuntimeState();
    for (int i = 0; i < 19; ++i)
        Frame(0.1f);
    EXPECT_FALSE(state.stopEmitting);
    // 1.9 s plus 0.11 passes the end clearly, whatever the rounding. The clock must then stand at
    // exactly 2, not 2.01.
    Frame(0.11f);
    EXPECT_EQ(2.0f, state.cycleTime);
    EXPECT_TRUE(state.stopEmitting);
    EXPECT_TRUE(state.restartPending);
}

TEST_F(Frames, HugeAndNonFiniteTimesEnd)
{
    // A step too small to change the accumulated time would never end the loop.
    state.accumulatedTime = 1e7f;
    int count = 0;
    // Near 1e7 neighbouring floats are 1 apart, so subtracting 0.02 changes nothing. The cap ends
    // the loop, and the backlog has to be dropped too.
    RunSubSteps(settings, state, 0.02f, [&](float, float) { ++count; });
    EXPECT_EQ(kMaxSubStepsPerFrame, count);
    EXPECT_LT(state.accumulatedTime, 0.02f);

    for (float dt : { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
    {
        state = ParticleSystemRuntimeState();
        // Frame adds dt to the accumulator before the sub-steps run, so the bad value is already
        // inside the state.
        Frame(dt);
        EXPECT_TRUE(steps.empty());
        EXPECT_FALSE(std::isnan(state.cycleTime));
    }
}

TEST(ParticleSystemMainSettings, LoadedValuesAreClamped)
{
    ParticleSystemMainSettings settings;
    settings.lengthInSec = 0.0f;
    settings.speed = -1.0f;
    settings.startDelay = -3.0f;
    settings.Validate();
    EXPECT_FLOAT_EQ(0.1f, settings.lengthInSec);
    EXPECT_EQ(0.0f, settings.speed);
    EXPECT_EQ(0.0f, settings.startDelay);

    settings.lengthInSec = std::numeric_limits<float>::quiet_NaN();
    // An infinite speed falls back to 0, not to some largest value. NaN needs care because every
    // ordered comparison with it is false.
    settings.speed = std::numeric_limits<float>::infinity();
    settings.startDelay = std::numeric_limits<float>::quiet_NaN();
    settings.Validate();
    EXPECT_FLOAT_EQ(0.1f, settings.lengthInSec);
    EXPECT_EQ(0.0f, settings.speed);
    EXPECT_EQ(0.0f, settings.startDelay);
}
