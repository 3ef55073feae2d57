// The job body of one particle system: sub-stepped time, emission, the per-particle update and
// the bounds. It runs on a job worker and touches nothing but its own system: the settings,
// the state (filled on the main thread by BeginUpdate), the modules and the store.
//
// Particles that do not fit under maxNumParticles are dropped, not deferred: the emission's
// accumulator has already counted them.
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/Graphics/ParticleSystem/SortParticles.h"

namespace
{
// However large maxNumParticles is in the data, a store never holds more than this.
const size_t kMaxParticlesPerSystem = 1u << 20;
}

void ParticleSystem::UpdateSystem(float dt, bool fixedStep)
{
    ParticleSystemRuntimeState& state = *m_State;
    const ParticleSystemMainSettings& settings = *m_Settings;
    dt *= settings.speed > 0.0f ? settings.speed : 0.0f;
    const float step = ComputeStepLength(dt, fixedStep, state.fixedTimeStep);
    // NaN fails the test too.
    if (!(step >= kMinStepLength))
        return;
    if (state.playing)
    {
        state.accumulatedTime += dt;
        if (state.emitByDistance)
        {
            // Distance emission covers the frame's whole scaled time, once, before the sub-steps.
            float end = state.accumulatedTime + state.cycleTime;
            end = settings.looping ? std::fmod(end, settings.lengthInSec) : std::min(end, settings.lengthInSec);
            EmitInterval(state.cycleTime, end, dt, true);
        }
        UpdateSubSteps(step);
        UpdateMaxSize();
    }
    UpdateBounds(m_Particles, state.maxSize, state.boundsMin, state.boundsMax);
    // Modes 2 and 3 order by remaining lifetime; the view matrix plays no part.
    if (state.sortMode > 1)
        SortParticles(Matrix4x4f::identity, m_Particles, state.sortMode);
}

void ParticleSystem::UpdateSubSteps(float step)
{
    ParticleSystemRuntimeState& state = *m_State;
    RunSubSteps(*m_Settings, state, step, [this, &state](float t0, float length) {
        UpdateParticles(0, length);
        EmitInterval(t0, state.cycleTime, length, !state.emitByDistance && !state.stopEmitting);
    });
}

void ParticleSystem::EmitInterval(float t0, float t1, float step, bool emit)
{
    ParticleSystemRuntimeState& state = *m_State;
    int timedCount = 0;
    if (emit && m_EmissionModule.enabled)
        state.pendingEmitCount +=
            m_EmissionModule.Count(state.emission, timedCount, state.emitterVelocity, t0, t1, step, m_Settings->lengthInSec);
    if (state.pendingEmitCount > 0)
    {
        const size_t start = GrowStorage(state.pendingEmitCount);
        const Matrix4x4f matrix = m_Settings->moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
        SpawnParticles(start, state.emitterVelocity, matrix, state.emission, step, t1, timedCount);
    }
    state.pendingEmitCount = 0;
}

size_t ParticleSystem::GrowStorage(int count)
{
    const size_t old = m_Particles.array_size();
    const int maxParticles = m_InitialModule.maxNumParticles;
    const size_t limit = std::min(maxParticles > 0 ? (size_t)maxParticles : 0, kMaxParticlesPerSystem);
    const size_t wanted = old + (size_t)std::max(count, 0);
    m_Particles.Resize(std::max(old, std::min(limit, wanted)));
    return old;
}

void ParticleSystem::SpawnParticles(size_t start, const Vector3f& velocity, const Matrix4x4f& matrix,
                                    const EmissionAccumulator& accumulator, float step, float t1, int timedCount)
{
    ParticleSystemParticles& ps = m_Particles;
    const float length = m_Settings->lengthInSec;
    m_InitialModule.StartParticles(ps, matrix, start, t1, length);
    if (m_ShapeModule.enabled)
        m_ShapeModule.Emit(matrix, ps, start);

    const float tn = t1 / length;
    const float extraSteps = (float)m_State->extraSubSteps;
    const bool eventModules = m_SubModule->enabled || m_CollisionModule->enabled;
    size_t count = ps.array_size();
    for (size_t i = start; i < count;)
    {
        const size_t k = i - start;
        // Rate particles are spread evenly over the interval; burst particles are born at its end.
        const float f = k < (size_t)std::max(timedCount, 0) ? ((float)k + accumulator.fraction) * accumulator.interval : 0.0f;
        const float age = f * step;
        ps.velocity[i] *= m_InitialModule.startSpeed.Evaluate(tn, ps.randomValue[i]);
        UpdateOverLifetimeModules(i, i + 1, age);
        ps.velocity[i] += velocity * m_InitialModule.inheritVelocity;
        // Moved back along the emitter's path by the part of the frame still to come.
        ps.position[i] -= velocity * (step * (f + extraSteps));
        ps.remainingLifetime[i] -= age;
        if (!(ps.remainingLifetime[i] >= 0.0f))
        {
            KillParticle(i, count);
            continue;
        }
        ps.position[i] += (ps.velocity[i] + ps.animatedVelocity[i]) * age;
        ps.rotation[i] += ps.angularVelocity[i] * age;
        // The event modules see the store at its true size; a collision may remove particle i,
        // whose slot then holds a new particle not yet started.
        if (eventModules)
        {
            ps.Resize(count);
            UpdateEventModules(i, i + 1, age);
            if (ps.array_size() < count)
            {
                count = ps.array_size();
                continue;
            }
        }
        ++i;
    }
    ps.Resize(count);
}

void ParticleSystem::UpdateMaxSize()
{
    ParticleSystemRuntimeState& state = *m_State;
    state.sheetTilesX = state.sheetTilesY = 1;
    state.maxSize = 1.0f;
    state.maxSize *= m_InitialModule.startSize.scalar;
    if (m_SizeModule->enabled)
        state.maxSize *= m_SizeModule->curve.scalar;
    if (m_UVModule->enabled)
    {
        state.sheetTilesX = m_UVModule->tilesX;
        state.sheetTilesY = m_UVModule->tilesY;
    }
    if (m_SizeBySpeedModule->enabled)
        state.maxSize *= m_SizeBySpeedModule->curve.scalar;
}

