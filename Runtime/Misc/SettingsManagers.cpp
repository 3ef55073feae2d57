#include "Runtime/Misc/SettingsManagers.h"

namespace
{
    SettingsManagersInterface g_DefaultSettingsManagersInterface;
    SettingsManagersInterface* g_SettingsManagersInterface = &g_DefaultSettingsManagersInterface;
}

SettingsManagersInterface& GetSettingsManagersInterface() { return *g_SettingsManagersInterface; }
void SetSettingsManagersInterface(SettingsManagersInterface* implementation) { g_SettingsManagersInterface = implementation != nullptr ? implementation : &g_DefaultSettingsManagersInterface; }
