// The hand-written game-object internal calls: adding components, the component shortcuts.
#include "Runtime/Export/GameObjectExport.h"
#include <cstring>
#include <string>
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Reports name this file as the engine always has, whatever the build's paths.
const char kReportingFile[] = "Runtime/Export/GameObjectExport";
// The reported line numbers are fixed constants, one for each way of adding, so edits that move
// code in this source leave the logged location unchanged.
constexpr int kAddByNameLine = 29;
constexpr int kAddWithTypeLine = 69;
const char kEngineNamespacePrefix[] = "VeltaEngine.";
// Serves two ends: finding the managed base class that marks a type as a script, and naming the
// native class to add for such a type.
constexpr int32_t kMonoBehaviourClassID = 114;

void LogRefusal(const std::string& error, Velta::GameObject& gameObject, int line)
{
    LogReportString(error, 0, kReportingFile, line, kLogModeLog, gameObject.GetInstanceID());
}

// Engine classes are recognized by sharing an assembly image with the managed class registered for
// kMonoBehaviourClassID. If that class is not registered, the answer is false for every type and
// the caller takes the script path.
bool IsEngineClass(MonoClass* klass)
{
    MonoClass* monoBehaviour = GetScriptingClassForClassID(kMonoBehaviourClassID);
    // This test must come before the image comparison, because the base class lives in the engine
    // image itself and would otherwise count as an engine class.
    if (monoBehaviour != nullptr && (klass == monoBehaviour || mono_class_is_subclass_of(klass, monoBehaviour, false)))
        return false;
    return monoBehaviour != nullptr && mono_class_get_image(klass) == mono_class_get_image(monoBehaviour);
}
}

MonoObject* AddComponentFromScripting(Velta::GameObject& gameObject, const char* className)
{
    // sizeof counts the terminating zero, hence the - 1: the prefix is 12 characters, so
    // "VeltaEngine.Light" becomes "Light". The name must not be null, since strncmp reads it at
    // once.
    if (std::strncmp(className, kEngineNamespacePrefix, sizeof(kEngineNamespacePrefix) - 1) == 0)
        className += sizeof(kEngineNamespacePrefix) - 1;
    std::string error;
    Velta::Component* component = AddComponentByName(gameObject, className, &error);
    if (component == nullptr)
    {
        LogRefusal(error, gameObject, kAddByNameLine);
        return nullptr;
    }
    return ObjectToScriptingObject(component);
}

MonoObject* AddComponentWithTypeFromScripting(Velta::GameObject& gameObject, MonoReflectionType* type)
{
    MonoClass* klass = type != nullptr ? mono_class_from_mono_type(mono_reflection_type_get_type(type)) : nullptr;
    if (klass == nullptr)
    {
        ScheduleNullReferenceException();
        return nullptr;
    }
    std::string error;
    Velta::Component* component = nullptr;
    // The native class is looked up by the managed class's bare name, without its namespace, so
    // the two names have to agree.
    if (IsEngineClass(klass))
        component = AddComponent(gameObject, StringToClassID(mono_class_get_name(klass)), nullptr, &error);
    else
    {
        MonoManager* manager = GetMonoManager();
        // A script already known for the class is preferred, and one is created only when the
        // search finds nothing or there is no manager.
        MonoScript* script = manager != nullptr ? manager->FindScriptByClass(klass) : nullptr;
        if (script == nullptr)
            script = CreateMonoScriptForClass(klass);
        component = AddComponent(gameObject, kMonoBehaviourClassID, script, &error);
    }
    if (component == nullptr)
    {
        LogRefusal(error, gameObject, kAddWithTypeLine);
        return nullptr;
    }
    return ObjectToScriptingObject(component);
}

MonoObject* GetComponentShortcut(Velta::GameObject& gameObject, int classID, bool exactOnly)
{
    // An exact lookup passes over components of derived classes, while the other accepts them.
    Velta::Component* component = exactOnly ? gameObject.GetComponentExactClass(classID) : gameObject.GetComponentDerivedFrom(classID);
    return ObjectToScriptingObject(component);
}
