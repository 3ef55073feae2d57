#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"

namespace
{
    PlayerPrefsInterface g_DefaultPlayerPrefsInterface;
    PlayerPrefsInterface* g_PlayerPrefsInterface = &g_DefaultPlayerPrefsInterface;
}

PlayerPrefsInterface& GetPlayerPrefsInterface() { return *g_PlayerPrefsInterface; }
void SetPlayerPrefsInterface(PlayerPrefsInterface* implementation) { g_PlayerPrefsInterface = implementation != nullptr ? implementation : &g_DefaultPlayerPrefsInterface; }
