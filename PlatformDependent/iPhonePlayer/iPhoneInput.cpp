#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"

namespace
{
    TouchInputInterface g_DefaultTouchInputInterface;
    TouchInputInterface* g_TouchInputInterface = &g_DefaultTouchInputInterface;
}

TouchInputInterface& GetTouchInputInterface() { return *g_TouchInputInterface; }
void SetTouchInputInterface(TouchInputInterface* implementation) { g_TouchInputInterface = implementation != nullptr ? implementation : &g_DefaultTouchInputInterface; }
