// The particle system component: its life in the object model, the script operations and the
// simulation window of Simulate and prewarm. The frame's update is in ParticleSystemFrame.cpp,
// the job body in ParticleSystemSimulation.cpp, the serialized form in ParticleSystemTransfer.cpp.
//
// All of this runs on the main thread. Play, Stop and Simulate change only this system's state
// and its place in the update list; Simulate runs the frame's pipeline for this system alone.
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_OBJECT_CLASS_FULL(ParticleSystem, ParticleSystem, &ParticleSystem::PostInitializeClass, nullptr)

namespace
{
const char* const kDefaultParticleMaterial = "Default-Particle.mat";
const float kDefaultFixedTimeStep = 0.02f;
// The pre-roll of a simulation window runs at most this many fixed steps: only the carried
// fraction survives it, and huge windows (or steps too small to move the time) would
// otherwise never end.
const int kMaxPreRollSteps = 100000;
// Sub-emitter chains visit at most this many systems, whatever the references in the data.
const int kMaxChainVisits = 4096;

float FixedTimeStep()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : kDefaultFixedTimeStep;
}
}

ParticleSystem::ParticleSystem(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Settings(VELTA_NEW(ParticleSystemMainSettings, kMemParticles)()),
      m_State(VELTA_NEW(ParticleSystemRuntimeState, kMemParticles)()), m_SizeModule(VELTA_NEW(SizeModule, kMemParticles)()),
      m_RotationModule(VELTA_NEW(RotationModule, kMemParticles)()), m_ColorModule(VELTA_NEW(ColorModule, kMemParticles)()),
      m_UVModule(VELTA_NEW(UVModule, kMemParticles)()), m_VelocityModule(VELTA_NEW(VelocityModule, kMemParticles)()),
      m_ForceModule(VELTA_NEW(ForceModule, kMemParticles)()), m_ClampVelocityModule(VELTA_NEW(ClampVelocityModule, kMemParticles)()),
      m_SizeBySpeedModule(VELTA_NEW(SizeBySpeedModule, kMemParticles)()),
      m_RotationBySpeedModule(VELTA_NEW(RotationBySpeedModule, kMemParticles)()),
      m_ColorBySpeedModule(VELTA_NEW(ColorBySpeedModule, kMemParticles)()), m_CollisionModule(VELTA_NEW(CollisionModule, kMemParticles)()),
      m_SubModule(VELTA_NEW(SubModule, kMemParticles)()), m_Node(this)
{}

ParticleSystem::~ParticleSystem()
{
    m_Node.RemoveFromList();
    VELTA_DELETE(m_SubModule, kMemParticles);
    VELTA_DELETE(m_CollisionModule, kMemParticles);
    VELTA_DELETE(m_ColorBySpeedModule, kMemParticles);
    VELTA_DELETE(m_RotationBySpeedModule, kMemParticles);
    VELTA_DELETE(m_SizeBySpeedModule, kMemParticles);
    VELTA_DELETE(m_ClampVelocityModule, kMemParticles);
    VELTA_DELETE(m_ForceModule, kMemParticles);
    VELTA_DELETE(m_VelocityModule, kMemParticles);
    VELTA_DELETE(m_UVModule, kMemParticles);
    VELTA_DELETE(m_ColorModule, kMemParticles);
    VELTA_DELETE(m_RotationModule, kMemParticles);
    VELTA_DELETE(m_SizeModule, kMemParticles);
    VELTA_DELETE(m_State, kMemParticles);
    VELTA_DELETE(m_Settings, kMemParticles);
}

void ParticleSystem::PostInitializeClass()
{
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidDelete, &ParticleSystem::OnMeshDeleted, 0);
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyMesh, &ParticleSystem::OnMeshChanged, 0);
}

void ParticleSystem::OnMeshDeleted(Object* receiver, int, MessageData*)
{
    static_cast<ParticleSystem*>(receiver)->m_ShapeModule.OnMeshDeleted();
}
void ParticleSystem::OnMeshChanged(Object* receiver, int, MessageData*)
{
    static_cast<ParticleSystem*>(receiver)->m_ShapeModule.BuildTriangleTable();
}

void ParticleSystem::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_InitialModule.AwakeAfterLoad(m_Settings->randomSeed);
    m_ShapeModule.AwakeAfterLoad(*this, m_Settings->randomSeed);
    // The sheet tiles and the size limit follow the loaded modules at once: a system that is
    // never played (a container whose particles a script sets) still draws its sheet's cells.
    UpdateMaxSize();
    if (!IsGameObjectActive())
        return;
    if (Transform* transform = GetGameObject().QueryComponent<Transform>())
        m_State->previousPosition = transform->GetPosition();
    if (GetGameObjectUtilityInterface().IsWorldPlaying() && m_Settings->playOnAwake)
        Play(true);
    JoinUpdateList();
}

void ParticleSystem::ResetFromAttachedData()
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->QueryComponent<ParticleSystemRenderer>() != nullptr)
        return;
    std::string error;
    Velta::Component* added = AddComponent(*gameObject, ParticleSystemRenderer::GetClassIDStatic(), nullptr, &error);
    if (added == nullptr)
    {
        LogString(error);
        return;
    }
    Renderer* renderer = static_cast<Renderer*>(added);
    Velta::Material* material = GetBuiltinResourceStore().GetResource<Velta::Material>(kDefaultParticleMaterial);
    renderer->SetMaterial(PPtr<Velta::Material>(material), 0);
}

void ParticleSystem::Deactivate(int operation)
{
    Super::Deactivate(operation);
    m_Node.RemoveFromList();
}

void ParticleSystem::JoinUpdateList()
{
    m_Node.RemoveFromList();
    GetUpdateList().PushBack(m_Node);
}

void ParticleSystem::Play(bool autoPrewarm)
{
    ParticleSystemRuntimeState& state = *m_State;
    if (state.isSubEmitter)
        return;
    state.stopEmitting = false;
    state.playing = true;
    if (!state.restartPending)
        return;
    if (!m_Settings->prewarm)
        state.delayRemaining = m_Settings->startDelay;
    else if (autoPrewarm && m_Settings->looping)
        Simulate(0.0f);
    // A prewarmed restart keeps the particles of the simulated window; the cycle starts at 0.
    state.playing = true;
    state.cycleTime = 0.0f;
    state.accumulatedTime = 0.0f;
    state.emission = EmissionAccumulator();
    JoinUpdateList();
}

void ParticleSystem::Stop()
{
    m_State->restartPending = true;
    m_State->stopEmitting = true;
}

void ParticleSystem::Simulate(float t)
{
    ParticleSystemRuntimeState& state = *m_State;
    if (!state.playing)
        Play(false);
    if (state.delayRemaining > 0.0f)
        ConsumeStartDelay(state.delayRemaining, t);
    float window = 0.0f;
    if (!PrepareSimulationWindow(t, window))
        return;
    // A list of this system alone, through a node of its own: the system's place in the update
    // list stays as it is.
    UpdateList only;
    ListNode<ParticleSystem> node(this);
    only.PushBack(node);
    UpdateAll(only, window, true);
    node.RemoveFromList();
    state.playing = false;
    state.restartPending = false;
}

bool ParticleSystem::PrepareSimulationWindow(float t, float& window)
{
    const float fixed = FixedTimeStep();
    const float length = m_Settings->lengthInSec;
    const float life = m_InitialModule.startLifetime.scalar;
    if (!m_Settings->looping && life + length < t)
        return false;
    const float chain = m_SubModule->enabled ? LongestLifetimeChain(life) : 0.0f;
    float w = std::max(chain, life);
    const float f = std::fmod(t, fixed);
    float s = t - w - f;
    w = w + f;
    if (!m_Settings->prewarm)
    {
        s = std::max(s, 0.0f);
        w = std::min(w, t);
    }
    const float a = std::fabs(s);
    const float sign = s >= 0.0f ? 1.0f : -1.0f;
    // Far before the cycle the remainder is taken at once; adding the length that many times
    // would never end for huge windows.
    if (!std::isfinite(s))
        s = 0.0f;
    else if (s < -length * (float)kMaxPreRollSteps)
        s = std::fmod(s, length);
    while (s < 0.0f)
        s += length;
    m_State->cycleTime = std::fmod(s, length);

    EmissionAccumulator preRoll;
    const Vector3f still(0.0f, 0.0f, 0.0f);
    float c = s;
    for (int i = 0; i < kMaxPreRollSteps && s + a > c + 1e-4f; ++i)
    {
        int timed = 0;
        m_EmissionModule.Count(preRoll, timed, still, std::fmod(c, length), std::fmod(c + fixed, length), fixed, length);
        c += fixed;
    }
    m_State->emission.fraction = (sign > 0.0f ? preRoll.fraction : 1.0f - preRoll.fraction) + 1e-4f;
    window = w;
    return true;
}

namespace
{
// The longest lifetime of a chain of sub-emitters from system on. A system met again on the
// current path ends that path (a system that is, through others, its own sub-emitter), and
// the whole walk visits at most kMaxChainVisits systems.
struct ChainWalk
{
    std::vector<const ParticleSystem*> path;
    int visits = 0;

    float From(ParticleSystem& system, float base)
    {
        float result = 0.0f;
        SubModule& sub = system.GetSubModule();
        for (int slot = 0; slot < SubModule::kSlotCount; ++slot)
        {
            ParticleSystem* next = sub.ResolveSlot(slot);
            if (next == nullptr || std::find(path.begin(), path.end(), next) != path.end() || ++visits > kMaxChainVisits)
                continue;
            const float v = base + next->GetInitialModule().startLifetime.scalar;
            path.push_back(next);
            result = std::max(result, std::max(v, From(*next, v)));
            path.pop_back();
        }
        return result;
    }
};
}

float ParticleSystem::LongestLifetimeChain(float base) const
{
    ChainWalk walk;
    walk.path.push_back(this);
    return walk.From(const_cast<ParticleSystem&>(*this), base);
}

void ParticleSystem::SetParticles(const ParticleSystemParticle* records, size_t count)
{
    m_State->proceduralCapable = false;
    SetParticlesFromScript(m_Particles, records, count);
}

void ParticleSystem::SetStartColor(const ColorRGBAf& color) { m_InitialModule.startColor.maxColor = ColorRGBAfToColorRGBA32(color); }

void ParticleSystem::SetEmissionRate(float rate)
{
    m_EmissionModule.rate.scalar = rate;
    m_EmissionModule.rate.RebuildPolynomials();
}
