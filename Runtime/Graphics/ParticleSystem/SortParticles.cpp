// Sorting a particle store by depth or by remaining lifetime.
#include "Runtime/Graphics/ParticleSystem/SortParticles.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
// Index and integer key: sorting 8-byte pairs, then moving each particle at most once along its
// permutation cycle, is cheaper than sorting the store's arrays.
struct SortKey
{
    uint32_t index;
    int32_t key;
};

// Truncation toward zero, saturated: keys out of range (or NaN) must not be undefined.
int32_t ToKey(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483520.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return (int32_t)value;
}
}

void SortParticles(const Matrix4x4f& modelView, ParticleSystemParticles& ps, int mode)
{
    if (mode < 1 || mode > 3)
        return;
    const size_t count = ps.array_size();
    if (count < 2)
        return;
    dynamic_array<SortKey> pairs(kMemParticlesTemp);
    pairs.resize_uninitialized(count);
    const float* m = modelView.GetPtr();
    for (size_t i = 0; i < count; ++i)
    {
        float key;
        if (mode == 1)
        {
            const Vector3f& p = ps.position[i];
            key = (p.x * m[2] + p.y * m[6] + p.z * m[10]) * 40000.0f;
        }
        else
            key = ps.remainingLifetime[i] * (mode == 2 ? -40000.0f : 40000.0f);
        pairs[i].index = (uint32_t)i;
        pairs[i].key = ToKey(key);
    }
    std::sort(pairs.begin(), pairs.end(), [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
    // pairs[p].key becomes the destination of the particle now at p.
    for (size_t j = 0; j < count; ++j)
        pairs[pairs[j].index].key = (int32_t)j;
    for (size_t j = 0; j < count; ++j)
    {
        while ((size_t)pairs[j].key != j)
        {
            const size_t destination = (size_t)pairs[j].key;
            std::swap(pairs[j], pairs[destination]);
            ps.Swap(j, destination);
        }
    }
}
