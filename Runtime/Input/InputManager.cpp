#include "Runtime/Input/InputManager.h"

namespace
{
    InputManagerInterface g_DefaultInputManagerInterface;
    InputManagerInterface* g_InputManagerInterface = &g_DefaultInputManagerInterface;
}

InputManagerInterface& GetInputManagerInterface() { return *g_InputManagerInterface; }
void SetInputManagerInterface(InputManagerInterface* implementation) { g_InputManagerInterface = implementation != nullptr ? implementation : &g_DefaultInputManagerInterface; }
