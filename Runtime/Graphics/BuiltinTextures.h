#pragma once
#include <cstdint>

class Rand;
class Texture2D;

// The texels of the engine's generated textures and the table of default
// texture IDs per dimension. Texel rows run from y = 0 (the bottom) up, x
// fastest. Main thread only.

// One texel of a 2D built-in texture, written at texel.
typedef void (*BuiltinTexelFunction)(Texture2D* texture, uint8_t* texel, int x, int y, int width, int height);

// Calls fill for every texel of a width x height image of bytesPerPixel-byte
// texels at data, in the order above.
void FillBuiltinTexels(Texture2D* texture, uint8_t* data, int width, int height, int bytesPerPixel, BuiltinTexelFunction fill);

// RGBA32 fills.
void FlatNormalTexel(Texture2D*, uint8_t* texel, int x, int y, int width, int height);
void WhiteTexel(Texture2D*, uint8_t* texel, int x, int y, int width, int height);
void BlackTexel(Texture2D*, uint8_t* texel, int x, int y, int width, int height);
void RedTexel(Texture2D*, uint8_t* texel, int x, int y, int width, int height);
void GreyTexel(Texture2D*, uint8_t* texel, int x, int y, int width, int height);
void GreyRampTexel(Texture2D*, uint8_t* texel, int x, int y, int width, int height);
void DefaultGreyTexel(Texture2D*, uint8_t* texel, int x, int y, int width, int height);
// A 2 x 2 rotation by an angle from the module's generator (seeded with 0 at
// start-up), one draw per texel.
void RandomRotationTexel(Texture2D*, uint8_t* texel, int x, int y, int width, int height);
// Alpha8: a radial falloff, 255 in the middle, 0 at and beyond the rim.
void HaloTexel(Texture2D*, uint8_t* texel, int x, int y, int width, int height);

// The generator behind RandomRotationTexel.
Rand& GetBuiltinTextureRandom();

// Alpha8 dither mask of 4 x 4 x 16 texels: layer 0 all 0, layer 15 all 255.
void DitherMaskTexel(uint8_t* texel, int x, int y, int z, int width, int height, int depth);

// The default texture of a dimension (2 2D, 3 3D, 4 cube, 5 any); 0 until the
// built-in textures set it, and 0 outside 2-5.
uint32_t GetDefaultTextureID(int dimension);
void SetDefaultTextureID(int dimension, uint32_t textureID);
