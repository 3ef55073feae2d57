// The emission module: particles of an interval from the rate over time or distance, and bursts.
#include "Runtime/Graphics/ParticleSystem/EmissionModule.h"
#include <cmath>

namespace
{
// Counts beyond this are as good as unbounded: the store caps them long before.
const float kMaxCountPerInterval = 1073741824.0f;

// Negative and NaN give 0.
float NonNegative(float v) { return v > 0.0f ? v : 0.0f; }

// Adds total to the carried fraction and takes out the whole particles. A non-finite total
// (NaN or infinite rate) counts as no particles.
int TakeWholeParticles(EmissionAccumulator& accumulator, float total)
{
    if (!std::isfinite(total))
        total = 0.0f;
    accumulator.interval = total >= 1e-4f ? 1.0f / total : 1.0f;
    accumulator.fraction += total;
    if (!(accumulator.fraction < kMaxCountPerInterval))
        accumulator.fraction = accumulator.fraction == accumulator.fraction ? kMaxCountPerInterval : 0.0f;
    const int n = static_cast<int>(accumulator.fraction);
    accumulator.fraction -= (float)n;
    return n;
}
}

EmissionModule::EmissionModule() : ParticleSystemModule(true), m_Type(kEmissionTypeTime), m_BurstCount(0)
{
    rate.scalar = 1.0f;
    for (int i = 0; i < kMaxNumBursts; ++i)
    {
        time[i] = 0.0f;
        cnt[i] = 30;
    }
}

float EmissionModule::RateTimesDuration(float t, float duration, float cycleLength) const
{
    return NonNegative(rate.Evaluate(t / cycleLength, 1.0f)) * duration;
}

int EmissionModule::BurstsInRange(float from, float to) const
{
    int count = 0;
    for (int i = 0; i < GetBurstCount(); ++i)
        if (from <= time[i] && time[i] < to)
            count += cnt[i];
    return count;
}

int EmissionModule::Count(EmissionAccumulator& accumulator, int& timedCount, const Vector3f& v, float t0, float t1, float step,
                          float cycleLength) const
{
    if (m_Type == kEmissionTypeDistance)
    {
        const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        timedCount = TakeWholeParticles(accumulator, RateTimesDuration(t1, step, cycleLength) * speed);
        return timedCount;
    }

    const float a = NonNegative(t0);
    const float b = NonNegative(t1);
    float part = 0.0f;
    float end = b;
    if (a > b)
    {
        // The cycle wrapped inside the interval: [a, L) and [0, b).
        part = RateTimesDuration(b, b, cycleLength);
        end = cycleLength;
    }
    const float total = RateTimesDuration(end, end - a, cycleLength) + part;
    timedCount = TakeWholeParticles(accumulator, total);
    int count = timedCount;
    float burstEnd = b;
    if (a > b)
    {
        count += BurstsInRange(0.0f, b);
        burstEnd = cycleLength + 1e-4f;
    }
    count += BurstsInRange(a, burstEnd);
    return count;
}

void EmissionModule::ValidateAfterTransfer()
{
    rate.scalar = NonNegative(rate.scalar);
    rate.RebuildPolynomials();
    for (int i = 0; i < GetBurstCount(); ++i)
        time[i] = NonNegative(time[i]);
}
