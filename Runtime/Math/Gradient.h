#pragma once
// The colour gradient of up to eight colour and eight alpha keys.
#include <cstdint>
#include "Runtime/Math/Color.h"

// Time in [0, 1] to a 16-bit key time: clamped, times 65535, plus 0.5, truncated.
inline uint16_t NormalizedToWord(float t) { return static_cast<uint16_t>(clamp01(t) * 65535.0f + 0.5f); }
inline float WordToNormalized(uint16_t w) { return w / 65535.0f; }
// Fraction of t between key times a and b; spans shorter than 0.0001 count as 0.0001.
inline float KeyFraction(float a, float b, float t) { return clamp01(t - a) / FloatMax(b - a, 0.0001f); }

// A fixed list of up to eight colour keys and eight alpha keys sharing eight colour slots:
// slot i's r, g, b is colour key i and its a is alpha key i. Keys of each kind are in
// ascending time order.
struct GradientNEW
{
    static constexpr int kMaxNumKeys = 8;

    ColorRGBA32 m_Keys[kMaxNumKeys];           // "key0" … "key7"
    uint16_t m_ColorTimes[kMaxNumKeys];        // "ctime0" … "ctime7"
    uint16_t m_AlphaTimes[kMaxNumKeys];        // "atime0" … "atime7"
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;

    // Two white keys at times 0 and 65535 for colour and alpha; other slots zero.
    GradientNEW();

    ColorRGBA32 Evaluate(float t) const;
};
