// Making the managed AsyncOperation of a native operation.
#include "Runtime/Export/AsyncOperationExport.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntimeTables.h"

namespace
{
// The first instance field, after the object header of two pointers.
AsyncOperation** OperationField(MonoObject* managed)
{
    // The field sits at 2 * sizeof(void*), which is byte 16 with 8-byte pointers. The managed
    // class must keep its native pointer as the first instance field, or this address lands on
    // other data.
    return reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(managed) + sizeof(void*) * 2);
}
}

MonoObject* CreateScriptingAsyncOperation(AsyncOperation* operation)
{
    if (operation == nullptr)
        return nullptr;
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    MonoObject* managed =
        common != nullptr && common->asyncOperation != nullptr ? mono_object_new(mono_domain_get(), common->asyncOperation) : nullptr;
    if (managed == nullptr)
    {
        // The caller handed over its reference with the call, so when no managed object exists to
        // hold it, dropping it here is what prevents a leak.
        operation->Release();
        return nullptr;
    }
    *OperationField(managed) = operation;
    return managed;
}

AsyncOperation* ScriptingAsyncOperation(MonoObject* managed) { return managed != nullptr ? *OperationField(managed) : nullptr; }
