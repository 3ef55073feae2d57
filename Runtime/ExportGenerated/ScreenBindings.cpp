// Internal calls of VeltaEngine.Screen: the screen manager's size, orientation request and sleep
// setting.
#include <cstdint>
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/ExportGenerated/InternalCallList.h"

namespace
{
// static int Screen.width { get } -> ScreenManager::GetWidth
int32_t Screen_get_width() { return GetScreenManagerInterface().GetWidth(); }
// static int Screen.height { get } -> ScreenManager::GetHeight
int32_t Screen_get_height() { return GetScreenManagerInterface().GetHeight(); }
// static int Screen.orientation { set } -> the requested orientation, stored unchecked: the host
// applies only the values it knows.
void Screen_set_orientation(int32_t orientation) { GetScreenManagerInterface().RequestOrientation(orientation); }
// static int Screen.sleepTimeout { set } -> ScreenManager::SetSleepTimeout
void Screen_set_sleepTimeout(int32_t timeout) { GetScreenManagerInterface().SetSleepTimeout(timeout); }
}

void RegisterScreenBindings(InternalCallList& calls)
{
    calls.Add<&Screen_get_width>("VeltaEngine.Screen::get_width");
    calls.Add<&Screen_get_height>("VeltaEngine.Screen::get_height");
    calls.Add<&Screen_set_orientation>("VeltaEngine.Screen::set_orientation");
    calls.Add<&Screen_set_sleepTimeout>("VeltaEngine.Screen::set_sleepTimeout");
}
