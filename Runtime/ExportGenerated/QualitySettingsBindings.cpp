// Internal calls of VeltaEngine.QualitySettings: the current quality level of the quality
// settings manager, its pixel light count, and the effective colour space.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"

namespace
{
// int QualitySettings.GetQualityLevel()
int QualitySettings_GetQualityLevel()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrentIndex() : 0;
}

// QualitySettings.SetQualityLevel(index, applyExpensiveChanges) -> QualitySettings::SetCurrentIndex
// (clamped to the levels, stored under "VeltaGraphicsQuality", applied)
void QualitySettings_SetQualityLevel(int index, ScriptingBool applyExpensiveChanges)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetCurrentIndex(index, FromScriptingBool(applyExpensiveChanges));
}

// int QualitySettings.pixelLightCount { get; set; } -> the current level's value
int QualitySettings_get_pixelLightCount()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr && !settings->GetQualitySettings().empty() ? settings->GetPixelLightCount() : 0;
}
void QualitySettings_set_pixelLightCount(int count)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetPixelLightCount(count);
}

// ColorSpace QualitySettings.activeColorSpace { get } -> PlayerSettings::EffectiveColorSpace
int QualitySettings_get_activeColorSpace()
{
    PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->EffectiveColorSpace() : 0;
}
}   // namespace

void RegisterQualitySettingsBindings(InternalCallList& calls)
{
    calls.Add<&QualitySettings_GetQualityLevel>("VeltaEngine.QualitySettings::GetQualityLevel");
    calls.Add<&QualitySettings_SetQualityLevel>("VeltaEngine.QualitySettings::SetQualityLevel");
    calls.Add<&QualitySettings_get_pixelLightCount>("VeltaEngine.QualitySettings::get_pixelLightCount");
    calls.Add<&QualitySettings_set_pixelLightCount>("VeltaEngine.QualitySettings::set_pixelLightCount");
    calls.Add<&QualitySettings_get_activeColorSpace>("VeltaEngine.QualitySettings::get_activeColorSpace");
}
