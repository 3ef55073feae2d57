// The saved half of a material against its live sheet. Both directions are
// keyed by property index; saved values only ever fill names the shader
// declares (ApplyToSheet) or names the saved sheet lacks (the two adders), so
// neither side loses a value the other did not mean to replace.
#include "Runtime/Shaders/VeltaPropertySheet.h"

#include "External/tinctor/Library/PropertySheet.h"
#include "Runtime/Math/ColorSpaceConversion.h"

#include <set>

namespace
{

// The companion vectors of the sheet's texture properties.
std::set<const Vector4f*> TextureCompanions(const Tinctor::PropertySheet& sheet)
{
    std::set<const Vector4f*> companions;
    for (const auto& entry : sheet.GetTextureProperties())
    {
        companions.insert(entry.second.scaleOffset);
        companions.insert(entry.second.texelSize);
    }
    return companions;
}

template<class Map> void AddMissing(Map& into, const Map& from)
{
    for (const auto& entry : from)
        into.insert(entry);   // an existing name stays
}

}   // namespace

void VeltaPropertySheet::AddShaderDefaults(const Tinctor::PropertySheet& shaderProperties)
{
    for (const auto& entry : shaderProperties.GetFloats())
        m_Floats.insert(entry);

    const std::set<const Vector4f*> companions = TextureCompanions(shaderProperties);
    for (const auto& entry : shaderProperties.GetVectors())
    {
        if (companions.count(&entry.second))
            continue;
        const Vector4f& v = entry.second;
        m_Colors.emplace(entry.first, ColorRGBAf(v.x, v.y, v.z, v.w));
    }

    for (const auto& entry : shaderProperties.GetTextureProperties())
    {
        if (m_TexEnvs.count(entry.first))
            continue;
        const Matrix4x4f& matrix = entry.second.texEnv->GetOwnMatrix();
        VeltaTexEnv slot;
        slot.m_Scale = Vector2f(matrix[0], matrix[5]);
        slot.m_Offset = Vector2f(matrix[12], matrix[13]);
        m_TexEnvs.emplace(entry.first, slot);
    }
}

void VeltaPropertySheet::AddMissingFrom(const VeltaPropertySheet& other)
{
    AddMissing(m_TexEnvs, other.m_TexEnvs);
    AddMissing(m_Floats, other.m_Floats);
    AddMissing(m_Colors, other.m_Colors);
}

void VeltaPropertySheet::ApplyToSheet(Tinctor::PropertySheet& sheet) const
{
    for (const auto& entry : sheet.GetFloats())
    {
        auto saved = m_Floats.find(entry.first);
        if (saved != m_Floats.end())
            sheet.SetFloat(entry.first, saved->second);
    }

    // Only names already in the map are set, so the walk stays valid.
    for (const auto& entry : sheet.GetVectors())
    {
        auto saved = m_Colors.find(entry.first);
        if (saved == m_Colors.end())
            continue;
        ColorRGBAf color = saved->second;
        if (sheet.IsColorProperty(entry.first))
        {
            const ColorRGBAf converted = GammaToActiveColorSpace(color);
            color = ColorRGBAf(converted.r, converted.g, converted.b, saved->second.a);
        }
        sheet.SetVector(entry.first, Vector4f(color.r, color.g, color.b, color.a));
    }

    std::set<FastPropertyName> textures;
    for (const auto& entry : sheet.GetTextureProperties())
        if (m_TexEnvs.count(entry.first))
            textures.insert(entry.first);
    for (FastPropertyName name : textures)
    {
        const VeltaTexEnv& slot = m_TexEnvs.find(name)->second;
        Texture* texture = slot.m_Texture;
        if (!texture)
        {
            // The property draws its default texture with default tiling.
            sheet.ClearTexture(name);
            continue;
        }
        sheet.SetTextureWithPlacement(name, texture, slot.m_Scale, slot.m_Offset, slot.m_RotationPivot, slot.m_Rotation);
    }
}
