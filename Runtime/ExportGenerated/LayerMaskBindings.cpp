// Internal calls of VeltaEngine.LayerMask: layer names of the tag manager.
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"

namespace
{
// static int LayerMask.NameToLayer(string layerName) -> StringToLayer; -1 for an unknown name
int32_t LayerMask_NameToLayer(MonoString* layerName) { return StringToLayer(ScriptingStringArgument(layerName)); }
}

void RegisterLayerMaskBindings(InternalCallList& calls)
{
    calls.Add<&LayerMask_NameToLayer>("VeltaEngine.LayerMask::NameToLayer");
}
