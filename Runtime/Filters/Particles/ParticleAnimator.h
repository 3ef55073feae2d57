#pragma once
// Ages and moves the particles of the legacy emitter beside it: energy, colour over five keys,
// force, damping, random force, a turn about an axis, growth, and the destruction of its game
// object once the emission is over. The emitter's frame calls it right after emitting.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/ParticleStruct.h"

class Rand;

class ParticleAnimator : public Velta::Component
{
    DECLARE_OBJECT_CLASS(ParticleAnimator, Velta::Component, 12)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kColorKeys = 5
    };
    enum AutoDestructState
    {
        kAutoDestructOff = 0,
        kAutoDestructOn = 1,
        kAutoDestructSeenParticles = 2
    };

    ParticleAnimator(MemoryLabel label, ObjectCreationMode mode);
    virtual void Reset() override;

    // The process-wide generator of the random force.
    static Rand& GetForceRandom();

    void UpdateAnimator(ParticleArray& particles, EmitterParticleInfo& info, float dt);
    bool ShouldAutoDestruct(const EmitterParticleInfo& info) const;
    void AnimateParticles(ParticleArray& particles, EmitterParticleInfo& info, float dt);

    void SetAutodestruct(bool on)
    {
        m_AutoDestruct = on ? (m_AutoDestruct == kAutoDestructOff ? kAutoDestructOn : m_AutoDestruct) : kAutoDestructOff;
    }
    int GetAutoDestructState() const { return m_AutoDestruct; }

    Vector3f m_WorldRotationAxis;
    Vector3f m_LocalRotationAxis;
    Vector3f m_RndForce;
    Vector3f m_Force;
    float m_Damping;
    float m_SizeGrow;
    ColorRGBA32 m_ColorAnimation[kColorKeys];
    bool m_DoesAnimateColor;
    bool m_StopSimulation;

protected:
    virtual ~ParticleAnimator() override {}

private:
    int m_AutoDestruct;
};
