#include "Runtime/GUI/GUIManager.h"

namespace
{
    GUIManagerInterface g_DefaultGUIManagerInterface;
    GUIManagerInterface* g_GUIManagerInterface = &g_DefaultGUIManagerInterface;
}

GUIManagerInterface& GetGUIManagerInterface() { return *g_GUIManagerInterface; }
void SetGUIManagerInterface(GUIManagerInterface* implementation) { g_GUIManagerInterface = implementation != nullptr ? implementation : &g_DefaultGUIManagerInterface; }
