// Component searches by managed type and by name. Script behaviours are asked about their
// script class and instance through the script-component seam (GameObjectUtility.h), which the
// script component fills in; without it no behaviour has a script class.
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
const int32_t kComponentClassID = 2;
const int32_t kMonoBehaviourClassID = 114;

bool AppendMatchingComponents(Velta::GameObject& gameObject, int32_t classID, MonoClass* managedClass, ComponentList& output, bool firstOnly)
{
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        const int32_t componentClassID = gameObject.GetComponentClassIDAtIndex(i);
        Velta::Component* component = nullptr;
        if (managedClass != nullptr)
        {
            if (!IsDerivedFromClassID(componentClassID, kMonoBehaviourClassID))
                continue;
            component = gameObject.GetComponentAtIndex(i);
            if (component == nullptr || !IsComponentOfScriptClass(*component, managedClass))
                continue;
        }
        else
        {
            if (!IsDerivedFromClassID(componentClassID, classID))
                continue;
            component = gameObject.GetComponentAtIndex(i);
            if (component == nullptr)
                continue;
        }
        output.push_back(component);
        if (firstOnly)
            return true;
    }
    return false;
}
}

void CollectComponents(Velta::GameObject& gameObject, int32_t classID, MonoClass* managedClass, ComponentList& output, bool firstOnly, bool recursive, bool includeInactive)
{
    if (includeInactive || gameObject.IsActive())
    {
        if (AppendMatchingComponents(gameObject, classID, managedClass, output, firstOnly))
            return;
    }
    if (!recursive)
        return;
    Transform* transform = gameObject.QueryComponent<Transform>();
    for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); i++)
    {
        Transform* child = transform->GetChild(i);
        if (child == nullptr || child->GetGameObjectPtr() == nullptr)
            continue;
        CollectComponents(*child->GetGameObjectPtr(), classID, managedClass, output, firstOnly, true, includeInactive);
        if (firstOnly && !output.empty())
            return;
    }
}

void CollectComponentsOfType(Velta::GameObject& gameObject, MonoClass* klass, bool firstOnly, bool recursive, bool includeInactive, ComponentList& output)
{
    if (klass == nullptr)
        return;
    if (IsNativeEngineClass(klass))
    {
        const int32_t classID = StringToClassID(ScriptingClassName(klass));
        if (classID == -1)
            return;
        CollectComponents(gameObject, classID, nullptr, output, firstOnly, recursive, includeInactive);
        return;
    }
    CollectComponents(gameObject, -1, klass, output, firstOnly, recursive, includeInactive);
}

MonoObject* GetComponentFromScripting(Velta::GameObject& gameObject, MonoReflectionType* type)
{
    ComponentList found;
    CollectComponentsOfType(gameObject, type != nullptr ? GetClassFromTypeObject(type) : nullptr, true, false, true, found);
    return found.empty() ? nullptr : ObjectToScriptingObject(found[0]);
}

MonoArray* GetComponentsFromScripting(Velta::GameObject& gameObject, MonoReflectionType* type, bool typed, bool recursive, bool includeInactive)
{
    MonoClass* klass = type != nullptr ? GetClassFromTypeObject(type) : nullptr;
    ComponentList found;
    CollectComponentsOfType(gameObject, klass, false, recursive, includeInactive, found);
    MonoClass* elementClass = typed ? klass : GetScriptingClassForClassID(kComponentClassID);
    return CreateScriptingObjectArray(elementClass, found);
}

MonoObject* GetComponentByName(Velta::GameObject& gameObject, const char* typeName)
{
    const int32_t classID = StringToClassID(typeName);
    if (classID != -1 && IsDerivedFromClassID(classID, kComponentClassID))
        return ObjectToScriptingObject(gameObject.GetComponentDerivedFrom(classID));

    MonoManager* manager = GetMonoManager();
    MonoScript* script = manager != nullptr ? manager->FindScriptByClassName(typeName != nullptr ? typeName : "") : nullptr;
    MonoClass* scriptClass = script != nullptr ? script->GetClass() : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        if (!IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), kMonoBehaviourClassID))
            continue;
        Velta::Component* component = gameObject.GetComponentAtIndex(i);
        MonoObject* instance = component != nullptr ? GetScriptComponentSupport().GetScriptInstance(*component) : nullptr;
        if (instance != nullptr && mono_class_is_subclass_of(mono_object_get_class(instance), scriptClass, 1))
            return instance;
    }
    return nullptr;
}
