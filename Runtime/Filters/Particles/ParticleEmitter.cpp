// The legacy emitter: the update list, the frame (emission, animator, renderer refresh), the
// script operations and the stored form shared by the concrete emitters.
#include "Runtime/Filters/Particles/ParticleEmitter.h"

#include <cmath>
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Runs the legacy emitters frame by frame: UpdateAllEmitters walks the process-wide list and gives
// each emitter the frame delta. UpdateEmitter copies the settings into m_PrivateInfo, has
// EmitFrame turn the emission rate into a whole number of new particles, then hands the same array
// and info to the animator and tells the renderer to refresh. SpawnParticles grows the array and
// leaves the new tail to the concrete emitter's InitParticles. The two emitter positions must be
// one frame apart when particles spawn, since their difference becomes inherited velocity.
const float kMinFrameTime = 1e-4f;
const float kMaxStartEnergy = 1e20f;
const UInt32 kSimpleEditorFlag = 2048;

// v within 0 .. max, NaN and negative values 0.
float ClampCount(float v, float max)
{
    // Comparisons with NaN are false, so the negated test catches it; v <= 0 would let it through.
    if (!(v > 0.0f))
        return 0.0f;
    return v < max ? v : max;
}

Transform* TransformOf(const Velta::Component& component)
{
    Velta::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}
}

ParticleEmitter::ParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_Particles(kMemParticles), m_Node(this)
{
    m_EmitterPos = m_PreviousEmitterPos = Vector3f(0.0f, 0.0f, 0.0f);
    SetDefaults();
}

// The node lives inside the emitter, so it must leave the process-wide list before the memory
// goes.
ParticleEmitter::~ParticleEmitter() { m_Node.RemoveFromList(); }

void ParticleEmitter::Reset()
{
    // Live particles are left alone, but m_FirstFrame is set again, so the next spawn takes the
    // emitter position afresh.
    Super::Reset();
    SetDefaults();
}

void ParticleEmitter::SetDefaults()
{
    m_EmitDeltaTime = 0.0f;
    m_EmissionFrac = 0.0f;
    m_MinSize = m_MaxSize = 0.1f;
    m_MinEnergy = m_MaxEnergy = 3.0f;
    m_MinEmission = m_MaxEmission = 50.0f;
    m_EmitterVelocityScale = 0.05f;
    m_WorldVelocity = m_LocalVelocity = m_TangentVelocity = m_RndVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_UseWorldSpace = true;
    m_RndRotation = false;
    m_RndAngularVelocity = 0.0f;
    m_AngularVelocity = 0.0f;
    m_Enabled = true;
    m_Emit = true;
    m_OneShot = false;
    m_FirstFrame = true;
}

ParticleEmitter::UpdateList& ParticleEmitter::GetUpdateList()
{
    static UpdateList list;
    return list;
}

Rand& ParticleEmitter::GetEmissionRandom() { return GetEngineRandomGenerator(5); }

void ParticleEmitter::UpdateListMembership(bool inList)
{
    // An emitter already in the wanted state keeps its place in the list.
    if (inList == m_Node.IsInList())
        return;
    if (inList)
        GetUpdateList().PushBack(m_Node);
    else
        m_Node.RemoveFromList();
}

void ParticleEmitter::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (IsGameObjectActive())
        ResetEmitterPosition();
    // A one-shot emitter fires only into an empty array, so clearing it here lets the burst run
    // after loading.
    if (m_OneShot)
        ClearParticles();
    UpdateListMembership(IsGameObjectActive());
}

void ParticleEmitter::Deactivate(int operation)
{
    Super::Deactivate(operation);
    m_PrivateInfo.hadEverEmitOn = false;
    UpdateListMembership(false);
}

void ParticleEmitter::ResetEmitterPosition()
{
    Transform* transform = TransformOf(*this);
    if (m_UseWorldSpace && transform != nullptr)
        m_EmitterPos = transform->GetPosition();
    else
        m_EmitterPos = Vector3f(0.0f, 0.0f, 0.0f);
    // Equal positions make the emitter's movement zero for the next velocity calculation.
    m_PreviousEmitterPos = m_EmitterPos;
}

void ParticleEmitter::SetEmit(bool emit)
{
    if (m_Emit == emit)
        return;
    m_Emit = emit;
    UpdateListMembership(IsGameObjectActive());
    // EmitFrame does not run while emission is off, so the stored position goes stale. Without the
    // reset, 10 units moved during the pause would count as one frame's movement: at a delta of
    // 0.02 that is 500 units per second, or 25 after the default scale of 0.05.
    if (emit)
        ResetEmitterPosition();
}

void ParticleEmitter::ClearParticles()
{
    // m_EmissionFrac is kept, so a continuous emitter carries its fraction on.
    m_Particles.clear();
    UpdateListMembership(IsGameObjectActive());
}

void ParticleEmitter::UpdateAllEmitters()
{
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Without a time manager the delta is 0 and no emitter runs; a NaN delta ends here too.
    if (!(dt >= kMinFrameTime))
        return;
    UpdateList& list = GetUpdateList();
    // An emitter may leave the list (or destroy itself) during its own update.
    for (UpdateList::iterator it = list.begin(); it != list.end();)
    {
        ParticleEmitter* emitter = it->GetData();
        ++it;
        emitter->UpdateEmitter(dt);
    }
}

void ParticleEmitter::UpdateEmitter(float dt)
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    // A disabled emitter stays in the list but skips the animator as well, so its particles are
    // not aged here.
    if (gameObject == nullptr || !gameObject->IsActive() || !m_Enabled)
        return;

    // The info is filled in before the animator is asked about it below and again when it updates.
    EmitterParticleInfo& info = m_PrivateInfo;
    info.maxEmitterParticleSize = m_MaxSize;
    info.maxParticleSize = m_MaxSize;
    // Negative and NaN energies become 0, larger ones stop at kMaxStartEnergy.
    info.maxEnergy = m_MaxEnergy >= 0.0f ? (m_MaxEnergy <= kMaxStartEnergy ? m_MaxEnergy : kMaxStartEnergy) : 0.0f;
    info.useWorldSpace = m_UseWorldSpace;
    if (m_Emit)
        info.hadEverEmitOn = true;
    info.isEmitOn = m_Emit;

    ParticleAnimator* animator = gameObject->QueryComponent<ParticleAnimator>();
    // An empty one-shot emitter whose animator wants it destroyed must not emit: EmitFrame would
    // take the empty array as the cue for another burst.
    if (m_Emit && !(animator != nullptr && m_OneShot && m_Particles.size() == 0 && animator->ShouldAutoDestruct(info)))
        EmitFrame(dt);
    // Runs after emission, so particles born this frame are already in the array it receives.
    if (animator != nullptr)
        animator->UpdateAnimator(m_Particles, info, dt);
    // No class answers the world particle collider's ID (76), so there is no collision step.
    if (ParticleRenderer* renderer = gameObject->QueryComponent<ParticleRenderer>())
        renderer->MarkChangedByEmitter();
}

void ParticleEmitter::EmitFrame(float dt)
{
    const float max = (float)kMaxLegacyParticleCount;
    // Files may hold negative, NaN or reversed ranges: counts stay within 0 .. the cap.
    const float reserveValue = m_OneShot ? std::floor(ClampCount(m_MaxEmission, max) + 0.5f)
                                         : std::floor(ClampCount(m_MaxEmission * m_MaxEnergy, max) + 0.99999994f);
    const size_t reserveCount = (size_t)reserveValue;
    // Must come before the capacity is read below, because the free capacity limits how many
    // particles may be born.
    m_Particles.reserve(reserveCount);

    const float rate = ClampCount(RangedRandom(GetEmissionRandom(), m_MinEmission, m_MaxEmission), reserveValue);
    size_t n = 0;
    if (!m_OneShot)
    {
        // The whole part is emitted and the fraction waits for the next frame. At a rate of 50 and
        // a delta of 0.25, 12.5 gives 12 particles and leaves 0.5; the next frame reaches 13 and
        // leaves 0.
        float a = m_EmissionFrac + rate * dt;
        if (!(a >= 0.0f))
            a = 0.0f;
        // Capped before the cast, as converting a float too large for size_t is undefined.
        if (a > max)
            a = max;
        n = (size_t)a;
        m_EmissionFrac = a - (float)n;
    }
    else if (m_Particles.size() == 0)
        n = (size_t)std::floor(rate + 0.5f);

    const size_t capacity = m_Particles.capacity();
    // With room for 150 and 140 alive, a request for 20 yields 10. The other 10 are lost, since
    // m_EmissionFrac holds only the fraction.
    const size_t free = capacity > m_Particles.size() ? capacity - m_Particles.size() : 0;
    if (n > free)
        n = free;

    Transform* transform = TransformOf(*this);
    if (m_UseWorldSpace && transform != nullptr)
    {
        // Done even when nothing is born, so the two positions never drift more than one emitting
        // frame apart.
        m_PreviousEmitterPos = m_EmitterPos;
        m_EmitterPos = transform->GetPosition();
    }
    else
        m_EmitterPos = m_PreviousEmitterPos = Vector3f(0.0f, 0.0f, 0.0f);

    // Set before spawning, because the new particles' start values use it.
    m_EmitDeltaTime = dt;
    // The fallback factor of 1 avoids dividing by a zero or tiny delta.
    if (n > 0)
        SpawnParticles(n, dt > 1e-5f ? 1.0f / dt : 1.0f);
}

void ParticleEmitter::SpawnParticles(size_t count, float inverseDt)
{
    if (m_FirstFrame)
    {
        ResetEmitterPosition();
        m_FirstFrame = false;
    }
    const size_t oldCount = m_Particles.size();
    size_t newCount = oldCount + count;
    // The array's capacity, which limited count, is not itself held to this cap, so the total is
    // checked again.
    if (newCount > kMaxLegacyParticleCount)
        newCount = kMaxLegacyParticleCount;
    if (newCount <= oldCount)
        return;
    // The new slots hold garbage until InitParticles fills them from oldCount on.
    m_Particles.resize_uninitialized(newCount);
    Vector3f velocity;
    Matrix3x3f rotation;
    ComputeSpawnVelocityAndRotation(inverseDt, velocity, rotation);
    InitParticles(m_Particles, velocity, rotation, oldCount);
}

void ParticleEmitter::ComputeSpawnVelocityAndRotation(float inverseDt, Vector3f& velocity, Matrix3x3f& rotation)
{
    Transform* transform = TransformOf(*this);
    // Local-space particles already move with the transform, so no emitter velocity is added and
    // the world velocity is turned into local axes.
    if (!m_UseWorldSpace || transform == nullptr)
    {
        rotation.SetIdentity();
        velocity = m_LocalVelocity + (transform != nullptr ? transform->InverseTransformDirection(m_WorldVelocity) : m_WorldVelocity);
        return;
    }
    m_EmitterPos = transform->GetPosition();
    QuaternionToMatrix(transform->GetRotation(), rotation);
    // An emitter that moved 0.5 units in 0.02 s has a speed of 25; with a scale of 0.05 its
    // particles inherit 1.25.
    velocity = rotation.MultiplyVector3(m_LocalVelocity) + m_WorldVelocity +
               (m_EmitterPos - m_PreviousEmitterPos) * inverseDt * m_EmitterVelocityScale;
}

void ParticleEmitter::SetParticles(const ScriptParticle* particles, size_t count)
{
    if (count > kMaxLegacyParticleCount)
    {
        ErrorString(Format("You are assigning more than %d particles", (int)kMaxLegacyParticleCount));
        count = kMaxLegacyParticleCount;
    }
    m_PrivateInfo.aabb.Init();
    m_Particles.resize_uninitialized(count);
    // Never runs ahead of i, so each slot written exists. Energies 1, 0, 2 leave two particles, in
    // their old order.
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const ScriptParticle& source = particles[i];
        Particle& p = m_Particles[kept];
        p.position = source.position;
        m_PrivateInfo.aabb.Encapsulate(source.position);
        p.velocity = source.velocity;
        p.size = source.size;
        // Scripts give degrees, particles hold radians: 180 becomes pi.
        p.rotation = source.rotation * (2.0f * kPI) / 360.0f;
        p.angularVelocity = source.angularVelocity * (2.0f * kPI) / 360.0f;
        p.energy = source.energy;
        // Keeps energy / startEnergy, the renderer's measure of remaining life, from exceeding 1.
        p.startEnergy = source.startEnergy > source.energy ? source.startEnergy : source.energy;
        p.color = ColorRGBAfToColorRGBA32(source.color);
        // A dead particle's slot goes to the next one; its position stays in the bounds.
        if (p.energy > 0.0f)
            ++kept;
    }
    // Cuts off the tail left by dropped records, including a dead last one.
    m_Particles.resize_uninitialized(kept);
}

template<class TransferFunction> void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask);
    transfer.Transfer(m_Emit, "m_Emit", kSimpleEditorFlag);
    // The two bools above take single bytes, so the floats after them need the padding. Moving a
    // field across this line changes the stored layout.
    transfer.Align();
    transfer.Transfer(m_MinSize, "minSize", kSimpleEditorFlag);
    transfer.Transfer(m_MaxSize, "maxSize", kSimpleEditorFlag);
    transfer.Transfer(m_MinEnergy, "minEnergy", kSimpleEditorFlag);
    transfer.Transfer(m_MaxEnergy, "maxEnergy", kSimpleEditorFlag);
    transfer.Transfer(m_MinEmission, "minEmission", kSimpleEditorFlag);
    transfer.Transfer(m_MaxEmission, "maxEmission", kSimpleEditorFlag);
    transfer.Transfer(m_WorldVelocity, "worldVelocity", kSimpleEditorFlag);
    transfer.Transfer(m_LocalVelocity, "localVelocity", kSimpleEditorFlag);
    transfer.Transfer(m_RndVelocity, "rndVelocity", kSimpleEditorFlag);
    transfer.Transfer(m_EmitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(m_TangentVelocity, "tangentVelocity");
    transfer.Transfer(m_AngularVelocity, "angularVelocity", kSimpleEditorFlag);
    transfer.Transfer(m_RndAngularVelocity, "rndAngularVelocity", kSimpleEditorFlag);
    transfer.Transfer(m_RndRotation, "rndRotation", kSimpleEditorFlag);
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)
INSTANTIATE_TEMPLATE_TRANSFER(ParticleEmitter)
