// Property names from scripts' strings.
#include "Runtime/Export/ShaderPropertyNameArgument.h"

#include "Runtime/Export/BindingHelpers.h"

FastPropertyName ScriptingStringToPropertyName(MonoString* name)
{
    FastPropertyName property;
    if (name == nullptr)
        return property;
    // The converted text is a temporary that lasts only to this statement's end, so Init must not
    // keep the pointer.
    property.Init(ScriptingStringArgument(name).c_str());
    return property;
}
