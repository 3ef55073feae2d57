// Materials. The live sheet is a cache of "shader defaults + saved values" that is dropped
// whenever either side changes wholesale and rebuilt by the next operation that needs it; the
// setters keep both sides in step for names the saved sheet already holds, and never add
// names to it. A material is in its shader's user list only while its live sheet was built
// for that shader, so a shader's LOD change reaches exactly the materials drawing with it.
#include "Runtime/Shaders/Material.h"

#include <vector>

#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/ShaderTags.h"
#include "External/tinctor/Library/SubShader.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Velta
{

namespace
{

// Supplies the property values a shader pass is set up with, and makes, copies and instantiates
// the materials that hold them. Getters, setters and SetPass first call EnsureProperties, which
// builds a live sheet if there is none; ClearProperties drops it again. The factory functions
// start from NewMaterialFromCode, then assign the shader and fill the saved sheet before a live
// one is built. Live sheets are reference counted and are given up with Release. Setters raise
// m_PropertiesChanged and SetPass lowers it.
const int kBuiltinHideFlags = 13;
const int kAwakeFromCode = 4;
const int kLinearColorSpace = 1;
const int kProceduralMaterialClassID = 185;
const char* const kInstanceSuffix = " (Instance)";
const char* const kDefaultDiffuseMaterial = "Default-Diffuse.mat";

struct DefaultMaterialState
{
    // An instance ID rather than a pointer, so that a destroyed material shows up as a failed
    // lookup instead of a dangling address.
    int32_t objectID = 0;
};
DefaultMaterialState g_DefaultMaterial;

void AddDefaultsOf(Shader& shader, VeltaPropertySheet& saved)
{
    Tinctor::PropertySheet* defaults = shader.MakeProperties();
    saved.AddShaderDefaults(*defaults);
    // Gives back the reference that MakeProperties handed out; the sheet is needed just for the
    // merge.
    defaults->Release();
}

bool IsLinearColor(const Tinctor::PropertySheet& sheet, FastPropertyName name)
{
    // Saved colors stay as the caller gave them, while the live sheet holds linear values when
    // this is true. Both conditions count: a plain vector that the sheet does not mark as a color
    // is not converted even in linear mode.
    return GetActiveColorSpace() == kLinearColorSpace && sheet.IsColorProperty(name);
}

float* ColorChannel(ColorRGBAf& color, int channel)
{
    switch (channel)
    {
        case 0: return &color.r;
        case 1: return &color.g;
        case 2: return &color.b;
        case 3: return &color.a;
        // Callers dereference the result, so they must check the range 0 to 3 first, as
        // SetColorIndexed does.
        default: return nullptr;
    }
}

// Reset fills the saved sheet from the default shader and builds a live sheet, which
// AwakeAfterLoad then drops. The caller therefore gets a material with saved defaults but no live
// sheet, and can still change the shader before building. Returns null if the object can't be
// produced.
Material* NewMaterialFromCode()
{
    Material* material = ObjectCast<Material>(ProduceObject(Material::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (material == nullptr)
        return nullptr;
    material->Reset();
    material->AwakeAfterLoad(kAwakeFromCode);
    return material;
}

}   // namespace

IMPLEMENT_OBJECT_SERIALIZE(Material)
INSTANTIATE_TEMPLATE_TRANSFER(Material)

Material::Material(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_ShaderUserNode(this) {}

Material::~Material()
{
    ReleaseLiveSheet();
    m_ShaderUserNode.RemoveFromList();
}

void Material::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Loading may have replaced the shader or the saved values, so a live sheet built earlier
    // can't be kept.
    ClearProperties();
}

void Material::Reset()
{
    Super::Reset();
    ClearProperties();
    // Emptied first so that no names of an earlier shader remain. The merge below then puts in the
    // shader's property names, which the setters must find before they save a value.
    m_SavedProperties = VeltaPropertySheet();
    if (Shader* shader = ResolvedShader())
        AddDefaultsOf(*shader, m_SavedProperties);
    else if (Tinctor::IntShader* parsed = Shader::GetDefaultParsedShader())
    {
        Tinctor::PropertySheet* defaults = parsed->MakeProperties();
        m_SavedProperties.AddShaderDefaults(*defaults);
        defaults->Release();
    }
    BuildProperties();
}

int Material::GetRuntimeMemoryBytes() const
{
    return (int)sizeof(Material) + (m_LiveProperties != nullptr ? m_LiveProperties->GetMemoryUsage() : 0);
}

Shader* Material::ResolvedShader() const { return m_Shader.Get(); }

// Drawing needs some shader, so the default stands in here. Code that has to tell a material
// without its own shader apart calls ResolvedShader, which leaves the null visible.
Shader* Material::GetShader() const
{
    Shader* shader = ResolvedShader();
    return shader != nullptr ? shader : Shader::GetDefault();
}

void Material::ReleaseLiveSheet()
{
    if (m_LiveProperties != nullptr)
        m_LiveProperties->Release();
    m_LiveProperties = nullptr;
}

// Takes over the caller's reference without adding one. The sheet is given the address of this
// material's changed flag, so a sheet must not be shared between materials; CopyFrom duplicates it
// for that reason.
void Material::AdoptSheet(Tinctor::PropertySheet* sheet)
{
    ReleaseLiveSheet();
    m_LiveProperties = sheet;
    if (sheet != nullptr)
        sheet->SetOwnerDirtyFlag(&m_PropertiesChanged);
}

void Material::BuildProperties()
{
    ReleaseLiveSheet();
    // Without a shader the defaults and the queue are the default shader's parsed form; the
    // default shader object is made only when something draws.
    Shader* resolved = ResolvedShader();
    // Must come before the parsed form is fetched, since both the queue and the defaults are read
    // from it.
    if (resolved != nullptr && resolved->NeedsParsing())
        resolved->ParseOwnText();
    Tinctor::IntShader* parsed = resolved != nullptr ? resolved->GetParsedShader() : Shader::GetDefaultParsedShader();
    // A custom queue survives the build. Without the flag the queue is taken from the parsed
    // shader each time, or is kDefaultRenderQueue if there is no parsed shader.
    if ((m_RenderQueue & kCustomQueueFlag) == 0)
        m_RenderQueue = (uint32_t)(parsed != nullptr ? parsed->GetRenderQueue() : Tinctor::kDefaultRenderQueue);
    Tinctor::PropertySheet* sheet = parsed != nullptr ? parsed->MakeProperties() : new Tinctor::PropertySheet();
    // Applied after the shader defaults are in the sheet, so that saved values win over them.
    m_SavedProperties.ApplyToSheet(*sheet);
    AdoptSheet(sheet);
    if (resolved != nullptr)
        resolved->AddMaterialUser(m_ShaderUserNode);
}

// Goes further than ReleaseLiveSheet: it also reports a change and leaves the shader's user list.
// The next BuildProperties joins the list again.
void Material::ClearProperties()
{
    ReleaseLiveSheet();
    m_PropertiesChanged = true;
    m_ShaderUserNode.RemoveFromList();
}

void Material::EnsureProperties()
{
    if (m_LiveProperties == nullptr)
        BuildProperties();
}

void Material::AfterSetter() { m_PropertiesChanged = true; }

void Material::SetShader(Shader* shader)
{
    // Done while m_Shader still names the old shader; BuildProperties enters the node into the new
    // shader's list.
    m_ShaderUserNode.RemoveFromList();
    if (shader != nullptr)
    {
        m_Shader = shader;
        // Merged before the build so that the new shader's property names have saved entries,
        // without which later setter calls would reach the live sheet alone.
        AddDefaultsOf(*shader, m_SavedProperties);
        BuildProperties();
        m_PropertiesChanged = false;
        return;
    }
    m_Shader = PPtr<Shader>();
    Tinctor::IntShader* fallback = Shader::GetDefaultParsedShader();
    if ((m_RenderQueue & kCustomQueueFlag) == 0 && fallback != nullptr)
        m_RenderQueue = (uint32_t)fallback->GetRenderQueue();
}

int Material::GetPassCount()
{
    Shader* shader = GetShader();
    Tinctor::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr || parsed->GetSubShaders().empty())
        return 0;
    // Counts the first sub-shader's passes alone; the others are not added.
    return parsed->GetSubShaders()[0]->GetValidPassCount();
}

const ChannelAssigns* Material::SetPass(int pass, int subShader)
{
    Shader* shader = GetShader();
    m_PropertiesChanged = false;
    EnsureProperties();
    return shader != nullptr && m_LiveProperties != nullptr ? shader->SetPass(subShader, pass, m_LiveProperties) : nullptr;
}

const ChannelAssigns* Material::SetPassWithShader(int pass, Shader* shader, int subShader)
{
    // A null shader or the material's own takes the normal path. Any other shader draws with this
    // material's values, and m_PropertiesChanged is then left as it was.
    if (shader == nullptr || shader == GetShader())
        return SetPass(pass, subShader);
    EnsureProperties();
    return m_LiveProperties != nullptr ? shader->SetPass(subShader, pass, m_LiveProperties) : nullptr;
}

bool Material::LookupProperty(FastPropertyName name)
{
    EnsureProperties();
    // The live sheet is asked, so names that come from the shader's defaults count as well as
    // saved ones.
    return m_LiveProperties != nullptr && m_LiveProperties->HasProperty(name);
}

float Material::GetFloat(FastPropertyName name)
{
    EnsureProperties();
    const float* value = m_LiveProperties != nullptr ? m_LiveProperties->FindFloat(name) : nullptr;
    return value != nullptr ? *value : 0.0f;
}

ColorRGBAf Material::GetColor(FastPropertyName name)
{
    EnsureProperties();
    const Vector4f* value = m_LiveProperties != nullptr ? m_LiveProperties->FindVector(name) : nullptr;
    if (value == nullptr)
        return ColorRGBAf(0, 0, 0, 0);
    ColorRGBAf color(value->x, value->y, value->z, value->w);
    // Reverses the conversion made by SetColor, so callers read back the space they wrote in.
    // Alpha is passed through unchanged.
    if (IsLinearColor(*m_LiveProperties, name))
        color = ColorRGBAf(LinearToGammaSpace(color.r), LinearToGammaSpace(color.g), LinearToGammaSpace(color.b), color.a);
    return color;
}

Texture* Material::GetTexture(FastPropertyName name)
{
    EnsureProperties();
    // Read from the saved slot rather than the live sheet; a name without a saved slot gives null.
    auto slot = m_SavedProperties.m_TexEnvs.find(name);
    return slot != m_SavedProperties.m_TexEnvs.end() ? slot->second.m_Texture.Get() : nullptr;
}

// The other setters follow the same order: build the sheet if needed, raise the flag, update an
// existing saved entry, then write the live value. A name without a saved entry is held by the
// live sheet alone, so its value is gone once that sheet is dropped and rebuilt.
void Material::SetFloat(FastPropertyName name, float value)
{
    EnsureProperties();
    AfterSetter();
    auto saved = m_SavedProperties.m_Floats.find(name);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    if (m_LiveProperties != nullptr)
        m_LiveProperties->SetFloat(name, value);
}

void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
{
    EnsureProperties();
    AfterSetter();
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    if (m_LiveProperties == nullptr)
        return;
    // The saved entry above keeps the unconverted color, because IsLinearColor depends on the
    // active color space and the live value can be derived again.
    ColorRGBAf live = IsLinearColor(*m_LiveProperties, name) ? GammaToActiveColorSpace(color) : color;
    m_LiveProperties->SetVector(name, Vector4f(live.r, live.g, live.b, live.a));
}

void Material::SetColorIndexed(FastPropertyName name, int channel, float value)
{
    // Also protects the dereference of ColorChannel below, which returns null outside this range.
    if (channel < 0 || channel > 3)
        return;
    EnsureProperties();
    AfterSetter();
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        *ColorChannel(saved->second, channel) = value;
    if (m_LiveProperties == nullptr)
        return;
    const float live = IsLinearColor(*m_LiveProperties, name) ? GammaToLinearSpace(value) : value;
    m_LiveProperties->SetVectorComponent(name, channel, live);
}

void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    EnsureProperties();
    AfterSetter();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = texture;
    if (m_LiveProperties != nullptr)
        m_LiveProperties->SetTexture(name, texture);
}

void Material::SetTextureScale(FastPropertyName name, const Vector2f& scale)
{
    EnsureProperties();
    AfterSetter();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Scale = scale;
    if (m_LiveProperties != nullptr)
        m_LiveProperties->SetTextureScale(name, scale.x, scale.y);
}

void Material::SetTextureOffset(FastPropertyName name, const Vector2f& offset)
{
    EnsureProperties();
    AfterSetter();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Offset = offset;
    if (m_LiveProperties != nullptr)
        m_LiveProperties->SetTextureOffset(name, offset.x, offset.y);
}

void Material::SetTextureScaleOffsetIndexed(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    EnsureProperties();
    AfterSetter();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        // Components run scale x, scale y, offset x, offset y. For component 3, 3 < 2 is false, so
        // the offset is picked, and 3 % 2 = 1 picks its y.
        Vector2f& pair = component < 2 ? saved->second.m_Scale : saved->second.m_Offset;
        (component % 2 == 0 ? pair.x : pair.y) = value;
    }
    if (m_LiveProperties != nullptr)
        m_LiveProperties->SetTextureScaleOffsetComponent(name, component, value);
}

void Material::SetTextureRotation(FastPropertyName name, float degrees)
{
    EnsureProperties();
    AfterSetter();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Rotation = degrees;
    if (m_LiveProperties != nullptr)
        m_LiveProperties->SetTextureRotation(name, degrees);
}

void Material::SetMatrix(FastPropertyName name, const Matrix4x4f& matrix)
{
    EnsureProperties();
    AfterSetter();
    // Matrices have no saved entry here, so the value lasts as long as the live sheet and must be
    // set again after ClearProperties.
    if (m_LiveProperties != nullptr)
        m_LiveProperties->SetMatrix(name, matrix);
}

std::string Material::GetTag(const std::string& tag, bool firstSubShaderOnly, const std::string& defaultText) const
{
    // A material without its own shader answers with defaultText, not with the default shader's
    // tags.
    Shader* shader = ResolvedShader();
    Tinctor::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr)
        return defaultText;
    const int value = parsed->GetTag(GetShaderTagID(tag.c_str()), firstSubShaderOnly);
    // The tag's value is itself an ID that is turned back into text; a negative one means there is
    // no value.
    return value >= 0 ? std::string(GetShaderTagName(value)) : defaultText;
}

int Material::GetActualRenderQueue()
{
    // Building may take the queue over from the shader, so it must happen before the read. The
    // custom flag is then masked off, leaving the plain queue number.
    EnsureProperties();
    return (int)(m_RenderQueue & ~kCustomQueueFlag);
}

Material* Material::GetDefaultMaterial()
{
    // Kept for the process; made again only after an unload of everything destroyed it.
    if (Material* existing = PPtr<Material>::FromInstanceID(g_DefaultMaterial.objectID).Get())
        return existing;
    Material* material = NewMaterialFromCode();
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(kBuiltinHideFlags);
    g_DefaultMaterial.objectID = material->GetInstanceID();
    return material;
}

Material* Material::CreateMaterial(Shader& shader, int hideFlags)
{
    Material* material = NewMaterialFromCode();
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(shader.GetName());
    material->m_Shader = &shader;
    // The saved sheet already holds the default shader's properties from Reset; those of the given
    // shader are merged in before the live sheet is built.
    if (Shader* resolved = material->ResolvedShader())
        AddDefaultsOf(*resolved, material->m_SavedProperties);
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterialCopy(const Material& source, int hideFlags)
{
    Material* material = NewMaterialFromCode();
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.AddMissingFrom(source.m_SavedProperties);
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterialFromShaderText(const std::string& text, int hideFlags)
{
    Shader* shader = ObjectCast<Shader>(ProduceObject(Shader::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (shader == nullptr)
        return nullptr;
    shader->Reset();
    shader->SetHideFlags(hideFlags);
    // The text is set between Reset and AwakeAfterLoad, so that the awake step already finds it in
    // place.
    shader->SetScript(text);
    shader->AwakeAfterLoad(kAwakeFromCode);
    return CreateMaterial(*shader, hideFlags);
}

void Material::CopyFrom(const Material& source, int32_t ownerRendererID)
{
    SetName((std::string(source.GetName()) + kInstanceSuffix).c_str());
    m_Shader = source.m_Shader;
    // The live sheet is duplicated as well as the saved one, so values under names that were never
    // saved, matrices among them, reach the copy. If the source has no live sheet, the copy drops
    // its own and builds one on demand.
    if (source.m_LiveProperties != nullptr)
        AdoptSheet(new Tinctor::PropertySheet(*source.m_LiveProperties));
    else
        ReleaseLiveSheet();
    m_OwnerRendererID = ownerRendererID;
    // Copied with the custom flag bit, so a queue set by hand stays custom in the copy.
    m_RenderQueue = source.m_RenderQueue;
    m_SavedProperties = source.m_SavedProperties;
    // The node may still be in the list of the shader this material had before, so it leaves that
    // one before joining the new one.
    m_ShaderUserNode.RemoveFromList();
    if (Shader* shader = ResolvedShader())
        shader->AddMaterialUser(m_ShaderUserNode);
}

Material* Material::GetInstantiatedMaterial(Material* material, Object* renderer, bool suppressWarning)
{
    if (material == nullptr)
        material = GetBuiltinResourceStore().GetResource<Material>(kDefaultDiffuseMaterial);
    if (material == nullptr)
        return nullptr;
    const int32_t rendererID = renderer != nullptr ? renderer->GetInstanceID() : 0;
    // A material this renderer already owns is handed back, so passing in an earlier result makes
    // no second copy. A null renderer counts as ID 0 and gets a material with owner ID 0 back
    // uncopied.
    if (material->m_OwnerRendererID == rendererID)
        return material;
    if (!suppressWarning && !IsWorldPlaying())
        ErrorStringObject("Instantiating material due to calling renderer.material during edit mode. This will leak materials into the "
                          "scene. You most likely want to use renderer.sharedMaterial instead.",
                          rendererID);
    Material* copy = nullptr;
    // Clone keeps the copy a procedural material, which NewMaterialFromCode would not. The exact
    // class ID test is what makes the cast valid.
    if (material->GetClassID() == kProceduralMaterialClassID)
        copy = static_cast<ProceduralMaterial*>(material)->Clone();
    else
        copy = NewMaterialFromCode();
    if (copy == nullptr)
        return nullptr;
    // Also records the renderer as owner, which is what the early return above looks for on the
    // next call.
    copy->CopyFrom(*material, rendererID);
    return copy;
}

void Material::ClearAllProperties()
{
    std::vector<Object*> materials;
    Object::FindObjectsOfType(Material::GetClassIDStatic(), &materials, false);
    // Nothing is rebuilt here; each material builds its sheet again at the next operation that
    // needs it.
    for (Object* object : materials)
        static_cast<Material*>(object)->ClearProperties();
}

}   // namespace Velta
