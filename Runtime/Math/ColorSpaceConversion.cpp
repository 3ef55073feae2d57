// The engine-wide colour space and gamma-to-linear conversion.
#include "Runtime/Math/ColorSpaceConversion.h"
#include <atomic>

namespace
{
// Relaxed access makes the value itself atomic but does not order other memory around it.
std::atomic<int> gActiveColorSpace{kUninitializedColorSpace};
}

void SetActiveColorSpace(int value)
{
    gActiveColorSpace.store(value, std::memory_order_relaxed);
}

int GetActiveColorSpace()
{
    return gActiveColorSpace.load(std::memory_order_relaxed);
}

float GammaToLinearSpace(float x)
{
    // Negative input takes this linear part, which keeps it out of pow, where a negative base
    // would give NaN. An input of 0.5 takes the next branch and gives about 0.214.
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    return std::pow(x, 2.4f);
}

ColorRGBAf GammaToLinearSpace(const ColorRGBAf& c)
{
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& c)
{
    if (GetActiveColorSpace() == kLinearColorSpace)
        return GammaToLinearSpace(c);
    return c;
}
