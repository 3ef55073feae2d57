#pragma once
// The managed face of native async operations.
#include "Runtime/Mono/MonoTypes.h"

class AsyncOperation;

// The managed VeltaEngine.AsyncOperation of a native operation: a pointer-holding object whose
// native-pointer field holds the operation and owns one reference on it, given back by
// AsyncOperation.InternalDestroy when the object is finalized.

// A new managed object (in the current domain) that takes over the caller's one reference on
// the operation. Null for a null operation; when the object cannot be made the reference is
// released and the result is null.
MonoObject* CreateScriptingAsyncOperation(AsyncOperation* operation);
// The operation in the object's native-pointer field (null for a null object).
AsyncOperation* ScriptingAsyncOperation(MonoObject* managed);
