// Internal calls of VeltaEngine.ScriptableObject: script objects made by new or by CreateInstance.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Scripting/ScriptableObjectScripting.h"

namespace
{
// ScriptableObject() -> CreateScriptableObjectFromConstructor
void ScriptableObject_ctor(MonoObject* self)
{
    CreateScriptableObjectFromConstructor(self);
}

// static ScriptableObject ScriptableObject.CreateInstanceFromType(Type type) -> CreateScriptableObjectFromType
MonoObject* ScriptableObject_CreateInstanceFromType(MonoReflectionType* type)
{
    return CreateScriptableObjectFromType(type);
}
}

void RegisterScriptableObjectBindings(InternalCallList& calls)
{
    calls.Add<&ScriptableObject_ctor>("VeltaEngine.ScriptableObject::.ctor");
    calls.Add<&ScriptableObject_CreateInstanceFromType>("VeltaEngine.ScriptableObject::CreateInstanceFromType");
}
