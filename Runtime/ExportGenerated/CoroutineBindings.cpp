// Internal calls of VeltaEngine.Coroutine, a managed object holding a native coroutine record.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Scripting/FinalizerReleaseQueue.h"

namespace
{
// Coroutine.ReleaseCoroutine() (from the finalizer) -> Coroutine::ReleaseManagedHandle, through
// the finalizer-release queue: the finalizer thread must not touch engine state
void Coroutine_ReleaseCoroutine(MonoObject* self)
{
    if (self == nullptr)
        return;
    void* record = *reinterpret_cast<void**>(reinterpret_cast<char*>(self) + sizeof(void*) * 2);
    if (record != nullptr)
        ReleaseFromFinalizer(&Coroutine::ReleaseManagedHandle, record);
}
}

void RegisterCoroutineBindings(InternalCallList& calls)
{
    calls.Add<&Coroutine_ReleaseCoroutine>("VeltaEngine.Coroutine::ReleaseCoroutine");
}
