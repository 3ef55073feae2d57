// The legacy animator: the per-frame particle loop, auto-destruction and the stored form.
#include "Runtime/Filters/Particles/ParticleAnimator.h"

#include <cmath>
#include <type_traits>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/DestroyDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
const UInt32 kSimpleEditorFlag = 2048;
// A negative delay destroys at the next pass, whatever the game time.
const float kDestroyAtOnce = -100.0f;

// a + ((b - a) * f) / 256 per channel, the division an arithmetic shift.
ColorRGBA32 Lerp256(const ColorRGBA32& a, const ColorRGBA32& b, int f)
{
    // The shift rounds down, and f stops at 255, so the second colour is not quite reached: 10 to
    // 180 gives 95 at f 128 and 179 at f 255.
    auto channel = [f](uint8_t x, uint8_t y) { return (uint8_t)((int)x + ((((int)y - (int)x) * f) >> 8)); };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}
}

ParticleAnimator::ParticleAnimator(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    m_WorldRotationAxis = m_LocalRotationAxis = m_RndForce = m_Force = Vector3f(0.0f, 0.0f, 0.0f);
    m_Damping = 1.0f;
    m_SizeGrow = 0.0f;
    const uint8_t alphas[kColorKeys] = {10, 180, 255, 180, 10};
    for (int i = 0; i < kColorKeys; ++i)
        m_ColorAnimation[i] = ColorRGBA32(255, 255, 255, alphas[i]);
    m_DoesAnimateColor = true;
    m_StopSimulation = false;
    m_AutoDestruct = kAutoDestructOff;
}

void ParticleAnimator::Reset()
{
    // The values below repeat the constructor's, so a changed default has to be changed in both
    // places.
    Super::Reset();
    m_WorldRotationAxis = m_LocalRotationAxis = m_RndForce = m_Force = Vector3f(0.0f, 0.0f, 0.0f);
    m_Damping = 1.0f;
    m_SizeGrow = 0.0f;
    const uint8_t alphas[kColorKeys] = {10, 180, 255, 180, 10};
    for (int i = 0; i < kColorKeys; ++i)
        m_ColorAnimation[i] = ColorRGBA32(255, 255, 255, alphas[i]);
    m_DoesAnimateColor = true;
    m_StopSimulation = false;
    m_AutoDestruct = kAutoDestructOff;
}

Rand& ParticleAnimator::GetForceRandom() { return GetEngineRandomGenerator(2); }

// Meant for a moment when no particles are left, which UpdateAnimator checks before asking. Once
// particles have been seen, that alone is enough; before that, emission must have been on and then
// gone off.
bool ParticleAnimator::ShouldAutoDestruct(const EmitterParticleInfo& info) const
{
    if (m_AutoDestruct == kAutoDestructOff || !IsWorldPlaying())
        return false;
    if (m_AutoDestruct == kAutoDestructSeenParticles)
        return true;
    // Keeps an emitter that has not started yet from being destroyed for being empty.
    if (!info.hadEverEmitOn)
        return false;
    return !info.isEmitOn;
}

void ParticleAnimator::UpdateAnimator(ParticleArray& particles, EmitterParticleInfo& info, float dt)
{
    if (particles.size() == 0)
    {
        if (ShouldAutoDestruct(info))
            DestroyObjectDelayed(GetGameObjectPtr(), kDestroyAtOnce);
        return;
    }
    // Comes before the stop test, so a stopped simulation also records that particles existed.
    if (m_AutoDestruct == kAutoDestructOn)
        m_AutoDestruct = kAutoDestructSeenParticles;
    if (m_StopSimulation)
        return;
    // The bounds are rebuilt from this frame's survivors; without the reset they could only grow.
    info.aabb.Init();
    AnimateParticles(particles, info, dt);
    // An upper bound on size: the largest emitted size grown over the longest life. Size 1, growth
    // 0.5 and energy 2 give 1.5^2 = 2.25. With negative growth particles only shrink, so the
    // emitted size is the bound.
    if (m_SizeGrow >= 0.0f)
        info.maxParticleSize = info.maxEmitterParticleSize * std::pow(m_SizeGrow + 1.0f, info.maxEnergy);
    else
        info.maxParticleSize = info.maxEmitterParticleSize;
}

void ParticleAnimator::AnimateParticles(ParticleArray& particles, EmitterParticleInfo& info, float dt)
{
    // Both axes are brought into the space the particles are simulated in, world or local, before
    // they are added. Without a transform they are added as they stand. The result already
    // includes dt.
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    Vector3f axis;
    if (transform == nullptr)
        axis = dt * (m_WorldRotationAxis + m_LocalRotationAxis);
    else if (info.useWorldSpace)
        axis = dt * (m_WorldRotationAxis + transform->TransformDirection(m_LocalRotationAxis));
    else
        axis = dt * (transform->InverseTransformDirection(m_WorldRotationAxis) + m_LocalRotationAxis);
    // Damping is the share of velocity kept per second, whatever the frame rate: at 0.5, two steps
    // of half a second keep about 0.707 each, together 0.5.
    const float damping = std::pow(m_Damping, dt);
    const Vector3f randomRange = dt * m_RndForce;
    const float growth = std::pow(m_SizeGrow + 1.0f, dt);
    // Key 0 is the colour at death, key 4 the colour at birth.
    ColorRGBA32 keys[kColorKeys];
    // Reversed because energy counts down, so the index into the keys falls as a particle ages.
    for (int i = 0; i < kColorKeys; ++i)
        keys[i] = m_ColorAnimation[kColorKeys - 1 - i];
    Rand& rand = GetForceRandom();

    size_t count = particles.size();
    for (size_t i = 0; i < count;)
    {
        Particle& p = particles[i];
        p.energy -= dt;
        // The negated test also removes a particle whose energy is NaN.
        if (!(p.energy > 0.0f))
        {
            // The last live particle fills the gap and i stays put, so that particle is still
            // updated this frame. Removal therefore changes the order of the array.
            p = particles[count - 1];
            --count;
            continue;
        }
        if (m_DoesAnimateColor)
        {
            // Maps remaining life onto the four intervals between keys. Start energy 2 with 1.25
            // left gives t 2.5, so j is 2 and f 128; with the default keys alpha goes from 255
            // towards 180 and comes out as 217. The upper clamp keeps j + 1 inside the keys, also
            // for a new particle whose energy still exceeds its start energy.
            float t = p.energy * 4.0f / p.startEnergy;
            // A start energy of 0 gives an infinite index, which lands in the last interval.
            if (!(t <= 4.0f - 1e-5f))
                t = 4.0f - 1e-5f;
            if (t < 0.0f)
                t = 0.0f;
            const int j = (int)t;
            const int f = (int)std::floor((t - (float)j) * 255.0f + 0.5f);
            p.color = Lerp256(keys[j], keys[j + 1], f);
        }
        // Damping acts on the old velocity only; this step's force is added in full.
        p.velocity = dt * m_Force + p.velocity * damping;
        p.velocity += rand.GetSignedVector(randomRange);
        // Adds a sideways push at right angles to the velocity, which turns it about the axis.
        p.velocity += Cross(axis, p.velocity);
        // Uses the velocity just updated, so this frame's forces already move the particle.
        p.position += dt * p.velocity;
        p.size *= growth;
        // Takes in the centre only; the particle's extent is reported separately through
        // maxParticleSize.
        info.aabb.Encapsulate(p.position);
        p.rotation += dt * p.angularVelocity;
        ++i;
    }
    // Cuts off the tail left behind by the removals.
    particles.resize_uninitialized(count);
}

template<class TransferFunction> void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?");
    // Pads after the single bool so that the colours start aligned.
    transfer.Align();
    transfer.Transfer(m_ColorAnimation[0], "colorAnimation[0]", kSimpleEditorFlag);
    transfer.Transfer(m_ColorAnimation[1], "colorAnimation[1]", kSimpleEditorFlag);
    transfer.Transfer(m_ColorAnimation[2], "colorAnimation[2]", kSimpleEditorFlag);
    transfer.Transfer(m_ColorAnimation[3], "colorAnimation[3]", kSimpleEditorFlag);
    transfer.Transfer(m_ColorAnimation[4], "colorAnimation[4]", kSimpleEditorFlag);
    transfer.Transfer(m_WorldRotationAxis, "worldRotationAxis");
    transfer.Transfer(m_LocalRotationAxis, "localRotationAxis");
    transfer.Transfer(m_SizeGrow, "sizeGrow", kSimpleEditorFlag);
    transfer.Transfer(m_RndForce, "rndForce", kSimpleEditorFlag);
    transfer.Transfer(m_Force, "force", kSimpleEditorFlag);
    transfer.Transfer(m_Damping, "damping", kSimpleEditorFlag);
    transfer.Transfer(m_StopSimulation, "stopSimulation", kHideInEditorMask);
    // The three states are stored as one bool, so "particles seen" is not saved as such: an
    // animator that was off before reading true starts again at kAutoDestructOn.
    bool autodestruct = m_AutoDestruct != kAutoDestructOff;
    transfer.Transfer(autodestruct, "autodestruct");
    // Only a binary read applies the value; other transfers leave the state alone.
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        SetAutodestruct(autodestruct);
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)
