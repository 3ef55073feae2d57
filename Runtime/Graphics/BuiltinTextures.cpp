// Texel generators of the built-in textures. They are plain functions of the
// texel position so that every built-in texture is reproducible: the only
// state is one generator seeded with 0 when the program starts, used once per
// texel of the random-rotation texture.
#include "Runtime/Graphics/BuiltinTextures.h"

#include "Runtime/Math/Random.h"

#include <algorithm>
#include <cmath>

namespace
{

enum
{
    kFirstDefaultDimension = 2,
    kDefaultDimensionCount = 4
};
enum
{
    kDitherLayerTexels = 16,
    kDitherLayers = 16
};
const uint8_t kDitherThresholds[kDitherLayerTexels] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
const float kTwoPi = 2.0f * 3.1415927f;
const float kInv2Pow23 = 1.0f / 8388608.0f;

struct BuiltinTexturesState
{
    Rand random = Rand(0);
    uint32_t defaultTextureIDs[kDefaultDimensionCount] = {};
};
BuiltinTexturesState g_Builtins;

void SetRGBA(uint8_t* texel, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    texel[0] = r;
    texel[1] = g;
    texel[2] = b;
    texel[3] = a;
}

uint8_t UnitToByte(float t) { return (uint8_t)(int)(0.5f + std::clamp(t, 0.0f, 1.0f) * 255.0f); }

}   // namespace

void FillBuiltinTexels(Texture2D* texture, uint8_t* data, int width, int height, int bytesPerPixel, BuiltinTexelFunction fill)
{
    uint8_t* texel = data;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, texel += bytesPerPixel)
            fill(texture, texel, x, y, width, height);
}

void FlatNormalTexel(Texture2D*, uint8_t* texel, int, int, int, int) { SetRGBA(texel, 127, 127, 255, 127); }
void WhiteTexel(Texture2D*, uint8_t* texel, int, int, int, int) { SetRGBA(texel, 255, 255, 255, 255); }
void BlackTexel(Texture2D*, uint8_t* texel, int, int, int, int) { SetRGBA(texel, 0, 0, 0, 0); }
void RedTexel(Texture2D*, uint8_t* texel, int, int, int, int) { SetRGBA(texel, 255, 0, 0, 0); }
void GreyTexel(Texture2D*, uint8_t* texel, int, int, int, int) { SetRGBA(texel, 127, 127, 127, 127); }
void DefaultGreyTexel(Texture2D*, uint8_t* texel, int, int, int, int) { SetRGBA(texel, 128, 128, 128, 128); }

void GreyRampTexel(Texture2D*, uint8_t* texel, int x, int, int, int)
{
    const uint8_t value = (uint8_t)x;
    SetRGBA(texel, value, value, value, value);
}

void RandomRotationTexel(Texture2D*, uint8_t* texel, int, int, int, int)
{
    const uint32_t v = g_Builtins.random.Get();
    const float angle = (float)(v & 0x7FFFFFu) * kInv2Pow23 * kTwoPi;
    const float c = std::cos(angle), s = std::sin(angle);
    SetRGBA(texel, UnitToByte(0.5f + 0.5f * c), UnitToByte(0.5f - 0.5f * s), UnitToByte(0.5f + 0.5f * s), UnitToByte(0.5f + 0.5f * c));
}

void HaloTexel(Texture2D*, uint8_t* texel, int x, int y, int width, int height)
{
    const int hx = width / 2, hy = height / 2;
    const float fx = (float)(x - hx) / (float)hx;
    const float fy = (float)(y - hy) / (float)hy;
    const float d = fx * fx + fy * fy;
    *texel = d > 1.0f ? 0 : (uint8_t)(int)(0.5f + (1.0f - d) * 255.0f);
}

Rand& GetBuiltinTextureRandom() { return g_Builtins.random; }

void DitherMaskTexel(uint8_t* texel, int x, int y, int z, int, int, int)
{
    const int j = 4 * y + x;
    if (j < 0 || j >= kDitherLayerTexels || z < 0 || z >= kDitherLayers)
    {
        *texel = 0;
        return;
    }
    // Layers 0-7 count up from nothing, layers 8-15 mirror them down from all.
    const int i = z < kDitherLayers / 2 ? z : kDitherLayers - 1 - z;
    const bool above = i > kDitherThresholds[j];
    *texel = (z < kDitherLayers / 2) == above ? 255 : 0;
}

uint32_t GetDefaultTextureID(int dimension)
{
    const int slot = dimension - kFirstDefaultDimension;
    return slot >= 0 && slot < kDefaultDimensionCount ? g_Builtins.defaultTextureIDs[slot] : 0;
}

void SetDefaultTextureID(int dimension, uint32_t textureID)
{
    const int slot = dimension - kFirstDefaultDimension;
    if (slot >= 0 && slot < kDefaultDimensionCount)
        g_Builtins.defaultTextureIDs[slot] = textureID;
}
