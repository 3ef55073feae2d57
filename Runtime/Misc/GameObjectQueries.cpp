// Searches over live game objects: by tag, the main camera, script components, and
// messages sent to them all.
#include "Runtime/Misc/GameObjectQueries.h"

#include <set>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Finds live game objects and their components, and sends messages to all active ones. Tag
    // searches walk the list of tagged active objects, and the main camera search builds on them.
    // Script behaviours are matched through the installed ScriptBehaviourQueries, whose default
    // matches none. The broadcast works from instance IDs rather than pointers, because receivers
    // may destroy objects while it runs.
    const int32_t kScriptBehaviourClassID = 114;

    ScriptBehaviourQueries g_DefaultScriptBehaviourQueries;
    ScriptBehaviourQueries* g_ScriptBehaviourQueries = &g_DefaultScriptBehaviourQueries;
}

bool ScriptBehaviourQueries::ScriptHasClass(MonoScript* script) { return script != nullptr && script->GetClass() != nullptr; }

ScriptBehaviourQueries& GetScriptBehaviourQueries() { return *g_ScriptBehaviourQueries; }
void SetScriptBehaviourQueries(ScriptBehaviourQueries* queries)
{
    // The pointer is never left null, so the getter can dereference it without a test.
    g_ScriptBehaviourQueries = queries != nullptr ? queries : &g_DefaultScriptBehaviourQueries;
}

Velta::GameObject* FindGameObjectWithTag(int32_t tag)
{
    List<Velta::GameObject>& tagged = GetActiveGameObjectLists().tagged;
    for (List<Velta::GameObject>::iterator it = tagged.begin(); it != tagged.end(); ++it)
        if ((int32_t)it->GetData()->GetTag() == tag)
            return it->GetData();
    return nullptr;
}

void FindGameObjectsWithTag(int32_t tag, std::vector<Velta::GameObject*>& output)
{
    List<Velta::GameObject>& tagged = GetActiveGameObjectLists().tagged;
    for (List<Velta::GameObject>::iterator it = tagged.begin(); it != tagged.end(); ++it)
        if ((int32_t)it->GetData()->GetTag() == tag)
            output.push_back(it->GetData());
}

Camera* FindMainCamera()
{
    std::vector<Velta::GameObject*> candidates;
    FindGameObjectsWithTag(kMainCameraTag, candidates);
    for (Velta::GameObject* gameObject : candidates)
    {
        // An object whose camera is missing or disabled does not end the search; the next tagged
        // object is tried.
        Camera* camera = static_cast<Camera*>(gameObject->GetComponentDerivedFrom(Camera::GetClassIDStatic()));
        if (camera != nullptr && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}

void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, MessageData& data)
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(Velta::GameObject::GetClassIDStatic(), &gameObjects, false);
    // The set both fixes the ascending order of delivery and keeps IDs instead of pointers, which
    // could dangle once a receiver destroys something.
    std::set<int32_t> active;
    for (Object* object : gameObjects)
        if (static_cast<Velta::GameObject*>(object)->IsActive())
            active.insert(object->GetInstanceID());

    for (int32_t instanceID : active)
    {
        // Looked up again just before delivery. With IDs 10, 12 and 20, if the receiver 10
        // destroys 12, the lookup of 12 gives null and 20 still gets the message. Objects created
        // during the broadcast are not in the set and receive nothing.
        Velta::GameObject* gameObject = ObjectCast<Velta::GameObject>(LookupObjectByInstanceID(instanceID));
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessage(message, data);
    }
}

Velta::Component* GetComponentWithScriptClass(Velta::GameObject& gameObject, int32_t classID, MonoScript* script)
{
    if (classID != kScriptBehaviourClassID)
        return gameObject.GetComponentDerivedFrom(classID);

    ScriptBehaviourQueries& queries = GetScriptBehaviourQueries();
    // A script that resolves to no class can match no behaviour, so the scan is skipped.
    if (script == nullptr || !queries.ScriptHasClass(script))
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        // The class ID is read from the entry first, so the component itself is fetched only for
        // script behaviours.
        if (!IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), kScriptBehaviourClassID))
            continue;
        Velta::Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && queries.IsInstanceOfScriptClass(component, script))
            return component;
    }
    return nullptr;
}

std::string ObjectToString(Object* object)
{
    if (object == nullptr)
        return "null";
    std::string typeName;
    // A camera named Main gives "Main (VeltaEngine.Camera)". With the default queries a
    // behaviour's type name is empty, giving "Main ()".
    if (object->GetClassID() == kScriptBehaviourClassID)
        typeName = GetScriptBehaviourQueries().GetScriptFullClassName(static_cast<Velta::Component*>(object));
    else
        typeName = std::string("VeltaEngine.") + object->GetClassName();
    return Format("%s (%s)", object->GetName(), typeName.c_str());
}

void DeleteComponentsOfGameObject(Velta::GameObject& gameObject)
{
    ObjectMapAutoLock lock;
    Velta::GameObject::Container& components = gameObject.GetComponentContainerInternal();
    for (size_t i = 0; i < components.size(); i++)
    {
        // A component held only by instance ID is looked up among the loaded objects, never loaded.
        TaggedObjectPtr<Velta::Component>& link = components[i].component;
        Object* component = link.IsTagged() ? LookupObjectByInstanceID(link.GetInstanceID()) : link.Resolve();
        if (component != nullptr)
            DeleteObject(component);
    }
    // The game object goes last because the loop above reads the component container it owns.
    DeleteObject(&gameObject);
}

// The player's view of the world: always in play mode, and its messages go to every active
// game object as registered identifiers.
bool GameObjectUtilityInterface::IsWorldPlaying()
{
    return ::IsWorldPlaying();
}

void GameObjectUtilityInterface::SendMessageToAllActiveGameObjects(const char* message, int parameterType, int value)
{
    MessageHandler& handler = GetMessageHandler();
    // Null is treated as an empty name, and a name that is not registered gives a negative index,
    // so the message is dropped.
    int32_t messageID = handler.MessageNameToIndex(message != nullptr ? message : "");
    if (messageID < 0)
        return;
    MessageIdentifier identifier = handler.GetMessageIdentifier(messageID);
    MessageData data;
    // A bool parameter is true for any value but zero, so 5 is sent as true. Type 0 leaves the
    // data unset, and every other type carries the value as a 32-bit integer.
    if (parameterType == kMessageParameterBool)
        data.SetData<bool>(value != 0, parameterType);
    else if (parameterType != 0)
        data.SetData<int32_t>(value, parameterType);
    ::SendMessageToAllActiveGameObjects(identifier, data);
}
