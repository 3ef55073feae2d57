// Internal calls of VeltaEngine.AnimationEvent, a managed object that may point to a native event.
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/ExportGenerated/InternalCallList.h"

namespace
{
// AnimationEvent.Destroy() -> frees the native event the object points to, if any
void AnimationEvent_Destroy(MonoObject* self)
{
    if (self == nullptr)
        return;
    AnimationEvent*& native = ScriptingAnimationEventPointer(self);
    delete native;
    native = nullptr;
}
}

void RegisterAnimationEventBindings(InternalCallList& calls)
{
    calls.Add<&AnimationEvent_Destroy>("VeltaEngine.AnimationEvent::Destroy");
}
