// Internal calls of VeltaEngine.AsyncOperation, a managed object holding one reference on a
// native loading operation (Runtime/Export/AsyncOperationExport.h).
#include "Runtime/Export/AsyncOperationExport.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Scripting/FinalizerReleaseQueue.h"

namespace
{
void ReleaseOperation(void* record) { static_cast<AsyncOperation*>(record)->Release(); }

// AsyncOperation.InternalDestroy() (from the finalizer) -> AsyncOperation::Release, through the
// finalizer-release queue: deleting a level operation touches engine state
void AsyncOperation_InternalDestroy(MonoObject* self)
{
    if (AsyncOperation* operation = ScriptingAsyncOperation(self))
        ReleaseFromFinalizer(&ReleaseOperation, operation);
}
}

void RegisterAsyncOperationBindings(InternalCallList& calls)
{
    calls.Add<&AsyncOperation_InternalDestroy>("VeltaEngine.AsyncOperation::InternalDestroy");
}
