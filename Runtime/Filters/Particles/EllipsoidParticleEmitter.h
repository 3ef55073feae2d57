#pragma once
// The emitter that places new particles inside an ellipsoid shell, spread along the emitter's
// path since its last emission.
#include "Runtime/Filters/Particles/ParticleEmitter.h"

class EllipsoidParticleEmitter : public ParticleEmitter
{
    DECLARE_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter, 15)
    DECLARE_OBJECT_SERIALIZE()
public:
    EllipsoidParticleEmitter(MemoryLabel label, ObjectCreationMode mode);
    virtual void Reset() override;

    // The process-wide generator of the start values.
    static Rand& GetEllipsoidRandom();

    // Radii; the inner radius as a fraction of them (0 to 1).
    Vector3f m_Ellipsoid;
    float m_MinEmitterRange;

protected:
    virtual ~EllipsoidParticleEmitter() override {}
    virtual void InitParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation, size_t firstIndex) override;

private:
    void InitParticle(Particle& p, const Vector3f& velocity, const Matrix3x3f& rotation, float dt);
};
