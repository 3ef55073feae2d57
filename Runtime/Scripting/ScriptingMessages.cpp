// Messages by method name to the script components of game objects.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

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

namespace
{
// The send options of the scripting API: 0 requires a receiver, 1 does not.
const int kDontRequireReceiver = 1;

typedef bool (*ScriptSend)(Velta::GameObject&, const char*, MonoObject*);

// The name is taken before the send: a receiver may rename or destroy the object.
bool SendAndReportMissingReceiver(ScriptSend send, Velta::GameObject& gameObject, MonoString* name, MonoObject* argument, int options)
{
    const std::string method = ScriptingStringToCpp(name);
    const std::string objectName = gameObject.GetName();
    const int32_t instanceID = gameObject.GetInstanceID();
    const bool called = send(gameObject, method.c_str(), argument);
    if (!called && (options & kDontRequireReceiver) == 0)
        ErrorStringObject(Format("SendMessage: object %s does not have receiver for function %s!", objectName.c_str(), method.c_str()), instanceID);
    return called;
}
}

bool SendMessageFromScripting(Velta::GameObject& gameObject, MonoString* name, MonoObject* argument, int options)
{
    return SendAndReportMissingReceiver(SendMessageToScripts, gameObject, name, argument, options);
}

bool SendMessageUpwardsFromScripting(Velta::GameObject& gameObject, MonoString* name, MonoObject* argument, int options)
{
    return SendAndReportMissingReceiver(SendMessageUpwardsToScripts, gameObject, name, argument, options);
}

bool BroadcastMessageFromScripting(Velta::GameObject& gameObject, MonoString* name, MonoObject* argument, int options)
{
    return SendAndReportMissingReceiver(BroadcastMessageToScripts, gameObject, name, argument, options);
}
