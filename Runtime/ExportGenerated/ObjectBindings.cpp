// Internal calls of VeltaEngine.Object. self is any engine object (class 0); the static calls
// that take an object ignore a missing one unless their comment says otherwise.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// string Object.name { get } -> Object::GetName
MonoString* Object_get_name(MonoObject* self)
{
    Object* object = ScriptingSelfObject(self);
    if (object == nullptr)
        return nullptr;
    return ScriptingStringResult(object->GetName());
}

// Object.name { set } -> Object::SetName
void Object_set_name(MonoObject* self, MonoString* name)
{
    Object* object = ScriptingSelfObject(self);
    if (object == nullptr)
        return;
    object->SetName(ScriptingStringArgument(name).c_str());
}

// string Object.ToString() -> ObjectToString; "null" without engine object, never raises
MonoString* Object_ToString(MonoObject* self)
{
    return ScriptingStringResult(ObjectToString(ManagedReferenceToObject(self)));
}

// Object.hideFlags { set } -> Object::SetHideFlags
void Object_set_hideFlags(MonoObject* self, int32_t flags)
{
    Object* object = ScriptingSelfObject(self);
    if (object == nullptr)
        return;
    object->SetHideFlags(flags);
}

// static void Object.Destroy(Object obj, float t) -> DestroyObjectFromScripting
void Object_Destroy(MonoObject* object, float delay)
{
    DestroyObjectFromScripting(object != nullptr ? GetScriptingObjectFields(object).instanceID : 0, delay);
}

// static void Object.DestroyObject(Object obj, float t) -> the same as Destroy
void Object_DestroyObject(MonoObject* object, float delay) { Object_Destroy(object, delay); }

// static void Object.DestroyImmediate(Object obj, bool allowDestroyingAssets) -> DestroyObjectImmediateFromScripting
void Object_DestroyImmediate(MonoObject* object, ScriptingBool allowDestroyingAssets)
{
    DestroyObjectImmediateFromScripting(ManagedReferenceToObject(object));
}

// static void Object.DontDestroyOnLoad(Object target) -> DontDestroyOnLoad
void Object_DontDestroyOnLoad(MonoObject* target)
{
    if (Object* object = ManagedReferenceToObject(target))
        DontDestroyOnLoad(object);
}

// static bool Object.CompareBaseObjects(Object lhs, Object rhs) -> CompareBaseObjects
ScriptingBool Object_CompareBaseObjects(MonoObject* left, MonoObject* right)
{
    return ToScriptingBool(CompareBaseObjects(left, right));
}

// static Object[] Object.FindObjectsOfType(Type type) -> FindObjectsOfTypeFromScripting, scene objects
MonoArray* Object_FindObjectsOfType(MonoReflectionType* type)
{
    return FindObjectsOfTypeFromScripting(type, kFindSceneObjects);
}

// static Object[] Object.FindSceneObjectsOfType(Type type) -> the same as FindObjectsOfType
MonoArray* Object_FindSceneObjectsOfType(MonoReflectionType* type)
{
    return FindObjectsOfTypeFromScripting(type, kFindSceneObjects);
}

// static Object Object.Internal_CloneSingle(Object data) -> CloneObject
MonoObject* Object_Internal_CloneSingle(MonoObject* source)
{
    Object* object = RequiredScriptingArgument<Object>(source);
    if (object == nullptr)
        return nullptr;
    return ScriptingObjectResult(CloneObject(*object));
}

// static Object Object.INTERNAL_CALL_Internal_InstantiateSingle(Object data, ref Vector3 pos, ref Quaternion rot) -> InstantiateObject
MonoObject* Object_INTERNAL_CALL_Internal_InstantiateSingle(MonoObject* source, const Vector3f* position, const Quaternionf* rotation)
{
    Object* object = RequiredScriptingArgument<Object>(source);
    if (object == nullptr)
        return nullptr;
    return ScriptingObjectResult(InstantiateObject(*object, ScriptingValueArgument(position), ScriptingValueArgument(rotation)));
}
}

void RegisterObjectBindings(InternalCallList& calls)
{
    calls.Add<&Object_get_name>("VeltaEngine.Object::get_name");
    calls.Add<&Object_set_name>("VeltaEngine.Object::set_name");
    calls.Add<&Object_ToString>("VeltaEngine.Object::ToString");
    calls.Add<&Object_set_hideFlags>("VeltaEngine.Object::set_hideFlags");
    calls.Add<&Object_Destroy>("VeltaEngine.Object::Destroy");
    calls.Add<&Object_DestroyObject>("VeltaEngine.Object::DestroyObject");
    calls.Add<&Object_DestroyImmediate>("VeltaEngine.Object::DestroyImmediate");
    calls.Add<&Object_DontDestroyOnLoad>("VeltaEngine.Object::DontDestroyOnLoad");
    calls.Add<&Object_CompareBaseObjects>("VeltaEngine.Object::CompareBaseObjects");
    calls.Add<&Object_FindObjectsOfType>("VeltaEngine.Object::FindObjectsOfType");
    calls.Add<&Object_FindSceneObjectsOfType>("VeltaEngine.Object::FindSceneObjectsOfType");
    calls.Add<&Object_Internal_CloneSingle>("VeltaEngine.Object::Internal_CloneSingle");
    calls.Add<&Object_INTERNAL_CALL_Internal_InstantiateSingle>("VeltaEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle");
}
