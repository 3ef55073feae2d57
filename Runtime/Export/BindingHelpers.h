#pragma once
// The marshalling patterns of the internal-call bindings, each written once. A binding body
// (Runtime/ExportGenerated/<Class>Bindings.cpp) converts its arguments with these, calls the
// engine and converts the result; failures are scheduled, never raised here (see
// ScheduledException.h), and the body returns at once after scheduling.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/Mono/MonoTypes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"

class Object;

// A managed bool argument crosses as one byte.
typedef uint8_t ScriptingBool;
inline bool FromScriptingBool(ScriptingBool value) { return value != 0; }
inline ScriptingBool ToScriptingBool(bool value) { return value ? 1 : 0; }

// ---- Engine objects

// The engine object behind self; null with a scheduled System.NullReferenceException (empty
// message) when it is missing, destroyed or of another class.
template<class T> T* ScriptingSelf(MonoObject* self)
{
    T* object = ManagedReferenceTo<T>(self);
    if (object == nullptr)
        ScheduleNullReferenceException();
    return object;
}
inline Object* ScriptingSelfObject(MonoObject* self) { return ScriptingSelf<Object>(self); }
// An engine-object argument that may be "none".
template<class T> T* ScriptingArgument(MonoObject* argument) { return ManagedReferenceTo<T>(argument); }
// An engine-object argument the call needs: as ScriptingSelf.
template<class T> T* RequiredScriptingArgument(MonoObject* argument) { return ScriptingSelf<T>(argument); }
// The managed object of an engine object result (null for none).
inline MonoObject* ScriptingObjectResult(Object* object) { return ObjectToScriptingObject(object); }

// ---- Strings

// A null string reads as the empty string.
inline std::string ScriptingStringArgument(MonoString* text) { return ScriptingStringToCpp(text); }
// Never null.
inline MonoString* ScriptingStringResult(const std::string& text) { return ScriptingStringNewFromCpp(text); }
inline MonoString* ScriptingStringResult(const char* text) { return ScriptingStringNew(text); }

// ---- Value types by pointer

// Managed value types are the engine's layouts: the bytes are copied as they are.
template<class T> T ScriptingValueArgument(const T* value)
{
    static_assert(std::is_trivially_copyable_v<T>, "value types cross as raw bytes");
    T copy;
    std::memcpy(&copy, value, sizeof(T));
    return copy;
}
template<class T> void WriteScriptingValueResult(T* result, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "value types cross as raw bytes");
    std::memcpy(result, &value, sizeof(T));
}

// ---- Arrays

// A new array of the element class in the current domain.
MonoArray* CreateScriptingArray(MonoClass* elementClass, uintptr_t count);
// The address of element 0, elements read and written in place; null for a null array.
void* GetScriptingArrayStart(MonoArray* array, int elementSize);
template<class T> T* ScriptingArrayElements(MonoArray* array) { return static_cast<T*>(GetScriptingArrayStart(array, (int)sizeof(T))); }
// Stores a reference into element index (with the collector's write barrier).
void SetScriptingArrayReference(MonoArray* array, uintptr_t index, MonoObject* value);
// An array of the element class filled with the managed objects of the engine objects, in
// order; objects without a managed object leave null.
template<class Container> MonoArray* CreateScriptingObjectArray(MonoClass* elementClass, const Container& objects)
{
    MonoArray* array = CreateScriptingArray(elementClass, (uintptr_t)objects.size());
    if (array == nullptr)
        return nullptr;
    uintptr_t index = 0;
    for (auto* object : objects)
        SetScriptingArrayReference(array, index++, ObjectToScriptingObject(object));
    return array;
}
// An array of the value class holding raw copies of the values.
template<class T> MonoArray* CreateScriptingValueArray(MonoClass* elementClass, const T* values, uintptr_t count)
{
    static_assert(std::is_trivially_copyable_v<T>, "value types cross as raw bytes");
    MonoArray* array = CreateScriptingArray(elementClass, count);
    if (array != nullptr && count != 0)
        std::memcpy(GetScriptingArrayStart(array, (int)sizeof(T)), values, (size_t)count * sizeof(T));
    return array;
}
