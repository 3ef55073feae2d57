// Internal calls of VeltaEngine.Shader: lookup by name, support, LOD limits, global values and
// keywords.
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ShaderPropertyNameArgument.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
// static Shader Shader.Find(string) -> ScriptMapper::FindShader
MonoObject* Shader_Find(MonoString* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? ScriptingObjectResult(mapper->FindShader(ScriptingStringArgument(name))) : nullptr;
}

// bool Shader.isSupported { get } -> Shader::IsSupported
ScriptingBool Shader_get_isSupported(MonoObject* self)
{
    Shader* shader = ScriptingSelf<Shader>(self);
    return ToScriptingBool(shader != nullptr && shader->IsSupported());
}

void SetKeyword(MonoString* name, bool enabled)
{
    // Index 64 (no index left) changes no bit.
    const int index = GetKeywordIndex(ScriptingStringArgument(name).c_str());
    if (enabled)
        GetGlobalShaderKeywords().Enable(index);
    else
        GetGlobalShaderKeywords().Disable(index);
}

// static void Shader.EnableKeyword(string) -> GetKeywordIndex, that bit of the global set
void Shader_EnableKeyword(MonoString* name) { SetKeyword(name, true); }

// static void Shader.DisableKeyword(string) -> GetKeywordIndex, that bit of the global set
void Shader_DisableKeyword(MonoString* name) { SetKeyword(name, false); }

// Shader.maximumLOD { set } -> Shader::SetMaximumLOD
void Shader_set_maximumLOD(MonoObject* self, int32_t lod)
{
    if (Shader* shader = ScriptingSelf<Shader>(self))
        shader->SetMaximumLOD(lod);
}

// static Shader.globalMaximumLOD { set } -> Shader::SetGlobalMaximumLOD
void Shader_set_globalMaximumLOD(int32_t lod) { Shader::SetGlobalMaximumLOD(lod); }

// static void Shader.INTERNAL_CALL_SetGlobalColor(string, ref Color) -> the global sheet's vector
void Shader_INTERNAL_CALL_SetGlobalColor(MonoString* name, const ColorRGBAf* color)
{
    Tinctor::PropertySheet* global = Tinctor::GetGlobalProperties();
    if (global == nullptr)
        return;
    const ColorRGBAf value = ScriptingValueArgument(color);
    global->SetVector(ScriptingStringToPropertyName(name), Vector4f(value.r, value.g, value.b, value.a));
}

// static void Shader.SetGlobalFloat(string, float) -> the global sheet's float
void Shader_SetGlobalFloat(MonoString* name, float value)
{
    if (Tinctor::PropertySheet* global = Tinctor::GetGlobalProperties())
        global->SetFloat(ScriptingStringToPropertyName(name), value);
}
}   // namespace

void RegisterShaderBindings(InternalCallList& calls)
{
    calls.Add<&Shader_Find>("VeltaEngine.Shader::Find");
    calls.Add<&Shader_get_isSupported>("VeltaEngine.Shader::get_isSupported");
    calls.Add<&Shader_EnableKeyword>("VeltaEngine.Shader::EnableKeyword");
    calls.Add<&Shader_DisableKeyword>("VeltaEngine.Shader::DisableKeyword");
    calls.Add<&Shader_set_maximumLOD>("VeltaEngine.Shader::set_maximumLOD");
    calls.Add<&Shader_set_globalMaximumLOD>("VeltaEngine.Shader::set_globalMaximumLOD");
    calls.Add<&Shader_INTERNAL_CALL_SetGlobalColor>("VeltaEngine.Shader::INTERNAL_CALL_SetGlobalColor");
    calls.Add<&Shader_SetGlobalFloat>("VeltaEngine.Shader::SetGlobalFloat");
}
