// Internal calls of VeltaEngine.Material. Property names go through
// ScriptingStringToPropertyName; the pass record of SetPass is what immediate mesh drawing
// draws with afterwards.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/GraphicsRequestRecorder.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/Export/ShaderPropertyNameArgument.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/ExportGenerated/MaterialPassRecord.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/Pass.h"
#include "External/tinctor/Library/SubShader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using Velta::Material;

namespace
{
// Shared by the whole program through GetMaterialPassRecord and written only by Material_SetPass.
// It starts with shader 0 and no channels. A SetPass that is refused returns before touching it,
// so the record of the last pass that got through the checks stays in place.
MaterialPassRecord g_PassRecord;

// Last step of the three creating calls: ties a freshly made native material to the managed object
// whose constructor asked for it.
void LinkCreated(MonoObject* managed, Material* material)
{
    // Creation can yield no material, and the wrapper is dereferenced below. In that case the
    // managed object is left without a link.
    if (material == nullptr)
        return;
    // Applied to the native object before the managed side is linked to it.
    DontDestroyOnLoadIfPlaying(material);
    LinkScriptingWrapper(managed, *material);
}

// A pass that needs an option the quality settings leave off is not drawn.
bool ShouldRenderPass(Material& material, int pass)
{
    // Walks from the material to its shader, the parsed form and the first subshader, and answers
    // false as soon as one of them is absent. Only subshader 0 is looked at, which matches the 0
    // that Material_SetPass hands to Material::SetPass.
    Shader* shader = material.GetShader();
    Tinctor::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr || parsed->GetSubShaders().empty())
        return false;
    Tinctor::SubShader* subShader = parsed->GetSubShaders()[0];
    // Guards the GetPass index below: with 2 passes, pass 2 stops here. There is no test for
    // negative values, so a caller has to rule them out first, as Material_SetPass does.
    if (pass >= subShader->GetPassCount())
        return false;
    // A pass without the soft vegetation bit is drawn whatever the quality settings say. The
    // settings are consulted only when the bit is set.
    if ((subShader->GetPass(pass)->GetLightModeWord() & Tinctor::kPassRequiresSoftVegetation) == 0)
        return true;
    // Without quality settings the option counts as off, so a pass that requires it is not drawn.
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().softVegetation;
}

// static void Material.Internal_CreateWithString(Material, string) -> Material::CreateMaterialFromShaderText
void Material_Internal_CreateWithString(MonoObject* managed, MonoString* contents)
{
    Material* material = Material::CreateMaterialFromShaderText(ScriptingStringArgument(contents), 0);
    // This call creates a shader along with the material, so the shader needs the same treatment
    // that LinkCreated gives the material. The null test comes first because the shader is reached
    // through the material.
    if (material != nullptr)
        DontDestroyOnLoadIfPlaying(material->GetShader());
    LinkCreated(managed, material);
}

// static void Material.Internal_CreateWithShader(Material, Shader) -> Material::CreateMaterial
void Material_Internal_CreateWithShader(MonoObject* managed, MonoObject* shaderObject)
{
    Shader* shader = RequiredScriptingArgument<Shader>(shaderObject);
    // Ends the call before anything is created, since the shader is dereferenced below. The
    // managed object then stays unlinked.
    if (shader == nullptr)
        return;
    LinkCreated(managed, Material::CreateMaterial(*shader, 0));
}

// static void Material.Internal_CreateWithMaterial(Material, Material) -> Material::CreateMaterialCopy
void Material_Internal_CreateWithMaterial(MonoObject* managed, MonoObject* sourceObject)
{
    Material* source = RequiredScriptingArgument<Material>(sourceObject);
    // As with the shader above, no source means no copy and no link.
    if (source == nullptr)
        return;
    LinkCreated(managed, Material::CreateMaterialCopy(*source, 0));
}

// Shader Material.shader { get } -> Material::GetShader
MonoObject* Material_get_shader(MonoObject* self)
{
    Material* material = ScriptingSelf<Material>(self);
    return material != nullptr ? ScriptingObjectResult(material->GetShader()) : nullptr;
}

// Material.shader { set } -> Material::SetShader
void Material_set_shader(MonoObject* self, MonoObject* shader)
{
    // The shader pointer goes on without a null test here, unlike in Internal_CreateWithShader,
    // which returns on null.
    if (Material* material = ScriptingSelf<Material>(self))
        material->SetShader(ScriptingArgument<Shader>(shader));
}

// static void Material.GetColor(out Color, Material, string) -> Material::GetColor
void Material_GetColor(ColorRGBAf* result, MonoObject* self, MonoString* name)
{
    Material* material = ScriptingSelf<Material>(self);
    // Without a material the result is left unwritten.
    if (material == nullptr)
        return;
    WriteScriptingValueResult(result, material->GetColor(ScriptingStringToPropertyName(name)));
}

// static void Material.INTERNAL_CALL_SetColor(Material, string, ref Color) -> Material::SetColor
void Material_INTERNAL_CALL_SetColor(MonoObject* self, MonoString* name, const ColorRGBAf* color)
{
    if (Material* material = ScriptingSelf<Material>(self))
    {
        // Read once into a local, so that the recorder and the material receive the same value.
        const ColorRGBAf value = ScriptingValueArgument(color);
        // The recorder takes the colour as four plain floats, in the order red, green, blue,
        // alpha.
        const float rgba[4] = {value.r, value.g, value.b, value.a};
        // The recorder is given the name as text, while the material is given the property name
        // made from it. The request is recorded before the material changes.
        GraphicsRequestRecorder::RecordColor(material, ScriptingStringArgument(name), rgba);
        material->SetColor(ScriptingStringToPropertyName(name), value);
    }
}

// Texture Material.GetTexture(string) -> Material::GetTexture
MonoObject* Material_GetTexture(MonoObject* self, MonoString* name)
{
    Material* material = ScriptingSelf<Material>(self);
    return material != nullptr ? ScriptingObjectResult(material->GetTexture(ScriptingStringToPropertyName(name))) : nullptr;
}

// void Material.SetTexture(string, Texture) -> Material::SetTexture
void Material_SetTexture(MonoObject* self, MonoString* name, MonoObject* texture)
{
    if (Material* material = ScriptingSelf<Material>(self))
    {
        // Same order as for colours: recorded under the text name first, then set under the
        // property name.
        GraphicsRequestRecorder::RecordTexture(material, ScriptingStringArgument(name), ScriptingArgument<Texture>(texture));
        material->SetTexture(ScriptingStringToPropertyName(name), ScriptingArgument<Texture>(texture));
    }
}

// static void Material.INTERNAL_CALL_SetTextureOffset(Material, string, ref Vector2) -> Material::SetTextureOffset
void Material_INTERNAL_CALL_SetTextureOffset(MonoObject* self, MonoString* name, const Vector2f* offset)
{
    // Only the material is changed. Offset and scale are not passed to the recorder.
    if (Material* material = ScriptingSelf<Material>(self))
        material->SetTextureOffset(ScriptingStringToPropertyName(name), ScriptingValueArgument(offset));
}

// static void Material.INTERNAL_CALL_SetTextureScale(Material, string, ref Vector2) -> Material::SetTextureScale
void Material_INTERNAL_CALL_SetTextureScale(MonoObject* self, MonoString* name, const Vector2f* scale)
{
    if (Material* material = ScriptingSelf<Material>(self))
        material->SetTextureScale(ScriptingStringToPropertyName(name), ScriptingValueArgument(scale));
}

// static void Material.INTERNAL_CALL_SetMatrix(Material, string, ref Matrix4x4) -> Material::SetMatrix
void Material_INTERNAL_CALL_SetMatrix(MonoObject* self, MonoString* name, const Matrix4x4f* matrix)
{
    if (Material* material = ScriptingSelf<Material>(self))
    {
        // The local copy also backs the pointer given to the recorder below, so it has to live
        // until that call has returned.
        const Matrix4x4f value = ScriptingValueArgument(matrix);
        GraphicsRequestRecorder::RecordMatrix(material, ScriptingStringArgument(name), value.GetPtr());
        material->SetMatrix(ScriptingStringToPropertyName(name), value);
    }
}

// float Material.GetFloat(string) -> Material::GetFloat
float Material_GetFloat(MonoObject* self, MonoString* name)
{
    Material* material = ScriptingSelf<Material>(self);
    return material != nullptr ? material->GetFloat(ScriptingStringToPropertyName(name)) : 0.0f;
}

// void Material.SetFloat(string, float) -> Material::SetFloat
void Material_SetFloat(MonoObject* self, MonoString* name, float value)
{
    if (Material* material = ScriptingSelf<Material>(self))
    {
        GraphicsRequestRecorder::RecordFloat(material, ScriptingStringArgument(name), value);
        material->SetFloat(ScriptingStringToPropertyName(name), value);
    }
}

// bool Material.HasProperty(string) -> Material::LookupProperty
ScriptingBool Material_HasProperty(MonoObject* self, MonoString* name)
{
    Material* material = ScriptingSelf<Material>(self);
    // The null test short-circuits, so a missing material answers false without a lookup.
    return ToScriptingBool(material != nullptr && material->LookupProperty(ScriptingStringToPropertyName(name)));
}

// string Material.GetTag(string, bool, string) -> Material::GetTag, first subshader only unless searching fallbacks
MonoString* Material_GetTag(MonoObject* self, MonoString* tag, ScriptingBool searchFallbacks, MonoString* defaultValue)
{
    Material* material = ScriptingSelf<Material>(self);
    if (material == nullptr)
        return nullptr;
    // The flag is inverted on the way: the script asks whether to search fallbacks, while the
    // native parameter asks whether to stay with the first subshader. A script passing true
    // therefore hands over false.
    return ScriptingStringResult(
        material->GetTag(ScriptingStringArgument(tag), !FromScriptingBool(searchFallbacks), ScriptingStringArgument(defaultValue)));
}

// int Material.passCount { get } -> Material::GetPassCount
int32_t Material_get_passCount(MonoObject* self)
{
    Material* material = ScriptingSelf<Material>(self);
    return material != nullptr ? material->GetPassCount() : 0;
}

// bool Material.SetPass(int) -> Material::SetPass on subshader 0, recorded for immediate drawing
ScriptingBool Material_SetPass(MonoObject* self, int32_t pass)
{
    Material* material = ScriptingSelf<Material>(self);
    if (material == nullptr)
        return ToScriptingBool(false);
    // Kept in a local because both the range test and the message use it.
    const int count = material->GetPassCount();
    // With a count of 2, passes 0 and 1 go on, while -1 and 2 log an error and answer false.
    if (pass < 0 || pass >= count)
    {
        ErrorString(Format("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass, material->GetName(),
                           count));
        return ToScriptingBool(false);
    }
    // Unlike a bad index, a pass turned down here gives no message. The test sits before the
    // recorder and the record, so neither sees a pass that is not drawn.
    if (!ShouldRenderPass(*material, pass))
        return ToScriptingBool(false);
    GraphicsRequestRecorder::RecordSetPass(material, pass);
    // Stores the shader's instance ID rather than a pointer, with 0 standing for no shader.
    g_PassRecord.shaderID = material->GetShader() != nullptr ? material->GetShader()->GetInstanceID() : 0;
    // Applies the pass and keeps the channels it returns. The result is stored even when null, so
    // channels of an earlier pass do not remain beside the new shader ID, and the script gets true
    // only for non-null channels.
    g_PassRecord.channels = material->SetPass(pass, 0);
    return ToScriptingBool(g_PassRecord.channels != nullptr);
}

// Material.renderQueue { set } -> the render-queue word with bit 31 set
void Material_set_renderQueue(MonoObject* self, int32_t queue)
{
    // The queue number is handed over as given, with no range check here.
    if (Material* material = ScriptingSelf<Material>(self))
        material->SetCustomRenderQueue(queue);
}
}   // namespace

// Returns a reference to the live record, not a snapshot: a later SetPass shows through a
// reference that is still held.
const MaterialPassRecord& GetMaterialPassRecord() { return g_PassRecord; }

// Adds one row per function above. A new call in this file is not in the table until it has a row
// here, and the text must match the managed class and method name, including prefixes such as
// INTERNAL_CALL_.
void RegisterMaterialBindings(InternalCallList& calls)
{
    calls.Add<&Material_Internal_CreateWithString>("VeltaEngine.Material::Internal_CreateWithString");
    calls.Add<&Material_Internal_CreateWithShader>("VeltaEngine.Material::Internal_CreateWithShader");
    calls.Add<&Material_Internal_CreateWithMaterial>("VeltaEngine.Material::Internal_CreateWithMaterial");
    calls.Add<&Material_get_shader>("VeltaEngine.Material::get_shader");
    calls.Add<&Material_set_shader>("VeltaEngine.Material::set_shader");
    calls.Add<&Material_GetColor>("VeltaEngine.Material::GetColor");
    calls.Add<&Material_INTERNAL_CALL_SetColor>("VeltaEngine.Material::INTERNAL_CALL_SetColor");
    calls.Add<&Material_GetTexture>("VeltaEngine.Material::GetTexture");
    calls.Add<&Material_SetTexture>("VeltaEngine.Material::SetTexture");
    calls.Add<&Material_INTERNAL_CALL_SetTextureOffset>("VeltaEngine.Material::INTERNAL_CALL_SetTextureOffset");
    calls.Add<&Material_INTERNAL_CALL_SetTextureScale>("VeltaEngine.Material::INTERNAL_CALL_SetTextureScale");
    calls.Add<&Material_INTERNAL_CALL_SetMatrix>("VeltaEngine.Material::INTERNAL_CALL_SetMatrix");
    calls.Add<&Material_GetFloat>("VeltaEngine.Material::GetFloat");
    calls.Add<&Material_SetFloat>("VeltaEngine.Material::SetFloat");
    calls.Add<&Material_HasProperty>("VeltaEngine.Material::HasProperty");
    calls.Add<&Material_GetTag>("VeltaEngine.Material::GetTag");
    calls.Add<&Material_get_passCount>("VeltaEngine.Material::get_passCount");
    calls.Add<&Material_SetPass>("VeltaEngine.Material::SetPass");
    calls.Add<&Material_set_renderQueue>("VeltaEngine.Material::set_renderQueue");
}
