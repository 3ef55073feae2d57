// Internal calls of VeltaEngine.Light. self is a light (class 108); a missing one raises
// System.NullReferenceException. The colour crosses as four floats in the engine's layout.
#include "Runtime/Camera/Light.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"

namespace
{
Light* Self(MonoObject* self) { return ScriptingSelf<Light>(self); }

// float Light.range { get } -> m_Range
float Light_get_range(MonoObject* self)
{
    Light* light = Self(self);
    return light != nullptr ? light->GetRange() : 0.0f;
}

// Light.range { set } -> Light::SetRange (values not above 0 store 0)
void Light_set_range(MonoObject* self, float value)
{
    if (Light* light = Self(self))
        light->SetRange(value);
}

// float Light.intensity { get } -> m_Intensity
float Light_get_intensity(MonoObject* self)
{
    Light* light = Self(self);
    return light != nullptr ? light->GetIntensity() : 0.0f;
}

// Light.intensity { set } -> Light::SetIntensity (clamped to 0..8)
void Light_set_intensity(MonoObject* self, float value)
{
    if (Light* light = Self(self))
        light->SetIntensity(value);
}

// Light.color { get } -> m_Color
void Light_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
{
    if (Light* light = Self(self))
        WriteScriptingValueResult(value, light->GetColor());
}

// Light.color { set } -> Light::SetColor
void Light_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    if (Light* light = Self(self))
        light->SetColor(ScriptingValueArgument(value));
}
}   // namespace

void RegisterLightBindings(InternalCallList& calls)
{
    calls.Add<&Light_get_range>("VeltaEngine.Light::get_range");
    calls.Add<&Light_set_range>("VeltaEngine.Light::set_range");
    calls.Add<&Light_get_intensity>("VeltaEngine.Light::get_intensity");
    calls.Add<&Light_set_intensity>("VeltaEngine.Light::set_intensity");
    calls.Add<&Light_INTERNAL_get_color>("VeltaEngine.Light::INTERNAL_get_color");
    calls.Add<&Light_INTERNAL_set_color>("VeltaEngine.Light::INTERNAL_set_color");
}
