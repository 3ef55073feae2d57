#pragma once
// The texels of the engine's generated textures and the table of default
// texture IDs per dimension. Texel rows run from y = 0 (the bottom) up, x
// fastest. Main thread only.
#include <cstdint>

class Cubemap;
class Rand;
class Texture2D;
class Texture3D;
struct Vector3f;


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

// One texel of a 16-bit-per-texel built-in texture.
typedef void (*BuiltinTexelFunction16)(Texture2D* texture, uint16_t* texel, int x, int y, int width, int height);
// One texel of a volume texture, z slowest.
typedef void (*BuiltinTexelFunction3D)(uint8_t* texel, int x, int y, int z, int width, int height, int depth);
// One texel of a cube map, given the direction its lower-left corner stands for.
typedef void (*BuiltinTexelFunctionCube)(uint8_t* texel, const Vector3f& direction);

// Builders of generated textures: hidden (hide flags 13), anisotropic level 0,
// filled texel by texel and uploaded (with mipMaps the chain is rebuilt
// first). Null when the texture cannot be initialised (reported).
Texture2D* CreateBuiltinTexture(int width, int height, int format, BuiltinTexelFunction fill, bool mipMaps);
Texture2D* CreateBuiltinTexture16(int width, int height, int format, BuiltinTexelFunction16 fill, bool mipMaps);
Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, int format, BuiltinTexelFunction3D fill);
// Six faces of size x size (+X, -X, +Y, -Y, +Z, -Z), wrap clamp.
Cubemap* CreateBuiltinCubemap(int size, int format, BuiltinTexelFunctionCube fill);

// Builds the engine's generated textures once and binds each to its built-in
// names on the installed device, publishing their texel sizes; later calls do
// nothing. The 3D and cube textures and the 16-bit attenuation ramp exist only
// where the device's capabilities have them. Called by the render settings'
// start-up.
void CreateBuiltinTextures();
// Forgets the textures made (without destroying them) so that an engine
// started again in the same process builds them anew.
void ResetBuiltinTextures();

// Null or 0 before CreateBuiltinTextures and once the texture is gone.
Texture2D* GetWhiteTexture();
uint32_t GetBlackTextureID();
Texture2D* GetHaloTexture();
Texture2D* GetAttenuationTexture();
Texture3D* GetDitherMaskTexture();
