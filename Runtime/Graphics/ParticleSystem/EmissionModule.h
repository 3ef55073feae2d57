#pragma once
// The emission module: how many particles an interval produces, and the carry between intervals.
#include <cstdint>
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Math/Vector3.h"

// Spacing of an interval's new particles as a fraction of the interval (1 when none), and the
// part of a particle carried into the next interval.
struct EmissionAccumulator
{
    float interval = 0.0f;
    float fraction = 0.0f;
};

// How many particles an interval of time or of emitter movement produces.
struct EmissionModule : ParticleSystemModule
{
    DECLARE_SERIALIZE(EmissionModule)
    static constexpr int kMaxNumBursts = 4;
    enum Type
    {
        kEmissionTypeTime = 0,
        kEmissionTypeDistance = 1
    };

    int m_Type;
    MinMaxCurve rate;
    float time[kMaxNumBursts];
    uint16_t cnt[kMaxNumBursts];
    uint8_t m_BurstCount;

    EmissionModule();

    // Particles over (t0, t1] of a cycle of length cycleLength (or over step seconds of movement
    // at velocity v); timedCount of them came from the rate.
    int Count(EmissionAccumulator& accumulator, int& timedCount, const Vector3f& v, float t0, float t1, float step,
              float cycleLength) const;
    int BurstsInRange(float from, float to) const;
    // Bursts in use, never more than the four slots whatever the data says.
    int GetBurstCount() const { return m_BurstCount < kMaxNumBursts ? m_BurstCount : kMaxNumBursts; }
    void ValidateAfterTransfer() override;
    const char* GetName() const override { return GetTypeString(); }

private:
    float RateTimesDuration(float t, float duration, float cycleLength) const;
};
