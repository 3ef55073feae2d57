// Internal calls of VeltaEngine.RenderSettings: static, on the current level's render settings.
// Without render settings the getters answer the defaults of a new object and the setters do
// nothing.
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"

namespace
{
// static bool RenderSettings.fog { get } -> m_Fog
ScriptingBool RenderSettings_get_fog()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return ToScriptingBool(settings != nullptr && settings->GetUseFog());
}

// static RenderSettings.fog { set } -> RenderSettings::SetUseFog
void RenderSettings_set_fog(ScriptingBool value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetUseFog(FromScriptingBool(value));
}

// static float RenderSettings.fogDensity { get } -> m_FogDensity
float RenderSettings_get_fogDensity()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetFogDensity() : 0.01f;
}

// static RenderSettings.fogDensity { set } -> RenderSettings::SetFogDensity (not clamped)
void RenderSettings_set_fogDensity(float value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetFogDensity(value);
}

// static RenderSettings.fogColor { get } -> m_FogColor
void RenderSettings_INTERNAL_get_fogColor(ColorRGBAf* value)
{
    RenderSettings* settings = GetRenderSettingsPtr();
    WriteScriptingValueResult(value, settings != nullptr ? settings->GetFogColor() : ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
}

// static RenderSettings.fogColor { set } -> RenderSettings::SetFogColor
void RenderSettings_INTERNAL_set_fogColor(const ColorRGBAf* value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetFogColor(ScriptingValueArgument(value));
}
}   // namespace

void RegisterRenderSettingsBindings(InternalCallList& calls)
{
    calls.Add<&RenderSettings_get_fog>("VeltaEngine.RenderSettings::get_fog");
    calls.Add<&RenderSettings_set_fog>("VeltaEngine.RenderSettings::set_fog");
    calls.Add<&RenderSettings_get_fogDensity>("VeltaEngine.RenderSettings::get_fogDensity");
    calls.Add<&RenderSettings_set_fogDensity>("VeltaEngine.RenderSettings::set_fogDensity");
    calls.Add<&RenderSettings_INTERNAL_get_fogColor>("VeltaEngine.RenderSettings::INTERNAL_get_fogColor");
    calls.Add<&RenderSettings_INTERNAL_set_fogColor>("VeltaEngine.RenderSettings::INTERNAL_set_fogColor");
}
