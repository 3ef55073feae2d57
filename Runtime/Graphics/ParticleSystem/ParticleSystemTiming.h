#pragma once
#include <cmath>
#include <cstdint>
#include "Runtime/Graphics/ParticleSystem/EmissionModule.h"

// The main settings of a particle system as stored.
struct ParticleSystemMainSettings
{
    float lengthInSec = 5.0f;
    float startDelay = 0.0f;
    float speed = 1.0f;
    uint32_t randomSeed = 0;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool moveWithTransform = true;

    // Loaded values: a cycle of at least 0.1 s, no negative delay or speed.
    void Validate();
};

// The time-keeping part of a system's run-time state.
struct ParticleSystemRuntimeState
{
    float accumulatedTime = 0.0f;
    float delayRemaining = 0.0f;
    bool playing = false;
    bool restartPending = true;
    bool stopEmitting = false;
    bool isSubEmitter = false;
    bool emitByDistance = false;
    int pendingEmitCount = 0;
    float cycleTime = 0.0f;
    int extraSubSteps = 0;
    EmissionAccumulator emission;
};

// Frames below this are not simulated; scaled steps below kMinStepLength skip the system.
constexpr float kMinFrameTime = 1e-4f;
constexpr float kMinStepLength = 1e-5f;
// Longest sub-step of a variable frame.
constexpr float kMaxSubStepLength = 0.03f;
// A frame never runs more sub-steps than this: huge or non-finite times (and steps too small to
// change the accumulated time) would otherwise never end. The surplus whole steps are dropped.
constexpr int kMaxSubStepsPerFrame = 100000;

// The fixed time step when fixedStep, else equal steps of at most 0.03 s covering dt.
float ComputeStepLength(float dt, bool fixedStep, float fixedTimeStep);

// The delay swallows time first; time keeps only the surplus.
void ConsumeStartDelay(float& delayRemaining, float& time);

// cycleTime moves by step, wrapping once when looping, else stopping at the cycle's end.
void AdvanceTime(const ParticleSystemMainSettings& settings, ParticleSystemRuntimeState& state, float step);

// The sub-steps of one frame over the accumulated time: the delay first, then for every whole
// step the time advances and subStep (cycle time before, step) runs. The remainder carries.
template<class SubStep>
void RunSubSteps(const ParticleSystemMainSettings& settings, ParticleSystemRuntimeState& state, float step, SubStep&& subStep)
{
    if (state.delayRemaining > 0.0f)
        ConsumeStartDelay(state.delayRemaining, state.accumulatedTime);
    if (!(step >= kMinStepLength))
        return;
    if (!std::isfinite(state.accumulatedTime))
        state.accumulatedTime = 0.0f;
    const float steps = state.accumulatedTime / step;
    const int n = steps < (float)kMaxSubStepsPerFrame ? static_cast<int>(steps) : kMaxSubStepsPerFrame;
    for (int i = 0; step <= state.accumulatedTime; ++i)
    {
        if (i == kMaxSubStepsPerFrame)
        {
            state.accumulatedTime = std::fmod(state.accumulatedTime, step);
            break;
        }
        const float t0 = state.cycleTime;
        AdvanceTime(settings, state, step);
        state.extraSubSteps = n - 1;
        if (!settings.looping && state.cycleTime >= settings.lengthInSec)
        {
            state.restartPending = true;
            state.stopEmitting = true;
        }
        subStep(t0, step);
        state.accumulatedTime -= step;
    }
    state.extraSubSteps = 0;
}
