#pragma once
// The animation event, a script call at a time of a clip, and its serialized form.
#include <string>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoTypes.h"
#include "Runtime/Serialize/SerializeTraits.h"

class AnimationState;
namespace Velta { class Component; }

// A script call placed on an animation clip's timeline.
struct AnimationEvent
{
    float time = 0;
    std::string functionName;
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0;
    int intParameter = 0;
    // Stored only; firing does not consult it.
    int messageOptions = 0;
    // Set only while the event itself is handed to a script.
    AnimationState* stateSender = nullptr;
    DECLARE_SERIALIZE(AnimationEvent)
};

// Calls the event's method on every script of the animation component's game object, in
// component order, disabled scripts included, with the argument its signature asks for. False
// when the game object is not active.
bool FireEvent(AnimationEvent& event, AnimationState* state, Velta::Component& animation);

// The native event field of a managed AnimationEvent.
AnimationEvent*& ScriptingAnimationEventPointer(MonoObject* object);
