// The ellipsoid emitter's start values of new particles and its stored form.
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"

#include <cmath>
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
// Upper limit for a start energy, so an infinite or huge energy range still gives a finite
// lifetime.
const float kMaxStartEnergy = 1e20f;

// Drawing z evenly over the height of the sphere gives every equal area the same chance. A draw of
// 0.25 makes z 0.5 and the circle radius r about 0.866.
Vector3f PointOnUnitSphere(Rand& rand)
{
    const float z = 1.0f - 2.0f * rand.GetFloat();
    const float phi = (1.0f - rand.GetFloat()) * 2.0f * kPI;
    const float r = std::sqrt(1.0f - z * z);
    return Vector3f(r * std::cos(phi), r * std::sin(phi), z);
}
}

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    m_Ellipsoid = Vector3f(1.0f, 1.0f, 1.0f);
    m_MinEmitterRange = 0.0f;
}

void EllipsoidParticleEmitter::Reset()
{
    Super::Reset();
    m_Ellipsoid = Vector3f(1.0f, 1.0f, 1.0f);
    m_MinEmitterRange = 0.0f;
}

Rand& EllipsoidParticleEmitter::GetEllipsoidRandom() { return GetEngineRandomGenerator(3); }

// Starts only the particles from firstIndex to the end, so the caller must have grown the array
// already. The bounds are widened, not rebuilt.
void EllipsoidParticleEmitter::InitParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                                             size_t firstIndex)
{
    const float dt = GetEmitDeltaTime();
    for (size_t i = firstIndex; i < particles.size(); ++i)
    {
        InitParticle(particles[i], velocity, rotation, dt);
        m_PrivateInfo.aabb.Encapsulate(particles[i].position);
    }
}

void EllipsoidParticleEmitter::InitParticle(Particle& p, const Vector3f& velocity, const Matrix3x3f& rotation, float dt)
{
    // The draws below come from one shared sequence; adding, dropping or reordering one changes
    // all later start values.
    Rand& rand = GetEllipsoidRandom();

    float energy = RangedRandom(rand, m_MinEnergy, m_MaxEnergy);
    // Written so that NaN fails the first test and becomes 0, like a negative energy.
    energy = energy >= 0.0f ? (energy <= kMaxStartEnergy ? energy : kMaxStartEnergy) : 0.0f;
    // Kept without the added dt, since the animator divides by it to find the colour.
    p.startEnergy = energy;
    // The animator takes dt off in the same frame.
    p.energy = energy + dt + 0.001f;

    p.position = m_PreviousEmitterPos + RangedRandom(rand, 0.0f, dt) * velocity;
    // Spreads the births along the emitter's path: moving from x 0 to 4, a draw of 0.25 adds 1.
    p.position += (m_EmitterPos - m_PreviousEmitterPos) * rand.GetFloat();

    const Vector3f onSphere = PointOnUnitSphere(rand);
    // The cube root spreads points evenly through the volume instead of crowding the centre. An
    // m_MinEmitterRange of 0.125 keeps offsets at or beyond 0.5 of the radii.
    const Vector3f offset = Scale(onSphere, m_Ellipsoid) * std::pow(RangedRandom(rand, m_MinEmitterRange, 1.0f), 1.0f / 3.0f);
    p.position += rotation.MultiplyVector3(offset);

    const Vector3f inSphere = PointOnUnitSphere(rand) * std::pow(rand.GetFloat(), 1.0f / 3.0f);
    p.velocity = velocity + rotation.MultiplyVector3(Scale(inSphere, m_RndVelocity));

    p.rotation = m_RndRotation ? RangedRandom(rand, 0.0f, 2.0f * kPI) : 0.0f;
    // Degrees to radians: 90 becomes about 1.571.
    p.angularVelocity = (RangedRandom(rand, -m_RndAngularVelocity, m_RndAngularVelocity) + m_AngularVelocity) / 360.0f * 2.0f * kPI;

    // At right angles to the offset, because their dot product, x*z - z*x, is 0.
    const Vector3f t1 = NormalizeSafe(Vector3f(offset.z, 0.0f, -offset.x));
    const Vector3f t2 = NormalizeSafe(Vector3f(offset.x, 0.0f, -offset.y));
    const Vector3f n = NormalizeSafe(offset);
    p.velocity += rotation.MultiplyVector3(m_TangentVelocity.x * t1) + rotation.MultiplyVector3(m_TangentVelocity.y * t2) +
                  rotation.MultiplyVector3(m_TangentVelocity.z * n);

    p.color = ColorRGBA32(255, 255, 255, 255);
    p.size = RangedRandom(rand, m_MinSize, m_MaxSize);
}

template<class TransferFunction> void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The alignment and the field order are part of the stored layout.
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", 2048);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)
