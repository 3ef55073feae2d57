// The array helpers of the bindings: making managed arrays and reaching their elements.
#include "Runtime/Export/BindingHelpers.h"

#include "Runtime/Mono/MonoIncludes.h"

MonoArray* CreateScriptingArray(MonoClass* elementClass, uintptr_t count)
{
    if (elementClass == nullptr)
        return nullptr;
    return mono_array_new(mono_domain_get(), elementClass, count);
}

void* GetScriptingArrayStart(MonoArray* array, int elementSize)
{
    if (array == nullptr)
        return nullptr;
    return mono_array_addr_with_size(array, elementSize, 0);
}

void SetScriptingArrayReference(MonoArray* array, uintptr_t index, MonoObject* value)
{
    mono_array_setref(array, index, value);
}
