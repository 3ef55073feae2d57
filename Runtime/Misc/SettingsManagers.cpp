// The default answers of the settings managers, read from the manager table.
#include "Runtime/Misc/SettingsManagers.h"

#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"

namespace
{
    SettingsManagersInterface g_DefaultSettingsManagersInterface;
    // Points at the default object until another is installed, and is never null, so callers of
    // the getter need no test.
    SettingsManagersInterface* g_SettingsManagersInterface = &g_DefaultSettingsManagersInterface;
}

bool SettingsManagersInterface::IsPlayerSettingsLoaded() { return GetPlayerSettingsPtr() != nullptr; }

bool SettingsManagersInterface::GetRunInBackground()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // The loaded settings win over the local field. Before they exist the answer is the last value
    // passed to SetRunInBackground, or false if there was none.
    return settings != nullptr ? settings->runInBackground : m_RunInBackground;
}

void SettingsManagersInterface::SetRunInBackground(bool run)
{
    // The value is stored in both places: the field answers while no player settings are loaded,
    // and the settings object answers once it is there. A value set earlier is not copied into
    // settings that load later.
    m_RunInBackground = run;
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->runInBackground = run;
}

int SettingsManagersInterface::GetDefaultScreenOrientation()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // Without player settings the answer is 0, the same fallback the other integer getters use
    // except GetActivityIndicatorStyle.
    return settings != nullptr ? settings->defaultScreenOrientation : 0;
}

bool SettingsManagersInterface::GetAllowedAutorotateToPortrait()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // The four autorotation getters answer true while no settings are loaded, so nothing is ruled
    // out early. The argument is the orientation's index: 0 portrait, 1 upside down, 2 landscape
    // right, 3 landscape left.
    return settings == nullptr || settings->GetAutorotationAllowed(0);
}

bool SettingsManagersInterface::GetAllowedAutorotateToPortraitUpsideDown()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings == nullptr || settings->GetAutorotationAllowed(1);
}

bool SettingsManagersInterface::GetAllowedAutorotateToLandscapeRight()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // Right is index 2 and left is index 3; swapping them would exchange the two landscape
    // permissions.
    return settings == nullptr || settings->GetAutorotationAllowed(2);
}

bool SettingsManagersInterface::GetAllowedAutorotateToLandscapeLeft()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings == nullptr || settings->GetAutorotationAllowed(3);
}

int SettingsManagersInterface::GetAccelerometerFrequency()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->accelerometerFrequency : 0;
}

int SettingsManagersInterface::GetActivityIndicatorStyle()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // The fallback is -1 here and not 0, so callers must be ready for a negative value.
    return settings != nullptr ? settings->iosShowActivityIndicatorOnLoading : -1;
}

bool SettingsManagersInterface::GetUseOSAutorotation()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // Unlike the autorotation permissions, this option counts as off until the settings are
    // loaded; the 32-bit display buffer follows the same rule.
    return settings != nullptr && settings->useOSAutorotation;
}

bool SettingsManagersInterface::GetUse32BitDisplayBuffer()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->use32BitDisplayBuffer;
}

int SettingsManagersInterface::GetTargetResolution()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->targetResolution : 0;
}

bool SettingsManagersInterface::IsBuildSettingsLoaded() { return GetBuildSettingsPtr() != nullptr; }

bool SettingsManagersInterface::GetCurrentVSyncCount(int& vSyncCount)
{
    QualitySettings* quality = GetQualitySettingsPtr();
    // On false the caller's variable is left untouched, so it keeps whatever default the caller
    // put there. GetCurrentAntiAliasing works the same way.
    if (quality == nullptr)
        return false;
    vSyncCount = quality->GetCurrent().vSyncCount;
    return true;
}

bool SettingsManagersInterface::GetCurrentAntiAliasing(int& antiAliasing)
{
    QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr)
        return false;
    antiAliasing = quality->GetCurrent().antiAliasing;
    return true;
}

SettingsManagersInterface& GetSettingsManagersInterface() { return *g_SettingsManagersInterface; }
// Null restores the default object. The implementation is borrowed, not owned, so it must stay
// alive while installed.
void SetSettingsManagersInterface(SettingsManagersInterface* implementation) { g_SettingsManagersInterface = implementation != nullptr ? implementation : &g_DefaultSettingsManagersInterface; }
