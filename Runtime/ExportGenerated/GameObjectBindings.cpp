// Internal calls of VeltaEngine.GameObject. self is a game object (class 1); a missing one
// raises System.NullReferenceException.
#include <vector>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/GameObjectExport.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/CreatePrimitive.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Picks the element class of the array that FindGameObjectsWithTag returns; it has to stay the
// class ID of GameObject, or the array would be made for another type.
constexpr int32_t kGameObjectClassID = 1;

// Kept between calls so that the vector's storage can be reused: clear() empties it but leaves its
// capacity, so a later search of similar size need not allocate again.
struct GameObjectBindingState
{
    // The list FindGameObjectsWithTag fills, emptied and reused by every call.
    std::vector<Velta::GameObject*> foundWithTag;
};
// One instance serves all callers and has no lock, so two searches must not overlap. Its raw
// pointers stay behind until the next search clears them and may by then name destroyed objects,
// so nothing should read the list between calls.
GameObjectBindingState g_State;

// Callers test the result and return a neutral value (null, 0 or nothing) when it is null, because
// raising the managed exception does not end the C++ function. A new binding needs the same test
// before it uses the pointer.
Velta::GameObject* Self(MonoObject* self) { return ScriptingSelf<Velta::GameObject>(self); }

// The class ID and the flag are template arguments, so each getter below is a one-line function
// with its own address, as the registration needs. For example, get_camera becomes
// GetComponentShortcut(object, 20, false).
template<int ClassID, bool ExactOnly> MonoObject* Shortcut(MonoObject* self)
{
    // A missing self ends in null without a component search.
    Velta::GameObject* gameObject = Self(self);
    return gameObject != nullptr ? GetComponentShortcut(*gameObject, ClassID, ExactOnly) : nullptr;
}

// static void GameObject.Internal_CreateGameObject(GameObject mono, string name) -> CreateGameObject with a Transform, linked
void GameObject_Internal_CreateGameObject(MonoObject* wrapper, MonoString* name)
{
    // Only a null name gets the default text. An empty string is not null, so it goes through the
    // conversion and does not become "New Game Object".
    const std::string text = name != nullptr ? ScriptingStringArgument(name) : std::string("New Game Object");
    // text is a named local so that the pointer from c_str() stays valid for the whole call.
    Velta::GameObject* gameObject = CreateGameObject(text.c_str(), "Transform", nullptr);
    // Both sides must exist before they are tied together. With a null wrapper the engine object
    // has still been created, but this function links nothing to it.
    if (gameObject != nullptr && wrapper != nullptr)
        LinkScriptingWrapper(wrapper, *gameObject);
}

// static GameObject GameObject.CreatePrimitive(PrimitiveType type) -> CreatePrimitive
MonoObject* GameObject_CreatePrimitive(int32_t type)
{
    // type crosses as a plain integer and is not range-checked here, so a value outside the
    // managed enum reaches CreatePrimitive unchanged.
    return ScriptingObjectResult(CreatePrimitive(type));
}

// Component GameObject.GetComponent(Type type) -> GetComponentFromScripting
MonoObject* GameObject_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    // self is resolved before type is looked at, so a missing self is what gets reported even if
    // type is null too.
    Velta::GameObject* gameObject = Self(self);
    return gameObject != nullptr ? GetComponentFromScripting(*gameObject, type) : nullptr;
}

// Component GameObject.GetComponentByName(string type) -> GetComponentByName
MonoObject* GameObject_GetComponentByName(MonoObject* self, MonoString* type)
{
    Velta::GameObject* gameObject = Self(self);
    // The converted string is a temporary that lives to the end of this full expression, so its
    // c_str() holds during the lookup. Storing that pointer in a variable first would leave it
    // dangling.
    return gameObject != nullptr ? GetComponentByName(*gameObject, ScriptingStringArgument(type).c_str()) : nullptr;
}

// Array GameObject.GetComponentsInternal(Type, bool typed, bool recursive, bool includeInactive) -> GetComponentsFromScripting
MonoArray* GameObject_GetComponentsInternal(MonoObject* self, MonoReflectionType* type, ScriptingBool typed, ScriptingBool recursive, ScriptingBool includeInactive)
{
    Velta::GameObject* gameObject = Self(self);
    // Returns null here, not an empty array; the missing self has already been reported by Self.
    if (gameObject == nullptr)
        return nullptr;
    // The three flags have the same type and are told apart by position alone: typed, recursive,
    // includeInactive. Swapping two of them would compile and quietly change the search.
    return GetComponentsFromScripting(*gameObject, type, FromScriptingBool(typed), FromScriptingBool(recursive), FromScriptingBool(includeInactive));
}

// bool GameObject.isStatic { get } -> always false
ScriptingBool GameObject_get_isStatic(MonoObject* self)
{
    Velta::GameObject* gameObject = Self(self);
    return gameObject != nullptr ? ToScriptingBool(gameObject->IsStatic()) : 0;
}

// GameObject.isStatic { set } -> nothing beyond reaching self
void GameObject_set_isStatic(MonoObject* self, ScriptingBool value)
{
    // The result and value are both unused. The call stays because it makes a missing self raise;
    // without it, assigning to isStatic on a missing object would pass unnoticed.
    Self(self);
}

// bool GameObject.isStaticBatchable { get } -> always false
ScriptingBool GameObject_get_isStaticBatchable(MonoObject* self)
{
    Velta::GameObject* gameObject = Self(self);
    // The 0 covers a missing self, where there is no object to ask.
    return gameObject != nullptr ? ToScriptingBool(gameObject->IsStaticBatchable()) : 0;
}

// GameObject.transform ... particleEmitter { get } -> GetComponentShortcut
MonoObject* GameObject_get_transform(MonoObject* self) { return Shortcut<4, true>(self); }
// The second template argument is handed to GetComponentShortcut as it stands. Only transform and
// light pass true; the other getters in this group pass false.
MonoObject* GameObject_get_rigidbody(MonoObject* self) { return Shortcut<54, false>(self); }
MonoObject* GameObject_get_camera(MonoObject* self) { return Shortcut<20, false>(self); }
// One of the two getters that pass true, so take care when copying a neighbouring line to add
// another.
MonoObject* GameObject_get_light(MonoObject* self) { return Shortcut<108, true>(self); }
MonoObject* GameObject_get_animation(MonoObject* self) { return Shortcut<111, false>(self); }
MonoObject* GameObject_get_constantForce(MonoObject* self) { return Shortcut<75, false>(self); }
// The number must be the engine's class ID for the component the property promises, since the
// managed side receives whatever object that ID finds.
MonoObject* GameObject_get_renderer(MonoObject* self) { return Shortcut<25, false>(self); }
MonoObject* GameObject_get_audio(MonoObject* self) { return Shortcut<82, false>(self); }
MonoObject* GameObject_get_guiText(MonoObject* self) { return Shortcut<132, false>(self); }
MonoObject* GameObject_get_networkView(MonoObject* self) { return Shortcut<148, false>(self); }
MonoObject* GameObject_get_guiElement(MonoObject* self) { return Shortcut<133, false>(self); }
// 131 is the class ID of the GUI texture whose own calls are bound in GUITextureBindings.cpp.
MonoObject* GameObject_get_guiTexture(MonoObject* self) { return Shortcut<131, false>(self); }
MonoObject* GameObject_get_collider(MonoObject* self) { return Shortcut<56, false>(self); }
MonoObject* GameObject_get_hingeJoint(MonoObject* self) { return Shortcut<59, false>(self); }
MonoObject* GameObject_get_particleEmitter(MonoObject* self) { return Shortcut<88, false>(self); }

// int GameObject.layer { get } -> GameObject::GetLayer
int32_t GameObject_get_layer(MonoObject* self)
{
    Velta::GameObject* gameObject = Self(self);
    // A missing self returns 0, which is also a valid layer number; the raised exception is what
    // tells the two apart.
    return gameObject != nullptr ? (int32_t)gameObject->GetLayer() : 0;
}

// GameObject.layer { set } -> GameObject::SetLayer (which reports layers above 31)
void GameObject_set_layer(MonoObject* self, int32_t layer)
{
    // The cast turns a negative layer into a very large one: -1 becomes 4294967295. That is above
    // 31, so SetLayer's single upper check also catches negative input.
    if (Velta::GameObject* gameObject = Self(self))
        gameObject->SetLayer((uint32_t)layer);
}

// bool GameObject.active { get } -> GameObject::IsActive
ScriptingBool GameObject_get_active(MonoObject* self)
{
    Velta::GameObject* gameObject = Self(self);
    // Reports what IsActive says about this object; no parent is consulted at this level.
    return gameObject != nullptr ? ToScriptingBool(gameObject->IsActive()) : 0;
}

// GameObject.active { set } -> GameObject::Activate / Deactivate (normal)
void GameObject_set_active(MonoObject* self, ScriptingBool value)
{
    Velta::GameObject* gameObject = Self(self);
    // Returned early so that both branches below can use the object without testing it again.
    if (gameObject == nullptr)
        return;
    // Switching off needs a reason argument and switching on does not; a script's request passes
    // the normal one. No check is made for an object already in the wanted state.
    if (FromScriptingBool(value))
        gameObject->Activate();
    else
        gameObject->Deactivate(kNormalDeactivate);
}

// void GameObject.SetActiveRecursively(bool state) -> GameObject::SetActiveRecursively
void GameObject_SetActiveRecursively(MonoObject* self, ScriptingBool state)
{
    // The one flag is passed down for the whole hierarchy, unlike the active setter, which
    // addresses this object only.
    if (Velta::GameObject* gameObject = Self(self))
        gameObject->SetActiveRecursively(FromScriptingBool(state));
}

// string GameObject.tag { get } -> TagToString; a tag without name raises
MonoString* GameObject_get_tag(MonoObject* self)
{
    Velta::GameObject* gameObject = Self(self);
    if (gameObject == nullptr)
        return nullptr;
    // The object stores a number, so the name has to be looked up. An empty result is how a number
    // without a name shows itself.
    const std::string name = TagToString(gameObject->GetTag());
    if (name.empty())
    {
        // The return after this line is needed as well: without it the empty name would go back to
        // the script as if it were a real tag.
        ScheduleVeltaException("GameObject has undefined tag!");
        return nullptr;
    }
    return ScriptingStringResult(name);
}

// GameObject.tag { set } -> GameObject::SetTag of the name's number; an undefined name raises
void GameObject_set_tag(MonoObject* self, MonoString* tag)
{
    Velta::GameObject* gameObject = Self(self);
    if (gameObject == nullptr)
        return;
    // TagFromScriptingString raises the exception for an undefined name itself and returns -1, so
    // this function only has to stop.
    const int32_t number = TagFromScriptingString(tag);
    // The test must come before the cast: -1 as a uint16_t would be 65535, and the object would
    // get a tag nobody asked for.
    if (number != -1)
        gameObject->SetTag((uint16_t)number);
}

// bool GameObject.CompareTag(string tag) -> the tag's number against the object's; the tag is
// looked up first, so an undefined one raises even for a missing self
ScriptingBool GameObject_CompareTag(MonoObject* self, MonoString* tag)
{
    const int32_t number = TagFromScriptingString(tag);
    if (number == -1)
        return 0;
    Velta::GameObject* gameObject = Self(self);
    // Numbers are compared, not strings, so the cost does not grow with the length of the object's
    // tag name.
    return gameObject != nullptr ? ToScriptingBool(gameObject->GetTag() == number) : 0;
}

// static GameObject GameObject.FindGameObjectWithTag(string tag) -> FindGameObjectWithTag
MonoObject* GameObject_FindGameObjectWithTag(MonoString* tag)
{
    const int32_t number = TagFromScriptingString(tag);
    // An undefined tag stops before the search; its exception has already been raised by the
    // lookup.
    if (number == -1)
        return nullptr;
    // The search result is converted without a null test here, so what a script sees when no
    // object has the tag is decided by ScriptingObjectResult.
    return ScriptingObjectResult(FindGameObjectWithTag(number));
}

// static GameObject[] GameObject.FindGameObjectsWithTag(string tag) -> FindGameObjectsWithTag
MonoArray* GameObject_FindGameObjectsWithTag(MonoString* tag)
{
    const int32_t number = TagFromScriptingString(tag);
    // Null is returned only for an undefined tag. A defined tag that no object carries continues
    // below with an empty list.
    if (number == -1)
        return nullptr;
    // Has to come before the search: g_State outlives the call, and old entries would otherwise
    // mix with the new ones.
    g_State.foundWithTag.clear();
    FindGameObjectsWithTag(number, g_State.foundWithTag);
    // The managed array is built before returning, while the list still holds this search's
    // objects; the next call clears it.
    return CreateScriptingObjectArray(GetScriptingClassForClassID(kGameObjectClassID), g_State.foundWithTag);
}

// void GameObject.SendMessageUpwards(string, object, SendMessageOptions) -> SendMessageUpwardsFromScripting
void GameObject_SendMessageUpwards(MonoObject* self, MonoString* methodName, MonoObject* value, int32_t options)
{
    // methodName, value and options are passed on unconverted in all three message calls, which
    // differ only in the function they forward to.
    if (Velta::GameObject* gameObject = Self(self))
        SendMessageUpwardsFromScripting(*gameObject, methodName, value, options);
}

// void GameObject.SendMessage(string, object, SendMessageOptions) -> SendMessageFromScripting
void GameObject_SendMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int32_t options)
{
    if (Velta::GameObject* gameObject = Self(self))
        SendMessageFromScripting(*gameObject, methodName, value, options);
}

// void GameObject.BroadcastMessage(string, object, SendMessageOptions) -> BroadcastMessageFromScripting
void GameObject_BroadcastMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int32_t options)
{
    // The parameters match SendMessage and SendMessageUpwards exactly, so calling the wrong
    // forwarder would compile and only change who receives the message.
    if (Velta::GameObject* gameObject = Self(self))
        BroadcastMessageFromScripting(*gameObject, methodName, value, options);
}

// Component GameObject.AddComponent(string className) -> AddComponentFromScripting
MonoObject* GameObject_AddComponent(MonoObject* self, MonoString* className)
{
    Velta::GameObject* gameObject = Self(self);
    // As in GetComponentByName, the temporary string outlives the call that reads its c_str().
    return gameObject != nullptr ? AddComponentFromScripting(*gameObject, ScriptingStringArgument(className).c_str()) : nullptr;
}

// Component GameObject.Internal_AddComponentWithType(Type type) -> AddComponentWithTypeFromScripting
MonoObject* GameObject_Internal_AddComponentWithType(MonoObject* self, MonoReflectionType* type)
{
    Velta::GameObject* gameObject = Self(self);
    // Takes the managed type object as it is, so unlike AddComponent no class name has to be
    // converted.
    return gameObject != nullptr ? AddComponentWithTypeFromScripting(*gameObject, type) : nullptr;
}

// void GameObject.SampleAnimation(AnimationClip animation, float time) -> SampleAnimation with the clip's own wrap mode
void GameObject_SampleAnimation(MonoObject* self, MonoObject* animation, float time)
{
    Velta::GameObject* gameObject = Self(self);
    if (gameObject == nullptr)
        return;
    // self was checked first, so a missing object returns before the clip is examined. Without a
    // clip nothing is sampled. The wrap mode is taken from the clip because the managed call has
    // no parameter for it.
    if (AnimationClip* clip = RequiredScriptingArgument<AnimationClip>(animation))
        SampleAnimation(*gameObject, *clip, time, clip->GetWrapMode());
}

// void GameObject.PlayAnimation(AnimationClip animation) -> only the report; nothing is used
void GameObject_PlayAnimation(MonoObject* self, MonoObject* animation)
{
    // self is never resolved, so calling this on a missing object logs the same message and raises
    // nothing.
    ErrorString("gameObject.PlayAnimation(); is not supported anymore. Use animation.Stop();");
}

// void GameObject.StopAnimation() -> only the report; self is not used
void GameObject_StopAnimation(MonoObject* self)
{
    ErrorString("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();");
}

// static GameObject GameObject.Find(string name) -> FindActiveTransformWithPath, its game object
MonoObject* GameObject_Find(MonoString* name)
{
    // The search yields a transform, while the managed method promises a game object; the next
    // line steps from one to the other and returns null when the path matches nothing active.
    Transform* transform = FindActiveTransformWithPath(ScriptingStringArgument(name).c_str());
    return transform != nullptr ? ScriptingObjectResult(transform->GetGameObjectPtr()) : nullptr;
}
}

// Each entry pairs a function with the managed method it serves. The string must match the managed
// declaration to the letter, and the function's parameters must match its signature, with self
// first for instance methods. The compiler checks neither against the managed side.
void RegisterGameObjectBindings(InternalCallList& calls)
{
    calls.Add<&GameObject_Internal_CreateGameObject>("VeltaEngine.GameObject::Internal_CreateGameObject");
    calls.Add<&GameObject_CreatePrimitive>("VeltaEngine.GameObject::CreatePrimitive");
    calls.Add<&GameObject_GetComponent>("VeltaEngine.GameObject::GetComponent");
    calls.Add<&GameObject_GetComponentByName>("VeltaEngine.GameObject::GetComponentByName");
    calls.Add<&GameObject_GetComponentsInternal>("VeltaEngine.GameObject::GetComponentsInternal");
    calls.Add<&GameObject_get_isStatic>("VeltaEngine.GameObject::get_isStatic");
    // Registered although the setter stores nothing, because a managed internal call without an
    // entry fails when a script uses it.
    calls.Add<&GameObject_set_isStatic>("VeltaEngine.GameObject::set_isStatic");
    calls.Add<&GameObject_get_isStaticBatchable>("VeltaEngine.GameObject::get_isStaticBatchable");
    calls.Add<&GameObject_get_transform>("VeltaEngine.GameObject::get_transform");
    calls.Add<&GameObject_get_rigidbody>("VeltaEngine.GameObject::get_rigidbody");
    calls.Add<&GameObject_get_camera>("VeltaEngine.GameObject::get_camera");
    calls.Add<&GameObject_get_light>("VeltaEngine.GameObject::get_light");
    calls.Add<&GameObject_get_animation>("VeltaEngine.GameObject::get_animation");
    calls.Add<&GameObject_get_constantForce>("VeltaEngine.GameObject::get_constantForce");
    calls.Add<&GameObject_get_renderer>("VeltaEngine.GameObject::get_renderer");
    calls.Add<&GameObject_get_audio>("VeltaEngine.GameObject::get_audio");
    calls.Add<&GameObject_get_guiText>("VeltaEngine.GameObject::get_guiText");
    calls.Add<&GameObject_get_networkView>("VeltaEngine.GameObject::get_networkView");
    calls.Add<&GameObject_get_guiElement>("VeltaEngine.GameObject::get_guiElement");
    calls.Add<&GameObject_get_guiTexture>("VeltaEngine.GameObject::get_guiTexture");
    calls.Add<&GameObject_get_collider>("VeltaEngine.GameObject::get_collider");
    calls.Add<&GameObject_get_hingeJoint>("VeltaEngine.GameObject::get_hingeJoint");
    calls.Add<&GameObject_get_particleEmitter>("VeltaEngine.GameObject::get_particleEmitter");
    calls.Add<&GameObject_get_layer>("VeltaEngine.GameObject::get_layer");
    calls.Add<&GameObject_set_layer>("VeltaEngine.GameObject::set_layer");
    calls.Add<&GameObject_get_active>("VeltaEngine.GameObject::get_active");
    calls.Add<&GameObject_set_active>("VeltaEngine.GameObject::set_active");
    calls.Add<&GameObject_SetActiveRecursively>("VeltaEngine.GameObject::SetActiveRecursively");
    calls.Add<&GameObject_get_tag>("VeltaEngine.GameObject::get_tag");
    calls.Add<&GameObject_set_tag>("VeltaEngine.GameObject::set_tag");
    calls.Add<&GameObject_CompareTag>("VeltaEngine.GameObject::CompareTag");
    calls.Add<&GameObject_FindGameObjectWithTag>("VeltaEngine.GameObject::FindGameObjectWithTag");
    calls.Add<&GameObject_FindGameObjectsWithTag>("VeltaEngine.GameObject::FindGameObjectsWithTag");
    calls.Add<&GameObject_SendMessageUpwards>("VeltaEngine.GameObject::SendMessageUpwards");
    calls.Add<&GameObject_SendMessage>("VeltaEngine.GameObject::SendMessage");
    calls.Add<&GameObject_BroadcastMessage>("VeltaEngine.GameObject::BroadcastMessage");
    calls.Add<&GameObject_AddComponent>("VeltaEngine.GameObject::AddComponent");
    calls.Add<&GameObject_Internal_AddComponentWithType>("VeltaEngine.GameObject::Internal_AddComponentWithType");
    // PlayAnimation and StopAnimation only log, but they stay in the table so that scripts still
    // calling them get the message and not a failed lookup.
    calls.Add<&GameObject_PlayAnimation>("VeltaEngine.GameObject::PlayAnimation");
    calls.Add<&GameObject_SampleAnimation>("VeltaEngine.GameObject::SampleAnimation");
    calls.Add<&GameObject_StopAnimation>("VeltaEngine.GameObject::StopAnimation");
    calls.Add<&GameObject_Find>("VeltaEngine.GameObject::Find");
}
