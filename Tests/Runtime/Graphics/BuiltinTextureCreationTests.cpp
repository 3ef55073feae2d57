// The engine's generated textures as CreateBuiltinTextures makes them over a
// device on the recording GL: their pixels, flags and the device's built-in
// environments and texel-size vectors they are bound to.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <memory>
#include <vector>

#include "External/tinctor/Library/TexEnv.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/TestSupport/FakeGLES.h"

namespace
{
// CreateBuiltinTextures generates the engine's textures according to the graphics capabilities and
// binds them to named slots on the device, and the tests read both sides back. The fixture sets
// capabilities, device and random seed before any texture is made, because the creation depends on
// them. Generated textures are recognised by hide flags of 13 and found by walking the instance
// IDs handed out since set-up. Helpers turn a shader name into the device's environment or vector,
// and a texture ID back into its object.
class BuiltinTextureCreation : public ::testing::Test
{
protected:
    FakeGLES gl;
    std::unique_ptr<GfxDeviceGLES> device;

    void SetUp() override
    {
        EnsureEngineClassesInitialized();
        ResetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        // As this device reports it: no 16-bit single-channel format.
        GetGraphicsCaps().supportsTextureFormat[kTexFormat16Bit] = false;
        device = std::make_unique<GfxDeviceGLES>();
        SetGfxDevice(device.get());
        // Drops what an earlier test left in the global texture pointers; otherwise
        // CreateBuiltinTextures would find its work done and make nothing.
        ResetBuiltinTextures();
        // The generator is shared, so the seed is set for each test to make the rotation texels
        // repeatable.
        GetBuiltinTextureRandom().SetSeed(0);
        // Taken last, so that each texture a test makes gets an ID below this one.
        firstID = NextInstanceID();
    }
    // Reads the current position of the ID sequence by creating a throwaway volume texture and
    // destroying it again. Each call therefore uses up an ID itself.
    static int32_t NextInstanceID()
    {
        Texture3D* probe = Texture3D::Create();
        const int32_t id = probe->GetInstanceID();
        DestroySingleObject(probe);
        return id;
    }
    // Upper end of the ID walks in TearDown and HiddenTextures.
    int32_t firstID = 0;
    void TearDown() override
    {
        // Volume textures are outside the class registry's searches, so every
        // instance ID handed out since set-up (they count down) is looked at.
        const int32_t last = NextInstanceID();
        // The walk goes down in steps of 2, the spacing of these IDs. Numbers with no live object
        // are skipped, and objects with other hide flags are left to their owners.
        for (int32_t id = firstID; id >= last; id -= 2)
            if (Object* object = LookupObjectByInstanceID(id))
                if (object->GetHideFlags() == 13)
                    DestroySingleObject(object);
        // Clears the global pointers once the objects behind them are gone, while the device is
        // still set.
        ResetBuiltinTextures();
        SetGfxDevice(nullptr);
        device.reset();
        ResetGraphicsCaps();
    }
    // Finds the slot for a name and returns the device's own environment by reference, so a caller
    // sees what is bound at that moment.
    Tinctor::TexEnv& Env(const char* name)
    {
        int slot = -1;
        EXPECT_TRUE(FindBuiltinTexEnvParam(name, slot)) << name;
        return *device->GetBuiltinParamValues().GetTexEnvParam(slot);
    }
    Vector4f TexelSize(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, index)) << name;
        return device->GetBuiltinParamValues().GetVectorParam(index);
    }
    // An environment gives out just a texture ID, so the object is found by a linear search over
    // the loaded 2D textures. Returns null when none has that ID.
    static Texture2D* ByID(uint32_t id)
    {
        std::vector<Object*> textures;
        Object::FindObjectsOfType(Texture2D::GetClassIDStatic(), &textures, true);
        for (Object* object : textures)
            if (static_cast<Texture2D*>(object)->GetTextureID() == id)
                return static_cast<Texture2D*>(object);
        return nullptr;
    }
    // Walks the same ID range as TearDown but only counts. The probe made for the lower bound is
    // already destroyed and is not included.
    int HiddenTextures() const
    {
        int count = 0;
        const int32_t last = NextInstanceID();
        for (int32_t id = firstID; id >= last; id -= 2)
            if (Object* object = LookupObjectByInstanceID(id))
                count += object->GetHideFlags() == 13;
        return count;
    }
};

TEST_F(BuiltinTextureCreation, OnThisDeviceTheTwoDimensionalRowsAreMadeAndBound)
{
    CreateBuiltinTextures();
    // Rows 1 to 10: no volume textures, no cube maps.
    EXPECT_EQ(HiddenTextures(), 10);

    Texture2D* white = GetWhiteTexture();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->GetHideFlags(), 13);
    EXPECT_EQ(white->GetSettings().m_Aniso, 0);
    EXPECT_EQ(white->GetRawImageData()[0], 255);
    EXPECT_EQ(Env("white").GetEffectiveTextureID(), white->GetTextureID());
    const Vector4f whiteSize = TexelSize("white_TexelSize");
    // The vector holds 1 / width, 1 / height, width and height, here for a 4 by 4 texture.
    EXPECT_EQ(whiteSize, Vector4f(0.25f, 0.25f, 4.0f, 4.0f));

    // All these names share the one black texture, so an unset lightmap slot adds no light.
    for (const char* name : {"black", "lightmap", "velta_Lightmap", "velta_LightmapInd", "velta_LightmapThird"})
    {
        EXPECT_EQ(Env(name).GetEffectiveTextureID(), GetBlackTextureID()) << name;
        EXPECT_EQ(Env(name).GetDimension(), 2) << name;
    }
    Texture2D* bump = ByID(Env("bump").GetEffectiveTextureID());
    ASSERT_NE(bump, nullptr);
    // The flat normal: x and y sit at the middle value 127 and z at the full 255.
    EXPECT_EQ(std::vector<uint8_t>(bump->GetRawImageData(), bump->GetRawImageData() + 4), (std::vector<uint8_t>{127, 127, 255, 127}));
    Texture2D* red = ByID(Env("red").GetEffectiveTextureID());
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(red->HasMipMap());
    // Both spellings lead to one texture, not to two equal ones.
    EXPECT_EQ(Env("gray").GetEffectiveTextureID(), Env("grey").GetEffectiveTextureID());
    Texture2D* ramp = ByID(Env("grayscaleRamp").GetEffectiveTextureID());
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->GetSettings().m_WrapMode, 1);
    // Texel 200 of the first row starts at byte 800, and its value equals its column.
    EXPECT_EQ(ramp->GetRawImageData()[200 * 4], 200);
    EXPECT_EQ(TexelSize("greyscaleRamp_TexelSize"), Vector4f(1.0f / 256, 0.5f, 256.0f, 2.0f));
    // The first rotation texel is the first draw of a generator seeded with 0.
    Texture2D* rotation = ByID(Env("velta_RandomRotation16").GetEffectiveTextureID());
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(rotation->GetRawImageData(), rotation->GetRawImageData() + 4), (std::vector<uint8_t>{17, 192, 63, 17}));

    Texture2D* halo = GetHaloTexture();
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(halo->GetTextureFormat(), kTexFormatAlpha8);
    // One byte per texel and 64 texels per row: this is the centre, and the next check is the left
    // rim of the same row.
    EXPECT_EQ(halo->GetRawImageData()[32 * 64 + 32], 255);
    EXPECT_EQ(halo->GetRawImageData()[32 * 64 + 0], 0);
    EXPECT_EQ(halo->GetSettings().m_WrapMode, 1);

    Texture2D* attenuation = GetAttenuationTexture();
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(attenuation->GetTextureFormat(), kTexFormatAlpha8);
    const uint8_t* ramp8 = attenuation->GetRawImageData();
    EXPECT_EQ(ramp8[0], 255);
    // x = 0.5: 1 / 13.5 of 255 is 18.9.
    EXPECT_EQ(ramp8[512], 19);
    // x = 0.82: 1 / 21.5 faded by half, 5.9.
    EXPECT_EQ(ramp8[(int)(0.82f * 1024)], 6);
    // Without the fade the curve would still be near 255 / 26, about 10, here. The fade brings it
    // to zero, so there is no visible edge at the end of the range.
    EXPECT_EQ(ramp8[1023], 0);

    // No volume or cube texture was made, so dimensions 3 and 4 have no default.
    EXPECT_EQ(GetDefaultTextureID(3), 0u);
    EXPECT_EQ(GetDefaultTextureID(4), 0u);
    EXPECT_NE(GetDefaultTextureID(2), 0u);
    EXPECT_EQ(GetDefaultTextureID(5), GetDefaultTextureID(2));
    Texture2D* grey = ByID(GetDefaultTextureID(2));
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->GetDataWidth(), 16);
    // The default grey is 128, a texture separate from the "gray" one, whose texels are 127.
    EXPECT_EQ(grey->GetRawImageData()[0], 128);
    EXPECT_EQ(GetDitherMaskTexture(), nullptr);

    gl.Clear();
    // A second call must find the textures in place: the object count stays at 10 and nothing is
    // uploaded again.
    CreateBuiltinTextures();
    EXPECT_EQ(HiddenTextures(), 10);
    EXPECT_TRUE(gl.Named("glTexImage2D").empty());
}

TEST_F(BuiltinTextureCreation, InjectedCapabilitiesAddTheVolumeCubeAndSixteenBitRows)
{
    // The device itself refuses both kinds when they reach it.
    ExpectReport volume("3D textures are not supported by OpenGLES!", 2);
    // One cube map is made against two volume textures, hence the different report counts.
    ExpectReport cube("Cube textures are not supported by OpenGLES!", 1);
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities must change before the creation call, which picks its rows and formats from
    // them.
    caps.has3DTextures = true;
    caps.hasCubemapTextures = true;
    caps.supportsTextureFormat[kTexFormat16Bit] = true;
    CreateBuiltinTextures();
    // The ten 2D textures plus a default volume, a default cube map and the dither volume. They
    // exist as objects although the device refuses the uploads.
    EXPECT_EQ(HiddenTextures(), 13);

    Texture2D* attenuation = GetAttenuationTexture();
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(attenuation->GetTextureFormat(), kTexFormat16Bit);
    // The raw data comes as bytes, so it is viewed as 16-bit values to make the index count
    // texels.
    const uint16_t* ramp16 = reinterpret_cast<const uint16_t*>(attenuation->GetRawImageData());
    EXPECT_EQ(ramp16[0], 65535);
    // The same curve at x = 0.5 in the finer format: 65535 / 13.5 is 4854.4.
    EXPECT_EQ(ramp16[512], 4854);

    const uint32_t two = GetDefaultTextureID(2), three = GetDefaultTextureID(3), four = GetDefaultTextureID(4);
    EXPECT_NE(three, 0u);
    EXPECT_NE(four, 0u);
    EXPECT_NE(three, two);
    EXPECT_NE(four, two);

    Texture3D* dither = GetDitherMaskTexture();
    ASSERT_NE(dither, nullptr);
    EXPECT_EQ(dither->GetDepth(), 16);
    EXPECT_EQ(dither->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(Env("_DitherMaskLOD").GetEffectiveTextureID(), dither->GetTextureID());
    EXPECT_EQ(Env("_DitherMaskLOD").GetDimension(), 3);
    // A layer is 4 by 4 texels of one byte, so layer z begins at byte 16 * z.
    const uint8_t* layers = dither->GetRawImageData();
    // Layer 1 has only texel 0 set; layer 15 is all set.
    EXPECT_EQ(layers[16], 255);
    EXPECT_EQ(layers[17], 0);
    EXPECT_EQ(layers[15 * 16 + 7], 255);
}

TEST_F(BuiltinTextureCreation, ACubemapIsFilledByTheDirectionOfEachTexelsCorner)
{
    ExpectReport cube("Cube textures are not supported by OpenGLES!", 1);
    GetGraphicsCaps().hasCubemapTextures = true;
    // A static can be used inside the lambda without a capture. It outlives the test, so it is
    // cleared before use.
    static std::vector<Vector3f> directions;
    directions.clear();
    Cubemap* map = CreateBuiltinCubemap(2, kTexFormatRGBA32, [](uint8_t* texel, const Vector3f& direction) {
        directions.push_back(direction);
        // Stores the running number of the call, starting at 1, so the data shows which call
        // filled which texel.
        texel[0] = (uint8_t)directions.size();
    });
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetHideFlags(), 13);
    EXPECT_EQ(map->GetSettings().m_WrapMode, 1);
    // Six faces of 2 by 2 texels, one call each, so a new face begins at every fourth entry.
    ASSERT_EQ(directions.size(), 24u);
    // Texel (0, 0) of each face: u = v = -1.
    EXPECT_EQ(directions[0], Vector3f(1, 1, 1));
    // The faces come in the order +X, -X, +Y, -Y, +Z, -Z. This corner is shared by -X and +Y, so
    // entries 4 and 8 agree.
    EXPECT_EQ(directions[4], Vector3f(-1, 1, -1));
    EXPECT_EQ(directions[8], Vector3f(-1, 1, -1));
    EXPECT_EQ(directions[12], Vector3f(-1, -1, 1));
    EXPECT_EQ(directions[16], Vector3f(-1, 1, 1));
    EXPECT_EQ(directions[20], Vector3f(1, 1, -1));
    // Texel (1, 0) of +Z: u = 0.
    EXPECT_EQ(directions[17], Vector3f(0, 1, 1));
    // The first texel of the sixth face is filled by call 5 * 4 + 1 = 21.
    EXPECT_EQ(map->GetRawImageData()[map->GetCompleteImageSize() * 5], 21);
}

TEST_F(BuiltinTextureCreation, AWhiteDefaultBindsTheDevicesWhiteTexture)
{
    CreateBuiltinTextures();
    Tinctor::TexEnv env;
    env.SetDefaultTexture(FastPropertyName("white").index);
    // Texture ID 0 means that nothing is set, so the effective ID falls back to the default named
    // above.
    env.SetTexture(0, 2, nullptr, nullptr);
    EXPECT_EQ(env.GetEffectiveTextureID(), GetWhiteTexture()->GetTextureID());

    // A texture of its own, then one bound directly: no texture object's user
    // any more, the UV scale given, the bound ID kept.
    Texture2D* white = GetWhiteTexture();
    Vector4f size;
    env.SetTextureWithTexelSize(white, &size, -1);
    EXPECT_EQ(size, Vector4f(0.25f, 0.25f, 4.0f, 4.0f));
    // Setting a texture object links the environment into that texture's list of users.
    EXPECT_TRUE(env.GetUserNode().IsInList());
    env.SetTextureDirect(999, 0.5f, 0.25f);
    EXPECT_FALSE(env.GetUserNode().IsInList());
    EXPECT_EQ(env.GetEffectiveTextureID(), 999u);
    // The two IDs now differ: the effective one is the direct binding, while the stored one still
    // names the earlier texture.
    EXPECT_EQ(env.GetTextureID(), white->GetTextureID());
    EXPECT_EQ(env.GetUVScaleX(), 0.5f);
    EXPECT_EQ(env.GetUVScaleY(), 0.25f);
    EXPECT_EQ(env.GetMipBias(), 0.0f);
    // A null texture clears the stored ID and the dimension together.
    env.SetTextureWithTexelSize(nullptr, &size, 63);
    EXPECT_EQ(env.GetTextureID(), 0u);
    EXPECT_EQ(env.GetDimension(), 0);
}
}   // namespace
