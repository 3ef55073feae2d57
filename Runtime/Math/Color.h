#pragma once
// The float and 8-bit colours and the conversion between them.
#include <cstdint>
#include "Runtime/Math/FloatMath.h"

// Float colour r, g, b, a; the layout is shared with managed code.
struct ColorRGBAf
{
    float r, g, b, a;

    ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    void Set(float inR, float inG, float inB, float inA) { r = inR; g = inG; b = inB; a = inA; }
    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }
    bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }
};

inline ColorRGBAf operator+(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a); }
inline ColorRGBAf operator*(const ColorRGBAf& x, float s) { return ColorRGBAf(x.r * s, x.g * s, x.b * s, x.a * s); }

// Four bytes r, g, b, a.
struct ColorRGBA32
{
    uint8_t r, g, b, a;

    ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    // Each channel clamped to [0, 1], times 255, plus 0.5, truncated.
    explicit ColorRGBA32(const ColorRGBAf& c)
        : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    bool operator==(const ColorRGBA32& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }

    // Each channel / 255.
    ColorRGBAf ToColorRGBAf() const { return ColorRGBAf(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

    static uint8_t ToByte(float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f); }
};

// Each channel: negative (or NaN) gives 0, above 1 gives 1, then (byte)(0.5 + value * 255).
inline ColorRGBA32 ColorRGBAfToColorRGBA32(const ColorRGBAf& c)
{
    auto channel = [](float v) {
        const float clamped = v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;
        return static_cast<uint8_t>(0.5f + clamped * 255.0f);
    };
    return ColorRGBA32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

inline ColorRGBAf ColorRGBAfFromBytes(const ColorRGBA32& c) { return c.ToColorRGBAf(); }

static_assert(sizeof(ColorRGBAf) == 16 && sizeof(ColorRGBA32) == 4, "colour layouts are shared with managed code");
