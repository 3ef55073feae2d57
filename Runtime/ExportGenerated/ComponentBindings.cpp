// Internal calls of VeltaEngine.Component. self is a component (class 2); a missing one raises
// System.NullReferenceException, one without game object VeltaException (except gameObject).
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/GameObjectExport.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// The game object of self; null with a scheduled exception.
Velta::GameObject* SelfGameObject(MonoObject* self)
{
    // ScriptingSelf turns the managed object into the native component, and on a missing one it
    // has already raised the exception. The null check below therefore only returns and schedules
    // nothing more, which keeps the two failures distinct: no component, or a component without a
    // game object.
    Velta::Component* component = ScriptingSelf<Velta::Component>(self);
    if (component == nullptr)
        return nullptr;
    Velta::GameObject* gameObject = component->GetGameObjectPtr();
    // Scheduling does not leave the function: control runs on and the null pointer is returned.
    // Callers must test the result before dereferencing it, as each one in this file does, and
    // then return null or do nothing.
    if (gameObject == nullptr)
        ScheduleVeltaException("The component is not attached to any game object!");
    return gameObject;
}

// Class ID and flag are template arguments, so each getter below stays a plain function of self,
// the form that is registered. For example, Shortcut<4, true> calls
// GetComponentShortcut(*gameObject, 4, true). On a null game object the lookup is skipped and null
// goes back beside the scheduled exception.
template<int ClassID, bool ExactOnly> MonoObject* Shortcut(MonoObject* self)
{
    Velta::GameObject* gameObject = SelfGameObject(self);
    return gameObject != nullptr ? GetComponentShortcut(*gameObject, ClassID, ExactOnly) : nullptr;
}

// GameObject Component.gameObject { get } -> Component::GetGameObjectPtr; null without one
MonoObject* Component_get_gameObject(MonoObject* self)
{
    // Goes straight to the component instead of through SelfGameObject, because here a component
    // without a game object is a valid answer and must not schedule an exception.
    Velta::Component* component = ScriptingSelf<Velta::Component>(self);
    return component != nullptr ? ScriptingObjectResult(component->GetGameObjectPtr()) : nullptr;
}

// Component.transform ... collider { get } -> GetComponentShortcut on the game object
MonoObject* Component_get_transform(MonoObject* self) { return Shortcut<4, true>(self); }
MonoObject* Component_get_rigidbody(MonoObject* self) { return Shortcut<54, false>(self); }
MonoObject* Component_get_camera(MonoObject* self) { return Shortcut<20, false>(self); }
// Light and transform pass true for ExactOnly; the other eight shortcuts pass false. The compiler
// accepts any integer and flag, so a wrong pair shows only at run time.
MonoObject* Component_get_light(MonoObject* self) { return Shortcut<108, true>(self); }
MonoObject* Component_get_animation(MonoObject* self) { return Shortcut<111, false>(self); }
MonoObject* Component_get_renderer(MonoObject* self) { return Shortcut<25, false>(self); }
MonoObject* Component_get_audio(MonoObject* self) { return Shortcut<82, false>(self); }
MonoObject* Component_get_guiText(MonoObject* self) { return Shortcut<132, false>(self); }
MonoObject* Component_get_guiTexture(MonoObject* self) { return Shortcut<131, false>(self); }
// 56 is the class that the Collider bindings expect as their self.
MonoObject* Component_get_collider(MonoObject* self) { return Shortcut<56, false>(self); }

// Component Component.GetComponent(Type type) -> GetComponentFromScripting on the game object
MonoObject* Component_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    // self is resolved before type is looked at, so a bad self is reported first. type is handed
    // on unchecked, even when null.
    Velta::GameObject* gameObject = SelfGameObject(self);
    return gameObject != nullptr ? GetComponentFromScripting(*gameObject, type) : nullptr;
}

// Component[] Component.GetComponents(Type type) -> GetComponentsFromScripting, array of Component
MonoArray* Component_GetComponents(MonoObject* self, MonoReflectionType* type)
{
    Velta::GameObject* gameObject = SelfGameObject(self);
    // The first flag picks the element type of the array: false gives Component[], true in the
    // next binding gives an array of the requested type. The other two flags are the same in both.
    return gameObject != nullptr ? GetComponentsFromScripting(*gameObject, type, false, false, true) : nullptr;
}

// Component[] Component.GetComponentsWithCorrectReturnType(Type type) -> the same, array of the type
MonoArray* Component_GetComponentsWithCorrectReturnType(MonoObject* self, MonoReflectionType* type)
{
    Velta::GameObject* gameObject = SelfGameObject(self);
    return gameObject != nullptr ? GetComponentsFromScripting(*gameObject, type, true, false, true) : nullptr;
}

// void Component.SendMessage(string, object, SendMessageOptions) -> SendMessageFromScripting
void Component_SendMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int32_t options)
{
    // With no result to return, a failed self just skips the send. Name, value and options are
    // passed on as they came, with no range check on options.
    if (Velta::GameObject* gameObject = SelfGameObject(self))
        SendMessageFromScripting(*gameObject, methodName, value, options);
}

// void Component.BroadcastMessage(string, object, SendMessageOptions) -> BroadcastMessageFromScripting
void Component_BroadcastMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int32_t options)
{
    if (Velta::GameObject* gameObject = SelfGameObject(self))
        BroadcastMessageFromScripting(*gameObject, methodName, value, options);
}
}

// The bindings above have internal linkage, so this function is what makes them reachable from
// outside. A new binding needs its own entry here.
void RegisterComponentBindings(InternalCallList& calls)
{
    calls.Add<&Component_get_gameObject>("VeltaEngine.Component::get_gameObject");
    // The ten shortcut getters share one signature, so a function paired with the wrong name still
    // compiles. Check both halves of an entry when editing.
    calls.Add<&Component_get_transform>("VeltaEngine.Component::get_transform");
    calls.Add<&Component_get_rigidbody>("VeltaEngine.Component::get_rigidbody");
    calls.Add<&Component_get_camera>("VeltaEngine.Component::get_camera");
    calls.Add<&Component_get_light>("VeltaEngine.Component::get_light");
    calls.Add<&Component_get_animation>("VeltaEngine.Component::get_animation");
    calls.Add<&Component_get_renderer>("VeltaEngine.Component::get_renderer");
    calls.Add<&Component_get_audio>("VeltaEngine.Component::get_audio");
    calls.Add<&Component_get_guiText>("VeltaEngine.Component::get_guiText");
    calls.Add<&Component_get_guiTexture>("VeltaEngine.Component::get_guiTexture");
    calls.Add<&Component_get_collider>("VeltaEngine.Component::get_collider");
    calls.Add<&Component_GetComponent>("VeltaEngine.Component::GetComponent");
    calls.Add<&Component_GetComponents>("VeltaEngine.Component::GetComponents");
    // Has the same signature as GetComponents, so swapping the two would compile and only change
    // the array type that scripts receive.
    calls.Add<&Component_GetComponentsWithCorrectReturnType>("VeltaEngine.Component::GetComponentsWithCorrectReturnType");
    calls.Add<&Component_SendMessage>("VeltaEngine.Component::SendMessage");
    calls.Add<&Component_BroadcastMessage>("VeltaEngine.Component::BroadcastMessage");
}
