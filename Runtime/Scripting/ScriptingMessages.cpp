// Messages by method name to the script components of game objects.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"

bool SendMessageToScripts(Velta::GameObject& gameObject, const char* name, MonoObject* argument)
{
    if (!gameObject.IsActive())
        return false;
    bool called = false;
    // The count is read again each time: a script may add or remove components.
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != MonoBehaviour::GetClassIDStatic())
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentAtIndex(i));
        MonoMethod* method = behaviour != nullptr && behaviour->GetInstance() != nullptr ? behaviour->FindMethod(name) : nullptr;
        if (method == nullptr)
            continue;
        behaviour->InvokeMethodOrCoroutine(method, argument);
        called = true;
    }
    return called;
}

bool SendMessageUpwardsToScripts(Velta::GameObject& gameObject, const char* name, MonoObject* argument)
{
    const int32_t startID = gameObject.GetInstanceID();
    bool called = SendMessageToScripts(gameObject, name, argument);
    Velta::GameObject* start = static_cast<Velta::GameObject*>(LookupObjectByInstanceID(startID));
    Transform* transform = start != nullptr ? start->QueryComponent<Transform>() : nullptr;
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr; parent = parent->GetParent())
    {
        Velta::GameObject* owner = parent->GetGameObjectPtr();
        if (owner == nullptr)
            break;
        called |= SendMessageToScripts(*owner, name, argument);
    }
    return called;
}

bool BroadcastMessageToScripts(Velta::GameObject& gameObject, const char* name, MonoObject* argument)
{
    const int32_t id = gameObject.GetInstanceID();
    bool called = SendMessageToScripts(gameObject, name, argument);
    Velta::GameObject* self = static_cast<Velta::GameObject*>(LookupObjectByInstanceID(id));
    Transform* transform = self != nullptr ? self->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return called;
    for (int i = 0; i < transform->GetChildrenCount(); i++)
    {
        Transform* child = transform->GetChild(i);
        Velta::GameObject* owner = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (owner != nullptr)
            called |= BroadcastMessageToScripts(*owner, name, argument);
    }
    return called;
}

bool SendMessageFromScripting(Velta::GameObject& gameObject, MonoString* name, MonoObject* argument, int)
{
    return SendMessageToScripts(gameObject, ScriptingStringToCpp(name).c_str(), argument);
}

bool SendMessageUpwardsFromScripting(Velta::GameObject& gameObject, MonoString* name, MonoObject* argument, int)
{
    return SendMessageUpwardsToScripts(gameObject, ScriptingStringToCpp(name).c_str(), argument);
}

bool BroadcastMessageFromScripting(Velta::GameObject& gameObject, MonoString* name, MonoObject* argument, int)
{
    return BroadcastMessageToScripts(gameObject, ScriptingStringToCpp(name).c_str(), argument);
}
