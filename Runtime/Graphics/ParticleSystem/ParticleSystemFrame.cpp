// One frame of every particle system: the main thread prepares each system (BeginUpdate,
// EstimateSubEmitterEvents), one job per system simulates it on the job workers, the main thread
// waits for the whole group and then finishes each system (EndUpdate).
//
// A job reads and writes only its own system and its own slice of the frame's shared event
// buffer; whatever it needs of other objects (transform, emitter velocity, gravity, renderer
// sort mode, the sub-emitters' emission settings) is copied into the system's state before the
// jobs start. Sub-emitters are only touched on the main thread. Every system gets the same
// arithmetic whatever the number of workers, so the results do not depend on it. The largest
// system's job runs on the waiting thread, which may spread that system's particle loops over
// the workers too (ParticleSystem::UpdateParticlesSplit), with the same results.
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Threads/JobScheduler.h"

namespace
{
// Events one system may queue in a frame.
const size_t kMaxEventsPerSystem = 1024;
const int16_t kParticleJobPriority = 0;

struct ParticleSystemGlobals
{
    ParticleSystem::UpdateList updateList;
    JobScheduler* scheduler = nullptr;
};
ParticleSystemGlobals g_ParticleSystems;

JobScheduler* CurrentScheduler() { return g_ParticleSystems.scheduler != nullptr ? g_ParticleSystems.scheduler : GetJobSchedulerPtr(); }

float FixedTimeStep()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

// The list's systems in order; a visit may unlink the node it is given.
template<class Visit> void ForEachSystem(ParticleSystem::UpdateList& list, Visit visit)
{
    for (ParticleSystem::UpdateList::iterator it = list.begin(); it != list.end();)
    {
        ParticleSystem* system = it->GetData();
        ++it;
        visit(*system);
    }
}
}

namespace
{
// A system met again (through sub-emitters naming each other) is not walked twice.
void EnableRotationAxes(ParticleSystem& system, bool root, std::vector<ParticleSystem*>& visited)
{
    if (std::find(visited.begin(), visited.end(), &system) != visited.end())
        return;
    Velta::GameObject* gameObject = system.GetGameObjectPtr();
    if (!root && gameObject != nullptr && gameObject->QueryComponent<ParticleSystemRenderer>() != nullptr)
        return;
    visited.push_back(&system);
    system.GetParticles().EnableAxisOfRotation();
    for (int slot = 0; slot < SubModule::kSlotCount; ++slot)
        if (ParticleSystem* sub = system.GetSubModule().ResolveSlot(slot))
            EnableRotationAxes(*sub, false, visited);
}
}

void EnableRotationAxesRecursive(ParticleSystem& system)
{
    std::vector<ParticleSystem*> visited;
    EnableRotationAxes(system, true, visited);
}

// The frame's phases; a friend of the system, so the phases stay private to it.
struct ParticleSystemFrame
{
    static void PrepareOnly(ParticleSystem::UpdateList& list, float dt);
    static size_t EstimateEvents(ParticleSystem::UpdateList& list, float dt, bool fixedStep);
    static void RunJobs(ParticleSystem::UpdateList& list, float dt, bool fixedStep, SubEmitterEvent* events);
    static void ClearFrameData(ParticleSystem::UpdateList& list, bool fixedStep);
    static void EndAll(ParticleSystem::UpdateList& list);
};

ParticleSystem::UpdateList& ParticleSystem::GetUpdateList() { return g_ParticleSystems.updateList; }
void ParticleSystem::SetJobScheduler(JobScheduler* scheduler) { g_ParticleSystems.scheduler = scheduler; }
JobScheduler* ParticleSystem::GetJobScheduler() { return CurrentScheduler(); }

void UpdateParticleSystems(float deltaTime)
{
    if (!(deltaTime >= kMinFrameTime))
        return;
    ParticleSystem::UpdateAll(ParticleSystem::GetUpdateList(), deltaTime, false);
}

void ParticleSystem::UpdateAll(UpdateList& list, float dt, bool fixedStep)
{
    if (!(dt >= kMinFrameTime))
    {
        ParticleSystemFrame::PrepareOnly(list, dt);
        return;
    }
    const size_t capacity = ParticleSystemFrame::EstimateEvents(list, dt, fixedStep);
    SubEmitterEvent* events = nullptr;
    if (capacity != 0)
    {
        events = static_cast<SubEmitterEvent*>(VELTA_MALLOC(kMemParticlesTemp, capacity * sizeof(SubEmitterEvent)));
        memset(static_cast<void*>(events), 0, capacity * sizeof(SubEmitterEvent));
    }
    ParticleSystemFrame::RunJobs(list, dt, fixedStep, events);
    ParticleSystemFrame::ClearFrameData(list, fixedStep);
    ParticleSystemFrame::EndAll(list);
    VELTA_FREE(kMemParticlesTemp, events);
}

void ParticleSystemFrame::PrepareOnly(ParticleSystem::UpdateList& list, float dt)
{
    ForEachSystem(list, [dt](ParticleSystem& system) {
        if (system.BeginUpdate(dt))
            system.EndUpdate();
    });
}

size_t ParticleSystemFrame::EstimateEvents(ParticleSystem::UpdateList& list, float dt, bool fixedStep)
{
    size_t total = 0;
    ForEachSystem(list, [&](ParticleSystem& system) {
        system.m_State->subEmitterEventCapacity = std::min(system.EstimateSubEmitterEvents(dt, fixedStep), kMaxEventsPerSystem);
        total += system.m_State->subEmitterEventCapacity;
    });
    return total;
}

// Systems whose BeginUpdate declines get no job. Without a scheduler, or when the scheduler
// refuses a group or a job, the job runs here: the results are the same. The job of the system
// with the most particles runs here in any case, as the group wait runs a job no worker has
// started: this thread would only wait meanwhile, and a lone system's particles then stay in this
// core's cache for the renderer. That system's particle loops may spread over the workers.
void ParticleSystemFrame::RunJobs(ParticleSystem::UpdateList& list, float dt, bool fixedStep, SubEmitterEvent* events)
{
    JobScheduler* scheduler = CurrentScheduler();
    const JobScheduler::JobGroupID group = scheduler != nullptr ? scheduler->BeginGroup(kParticleJobPriority) : -1;
    size_t next = 0;
    ParticleSystem* held = nullptr;
    auto submit = [&](ParticleSystem& system) {
        if (group < 0 || !scheduler->SubmitJob(group, &ParticleSystem::UpdateJob, &system, nullptr))
            ParticleSystem::UpdateJob(&system);
    };
    ForEachSystem(list, [&](ParticleSystem& system) {
        ParticleSystemRuntimeState& state = *system.m_State;
        const size_t capacity = state.subEmitterEventCapacity;
        if (!system.BeginUpdate(dt))
            return;
        state.subEmitterEvents = events != nullptr ? events + next : nullptr;
        state.subEmitterEventCount = 0;
        next += capacity;
        system.m_JobDeltaTime = dt;
        system.m_JobFixedStep = fixedStep;
        if (held == nullptr)
            held = &system;
        else if (system.m_Particles.array_size() > held->m_Particles.array_size())
        {
            submit(*held);
            held = &system;
        }
        else
            submit(system);
    });
    if (held != nullptr)
    {
        held->m_SplitScheduler = scheduler;
        ParticleSystem::UpdateJob(held);
        held->m_SplitScheduler = nullptr;
    }
    if (group >= 0)
        scheduler->WaitForGroup(group);
}

// Events are processed system by system; a sub-emitter that starts here joins the end of the
// list with its frame data already clear.
void ParticleSystemFrame::ClearFrameData(ParticleSystem::UpdateList& list, bool fixedStep)
{
    ForEachSystem(list, [fixedStep](ParticleSystem& system) {
        ParticleSystemRuntimeState& state = *system.m_State;
        if (state.subEmitterEventCount != 0 && state.subEmitterEvents != nullptr)
            system.ProcessSubEmitterEvents(fixedStep);
        state.birthStartDelay = 0.0f;
        state.birthDuration = 0.0f;
        state.birthStartLifetime = 0.0f;
        for (bool& present : state.hasSubEmitter)
            present = false;
        state.subEmitterEvents = nullptr;
        state.subEmitterEventCount = 0;
        state.subEmitterEventCapacity = 0;
    });
}

// Each system goes back to the end of the list just before its EndUpdate, so one that leaves the
// list there is not visited again.
void ParticleSystemFrame::EndAll(ParticleSystem::UpdateList& list)
{
    ParticleSystem::UpdateList pending;
    pending.Append(list);
    while (!pending.empty())
    {
        ListNode<ParticleSystem>& node = *pending.begin();
        list.PushBack(node);
        node.GetData()->EndUpdate();
    }
}

uint32_t ParticleSystem::UpdateJob(void* userData)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(userData);
    system.UpdateSystem(system.m_JobDeltaTime, system.m_JobFixedStep);
    return 0;
}

bool ParticleSystem::BeginUpdate(float dt)
{
    if (!IsGameObjectActive())
        return false;
    ParticleSystemRuntimeState& state = *m_State;
    Velta::GameObject& gameObject = GetGameObject();
    state.emitByDistance = m_EmissionModule.m_Type == EmissionModule::kEmissionTypeDistance;
    Transform* transform = gameObject.QueryComponent<Transform>();
    state.localToWorld = transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::identity;
    if (state.playing && dt > kMinFrameTime && transform != nullptr)
    {
        const Vector3f p = transform->GetPosition();
        state.emitterVelocity = m_Settings->moveWithTransform ? Vector3f(0.0f, 0.0f, 0.0f) : (p - state.previousPosition) / dt;
        state.previousPosition = p;
    }
    if (m_CollisionModule->enabled)
        m_CollisionModule->PrepareFrame(state.localToWorld, SimulatesInWorldSpace());
    if (ParticleSystemRenderer* renderer = gameObject.QueryComponent<ParticleSystemRenderer>())
    {
        state.sortMode = renderer->GetSortMode();
        if (renderer->GetRenderMode() == ParticleSystemRenderer::kRenderModeMesh)
            EnableRotationAxesRecursive(*this);
    }
    if (m_SubModule->enabled && m_SubModule->ResolveSlot(SubModule::kBirth) != nullptr)
        m_Particles.EnableEmitFraction();

    // The job's view of the world, read here so that the job reads nothing outside its system.
    PhysicsManager* physics = GetPhysicsManagerPtr();
    const Vector3f gravity = (physics != nullptr ? physics->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f)) * m_InitialModule.gravityModifier;
    state.gravity = gravity;
    Matrix4x4f worldToLocal;
    if (m_Settings->moveWithTransform && InvertMatrix4x4Affine(state.localToWorld, worldToLocal))
        state.gravity = worldToLocal.MultiplyVector3(gravity);
    state.fixedTimeStep = FixedTimeStep();
    return true;
}

size_t ParticleSystem::EstimateSubEmitterEvents(float dt, bool fixedStep)
{
    ParticleSystemRuntimeState& state = *m_State;
    ParticleSystem* slots[SubModule::kSlotCount];
    for (int s = 0; s < SubModule::kSlotCount; ++s)
        slots[s] = m_SubModule->ResolveSlot(s);
    if (!m_SubModule->enabled)
        return 0;
    int present = 0;
    for (int s = 0; s < SubModule::kSlotCount; ++s)
    {
        if (slots[s] == nullptr)
            continue;
        state.hasSubEmitter[s] = true;
        state.subEmitterEmission[s] = slots[s]->m_EmissionModule;
        slots[s]->m_State->stopEmitting = true;
        slots[s]->m_State->isSubEmitter = true;
        ++present;
    }
    if (ParticleSystem* birth = slots[SubModule::kBirth])
    {
        state.birthStartDelay = birth->m_Settings->startDelay;
        state.birthDuration = birth->m_Settings->looping ? FLT_MAX : birth->m_Settings->lengthInSec;
        state.birthStartLifetime = birth->m_InitialModule.startLifetime.scalar;
    }
    if (present == 0)
        return 0;

    // A dry run of this frame's emission by time over the sub-steps' intervals.
    const float step = ComputeStepLength(dt, fixedStep, FixedTimeStep());
    const float length = m_Settings->lengthInSec;
    EmissionAccumulator dry;
    double c = (double)m_Particles.array_size(), sum = 0.0;
    float t = state.cycleTime, r = dt;
    for (int i = 0; i < kMaxSubStepsPerFrame && step >= kMinStepLength && r >= step; ++i)
    {
        r -= step;
        float t1 = t + step, interval = step;
        if (m_Settings->looping)
            t1 = std::fmod(t1, length);
        else
        {
            t1 = std::min(t1, length);
            interval = t1 - t;
        }
        int timed = 0;
        c += m_EmissionModule.Count(dry, timed, state.emitterVelocity, t, t1, interval, length);
        sum += c;
        t = t1;
    }
    const double estimate = present * (sum + c) + 5.0 * present;
    return estimate < (double)kMaxEventsPerSystem ? (size_t)estimate : kMaxEventsPerSystem;
}

void ParticleSystem::EndUpdate()
{
    ParticleSystemRuntimeState& state = *m_State;
    if (m_Particles.array_size() == 0 && state.playing && state.stopEmitting)
    {
        state.playing = false;
        m_Node.RemoveFromList();
    }
    Velta::GameObject* gameObject = GetGameObjectPtr();
    ParticleSystemRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
    if (renderer == nullptr)
        return;
    const AABB local((state.boundsMin + state.boundsMax) * 0.5f, (state.boundsMax - state.boundsMin) * 0.5f);
    AABB world = local;
    Transform* transform = gameObject->QueryComponent<Transform>();
    if (m_Settings->moveWithTransform && transform != nullptr)
        TransformAABBByPositionRotation(local, transform->GetPosition(), transform->GetRotation(), world);
    renderer->SetCachedWorldAABB(world);
}
