// The level's render settings. Fog is pushed to the device the moment it changes (scripts see
// it on the next draw), the ambient colour only when the render loop asks, since the device's
// ambient is shared with everything else that draws fixed-function lighting.
#include "Runtime/Camera/RenderSettings.h"

#include <cmath>
#include <vector>
#include "External/tinctor/Library/PassState.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Camera/VertexLights.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"

namespace
{
const UInt32 kRenderSettingsMetaFlag = 0x800;
const int kDefaultFogMode = 3;
// The built-in vectors after "velta_FogStart", in order.
const int kFogEndParam = kShaderVecFogStart + 1;
const int kFogDensityParam = kShaderVecFogStart + 2;
const int kFogColorParam = kShaderVecFogStart + 3;

// The function-local static is built on the first call, so no other static initialiser can reach
// it too early. It holds no usable name until Init runs, which PostInitializeClass does at
// start-up and ApplyHaloTexture does again if it finds the name invalid.
FastPropertyName& HaloFalloffName()
{
    static FastPropertyName name;
    return name;
}

// Non-finite values become 0.
float ClampUnit(float value)
{
    // The finite test has to come first. NaN fails both comparisons and would be returned
    // unchanged, and positive infinity would end up as 1 instead of 0. So 1.5 gives 1, -0.2 gives
    // 0 and 0.3 stays 0.3.
    if (!std::isfinite(value) || value < 0.0f)
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

Vector4f Splat(float value) { return Vector4f(value, value, value, value); }
}   // namespace

IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

void RenderSettings::PostInitializeClass()
{
    // Data that still names the field "m_Ambient" is read into m_AmbientLight, so the alias must
    // exist before such data goes through Transfer.
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    HaloFalloffName().Init("_HaloFalloff");
    RegisterVertexLightKeyword();
    // Texture creation needs the device; engine start-up runs this after the device exists.
    if (IsGfxDevice())
        CreateBuiltinTextures();
}

// Reset repeats these defaults by hand; change both together, or a new object and a reset one will
// differ.
RenderSettings::RenderSettings(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_AmbientLight(0.2f, 0.2f, 0.2f, 1.0f), m_HaloStrength(0.5f), m_FlareStrength(1.0f), m_Fog(false),
      m_FogMode(kDefaultFogMode), m_FogColor(0.5f, 0.5f, 0.5f, 1.0f), m_LinearFogStart(0.0f), m_LinearFogEnd(300.0f), m_FogDensity(0.01f)
{}

// The body runs while m_LightManager is still alive, since members are destroyed only after it.
RenderSettings::~RenderSettings() { m_LightManager.RemoveAllLights(); }

template<class TransferFunction> void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Fog, "m_Fog", kRenderSettingsMetaFlag);
    // The bool before this takes a single byte; the padding puts the colour that follows back on
    // an aligned offset. Moving or dropping it shifts every later field in binary data.
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", kRenderSettingsMetaFlag);
    transfer.Transfer(m_FogMode, "m_FogMode", kRenderSettingsMetaFlag);
    transfer.Transfer(m_FogDensity, "m_FogDensity", kRenderSettingsMetaFlag);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", kRenderSettingsMetaFlag);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", kRenderSettingsMetaFlag);
    transfer.Transfer(m_AmbientLight, "m_AmbientLight", kRenderSettingsMetaFlag);
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", kRenderSettingsMetaFlag);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
}

// Only the stored values change here. The fog vectors and the global fog mode keep what was last
// pushed until ApplyFogParams runs again.
void RenderSettings::Reset()
{
    Super::Reset();
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_Fog = false;
    m_FogMode = kDefaultFogMode;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // A non-finite density is out of range like any other: it becomes 0, never NaN on the device.
    m_FogDensity = ClampUnit(m_FogDensity);
    // The setters bypass this clamp: SetHaloStrength(2) keeps 2 until the next consistency check
    // makes it 1.
    m_HaloStrength = ClampUnit(m_HaloStrength);
}

void RenderSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    ApplyFogParams();
    ApplyHaloTexture();
    if (IsGfxDevice())
        GetGfxDevice().DisableLights(0);
    // RefreshLights searches for all light objects, so it is left out when the load-from-file bit
    // is set in mode.
    if ((mode & kAwakeDidLoadFromFileBit) == 0)
        RefreshLights();
}

void RenderSettings::SetUseFog(bool value)
{
    // Switching fog off changes only the mode that is sent; colour, density and distances keep
    // their values, so switching it on again restores the same fog.
    m_Fog = value;
    ApplyFogParams();
}

void RenderSettings::SetFogDensity(float value)
{
    m_FogDensity = value;
    ApplyFogParams();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_FogColor = color;
    ApplyFogParams();
}

void RenderSettings::SetFogMode(int mode)
{
    m_FogMode = mode;
    ApplyFogParams();
}

Velta::Material* RenderSettings::GetSkyboxMaterial() const { return m_SkyboxMaterial.Get(); }
void RenderSettings::SetSkyboxMaterial(Velta::Material* material) { m_SkyboxMaterial = material; }
Texture2D* RenderSettings::GetHaloTexture() const { return m_HaloTexture.Get(); }
void RenderSettings::SetHaloTexture(Texture2D* texture) { m_HaloTexture = texture; }

// Pushes the whole fog state each time, so a setter need not know which values depend on the one
// it changed.
void RenderSettings::ApplyFogParams()
{
    if (IsGfxDevice())
    {
        BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
        values.SetVectorParam(kShaderVecFogStart, Splat(m_LinearFogStart));
        values.SetVectorParam(kFogEndParam, Splat(m_LinearFogEnd));
        values.SetVectorParam(kFogDensityParam, Splat(m_FogDensity));
        // The conversion goes into a local and m_FogColor keeps its gamma value; writing it back
        // would convert the colour again on every push.
        const ColorRGBAf color = GammaToActiveColorSpace(m_FogColor);
        values.SetVectorParam(kFogColorParam, Vector4f(color.r, color.g, color.b, color.a));
    }
    // This stands outside the device test, so the mode is kept up to date even without a device.
    Tinctor::SetGlobalFogMode(m_Fog ? m_FogMode : 0);
}

void RenderSettings::ApplyAmbient()
{
    if (!IsGfxDevice())
        return;
    const ColorRGBAf color = GammaToActiveColorSpace(m_AmbientLight);
    // Where the conversion leaves the colour unchanged, the default 0.2 grey is sent as 0.1 and
    // its alpha of 1 as 0.5.
    const float ambient[4] = {color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a * 0.5f};
    GetGfxDevice().SetAmbient(ambient);
}

float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // With the default density of 0.01, a distance of 100 gives an exponent of -1 and a factor of
    // about 0.63; at 300 the exponent is -9 and the fog is almost complete.
    return 1.0f - std::exp(-(m_FogDensity * m_FogDensity * distance * distance));
}

void RenderSettings::ApplyHaloTexture()
{
    Texture2D* texture = m_HaloTexture.Get();
    // The leading :: is needed: inside the class, GetHaloTexture alone means the member, which
    // would return the same null again.
    if (texture == nullptr)
        texture = ::GetHaloTexture();
    if (!HaloFalloffName().IsValid())
        HaloFalloffName().Init("_HaloFalloff");
    if (Tinctor::PropertySheet* globals = Tinctor::GetGlobalProperties())
        globals->SetTexture(HaloFalloffName(), texture);
}

void RenderSettings::RefreshLights()
{
    std::vector<Object*> lights;
    Object::FindObjectsOfType(Light::GetClassIDStatic(), &lights, false);
    for (Object* object : lights)
    {
        // The cast is unchecked and relies on the search above asking for the Light class only.
        Light* light = static_cast<Light*>(object);
        light->UpdateHalo();
        light->UpdateFlare();
    }
}

RenderSettings* GetRenderSettingsPtr() { return ObjectCast<RenderSettings>(GetManagerFromContext(kRenderSettingsSlot)); }
