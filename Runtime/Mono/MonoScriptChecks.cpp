// The checks a script asset must pass before a behaviour of it is added to a game object. They
// read only the script's own classification (made when it was linked to its class), so they
// hold whether or not the script runtime is running.
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const uint32_t kInterfaceClassFlag = 0x20;   // TYPE_ATTRIBUTE_INTERFACE

// A generic type definition ("Name`1") or a generic instance.
bool IsGenericClass(MonoClass* klass)
{
    const char* name = mono_class_get_name(klass);
    if (name != nullptr && std::string(name).find('`') != std::string::npos)
        return true;
    return mono_type_get_type(mono_class_get_type(klass)) == MONO_TYPE_GENERICINST;
}

std::string StateRefusal(const MonoScript& script, const char* name)
{
    if (script.IsEditorScript())
        return Format("Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside the 'Editor' folder.", name);
    switch (script.GetScriptType())
    {
        case kScriptTypeNotInitialized:
            return Format("Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try again.", name);
        case kScriptTypeClassIsAbstract:
            if (script.GetClass() != nullptr && (mono_class_get_flags(script.GetClass()) & kInterfaceClassFlag) != 0)
                return Format("Can't add script behaviour %s. The script can't be an interface!", name);
            return Format("Can't add script behaviour %s. The script class can't be abstract!", name);
        default: return Format("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!", name);
    }
}
}

bool CheckScriptCanBeAdded(const MonoScript& script, std::string& error)
{
    const char* name = script.GetName();
    // Class names are never compared with file names here: a player has no script files.
    if (script.GetScriptType() != kScriptTypeMonoBehaviourDerived || script.IsEditorScript())
    {
        error = StateRefusal(script, name);
        return false;
    }
    MonoClass* klass = script.GetClass();
    if (klass == nullptr)
    {
        error = Format("Can't add script behaviour '%s'. The script needs to derive from MonoBehaviour!", name);
        return false;
    }
    if (IsGenericClass(klass))
    {
        error = Format("Can't add script behaviour '%s'. Generic MonoBehaviours are not supported.", name);
        return false;
    }
    return true;
}
