#pragma once
// A particle system's main settings, run-time state and clock, and the sub-emitter events of a
// frame.
#include <cmath>
#include <cstdint>
#include "Runtime/Graphics/ParticleSystem/EmissionModule.h"
#include "Runtime/Math/Matrix4x4.h"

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

// One sub-emitter event of a frame: the particles a sub-emitter gets at a position.
struct SubEmitterEvent
{
    EmissionAccumulator emission;
    Vector3f position;
    Vector3f velocity;
    int subEmitterIndex;
    int count;
    int timedCount;
    float step;
    float time;
    float age;
};

// A system's run-time state. Fields gathered from other objects (transform, velocity, gravity,
// renderer sort mode, sub-emitter data) are filled on the main thread before the job runs.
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
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    Vector3f emitterVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f boundsMin = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f boundsMax = Vector3f(0.0f, 0.0f, 0.0f);
    float cycleTime = 0.0f;
    Vector3f previousPosition = Vector3f(0.0f, 0.0f, 0.0f);
    int extraSubSteps = 0;
    bool proceduralCapable = true;
    float maxSize = 1.0f;
    int sheetTilesX = 1;
    int sheetTilesY = 1;
    int sortMode = 0;
    // This frame's events: a slice of the frame's shared buffer (no storage outside UpdateAll).
    SubEmitterEvent* subEmitterEvents = nullptr;
    size_t subEmitterEventCount = 0;
    size_t subEmitterEventCapacity = 0;
    // The sub-emitters' emission settings, copied before the jobs so that no job reads another
    // system.
    EmissionModule subEmitterEmission[3];
    float birthStartDelay = 0.0f;
    float birthDuration = 0.0f;
    float birthStartLifetime = 0.0f;
    bool hasSubEmitter[3] = {false, false, false};
    EmissionAccumulator emission;
    // The physics gravity times the initial module's modifier, in the simulation space.
    Vector3f gravity = Vector3f(0.0f, 0.0f, 0.0f);
    // The time manager's fixed step, for fixed-step updates.
    float fixedTimeStep = 0.02f;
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
