// Times are quantised after shifting by min(0, first time), so negative key times stay
// non-negative; the shift is not stored (a curve starting before 0 comes back starting at 0).
#include "Runtime/Filters/Mesh/CompressedAnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Packs a quaternion curve into three bit vectors and restores its keys from them. No flag records
// whether out-slopes were stored: the ratio of slope items to keys, 4 or 8, tells the decoder, so
// both methods must agree on the slope layout. Unpacking returns only keys; path and infinity
// modes stay in their fields.
enum { kSlopeBits = 6, kFloatsPerQuaternion = 4 };
// Stays below the SInt64 maximum of about 9.2e18, so the clamped float can be cast without
// overflow.
constexpr float kLatestHundredths = 1e18f;

// Compares bytes, not values: 0.0 and -0.0 count as different, which only costs the extra storage.
bool SameSlopes(const QuaternionKey& key) { return memcmp(&key.inSlope, &key.outSlope, sizeof(Quaternionf)) == 0; }
}

void CompressedAnimationCurve::CompressQuatCurve(const std::string& path, const QuaternionKey* keys, size_t count, int preInfinity,
                                                 int postInfinity)
{
    m_Path = path;
    m_PreInfinity = preInfinity;
    m_PostInfinity = postInfinity;

    float shift = 0;
    // The argument order matters: std::min keeps shift when the time is not a number, because the
    // comparison is false.
    for (size_t i = 0; i < count; i++)
        shift = std::min(shift, keys[i].time);
    std::vector<UInt32> differences(count);
    SInt64 previous = 0;
    for (size_t i = 0; i < count; i++)
    {
        // Times read from a file may be anything: one that is not a number keeps the previous
        // key's time, and none goes past what the 64-bit count holds.
        const float scaled = (keys[i].time - shift) * 100.0f;
        // The cast drops fractions of a hundredth. Keys at -0.5, 0 and 1 s give a shift of -0.5,
        // hundredths 0, 50 and 150, and differences 0, 50 and 100. Differences are unsigned, so
        // keys are expected in ascending time.
        const SInt64 hundredths = std::isnan(scaled) ? previous : (SInt64)std::clamp(scaled, 0.0f, kLatestHundredths);
        differences[i] = (UInt32)(hundredths - previous);
        previous = hundredths;
    }
    m_Times.PackInts(differences.data(), count);

    std::vector<Quaternionf> values(count);
    bool sameSlopes = true;
    for (size_t i = 0; i < count; i++)
    {
        values[i] = keys[i].value;
        sameSlopes = sameSlopes && SameSlopes(keys[i]);
    }
    m_Values.PackQuats(values.data(), count);

    std::vector<float> slopes;
    for (size_t i = 0; i < count; i++)
        slopes.insert(slopes.end(), &keys[i].inSlope.x, &keys[i].inSlope.x + kFloatsPerQuaternion);
    // One key with differing slopes makes every key's out-slope follow the block of in-slopes: two
    // keys take 8 floats without them and 16 with them.
    if (!sameSlopes)
        for (size_t i = 0; i < count; i++)
            slopes.insert(slopes.end(), &keys[i].outSlope.x, &keys[i].outSlope.x + kFloatsPerQuaternion);
    m_Slopes.PackFloats(slopes.data(), 1, 4, (int)slopes.size(), kSlopeBits, false);
}

bool CompressedAnimationCurve::DecompressQuatCurve(std::vector<QuaternionKey>& keys) const
{
    keys.clear();
    const UInt64 count = m_Times.Count();
    const UInt64 slopeItems = m_Slopes.Count();
    // Everything is checked before the arrays are sized, since the loop below indexes all of them
    // by key. An empty curve passes and gives no keys.
    if (!m_Times.IsConsistent() || !m_Values.IsConsistent() || !m_Slopes.IsConsistent() || m_Values.Count() != count ||
        (slopeItems != 4 * count && slopeItems != 8 * count))
        return false;
    std::vector<UInt32> differences((size_t)count);
    m_Times.UnpackInts(differences.data());
    std::vector<Quaternionf> values((size_t)count);
    m_Values.UnpackQuats(values.data());
    std::vector<float> slopes((size_t)slopeItems);
    m_Slopes.UnpackFloats(slopes.data(), 1, 4);

    keys.resize((size_t)count);
    const bool separateOut = slopeItems == 8 * count;
    UInt64 sum = 0;
    for (size_t i = 0; i < keys.size(); i++)
    {
        sum += differences[i];
        QuaternionKey& key = keys[i];
        // Summing whole hundredths and converting once per key keeps rounding errors from building
        // up along the curve.
        key.time = (float)(sum * 0.01);
        key.value = values[i];
        memcpy(&key.inSlope, &slopes[4 * i], sizeof(Quaternionf));
        // With no separate out-slopes the offset is 0, so the in-slope is copied again.
        memcpy(&key.outSlope, &slopes[(separateOut ? 4 * count : 0) + 4 * i], sizeof(Quaternionf));
    }
    return true;
}
