#pragma once
// Which colour space the engine renders in, and colour conversion into it.
#include "Runtime/Math/Color.h"

// The engine-wide colour space, fixed when the graphics device starts: -1 until then, 0 gamma,
// 1 linear. sRGB behaviour is chosen by testing it for 1.
enum
{
    kUninitializedColorSpace = -1,
    kGammaColorSpace = 0,
    kLinearColorSpace = 1
};

void SetActiveColorSpace(int value);
int GetActiveColorSpace();

// The linear value of a gamma-encoded one; values above 1 are not clamped and negative values
// stay negative.
float GammaToLinearSpace(float x);
// r, g and b through the scalar form; a unchanged.
ColorRGBAf GammaToLinearSpace(const ColorRGBAf& c);
// The linear colour when the active colour space is linear, otherwise the colour unchanged.
ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& c);
