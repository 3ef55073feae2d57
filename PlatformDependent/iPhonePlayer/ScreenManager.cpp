#include "PlatformDependent/iPhonePlayer/ScreenManager.h"

namespace
{
    ScreenManagerInterface g_DefaultScreenManagerInterface;
    ScreenManagerInterface* g_ScreenManagerInterface = &g_DefaultScreenManagerInterface;
}

ScreenManagerInterface& GetScreenManagerInterface() { return *g_ScreenManagerInterface; }
void SetScreenManagerInterface(ScreenManagerInterface* implementation) { g_ScreenManagerInterface = implementation != nullptr ? implementation : &g_DefaultScreenManagerInterface; }
