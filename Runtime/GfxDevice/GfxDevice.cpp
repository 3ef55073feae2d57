#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
    GfxDeviceInterface g_DefaultGfxDeviceInterface;
    GfxDeviceInterface* g_GfxDeviceInterface = &g_DefaultGfxDeviceInterface;
}

GfxDeviceInterface& GetGfxDeviceInterface() { return *g_GfxDeviceInterface; }
void SetGfxDeviceInterface(GfxDeviceInterface* implementation) { g_GfxDeviceInterface = implementation != nullptr ? implementation : &g_DefaultGfxDeviceInterface; }
