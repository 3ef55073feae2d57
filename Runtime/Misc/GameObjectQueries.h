#pragma once
// Searches over the live game objects and messages sent to all of them.
#include <cstdint>
#include <string>
#include <vector>

class Object;
class Camera;
class MonoScript;
class MessageIdentifier;
struct MessageData;
namespace Velta { class GameObject; class Component; }

// Lookups over the live game objects and a message to all of them. Main thread only, except
// DeleteComponentsOfGameObject, which takes the instance-ID map lock.

// The first active game object whose tag is the given one; only tagged objects are searched,
// so tag 0 ("Untagged") never matches.
Velta::GameObject* FindGameObjectWithTag(int32_t tag);
// Appends every active game object with the tag, in the order of the active list.
void FindGameObjectsWithTag(int32_t tag, std::vector<Velta::GameObject*>& output);
// The first enabled camera among the game objects tagged "MainCamera"; each object offers only
// its first camera. Null when there is none.
Camera* FindMainCamera();

// Delivers the message to every active game object in ascending instance-ID order; objects
// destroyed or deactivated by earlier receivers are skipped.
void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, MessageData& data);

// The first component derived from the class; for script behaviours (114) the first whose
// script instance is of the script's class or derives from it (null without a script).
Velta::Component* GetComponentWithScriptClass(Velta::GameObject& gameObject, int32_t classID, MonoScript* script);

// "null" for no object, else "<name> (<type>)": the script's full class name for a script
// behaviour, "VeltaEngine.<class name>" for everything else.
std::string ObjectToString(Object* object);

// Deletes the components that are in memory and then the game object itself, without
// notifications, under the instance-ID map lock (the collection of unreferenced assets).
void DeleteComponentsOfGameObject(Velta::GameObject& gameObject);

// What these queries need to know of script behaviours. ScriptHasClass is answered by the
// script asset itself. The other two need a behaviour's script and managed instance: until the
// script component (MonoBehaviour) installs its answers no behaviour has either, so no behaviour
// matches a script class and none has a script class name.
class ScriptBehaviourQueries
{
public:
    virtual ~ScriptBehaviourQueries() {}
    // Whether the script resolves to a managed class.
    virtual bool ScriptHasClass(MonoScript* script);
    // Whether the behaviour's script instance exists and is of the script's class or of a class
    // derived from it (interfaces count).
    virtual bool IsInstanceOfScriptClass(Velta::Component* behaviour, MonoScript* script) { return false; }
    // The namespace, ".", class name (the class name alone without namespace); "" without a script.
    virtual std::string GetScriptFullClassName(Velta::Component* behaviour) { return std::string(); }
};

ScriptBehaviourQueries& GetScriptBehaviourQueries();
// Null restores the default. The caller keeps ownership.
void SetScriptBehaviourQueries(ScriptBehaviourQueries* queries);
