#pragma once
// A device texture name. Drawn from one process-wide counter (the first is 1)
// and used directly as the GL name; names are never reused.
// Part of the library's interface to the engine; the runtime implements it
// (Runtime/GfxDevice/GfxDevice.cpp).
#include <cstdint>

typedef uint32_t TextureID;

// Atomic: textures are also constructed on the loading thread.
TextureID CreateTextureID();

// What a texture is sampled as; the shader language's names are "NONE", "1D",
// "2D", "3D", "cubemap" and "any".
enum TextureDimension {
  kTexDimNone = 0,
  kTexDim1D = 1,
  kTexDim2D = 2,
  kTexDim3D = 3,
  kTexDimCUBE = 4,
  kTexDimAny = 5
};
const int kTexDimCount = 6;
