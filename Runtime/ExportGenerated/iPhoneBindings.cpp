// Internal calls of VeltaEngine.iPhone: facts of the emulated device.
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/ExportGenerated/InternalCallList.h"

namespace
{
// static iPhoneGeneration iPhone.generation { get } -> GetDeviceGeneration
int32_t iPhone_get_generation() { return GetDeviceGeneration(); }
}

void RegisteriPhoneBindings(InternalCallList& calls) { calls.Add<&iPhone_get_generation>("VeltaEngine.iPhone::get_generation"); }
