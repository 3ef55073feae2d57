// A particle system's clock: loaded settings checked, steps, the start delay and the cycle.
#include "Runtime/Graphics/ParticleSystem/ParticleSystemTiming.h"
#include <cmath>

namespace
{
const float kMinCycleLength = 0.1f;
float NonNegative(float v) { return v > 0.0f ? v : 0.0f; }
}

void ParticleSystemMainSettings::Validate()
{
    // NaN fails every comparison, so it takes the limit too.
    if (!(lengthInSec >= kMinCycleLength) || !std::isfinite(lengthInSec))
        lengthInSec = kMinCycleLength;
    startDelay = std::isfinite(startDelay) ? NonNegative(startDelay) : 0.0f;
    speed = std::isfinite(speed) ? NonNegative(speed) : 0.0f;
}

float ComputeStepLength(float dt, bool fixedStep, float fixedTimeStep)
{
    if (fixedStep)
        return fixedTimeStep;
    if (dt > kMaxSubStepLength)
        return dt / std::ceil(dt / kMaxSubStepLength);
    return dt;
}

void ConsumeStartDelay(float& delayRemaining, float& time)
{
    delayRemaining -= time;
    time = NonNegative(-delayRemaining);
    delayRemaining = NonNegative(delayRemaining);
}

void AdvanceTime(const ParticleSystemMainSettings& settings, ParticleSystemRuntimeState& state, float step)
{
    state.cycleTime += step;
    // Events queued earlier in the frame age with it: their particles catch up later.
    for (size_t e = 0; e < state.subEmitterEventCount; ++e)
        state.subEmitterEvents[e].age += step;
    if (settings.looping)
    {
        if (state.cycleTime > settings.lengthInSec)
            state.cycleTime -= settings.lengthInSec;
    }
    else if (state.cycleTime > settings.lengthInSec)
        state.cycleTime = settings.lengthInSec;
}
