// Texel generators of the built-in textures. They are plain functions of the
// texel position so that every built-in texture is reproducible: the only
// state is one generator seeded with 0 when the program starts, used once per
// texel of the random-rotation texture.
#include "Runtime/Graphics/BuiltinTextures.h"

#include "External/tinctor/Library/TexEnv.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace
{

// Slots are the dimension minus 2, so 2 to 5 map to 0 to 3; a cube (4) uses slot 2.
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
// Indexed by 4 * y + x. The values 0 to 7 appear once each on one half of a checkerboard, and the
// 9s fill the other half. The layer counter compared with them stops at 7, so a 9 is never
// exceeded.
const uint8_t kDitherThresholds[kDitherLayerTexels] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
const float kTwoPi = 2.0f * 3.1415927f;
// 2 to the power -23: it scales a 23-bit integer into [0, 1), and a float holds every such integer
// exactly.
const float kInv2Pow23 = 1.0f / 8388608.0f;

// The textures are remembered by instance ID, so a getter answers null once
// the object is gone (the unload at shut-down deletes every object).
struct CreatedTextures
{
    // Says that a build was started, not that every texture succeeded; a texture that failed keeps
    // the ID 0.
    bool created = false;
    int32_t white = 0;
    int32_t black = 0;
    int32_t halo = 0;
    int32_t attenuation = 0;
    int32_t ditherMask = 0;
};

struct BuiltinTexturesState
{
    Rand random = Rand(0);
    // Device texture IDs, unlike the instance IDs in CreatedTextures; 0 stands for no default.
    uint32_t defaultTextureIDs[kDefaultDimensionCount] = {};
    CreatedTextures textures;
};
BuiltinTexturesState g_Builtins;

void SetRGBA(uint8_t* texel, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    texel[0] = r;
    texel[1] = g;
    texel[2] = b;
    texel[3] = a;
}

// Rounds to nearest by adding 0.5 before the truncating cast: 0.5 gives 128 and 1 gives 255. The
// clamp keeps rounding errors in t from leaving the byte's range.
uint8_t UnitToByte(float t) { return (uint8_t)(int)(0.5f + std::clamp(t, 0.0f, 1.0f) * 255.0f); }

}   // namespace

// The rows must be tightly packed: the pointer runs on from one row to the next without padding,
// so row 1 of a 4-texel RGBA32 image starts at byte 16. Exactly one call is made per texel, which
// fixes how many numbers RandomRotationTexel draws.
void FillBuiltinTexels(Texture2D* texture, uint8_t* data, int width, int height, int bytesPerPixel, BuiltinTexelFunction fill)
{
    uint8_t* texel = data;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, texel += bytesPerPixel)
            fill(texture, texel, x, y, width, height);
}

// With the usual 2 * v - 1 decoding, 127 comes out as about -0.004, so x and y are nearly 0 while
// z is 1. Alpha carries the same value as red.
void FlatNormalTexel(Texture2D*, uint8_t* texel, int, int, int, int) { SetRGBA(texel, 127, 127, 255, 127); }
void WhiteTexel(Texture2D*, uint8_t* texel, int, int, int, int) { SetRGBA(texel, 255, 255, 255, 255); }
// Alpha is 0 as well, so this is transparent black; RedTexel also leaves alpha at 0.
void BlackTexel(Texture2D*, uint8_t* texel, int, int, int, int) { SetRGBA(texel, 0, 0, 0, 0); }
void RedTexel(Texture2D*, uint8_t* texel, int, int, int, int) { SetRGBA(texel, 255, 0, 0, 0); }
void GreyTexel(Texture2D*, uint8_t* texel, int, int, int, int) { SetRGBA(texel, 127, 127, 127, 127); }
// One step brighter than GreyTexel (128, not 127); the two are not interchangeable where exact
// texels matter.
void DefaultGreyTexel(Texture2D*, uint8_t* texel, int, int, int, int) { SetRGBA(texel, 128, 128, 128, 128); }

// The column number is the value, so a width of 256 gives every byte once; column 256 would wrap
// back to 0.
void GreyRampTexel(Texture2D*, uint8_t* texel, int x, int, int, int)
{
    const uint8_t value = (uint8_t)x;
    SetRGBA(texel, value, value, value, value);
}

void RandomRotationTexel(Texture2D*, uint8_t* texel, int, int, int, int)
{
    // The draw depends on the generator's state and not on x or y, so the texel order decides
    // which texel gets which angle.
    const uint32_t v = g_Builtins.random.Get();
    // The low 23 bits become a fraction of a full turn, from 0 up to but not including 1.
    const float angle = (float)(v & 0x7FFFFFu) * kInv2Pow23 * kTwoPi;
    const float c = std::cos(angle), s = std::sin(angle);
    // Stores the matrix (c, -s, s, c) with -1..1 moved to 0..1, which a shader undoes with 2 * v -
    // 1. Angle 0 gives 255, 128, 128, 255.
    SetRGBA(texel, UnitToByte(0.5f + 0.5f * c), UnitToByte(0.5f - 0.5f * s), UnitToByte(0.5f + 0.5f * s), UnitToByte(0.5f + 0.5f * c));
}

void HaloTexel(Texture2D*, uint8_t* texel, int x, int y, int width, int height)
{
    // Offsets are measured from texel (width / 2, height / 2) in units of half the size, so both
    // sizes must be at least 2 or the divisions below are by zero.
    const int hx = width / 2, hy = height / 2;
    const float fx = (float)(x - hx) / (float)hx;
    const float fy = (float)(y - hy) / (float)hy;
    // The squared distance is used without a root, so the falloff is 1 - r * r. In a 64 x 64
    // image, texel (32, 32) gives 255, (48, 32) has d = 0.25 and gives 191, and (0, 32) has d = 1
    // and gives 0.
    const float d = fx * fx + fy * fy;
    *texel = d > 1.0f ? 0 : (uint8_t)(int)(0.5f + (1.0f - d) * 255.0f);
}

// Hands out the live generator, not a copy: numbers drawn through it before the textures are built
// change the random-rotation texels.
Rand& GetBuiltinTextureRandom() { return g_Builtins.random; }

void DitherMaskTexel(uint8_t* texel, int x, int y, int z, int, int, int)
{
    // The range test below is on the combined index, so callers keep x within 0 to 3 themselves.
    const int j = 4 * y + x;
    if (j < 0 || j >= kDitherLayerTexels || z < 0 || z >= kDitherLayers)
    {
        *texel = 0;
        return;
    }
    // Layers 0-7 count up from nothing, layers 8-15 mirror them down from all.
    const int i = z < kDitherLayers / 2 ? z : kDitherLayers - 1 - z;
    // In the lower half a texel is set when i exceeds its threshold, in the upper half when it
    // does not. Layer 2 sets the two texels with thresholds 0 and 1; layer 13 also has i = 2 and
    // sets the other fourteen.
    const bool above = i > kDitherThresholds[j];
    *texel = (z < kDitherLayers / 2) == above ? 255 : 0;
}

uint32_t GetDefaultTextureID(int dimension)
{
    const int slot = dimension - kFirstDefaultDimension;
    return slot >= 0 && slot < kDefaultDimensionCount ? g_Builtins.defaultTextureIDs[slot] : 0;
}

// A dimension outside the table is ignored without a report, matching the 0 that
// GetDefaultTextureID answers for it.
void SetDefaultTextureID(int dimension, uint32_t textureID)
{
    const int slot = dimension - kFirstDefaultDimension;
    if (slot >= 0 && slot < kDefaultDimensionCount)
        g_Builtins.defaultTextureIDs[slot] = textureID;
}

// ---- Creation ----

namespace
{

const int kBuiltinHideFlags = 13;
const int kAwakeFromCode = 4;
const int kWrapClamp = 1;
const int kFilterPoint = 0;
const int kCubeFaces = 6;

// ID 0 marks a texture that was not made and is answered without a lookup.
template<class T> T* Lookup(int32_t instanceID)
{
    return instanceID != 0 ? ObjectCast<T>(LookupObjectByInstanceID(instanceID)) : nullptr;
}

// A new texture of the class as scripts' Texture2D creation makes one: an
// instance ID, defaults, the after-load step of code-made objects.
template<class T> T* NewTexture()
{
    T* texture = ObjectCast<T>(ProduceObject(T::GetClassIDStatic(), 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(kAwakeFromCode);
    texture->SetHideFlags(kBuiltinHideFlags);
    return texture;
}

// The returned texture has allocated pixels, so callers may write through GetRawImageData without
// testing it again. They must still fill and upload it.
Texture2D* NewInitialisedTexture2D(int width, int height, int format, bool mipMaps)
{
    Texture2D* texture = NewTexture<Texture2D>();
    if (texture == nullptr)
        return nullptr;
    if (!texture->InitTexture(width, height, (TextureFormat)format, mipMaps ? Texture2D::kMipMapFlag : 0, 1) ||
        texture->GetRawImageData() == nullptr)
    {
        // The object already exists at this point, so it is destroyed here and a failed build
        // leaves nothing behind.
        DestroySingleObject(texture);
        return nullptr;
    }
    texture->GetSettings().m_Aniso = 0;
    return texture;
}

// The fill functions write the top level only, so a texture with mip maps goes through
// UpdateImageData to get its smaller levels.
void Upload(Texture2D& texture, bool mipMaps)
{
    if (mipMaps)
        texture.UpdateImageData();
    else
        texture.UploadTexture(false);
}

// A texture of one colour samples the same with the nearest texel as with four: the software
// rasteriser's bilinear fetch cost most of the frame of a ground drawn with the white texture.
Texture2D* Uniform(Texture2D* texture)
{
    if (texture != nullptr)
        texture->SetFilterMode(GLTextureSettings::kFilterPoint);
    return texture;
}

// Without clamping, filtering at one edge of a ramp or halo would blend in texels from the
// opposite edge. The field alone is only stored; ApplySettings puts it into effect.
void Clamp(Texture& texture)
{
    texture.GetSettings().m_WrapMode = kWrapClamp;
    texture.ApplySettings();
}

// The direction the lower-left corner of texel (u, v) of a face stands for,
// in the GL's cube-map convention.
Vector3f CubeDirection(int face, float u, float v)
{
    // The vector is not normalised: the face's own axis is 1 or -1 and the others come from u and
    // v. Face 0 at u = v = -1 gives (1, 1, 1).
    switch (face)
    {
    case 0: return Vector3f(1.0f, -v, -u);
    case 1: return Vector3f(-1.0f, -v, u);
    case 2: return Vector3f(u, 1.0f, v);
    case 3: return Vector3f(u, -1.0f, -v);
    case 4: return Vector3f(u, -v, 1.0f);
    default: return Vector3f(-u, -v, -1.0f);
    }
}

enum
{
    kAttenuationWidth = 1024
};

// The position is divided by the constant and not by the width passed in, so this fill suits only
// images kAttenuationWidth wide. The last column stands for 1023 / 1024, never quite 1.
void AttenuationTexel8(Texture2D*, uint8_t* texel, int x, int, int, int)
{
    const float v = LightAttenuateNormalized((float)x / (float)kAttenuationWidth);
    *texel = (uint8_t)(int)(0.5f + v * 255.0f);
}

void AttenuationTexel16(Texture2D*, uint16_t* texel, int x, int, int, int)
{
    const float v = LightAttenuateNormalized((float)x / (float)kAttenuationWidth);
    *texel = (uint16_t)(int)(0.5f + v * 65535.0f);
}

void DefaultGreyTexel3D(uint8_t* texel, int, int, int, int, int, int)
{
    texel[0] = texel[1] = texel[2] = texel[3] = 128;
}

void DefaultGreyTexelCube(uint8_t* texel, const Vector3f&)
{
    texel[0] = texel[1] = texel[2] = texel[3] = 128;
}

// Binds the texture to each name's environment on the device and publishes
// the name's texel-size vector.
void BindToBuiltinNames(Texture* texture, std::initializer_list<const char*> names)
{
    // Without a texture or a device the names keep whatever was bound to them before.
    if (texture == nullptr || !IsGfxDevice())
        return;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (const char* name : names)
    {
        int slot = -1, vector = -1;
        // A name the shader parameters do not know is skipped, and the remaining names are still
        // bound.
        if (!FindBuiltinTexEnvParam(name, slot))
            continue;
        // A name without a texel-size vector still gets its texture; -1 then takes the place of
        // the vector's index.
        if (!FindBuiltinVectorParam((std::string(name) + "_TexelSize").c_str(), vector))
            vector = -1;
        if (Tinctor::TexEnv* env = values.GetTexEnvParam(slot))
            env->SetTextureWithTexelSize(texture, nullptr, vector);
    }
}

uint32_t IDOf(const Texture* texture) { return texture != nullptr ? texture->GetTextureID() : 0; }

}   // namespace

// The fill must write no more than the format's bytes per texel, because the next texel follows
// directly.
Texture2D* CreateBuiltinTexture(int width, int height, int format, BuiltinTexelFunction fill, bool mipMaps)
{
    Texture2D* texture = NewInitialisedTexture2D(width, height, format, mipMaps);
    if (texture == nullptr)
        return nullptr;
    FillBuiltinTexels(texture, texture->GetRawImageData(), width, height,
                      GetBytesFromTextureFormat((TextureFormat)format), fill);
    Upload(*texture, mipMaps);
    return texture;
}

Texture2D* CreateBuiltinTexture16(int width, int height, int format, BuiltinTexelFunction16 fill, bool mipMaps)
{
    Texture2D* texture = NewInitialisedTexture2D(width, height, format, mipMaps);
    if (texture == nullptr)
        return nullptr;
    // Clearing the low bit keeps each step a whole number of 16-bit units, so the pointer cast
    // below stays aligned; a 2-byte format steps by 2.
    const int step = GetBytesFromTextureFormat((TextureFormat)format) & ~1;
    uint8_t* texel = texture->GetRawImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, texel += step)
            fill(texture, reinterpret_cast<uint16_t*>(texel), x, y, width, height);
    Upload(*texture, mipMaps);
    return texture;
}

Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, int format, BuiltinTexelFunction3D fill)
{
    // Made through Texture3D::Create and not NewTexture, because volume textures are not in the
    // class registry.
    Texture3D* texture = Texture3D::Create();
    texture->SetHideFlags(kBuiltinHideFlags);
    // The depth travels as the image count, so the slices lie one after another in the same pixel
    // block; flags of 0 mean no mip maps.
    if (!texture->InitTexture(width, height, (TextureFormat)format, 0, depth) || texture->GetRawImageData() == nullptr)
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    const int bytes = GetBytesFromTextureFormat((TextureFormat)format);
    uint8_t* texel = texture->GetRawImageData();
    for (int z = 0; z < depth; ++z)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, texel += bytes)
                fill(texel, x, y, z, width, height, depth);
    texture->UploadTexture(false);
    return texture;
}

Cubemap* CreateBuiltinCubemap(int size, int format, BuiltinTexelFunctionCube fill)
{
    Cubemap* texture = NewTexture<Cubemap>();
    if (texture == nullptr)
        return nullptr;
    if (!texture->InitTexture(size, size, (TextureFormat)format, 0, kCubeFaces) || texture->GetRawImageData() == nullptr)
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    const int bytes = GetBytesFromTextureFormat((TextureFormat)format);
    for (int face = 0; face < kCubeFaces; ++face)
    {
        // The start is recomputed for each face from the complete image size, the same spacing
        // Cubemap::UploadTexture hands to the device.
        uint8_t* texel = texture->GetRawImageData() + (size_t)face * texture->GetCompleteImageSize();
        // Maps texel corners to -1..1: a size of 4 gives -1, -0.5, 0 and 0.5, and a size of 1
        // gives only -1.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x, texel += bytes)
                fill(texel, CubeDirection(face, 2.0f * x / size - 1.0f, 2.0f * y / size - 1.0f));
    }
    texture->UploadTexture(false);
    // Cubemap::UploadTexture returns early on a device without cube maps, before it sets the wrap
    // mode, so the clamp is set here in either case.
    Clamp(*texture);
    return texture;
}

void CreateBuiltinTextures()
{
    CreatedTextures& made = g_Builtins.textures;
    if (made.created)
        return;
    // Set before anything is built, so a texture that fails is not retried by later calls; only
    // ResetBuiltinTextures allows another build.
    made.created = true;
    const GraphicsCaps& caps = GetGraphicsCaps();

    BindToBuiltinNames(Uniform(CreateBuiltinTexture(4, 4, kTexFormatRGBA32, &FlatNormalTexel, false)), {"bump"});
    Texture2D* white = Uniform(CreateBuiltinTexture(4, 4, kTexFormatRGBA32, &WhiteTexel, false));
    made.white = white ? white->GetInstanceID() : 0;
    BindToBuiltinNames(white, {"white"});
    Texture2D* black = Uniform(CreateBuiltinTexture(4, 4, kTexFormatRGBA32, &BlackTexel, false));
    made.black = black ? black->GetInstanceID() : 0;
    BindToBuiltinNames(black, {"black", "lightmap", "velta_Lightmap", "velta_LightmapInd", "velta_LightmapThird"});
    // Not passed through Uniform, since its texels differ. This is the only fill here that uses
    // the generator, and it takes 16 * 16 = 256 draws.
    BindToBuiltinNames(CreateBuiltinTexture(16, 16, kTexFormatRGBA32, &RandomRotationTexel, false),
                       {"velta_RandomRotation16"});
    BindToBuiltinNames(Uniform(CreateBuiltinTexture(4, 4, kTexFormatRGBA32, &RedTexel, true)), {"red"});
    BindToBuiltinNames(Uniform(CreateBuiltinTexture(4, 4, kTexFormatRGBA32, &GreyTexel, false)), {"gray", "grey"});
    // The width of 256 matches GreyRampTexel, which uses the column as the byte value.
    Texture2D* ramp = CreateBuiltinTexture(256, 2, kTexFormatRGBA32, &GreyRampTexel, false);
    if (ramp)
        Clamp(*ramp);
    BindToBuiltinNames(ramp, {"grayscaleRamp", "greyscaleRamp"});

    // The halo and attenuation textures are bound to no name; they are reached through their
    // getters by the recorded instance IDs.
    Texture2D* halo = CreateBuiltinTexture(64, 64, kTexFormatAlpha8, &HaloTexel, false);
    if (halo)
        Clamp(*halo);
    made.halo = halo ? halo->GetInstanceID() : 0;
    // The 16-bit format gives the falloff 65536 levels in place of 256; Alpha8 is the fallback
    // where the device lacks it.
    Texture2D* attenuation = caps.supportsTextureFormat[kTexFormat16Bit]
                                 ? CreateBuiltinTexture16(kAttenuationWidth, 1, kTexFormat16Bit, &AttenuationTexel16, false)
                                 : CreateBuiltinTexture(kAttenuationWidth, 1, kTexFormatAlpha8, &AttenuationTexel8, false);
    if (attenuation)
        Clamp(*attenuation);
    made.attenuation = attenuation ? attenuation->GetInstanceID() : 0;

    // One texture serves both the 2D and the any slot. Only its device ID is kept, and a failed
    // build stores 0.
    const uint32_t defaultID = IDOf(CreateBuiltinTexture(16, 16, kTexFormatRGBA32, &DefaultGreyTexel, false));
    SetDefaultTextureID(kTexDim2D, defaultID);
    SetDefaultTextureID(kTexDimAny, defaultID);
    // Where the capability is missing the slot is left alone, so GetDefaultTextureID goes on
    // answering 0 for it after a reset.
    if (caps.has3DTextures)
        SetDefaultTextureID(kTexDim3D, IDOf(CreateBuiltinTexture3D(1, 1, 1, kTexFormatRGBA32, &DefaultGreyTexel3D)));
    if (caps.hasCubemapTextures)
        SetDefaultTextureID(kTexDimCUBE, IDOf(CreateBuiltinCubemap(1, kTexFormatRGBA32, &DefaultGreyTexelCube)));
    if (caps.has3DTextures)
    {
        // The sampler state goes first, then the data, without mip maps.
        Texture3D* dither = Texture3D::Create();
        dither->SetHideFlags(kBuiltinHideFlags);
        if (dither->InitTexture(4, 4, kTexFormatAlpha8, 0, kDitherLayers) && dither->GetRawImageData() != nullptr)
        {
            // Point filtering returns the stored 0 or 255; blending neighbours or layers would
            // give values between them and spoil the pattern.
            dither->GetSettings().m_FilterMode = kFilterPoint;
            dither->GetSettings().m_Aniso = 0;
            dither->ApplySettings();
            uint8_t* texel = dither->GetRawImageData();
            for (int z = 0; z < kDitherLayers; ++z)
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        DitherMaskTexel(texel++, x, y, z, 4, 4, kDitherLayers);
            dither->UploadTexture(false);
            // Recorded only on success, so GetDitherMaskTexture answers null after a failed
            // initialisation.
            made.ditherMask = dither->GetInstanceID();
            BindToBuiltinNames(dither, {"_DitherMaskLOD"});
        }
        else
            DestroySingleObject(dither);
    }
}

void ResetBuiltinTextures()
{
    // Clears the created flag together with the IDs, which lets CreateBuiltinTextures run again.
    // The generator is not reseeded, so a second build continues its sequence.
    g_Builtins.textures = CreatedTextures();
    for (uint32_t& id : g_Builtins.defaultTextureIDs)
        id = 0;
}

// Each call looks the object up afresh, so callers should test the result and not keep the pointer
// across an unload.
Texture2D* GetWhiteTexture() { return Lookup<Texture2D>(g_Builtins.textures.white); }
uint32_t GetBlackTextureID() { return IDOf(Lookup<Texture2D>(g_Builtins.textures.black)); }
Texture2D* GetHaloTexture() { return Lookup<Texture2D>(g_Builtins.textures.halo); }
Texture2D* GetAttenuationTexture() { return Lookup<Texture2D>(g_Builtins.textures.attenuation); }
Texture3D* GetDitherMaskTexture()
{
    // Volume textures are not in the class registry, so the class is compared
    // directly.
    Object* object = g_Builtins.textures.ditherMask != 0 ? LookupObjectByInstanceID(g_Builtins.textures.ditherMask) : nullptr;
    return object != nullptr && object->GetClassID() == Texture3D::GetClassIDStatic() ? static_cast<Texture3D*>(object)
                                                                                       : nullptr;
}
