// Making scriptable objects: the script found by type, the object made and initialised.
#include "Runtime/Scripting/ScriptableObjectScripting.h"
#include <cstring>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
MonoBehaviour* ProduceScriptObject(MonoScript& script, MonoObject* existing)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(ProduceObject(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (behaviour == nullptr)
        return nullptr;
    behaviour->SetScript(PPtr<MonoScript>(&script), existing);
    InitializeCreatedScriptableObject(*behaviour);
    return behaviour;
}
}

MonoScript* FindScriptableObjectScript(MonoClass* klass)
{
    if (klass == nullptr)
    {
        ErrorString("Instance couldn't be created because type was null.");
        return nullptr;
    }
    MonoManager* manager = GetMonoManager();
    MonoScript* script = manager != nullptr ? manager->FindScriptByClass(klass) : nullptr;
    const char* name = mono_class_get_name(klass);
    if (script == nullptr)
    {
        ErrorString(Format("Instance of %s couldn't be created because there is no script with that name.", name));
        return nullptr;
    }
    const int kind = script->GetScriptType();
    if (kind != kScriptTypeScriptableObjectDerived && kind != kScriptTypeEditorScriptableObjectDerived)
    {
        ErrorString(Format("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", name));
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        ErrorString(Format("Instance of %s couldn't be created. All script needs to successfully compile first!", name));
        return nullptr;
    }
    return script;
}

MonoObject* CreateScriptableObjectFromType(MonoReflectionType* type)
{
    MonoClass* klass = type != nullptr ? mono_class_from_mono_type(mono_reflection_type_get_type(type)) : nullptr;
    MonoScript* script = FindScriptableObjectScript(klass);
    if (script == nullptr)
        return nullptr;
    MonoBehaviour* behaviour = ProduceScriptObject(*script, nullptr);
    return behaviour != nullptr ? ObjectToScriptingObject(behaviour) : nullptr;
}

void CreateScriptableObjectFromConstructor(MonoObject* object)
{
    if (object == nullptr || GetScriptingObjectFields(object).instanceID != 0)
        return;
    MonoClass* klass = mono_object_get_class(object);
    const char* nameSpace = mono_class_get_namespace(klass);
    const char* name = mono_class_get_name(klass);
    const bool hasNamespace = nameSpace != nullptr && nameSpace[0] != '\0';
    WarningString(Format("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
                         hasNamespace ? nameSpace : "", hasNamespace ? "." : "", name, name));
    if (MonoScript* script = FindScriptableObjectScript(klass))
        ProduceScriptObject(*script, object);
}

void InitializeCreatedScriptableObject(MonoBehaviour& behaviour)
{
    behaviour.Reset();
    behaviour.ResetFromAttachedData();
    behaviour.AwakeAfterLoad(kAwakeFromDataCopy);
}
