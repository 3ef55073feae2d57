// Collisions with planes, sub-emitter events and the per-sub-step module order. Events are
// queued inside a system's job into its own slice of the frame's event buffer and turned into
// particles of the sub-emitters on the main thread after the wait.
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParallel.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Threads/JobScheduler.h"

namespace
{
// Death and collision events deliver the sub-emitter's bursts at time 0 of a cycle of 1 s.
const float kEventStep = 1e-4f;
const float kEventDuration = 1.0f;

// Zero counts as the positive side, so a particle that comes to rest exactly on a plane from its
// front has not crossed it.
inline float SideOf(float x) { return x < 0.0f ? -1.0f : 1.0f; }
// The formula holds for a unit m only: v = (1, -2, 0) with m = (0, 1, 0) gives (1, 2, 0).
inline Vector3f ReflectVector(const Vector3f& v, const Vector3f& m) { return v - m * (2.0f * Dot(m, v)); }
}

// --- Collision module

void CollisionModule::PrepareFrame(const Matrix4x4f& localToWorld, bool simulationInWorldSpace)
{
    // Runs from BeginUpdate, before the system's job, so that Update needs no Transform.
    // References that give no usable plane are skipped, which keeps the planes packed in the first
    // framePlaneCount entries.
    framePlaneCount = 0;
    for (Plane& plane : framePlanes)
        plane = Plane(0.0f, 0.0f, 0.0f, 0.0f);
    Matrix4x4f worldToLocal = Matrix4x4f::identity;
    // The inverse is needed only when the particles live in the system's own space; a matrix that
    // cannot be inverted counts as identity.
    if (!simulationInWorldSpace && !InvertMatrix4x4Affine(localToWorld, worldToLocal))
        worldToLocal = Matrix4x4f::identity;
    for (const PPtr<Transform>& reference : planes)
    {
        Transform* transform = reference.Get();
        if (transform == nullptr)
            continue;
        Vector3f p = transform->GetPosition();
        // The plane passes through the transform's position and faces along its local y axis.
        Vector3f n = RotateVectorByQuat(transform->GetRotation(), Vector3f(0.0f, 1.0f, 0.0f));
        if (!simulationInWorldSpace)
        {
            p = worldToLocal.MultiplyPoint3(p);
            n = worldToLocal.MultiplyVector3(n);
        }
        const float length = Magnitude(n);
        // Written as a negation so that a NaN length is skipped along with zero, before the
        // division below.
        if (!(length > 0.0f))
            continue;
        // Points x on the plane satisfy Dot(normal, x) + distance = 0. An upward plane at height 2
        // gets distance -2, so a point at height 5 evaluates to 3.
        framePlanes[framePlaneCount++] = Plane(n / length, -Dot(n, p) / length);
    }
}

// Expects particles that have already moved by dt. Planes are handled in turn, each starting from
// the position and velocity the previous one left, and kills lower the caller's upper bound
// through the reference.
void CollisionModule::Update(ParticleSystem& system, ParticleSystemParticles& ps, size_t from, size_t& to, float dt) const
{
    if (type != 0)
        return;
    const ParticleSystemRuntimeState& state = system.GetState();
    size_t count = ps.array_size();
    to = std::min(to, count);
    for (int k = 0; k < framePlaneCount; ++k)
    {
        const Vector3f n = framePlanes[k].normal;
        const float d = framePlanes[k].distance;
        for (size_t i = from; i < to; ++i)
        {
            const Vector3f p = ps.position[i];
            const Vector3f animated = ps.animatedVelocity[i];
            const Vector3f v = ps.velocity[i] + animated;
            // Steps back to where the particle was before the motion. The animated velocity has to
            // be included because the motion step added it too.
            const Vector3f q = p - v * dt;
            const float a = Dot(n, q) + d;
            const float b = Dot(n, p) + d;
            if (SideOf(a) == SideOf(b))
                continue;
            // The share of the way back from p to q at which the plane lies: a = 3 and b = -1 give
            // 0.25. The sides differ here, so one of the two is below zero and the sum cannot be
            // zero.
            const float s = std::fabs(b) / (std::fabs(b) + std::fabs(a));
            const Vector3f hit = p + (q - p) * s;
            const Vector3f m = b < 0.0f ? -n : n;
            const Vector3f r = ReflectVector(p - hit, m) * (1.0f - dampen);
            // Dampen has shortened the whole mirrored overshoot; bounce then scales only the part
            // along the normal. An overshoot of (1, -1, 0) on an upward plane with both at 0.5
            // becomes (0.5, 0.5, 0) and then (0.5, 0.25, 0).
            ps.position[i] = hit + r - m * ((1.0f - bounce) * Dot(r, m));
            const Vector3f w = ReflectVector(v, m) * (1.0f - dampen);
            // The bounce worked on the total velocity, so the animated part is taken out again;
            // otherwise the next motion step would count it twice.
            ps.velocity[i] = w - m * ((1.0f - bounce) * Dot(w, m)) - animated;
            // Queued before the kill test, so a particle that dies of this hit still sends its
            // collision event, with the position and velocity it has after the bounce.
            if (state.hasSubEmitter[SubModule::kCollision] && state.subEmitterEventCount < state.subEmitterEventCapacity)
            {
                EmissionAccumulator accumulator;
                system.QueueSubEmitterEvent(SubModule::kCollision, i, 0.0f, kEventStep, kEventDuration, accumulator);
            }
            // The loss is a share of the initial lifetime, not of what remains: 0.25 of a 4 s
            // particle costs 1 s per hit.
            ps.remainingLifetime[i] -= energyLossOnCollision * ps.initialLifetime[i];
            if (ps.remainingLifetime[i] < 0.0f || minKillSpeed * minKillSpeed > SqrMagnitude(ps.velocity[i] + ps.animatedVelocity[i]))
            {
                system.KillParticle(i, count);
                to = std::min(to, count);
            }
        }
    }
    ps.Resize(count);
}

// --- Sub-emitter module

void SubModule::GetSubEmitters(ParticleSystem* out[kSlotCount]) const
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        out[slot] = ResolveSlot(slot);
}

// The last slot holding a system keeps it and the earlier ones are cleared: {A, B, A} becomes
// {null, B, A}.
void SubModule::RemoveDuplicates(ParticleSystem* systems[kSlotCount])
{
    for (int i = 0; i < kSlotCount; ++i)
        for (int j = i + 1; j < kSlotCount; ++j)
            if (systems[i] != nullptr && systems[i] == systems[j])
                systems[i] = nullptr;
}

void SubModule::Update(ParticleSystem& system, ParticleSystemParticles& ps, size_t from, size_t to, float dt) const
{
    const ParticleSystemRuntimeState& state = system.GetState();
    if (!state.hasSubEmitter[kBirth] || state.birthStartLifetime < state.accumulatedTime)
        return;
    to = std::min(to, ps.array_size());
    for (size_t i = from; i < to; ++i)
    {
        // The lifetime has already been run down by dt, so dt comes off again to get the age at
        // the start of the sub-step. Initial 5, remaining 3 and dt 0.1 give 1.9; with a start
        // delay of 0.5 the age is 1.4.
        const float lived = ps.initialLifetime[i] - ps.remainingLifetime[i] - dt;
        const float age = (lived > 0.0f ? lived : 0.0f) - state.birthStartDelay;
        // A negative age means the start delay is still running. A looping sub-emitter has FLT_MAX
        // as its duration, so its births go on for the particle's whole life.
        if (!(age >= 0.0f && age < state.birthDuration) || state.subEmitterEventCount >= state.subEmitterEventCapacity)
            continue;
        EmissionAccumulator accumulator;
        // Each particle carries its own emission fraction from one sub-step to the next, so its
        // births continue where they stopped instead of starting afresh.
        accumulator.fraction = ps.usesEmitFraction ? ps.emitFraction[i] : 0.0f;
        system.QueueSubEmitterEvent(kBirth, i, age, dt, state.birthDuration, accumulator);
        if (ps.usesEmitFraction)
            ps.emitFraction[i] = accumulator.fraction;
    }
}

// --- The system's side

void ParticleSystem::UpdateOverLifetimeModules(size_t from, size_t to, float dt)
{
    ParticleSystemParticles& ps = m_Particles;
    const ParticleSystemRuntimeState& state = *m_State;
    const bool world = SimulatesInWorldSpace();
    m_InitialModule.UpdateParticles(ps, state.gravity, from, to, dt);
    if (m_RotationModule->enabled)
        m_RotationModule->Update(ps, from, to);
    if (m_VelocityModule->enabled)
        m_VelocityModule->Update(ParticleModuleSpace::Make(state.localToWorld, world, m_VelocityModule->inWorldSpace), ps, from, to);
    if (m_ForceModule->enabled)
        m_ForceModule->Update(ParticleModuleSpace::Make(state.localToWorld, world, m_ForceModule->inWorldSpace), ps, from, to, dt);
    // Placed after the velocity and force modules so that the clamp works on what they left, and
    // before rotation by speed, which then sees the clamped result.
    if (m_ClampVelocityModule->enabled)
        m_ClampVelocityModule->Update(ps, from, to);
    if (m_RotationBySpeedModule->enabled)
        m_RotationBySpeedModule->Update(ps, from, to);
}

// Has to follow the motion, since both modules take dt off to find the start of the sub-step.
// Births go first, so a particle killed by a collision still gets its births for this sub-step.
// Both add to one event counter without locking, so this stays on one thread.
void ParticleSystem::UpdateEventModules(size_t from, size_t to, float dt)
{
    if (m_SubModule->enabled)
        m_SubModule->Update(*this, m_Particles, from, to, dt);
    if (m_CollisionModule->enabled)
        m_CollisionModule->Update(*this, m_Particles, from, to, dt);
}

void ParticleSystem::UpdateParticles(size_t from, float dt)
{
    if (!UpdateParticlesSplit(from, dt))
    {
        UpdateOverLifetimeModules(from, m_Particles.array_size(), dt);
        ParticleSystemParticles& ps = m_Particles;
        size_t count = ps.array_size();
        // There is no increment after a kill: the last particle has moved into slot i and must be
        // examined in its turn.
        for (size_t i = from; i < count;)
        {
            // A lifetime of exactly 0 survives the sub-step. A dead particle is removed before the
            // motion below, so its death event carries the position from before this sub-step.
            ps.remainingLifetime[i] -= dt;
            // Also removes NaN lifetimes, which would otherwise never die.
            if (!(ps.remainingLifetime[i] >= 0.0f))
            {
                KillParticle(i, count);
                continue;
            }
            ps.position[i] += (ps.velocity[i] + ps.animatedVelocity[i]) * dt;
            ps.rotation[i] += ps.angularVelocity[i] * dt;
            ++i;
        }
        ps.Resize(count);
    }
    UpdateEventModules(from, m_Particles.array_size(), dt);
}

// --- A large system's sub-step over several jobs
//
// Every particle's modules and motion depend on that particle alone, so ranges of the store can
// run at once. Removing the dead moves the last particle into the freed slot, which depends on
// the order; it is done afterwards on this thread, in the plain loop's order: a particle moved
// into a slot there has already had its lifetime run down and its motion, as the plain loop
// would give it when it examines the slot again. The bytes are the same either way.
namespace
{
// Below this many particles the update runs on its own thread.
const size_t kMinParticlesToSplit = 4096;
}

// The dead are only counted and keep their slots, because removal would pull in a particle that
// another range may be working on. Their lifetime, no longer at or above 0, marks them for the
// later pass.
void ParticleSystem::UpdateRange(size_t from, size_t to, float dt, size_t& dead)
{
    UpdateOverLifetimeModules(from, to, dt);
    ParticleSystemParticles& ps = m_Particles;
    for (size_t i = from; i < to; ++i)
    {
        ps.remainingLifetime[i] -= dt;
        if (!(ps.remainingLifetime[i] >= 0.0f))
        {
            ++dead;
            continue;
        }
        ps.position[i] += (ps.velocity[i] + ps.animatedVelocity[i]) * dt;
        ps.rotation[i] += ps.angularVelocity[i] * dt;
    }
}

// Returns false before touching any particle, so the caller can then run the plain loop on an
// unchanged store. RunJobs sets m_SplitScheduler for the largest system just while its job runs.
bool ParticleSystem::UpdateParticlesSplit(size_t from, float dt)
{
    JobScheduler* scheduler = m_SplitScheduler;
    ParticleSystemParticles& ps = m_Particles;
    const size_t count = ps.array_size();
    if (scheduler == nullptr || scheduler->GetWorkerCount() == 0 || count < from + kMinParticlesToSplit)
        return false;
    // Its own generator gives each particle the next values in turn.
    if (m_ForceModule->enabled && m_ForceModule->randomizePerFrame)
        return false;
    // Cut as the renderer cuts its quads (chunk by chunk), so each thread moves the particles it
    // will write the quads of.
    std::atomic<size_t> deadTotal{0};
    // Each range counts in a local and touches the shared total at most once. The lambda refers to
    // locals of this function, so Run must not return before every range is done.
    auto range = [&](size_t a, size_t b) {
        size_t dead = 0;
        UpdateRange(a, b, dt, dead);
        if (dead != 0)
            deadTotal.fetch_add(dead, std::memory_order_relaxed);
    };
    ParticleParallelFor::Run(scheduler, from, count - from, kMaxParticlesPerChunk, range);

    const size_t dead = deadTotal.load();
    if (dead == 0)
        return true;
    size_t left = count;
    // Death events are queued in this pass, on one thread, so the event counter and the order of
    // events need no synchronisation.
    for (size_t i = from; i < left;)
    {
        if (!(ps.remainingLifetime[i] >= 0.0f))
        {
            KillParticle(i, left);
            continue;
        }
        ++i;
    }
    ps.Resize(left);
    return true;
}

// The event is queued first because the removal overwrites slot i. Only count goes down here; the
// caller must resize the store to it when its loop is finished.
void ParticleSystem::KillParticle(size_t i, size_t& count)
{
    const ParticleSystemRuntimeState& state = *m_State;
    if (state.hasSubEmitter[SubModule::kDeath] && state.subEmitterEventCount < state.subEmitterEventCapacity)
    {
        EmissionAccumulator accumulator;
        QueueSubEmitterEvent(SubModule::kDeath, i, 0.0f, kEventStep, kEventDuration, accumulator);
    }
    ::KillParticle(m_Particles, i, count);
}

void ParticleSystem::QueueSubEmitterEvent(int slot, size_t i, float t0, float step, float duration, EmissionAccumulator& accumulator)
{
    ParticleSystemRuntimeState& state = *m_State;
    // The check is repeated for all callers, as the slice must not run into the next system's
    // events; once it is full, further events are dropped.
    if (state.subEmitterEvents == nullptr || state.subEmitterEventCount >= state.subEmitterEventCapacity)
        return;
    Vector3f position = m_Particles.position[i];
    Vector3f velocity = m_Particles.velocity[i] + m_Particles.animatedVelocity[i];
    if (!SimulatesInWorldSpace())
    {
        // Events are kept in world space because the sub-emitter may simulate in a different space
        // from this system.
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
    int timed = 0;
    // Uses the emission settings copied by EstimateSubEmitterEvents, so the job does not read the
    // sub-emitter itself.
    const int count = state.subEmitterEmission[slot].Count(accumulator, timed, velocity, t0, t0 + step, step, duration);
    // An event without particles takes no place in the slice, yet the caller's accumulator has
    // been through Count and keeps its progress.
    if (count == 0)
        return;
    SubEmitterEvent& event = state.subEmitterEvents[state.subEmitterEventCount++];
    event.emission = accumulator;
    event.position = position;
    event.velocity = velocity;
    event.subEmitterIndex = slot;
    event.count = count;
    event.timedCount = timed;
    event.step = step;
    event.time = t0;
    event.age = 0.0f;
}

void ParticleSystem::ProcessSubEmitterEvents(bool fixedStep)
{
    ParticleSystemRuntimeState& state = *m_State;
    const Vector3f zAxis(0.0f, 0.0f, 1.0f), yAxis(0.0f, 1.0f, 0.0f);
    for (size_t e = 0; e < state.subEmitterEventCount; ++e)
    {
        const SubEmitterEvent event = state.subEmitterEvents[e];
        if (event.subEmitterIndex < 0 || event.subEmitterIndex >= SubModule::kSlotCount || event.count <= 0)
            continue;
        ParticleSystem* sub = m_SubModule->ResolveSlot(event.subEmitterIndex);
        if (sub == nullptr)
            continue;
        const Vector3f dir = NormalizeSafe(event.velocity);
        // Keeps up from being parallel to dir: motion along z gives the y axis, motion along x
        // gives the z axis, and directions between them give a blend.
        const Vector3f up = Lerp(zAxis, yAxis, std::fabs(Dot(dir, zAxis)));
        Matrix3x3f rotation;
        Matrix4x4f matrix = Matrix4x4f::identity;
        if (LookRotationToMatrix(dir, up, &rotation))
            matrix = Matrix4x4f(rotation);
        // Set after the rotation, since assigning the matrix above would replace the position. If
        // no rotation could be built, the spawn matrix is this position alone.
        matrix.SetPosition(event.position);
        Vector3f velocity = event.velocity;
        if (!sub->SimulatesInWorldSpace())
        {
            // The event is in world space, so a sub-emitter that simulates locally needs both
            // matrix and velocity brought into its own space.
            Matrix4x4f worldToLocal;
            if (InvertMatrix4x4Affine(sub->m_State->localToWorld, worldToLocal))
            {
                Matrix4x4f local;
                MultiplyMatrices4x4(&worldToLocal, &matrix, &local);
                matrix = local;
                velocity = worldToLocal.MultiplyVector3(velocity);
            }
        }
        const float step = ComputeStepLength(event.age, fixedStep, sub->m_State->fixedTimeStep);
        float t = event.time;
        // Wraps the time into the sub-emitter's cycle: 12 s into a 5 s loop becomes 2 s.
        if (sub->m_Settings->looping)
            t = std::fmod(t, sub->m_Settings->lengthInSec);
        const size_t start = sub->GrowStorage(event.count);
        sub->SpawnParticles(start, velocity, matrix, event.emission, event.step, t, event.timedCount);
        if (start == 0)
            sub->StartAsSubEmitter();
        if (step > 1e-4f)
        {
            float age = event.age;
            for (int n = 0; age >= step && n < kMaxSubStepsPerFrame; ++n)
            {
                age -= step;
                sub->UpdateParticles(start, step);
            }
        }
    }
    // Emptied so that the same events cannot be delivered twice.
    state.subEmitterEventCount = 0;
}

void ParticleSystem::StartAsSubEmitter()
{
    ParticleSystemRuntimeState& state = *m_State;
    // A system that is already playing, or has no restart pending, is left as it is.
    if (state.playing || !state.restartPending)
        return;
    state.playing = true;
    // With this set, EndUpdate stops the system and takes it off the update list once its last
    // particle is gone.
    state.stopEmitting = true;
    if (!m_Node.IsInList())
        GetUpdateList().PushBack(m_Node);
}

void ParticleSystem::ComputeRenderValues(const ParticleSystemParticles& ps, ParticleRenderValues& out) const
{
    ComputeRenderValues(ps, out, 0, ps.array_size());
}

// Output arrays are indexed like the store, so geometry jobs with separate ranges write separate
// elements.
void ParticleSystem::ComputeRenderValues(const ParticleSystemParticles& ps, ParticleRenderValues& out, size_t from, size_t to) const
{
    // Two plain copies: one loop over both arrays is not vectorised, since the compiler cannot
    // tell the outputs from the store.
    std::copy(ps.color.data() + from, ps.color.data() + to, out.color + from);
    std::copy(ps.size.data() + from, ps.size.data() + to, out.size + from);
    // The modules change the copies in out and receive the store as const, so the particles' own
    // colours and sizes stay as the base for the next draw.
    if (m_ColorModule->enabled)
        m_ColorModule->Apply(ps, out.color, from, to);
    if (m_ColorBySpeedModule->enabled)
        m_ColorBySpeedModule->Apply(ps, out.color, from, to);
    if (m_SizeModule->enabled)
        m_SizeModule->Apply(ps, out.size, from, to);
    if (m_SizeBySpeedModule->enabled)
        m_SizeBySpeedModule->Apply(ps, out.size, from, to);
    // A null sheetPosition means that no positions are wanted; the quad generators then show the
    // frames of position 0.
    if (m_UVModule->enabled && out.sheetPosition != nullptr)
        m_UVModule->Apply(ps, out.sheetPosition, from, to);
}
