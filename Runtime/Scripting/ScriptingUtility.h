#pragma once
// The object operations behind the scripting API: between engine objects and their managed
// wrappers, component searches by managed type and by name, destruction from scripts, finding
// the objects of a managed type and tag names. Main thread, unless a function says otherwise.
#include <cstdint>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoTypes.h"

class Object;
namespace Velta
{
class GameObject;
class Component;
}

// A managed engine-object wrapper begins, behind the runtime's object header, with the engine
// object's instance ID and its address (null while unlinked and once the object is gone).
struct ScriptingObjectFields
{
    int32_t instanceID;
    Object* nativeObject;
};
ScriptingObjectFields& GetScriptingObjectFields(MonoObject* wrapper);

// ---- Managed reference to engine object

// Null for null; the cached address when set; otherwise the object of the instance ID (loaded
// from its file when needed), accepted only when it derives from classID.
Object* ManagedReferenceToObject(MonoObject* reference);
// The same with the class test against classID; the test is made on the cached address too, so
// that a wrapper can never hand out an object of another class.
Object* ManagedReferenceToObjectOfClass(MonoObject* reference, int32_t classID);
template<class T> T* ManagedReferenceTo(MonoObject* reference)
{
    return static_cast<T*>(ManagedReferenceToObjectOfClass(reference, T::GetClassIDStatic()));
}

// ---- Engine object to managed wrapper

// The object's wrapper, made and linked on first request; null for null, for a script
// behaviour (114) without script instance, and when no managed class is registered for the
// object's class. Never raises.
MonoObject* ObjectToScriptingObject(Object* object);
inline MonoObject* ScriptingWrapperFor(Object* object) { return ObjectToScriptingObject(object); }
// Links the new wrapper to the object under the object-map lock; when the object got a wrapper
// meanwhile, that one is returned and the new one is dropped.
MonoObject* LinkScriptingWrapper(MonoObject* wrapper, Object& object);
// The wrapper of the object the ID names (loaded when needed). With threadSafe, the lookup
// happens under the object-map lock and an object absent from the map is loaded after it is
// released.
MonoObject* InstanceIDToScriptingObject(int32_t instanceID, bool threadSafe);
template<class T> MonoObject* PPtrToScriptingObject(const PPtr<T>& pointer)
{
    return InstanceIDToScriptingObject(pointer.GetInstanceID(), false);
}

// Managed equality of engine objects: a side counts as null when it is null or names no live
// object; with a null side, true when both are; else the instance IDs are compared.
bool CompareBaseObjects(MonoObject* left, MonoObject* right);

// ---- Native records with a managed wrapper (not engine objects)

// The record keeps a pinned handle of its wrapper; the wrapper's first field holds the
// record's address.
MonoObject* GetOrCreateTrackedWrapper(void* record, uint32_t& handle, MonoClass* klass);
// A pinned handle of a new wrapper whose default constructor has run; 0 on failure.
uint32_t CreatePinnedWrapper(void* record, MonoClass* klass);
// Clears the wrapper's record field (when it still lives), frees the handle and clears it.
void ReleaseTrackedWrapper(uint32_t& handle);

// ---- Classes

MonoClass* GetScriptingClassForClassID(int32_t classID);
// The class of the method's return type; null when it has none.
MonoClass* GetMethodReturnClass(MonoMethod* method);
// The native class a managed class stands for: the class or its nearest base in the
// "VeltaEngine" namespace whose name ("ScriptableObject" read as "MonoBehaviour") is a
// registered class; -1 when there is none.
int32_t ScriptingClassToClassID(MonoClass* klass);

// ---- Components

// Scratch lists of collected components.
typedef std::vector<Velta::Component*, STLAllocator<Velta::Component*, kMemUtilityTemp>> ComponentList;
// Appends to output the components deriving from classID, or with a managed class, the script
// behaviours whose script class is it or derives from it (interfaces count).
void CollectComponents(Velta::GameObject& gameObject, int32_t classID, MonoClass* managedClass, ComponentList& output, bool firstOnly, bool recursive, bool includeInactive);
// An engine class of the API stands for the native class of its name; any other class for
// script behaviours of it.
void CollectComponentsOfType(Velta::GameObject& gameObject, MonoClass* klass, bool firstOnly, bool recursive, bool includeInactive, ComponentList& output);
MonoObject* GetComponentFromScripting(Velta::GameObject& gameObject, MonoReflectionType* type);
// Typed: an array of the searched class; else of the managed Component class.
MonoArray* GetComponentsFromScripting(Velta::GameObject& gameObject, MonoReflectionType* type, bool typed, bool recursive, bool includeInactive);
// A registered component class name finds the first component of it (scripts are not searched
// then); otherwise the script instance of the first script behaviour of that script class.
MonoObject* GetComponentByName(Velta::GameObject& gameObject, const char* typeName);

// ---- Destruction

// Reported and ignored outside play mode. With a delay not above 0, a behaviour is disabled at
// once, and a game object's behaviours and those of its direct children; the destruction itself
// runs through the delayed destruction.
void DestroyObjectFromScripting(int32_t instanceID, float delay);
void DestroyObjectImmediateFromScripting(Object* object);
void DisableBehavioursOfGameObject(Velta::GameObject& gameObject);

// ---- Queries

enum FindObjectsMode
{
    kFindSceneObjects = 1,   // no assets, no inactive game objects nor their components
    kFindAllObjects = 2      // also assets and objects with hide flag 4
};
// The live objects of the type in instance-ID order, as an array of the type; null (reported)
// for a missing type or one that does not derive from VeltaEngine.Object.
MonoArray* FindObjectsOfTypeFromScripting(MonoReflectionType* type, int mode);

// The tag number of the name. An undefined name schedules VeltaException "Tag: %s is not
// defined!" and gives -1: callers return at once (the trampoline raises).
int32_t TagFromScriptingString(MonoString* name);

// ---- Messages to script components

// Calls the named method on every script component of the active game object, in component
// order, passing the argument when the method takes one (a returned enumerator starts a
// coroutine). True when any method was called; an inactive game object receives nothing.
bool SendMessageToScripts(Velta::GameObject& gameObject, const char* name, MonoObject* argument);
// The game object, then each ancestor's, nearest first.
bool SendMessageUpwardsToScripts(Velta::GameObject& gameObject, const char* name, MonoObject* argument);
// The game object, then its children's, depth first, parent before children.
bool BroadcastMessageToScripts(Velta::GameObject& gameObject, const char* name, MonoObject* argument);
// The scripting API's forms: the name as a managed string. With options 0 (a receiver required)
// a send that reaches no script is reported once, whatever the number of objects it visited.
bool SendMessageFromScripting(Velta::GameObject& gameObject, MonoString* name, MonoObject* argument, int options);
bool SendMessageUpwardsFromScripting(Velta::GameObject& gameObject, MonoString* name, MonoObject* argument, int options);
bool BroadcastMessageFromScripting(Velta::GameObject& gameObject, MonoString* name, MonoObject* argument, int options);
