// Property sheets. The companion vectors of a texture property are pointers
// into the vector map (std::map never moves its values) or into the device's
// built-in values, so environments can keep "_ST" current without a lookup.
#include "External/tinctor/Library/PropertySheet.h"

#include "External/tinctor/Library/BuiltinShaderParams.h"
#include "External/tinctor/Library/EngineInterface.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <string>

namespace Tinctor
{

namespace
{
// Stores property values by name and keeps a texture's scale and offset in two places, its
// environment and a plain vector. Binding runs in a fixed order: BindTexture, then any placement,
// then FinishTexture, which reads the environment back to fill the companions. The scale and
// offset setters change the environment first and then the matching companion components. The
// sheet owns its environments, so it deletes them on replacement and destruction and names itself
// as their owner. The finders never create an entry; they return null for an absent name.
const Vector4f kDefaultScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
const Vector4f kDefaultTexelSize(1.0f, 1.0f, 1.0f, 1.0f);
// Fixed costs for GetMemoryUsage. They are not measured from the containers, so a change of value
// type or map does not change them by itself.
enum
{
    kSheetBaseBytes = 132,
    kFloatBytes = 8,
    kVectorBytes = 20,
    kMatrixBytes = 68,
    kTextureBytes = 16,
    kColorNameBytes = 8
};
enum
{
    kScaleOffsetComponents = 4
};
}   // namespace

// The base is default-constructed, so the copy does not take over the other sheet's reference
// count, and m_OwnerDirty stays null until an owner sets its flag.
PropertySheet::PropertySheet(const PropertySheet& other)
    : ThreadSharedObject(), m_Floats(other.m_Floats), m_Vectors(other.m_Vectors), m_Matrices(other.m_Matrices),
      m_ColorNames(other.m_ColorNames)
{
    for (const auto& entry : other.m_Textures)
    {
        TextureProperty& property = m_Textures[entry.first];
        property.texEnv = new TexEnv(*entry.second.texEnv);
        property.texEnv->SetOwner(this);
        // The other sheet's pointers may lead into its own vector map, so they are looked up
        // afresh here. m_Vectors was copied before the body runs, so companions stored there are
        // found, not created. The environment gets its pointer afterwards, once this has set it.
        MakeCompanionVectors(entry.first, property, &entry.second);
        property.texEnv->SetScaleOffsetVector(property.scaleOffset);
    }
}

PropertySheet::~PropertySheet()
{
    // Only the environment belongs to the entry. The companion pointers lead into m_Vectors or the
    // device's values and must not be deleted.
    for (auto& entry : m_Textures)
        delete entry.second.texEnv;   // leaves its texture's user list
    m_Textures.clear();
}

bool PropertySheet::SetVector(FastPropertyName name, const Vector4f& value)
{
    auto inserted = m_Vectors.insert_or_assign(name, value);
    return inserted.second;
}

void PropertySheet::SetVectorComponent(FastPropertyName name, int component, float value)
{
    // The component comes from scripts.
    if (component < 0 || component >= 4)
        return;
    // An existing vector keeps its other components: component 1 set to 5 turns (1, 2, 3, 4) into
    // (1, 5, 3, 4), while an absent name becomes (0, 5, 0, 0).
    Vector4f& vector = m_Vectors.try_emplace(name, 0.0f, 0.0f, 0.0f, 0.0f).first->second;
    (&vector.x)[component] = value;
}

Vector4f* PropertySheet::CompanionVector(FastPropertyName name, const char* suffix, const Vector4f& initial)
{
    const std::string text = std::string(name.GetName()) + suffix;
    int builtin = 0;
    const ShaderDevice* device = GetShaderDevice();
    // The pointer then leads to the device's own value, so a write through it reaches beyond this
    // sheet and no entry is made in m_Vectors. Without a device even a built-in name is stored in
    // the sheet.
    if (FindBuiltinVectorParam(text.c_str(), builtin) && device)
        return &device->GetBuiltinParamValues().GetWritableVectorParam(builtin);
    // For "_MainTex" and "_ST" the name is "_MainTex_ST". A vector already stored under it keeps
    // its value; initial serves only a new entry.
    return &m_Vectors.try_emplace(FastPropertyName(text.c_str()), initial).first->second;
}

void PropertySheet::MakeCompanionVectors(FastPropertyName name, TextureProperty& property, const TextureProperty* source)
{
    // A pointer already set is kept, so repeated calls neither search again nor move a companion
    // that an environment refers to.
    if (!property.scaleOffset)
        property.scaleOffset = CompanionVector(name, "_ST", kDefaultScaleOffset);
    if (!property.texelSize)
        property.texelSize = CompanionVector(name, "_TexelSize", kDefaultTexelSize);
    if (source)
    {
        // A source property added through AddTexEnv may have no companions; the value found or
        // created above then stands.
        if (source->scaleOffset)
            *property.scaleOffset = *source->scaleOffset;
        if (source->texelSize)
            *property.texelSize = *source->texelSize;
    }
}

PropertySheet::TextureProperty& PropertySheet::GetOrCreateTextureProperty(FastPropertyName name)
{
    auto found = m_Textures.find(name);
    if (found != m_Textures.end())
        return found->second;
    // Map entries do not move when other names are added, so callers may hold on to the returned
    // reference, as BindTexture does.
    TextureProperty& property = m_Textures[name];
    property.texEnv = new TexEnv();
    property.texEnv->SetOwner(this);
    MakeCompanionVectors(name, property, nullptr);
    return property;
}

void PropertySheet::AddTexEnv(FastPropertyName name, TexEnv* env)
{
    TextureProperty& property = m_Textures[name];
    // A new entry holds null, which delete ignores, so adding and replacing take the same path.
    delete property.texEnv;
    property.texEnv = env;
    if (env)
        env->SetOwner(this);
}

TexEnv* PropertySheet::ClearTexture(FastPropertyName name)
{
    // The entry stays, or is created when absent, so HasProperty is true for the name afterwards
    // and pointers to its environment remain valid.
    TextureProperty& property = GetOrCreateTextureProperty(name);
    property.texEnv->SetTexture(0, kTexDimNone, nullptr, nullptr);
    *property.scaleOffset = kDefaultScaleOffset;
    *property.texelSize = kDefaultTexelSize;
    return property.texEnv;
}

TexEnv* PropertySheet::BindTexture(FastPropertyName name, Texture& texture, const TextureDescription& description,
                                   TextureProperty*& property)
{
    property = &GetOrCreateTextureProperty(name);
    // An entry made by AddTexEnv has no companions yet, and the environment is handed scaleOffset
    // on the next line, so they must exist by then.
    MakeCompanionVectors(name, *property, nullptr);
    property->texEnv->SetTexture(texture, description, property->scaleOffset);
    return property->texEnv;
}

void PropertySheet::FinishTexture(FastPropertyName name, const TextureDescription& description, TextureProperty& property)
{
    // Read only after binding and placement are done. A scale of 2 with a UV scale of 0.5 is
    // stored as 1, while an offset of 0.25 is stored unchanged.
    const TexEnv& env = *property.texEnv;
    *property.scaleOffset = Vector4f(env.GetScaleX() * env.GetUVScaleX(), env.GetScaleY() * env.GetUVScaleY(), env.GetOffsetX(),
                                     env.GetOffsetY());
    *property.texelSize = description.texelSize;
    // After binding the environment's own dimension is the texture's; the
    // property's declared dimension is the one that must match.
    const int wanted = env.GetWantedDimension();
    if (wanted != kTexDimAny && wanted != description.dimension)
        ErrorString(Format("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                           GetTextureDimensionName(description.dimension), GetTextureDimensionName(wanted), name.GetName()));
}

TexEnv* PropertySheet::SetTexture(FastPropertyName name, Texture* texture)
{
    if (!texture)
        return ClearTexture(name);
    const TextureDescription description = DescribeTexture(*texture);
    TextureProperty* property = nullptr;
    TexEnv* env = BindTexture(name, *texture, description, property);
    FinishTexture(name, description, *property);
    return env;
}

TexEnv* PropertySheet::SetTextureWithPlacement(FastPropertyName name, Texture* texture, const Vector2f& scale, const Vector2f& offset,
                                               const Vector2f& pivot, float rotation)
{
    if (!texture)
        return ClearTexture(name);
    const TextureDescription description = DescribeTexture(*texture);
    TextureProperty* property = nullptr;
    TexEnv* env = BindTexture(name, *texture, description, property);
    // The placement belongs between BindTexture and FinishTexture: set any later, "_ST" would
    // still hold the old scale and offset. Pivot and rotation do not enter the companions.
    env->SetOffset(offset.x, offset.y);
    env->SetScale(scale.x, scale.y);
    env->SetRotationPivot(pivot.x, pivot.y);
    env->SetRotation(rotation);
    FinishTexture(name, description, *property);
    return env;
}

void PropertySheet::SetTextureScale(FastPropertyName name, float x, float y)
{
    TextureProperty& property = GetOrCreateTextureProperty(name);
    TexEnv& env = *property.texEnv;
    env.SetScale(x, y);
    // The environment keeps the scale as given and the companion holds the product; the offset in
    // z and w is left alone.
    property.scaleOffset->x = x * env.GetUVScaleX();
    property.scaleOffset->y = y * env.GetUVScaleY();
}

void PropertySheet::SetTextureOffset(FastPropertyName name, float x, float y)
{
    TextureProperty& property = GetOrCreateTextureProperty(name);
    property.texEnv->SetOffset(x, y);
    property.scaleOffset->z = x;
    property.scaleOffset->w = y;
}

void PropertySheet::SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value)
{
    // The component comes from scripts and animation data.
    if (component < 0 || component >= kScaleOffsetComponents)
        return;
    TextureProperty& property = GetOrCreateTextureProperty(name);
    TexEnv& env = *property.texEnv;
    env.SetTransformValue(component, value);
    float stored = value;
    // Only components 0 and 1 are scales and take the UV factor. With a UV scale of 0.5, a value
    // of 4 is stored as 2 for component 0 but as 4 for component 2.
    if (component == 0)
        stored *= env.GetUVScaleX();
    else if (component == 1)
        stored *= env.GetUVScaleY();
    (&property.scaleOffset->x)[component] = stored;
}

void PropertySheet::SetTextureRotation(FastPropertyName name, float degrees)
{
    // "_ST" has room for scale and offset only, so the rotation lives in the environment and no
    // companion changes.
    GetOrCreateTextureProperty(name).texEnv->SetRotation(degrees);
}

bool PropertySheet::HasProperty(FastPropertyName name) const
{
    // Colour names are not consulted: AddColorProperty marks a name but gives it no value.
    return m_Floats.count(name) || m_Vectors.count(name) || m_Matrices.count(name) || m_Textures.count(name);
}

const float* PropertySheet::FindFloat(FastPropertyName name) const
{
    // The returned pointer aims at the stored value, so a later SetFloat of the same name shows
    // through it.
    auto found = m_Floats.find(name);
    return found != m_Floats.end() ? &found->second : nullptr;
}

const Vector4f* PropertySheet::FindVector(FastPropertyName name) const
{
    auto found = m_Vectors.find(name);
    return found != m_Vectors.end() ? &found->second : nullptr;
}

const Matrix4x4f* PropertySheet::FindMatrix(FastPropertyName name) const
{
    auto found = m_Matrices.find(name);
    return found != m_Matrices.end() ? &found->second : nullptr;
}

const PropertySheet::TextureProperty* PropertySheet::FindTextureProperty(FastPropertyName name) const
{
    auto found = m_Textures.find(name);
    return found != m_Textures.end() ? &found->second : nullptr;
}

TexEnv* PropertySheet::FindTexEnv(FastPropertyName name) const
{
    const TextureProperty* property = FindTextureProperty(name);
    return property ? property->texEnv : nullptr;
}

int PropertySheet::GetMemoryUsage() const
{
    // An empty sheet counts 132. One texture with both companions in this sheet adds 16 + 2 x 20,
    // giving 188; companions held by the device add nothing.
    return kSheetBaseBytes + kFloatBytes * (int)m_Floats.size() + kVectorBytes * (int)m_Vectors.size() +
           kMatrixBytes * (int)m_Matrices.size() + kTextureBytes * (int)m_Textures.size() + kColorNameBytes * (int)m_ColorNames.size();
}

}   // namespace Tinctor
