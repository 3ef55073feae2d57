#pragma once
// Adding and removing components, creating game objects and destroying hierarchies.
#include <cstdint>
#include <string>
#include <vector>

// Parameter types of the messages the player sends to every active game object.
enum PlayerMessageParameter
{
    kPlayerMessageNoParameter = 0,
    kPlayerMessageIntParameter = 100000,
    kPlayerMessageBoolParameter = 100001
};

// Game-object services as the player calls them. The default is the object model's own: the
// world is always in play mode, and a message reaches every active game object whose components
// handle it (tests install recording fakes).
class GameObjectUtilityInterface
{
public:
    virtual ~GameObjectUtilityInterface() {}
    virtual bool IsWorldPlaying();
    // Delivers the named message (registered with that parameter type) with its value to every
    // active game object (SendMessageToAllActiveGameObjects); an unregistered name reaches nobody.
    virtual void SendMessageToAllActiveGameObjects(const char* message, int parameterType, int value);
};

GameObjectUtilityInterface& GetGameObjectUtilityInterface();
void SetGameObjectUtilityInterface(GameObjectUtilityInterface* implementation);

// --- Component rules, adding, removing and destroying ------------------------------------------
// Refusals are written to the optional error text the caller passes; the operation then returns
// null or false without reporting, unless stated otherwise.

class Object;
typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;
namespace Velta
{
class GameObject;
class Component;
}

// What the component rules need from script behaviours (class 114). The script component
// (MonoBehaviour, with its script and managed instance) installs its implementation. Until then
// the defaults answer as for behaviours without scripts and never claim that a script was found,
// added or set:
// - CheckScriptCanBeAdded runs the script asset's own checks (CheckScriptCanBeAdded of
//   MonoScript.h) and then refuses, since no behaviour can hold a script yet; the script
//   component's implementation keeps the checks and drops the refusal.
// - FindScriptWithClassName (no script), AddComponentsRequiredByScript (nothing added), SetScript
//   (nothing set), IsScriptBehaviourBeingDestroyed (false), AppendScriptDependents (no script
//   class), GetScriptName ("") and IsComponentOfScriptClass (false) wait for the script
//   component and the scripting manager's script registry, which replace them.
class ScriptComponentSupport
{
public:
    virtual ~ScriptComponentSupport() {}
    // The script the scripting manager knows for the class name, or null.
    virtual Object* FindScriptWithClassName(const char* className) { return nullptr; }
    // The script's own checks before a behaviour of it is added (state, class, generics); false
    // with the refusal text when it may not be added.
    virtual bool CheckScriptCanBeAdded(Object* script, std::string& error);
    // Adds the components the script's class requires; failures are reported, not returned.
    virtual void AddComponentsRequiredByScript(Velta::GameObject& gameObject, Object* script) {}
    virtual void SetScript(Velta::Component& behaviour, Object* script) {}
    // The behaviour's own being-destroyed flag.
    virtual bool IsScriptBehaviourBeingDestroyed(Velta::Component& behaviour) { return false; }
    // For entry, a script behaviour with a script class K, and the component being removed:
    // appends K's name + " (Script)" for every type K requires that the component is, and counts
    // entry as same-kind when K is the removed behaviour's class. False when entry has no script
    // class (the native rules then apply to it).
    virtual bool AppendScriptDependents(Velta::Component& entry, Velta::Component& removed, std::vector<std::string>& dependents, int& sameKindCount) { return false; }
    // The script's name for a script behaviour with a script, else "".
    virtual std::string GetScriptName(Velta::Component& behaviour) { return std::string(); }
    virtual bool IsComponentOfScriptClass(Velta::Component& component, MonoClass* managedClass) { return false; }
    // The behaviour's script (a MonoScript), or null.
    virtual Object* GetScript(Velta::Component& behaviour) { return nullptr; }
    // The behaviour's script instance, or null while it has none.
    virtual MonoObject* GetScriptInstance(Velta::Component& behaviour) { return nullptr; }
};
ScriptComponentSupport& GetScriptComponentSupport();
void SetScriptComponentSupport(ScriptComponentSupport* implementation);

// The requirement and multiple-inclusion tables, built on the first query.
void InitializeComponentRequirements();
// Sorted, without duplicates; empty when the class requires nothing.
const std::vector<int32_t>& FindRequiredComponents(int32_t classID);
bool DoesComponentAllowMultipleInclusion(int32_t classID);
// The rule holds for the class and every class registered below it.
void RegisterRequiredComponent(const char* className, const char* requiredClassName);

Velta::Component* AddComponent(Velta::GameObject& gameObject, int32_t classID, Object* script, std::string* error);
// A leading "VeltaEngine." is skipped; a name that is no engine component may name a script.
Velta::Component* AddComponentByName(Velta::GameObject& gameObject, const char* className, std::string* error);
// names ends with a null entry; each failure is reported as an error.
void AddComponentsByNames(Velta::GameObject& gameObject, const char* const* names);
// A new active game object with the components named (names ends with a null entry).
Velta::GameObject* CreateGameObjectWithComponents(const char* name, const char* const* names);
// The same with the component names as arguments, ended by nullptr.
Velta::GameObject* CreateGameObject(const char* name, ...);
bool CheckCanAddRequiredComponent(Velta::GameObject& gameObject, int32_t classID, std::string& error);
Velta::Component* AddComponentUnchecked(Velta::GameObject& gameObject, int32_t classID, Object* script, std::string* error);
bool CanRemoveComponent(Velta::Component& component, std::string* error);
void DestroyObjectImmediate(Object* object, bool skipRemovalCheck = false);
void DestroyGameObjectHierarchy(Velta::GameObject& gameObject);
bool IsComponentOfScriptClass(Velta::Component& component, MonoClass* managedClass);
std::string GetComponentOrScriptName(Velta::Component& component);
