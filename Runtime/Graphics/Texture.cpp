// Texture: the settings every texture shares and the process-wide anisotropy
// and mip-limit values. The two process-wide values change only on the main
// thread (quality settings); a change walks every live texture.
#include "Runtime/Graphics/Texture.h"

#include "External/tinctor/Library/TexEnv.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Math/ColorSpaceConversion.h"

#include <vector>

namespace {
// Stores the sampler state of a texture and pushes it to the device whenever a value really
// changes. The setters go through the virtual ApplySettings, so a subclass with more than one
// device texture updates them all; mip bias and UV scale go on to the texture environments in the
// user list. The two process-wide values here are compared first, and a change is then carried to
// the existing textures.
struct TextureGlobals {
  int anisotropicMode = 1;
  int globalMipLimit = 0;
};
TextureGlobals g_Texture;
} // namespace

Texture::Texture(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_TexID(CreateTextureID())
{
}

// Leaves the sampler settings, UV scale and texel size as they are; Texture2D resets its sampler
// settings itself.
void Texture::Reset()
{
    Super::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

int Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == kLinearColorSpace ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace());
    NotifyMipBiasChanged();
}

void Texture::NotifyMipBiasChanged()
{
    for (auto& node : m_TexEnvUsers)
        node.GetData()->SetMipBias(m_TextureSettings.m_MipBias);
}

void Texture::NotifyUVScaleChanged()
{
    for (auto& node : m_TexEnvUsers)
        node.GetData()->SetUVScale(m_UVScaleX, m_UVScaleY);
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetStoredColorSpace(int space)
{
    if (m_ColorSpace == space)
        return;
    m_ColorSpace = space;
    ApplySettings();
}

void Texture::SetAnisotropicMode(int mode)
{
    if (mode == g_Texture.anisotropicMode)
        return;
    g_Texture.anisotropicMode = mode;
    // The limits must be in place before the loop below, because each ApplySettings call is what
    // brings them to a texture. Another mode is stored but leaves the limits alone.
    if (mode == 0)
        GLTextureSettings::SetAnisoLimits(1, 1);
    else if (mode == 1)
        GLTextureSettings::SetAnisoLimits(1, 16);
    else if (mode == 2)
        GLTextureSettings::SetAnisoLimits(9, 16);
    std::vector<Object*> textures;
    Object::FindObjectsOfType(GetClassIDStatic(), &textures, false);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

int Texture::GetAnisotropicMode() { return g_Texture.anisotropicMode; }

void Texture::SetGlobalMipLimit(int limit, bool reload)
{
    if (limit == g_Texture.globalMipLimit)
        return;
    // Stored before any reload, so that the uploads below already see the new limit. Without
    // reload, only the number changes here.
    g_Texture.globalMipLimit = limit;
    if (!reload)
        return;
    // IDs are collected instead of pointers because a reload can read objects from file again;
    // each ID is looked up, or loaded, just before its use.
    std::vector<int32_t> ids;
    Object::FindAllDerivedObjects(GetClassIDStatic(), &ids, false);
    for (int32_t id : ids)
    {
        Object* object = LookupObjectByInstanceID(id);
        if (object == nullptr)
            object = LoadPersistentObject(id);
        if (object != nullptr && object->IsDerivedFrom(GetClassIDStatic()))
            static_cast<Texture*>(object)->ReloadToGfxDevice();
    }
}

int Texture::GetGlobalMipLimit() { return g_Texture.globalMipLimit; }
