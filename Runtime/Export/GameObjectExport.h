#pragma once
// The hand-written parts of the game-object bindings.
#include "Runtime/Mono/MonoTypes.h"

namespace Velta { class GameObject; class Component; }

// The hand-written halves of the game-object internal calls: adding components by name or by
// managed type, with refusals logged as plain messages with the game object as context.

// A leading "VeltaEngine." is skipped. The component's managed object (a script's instance), or
// null after the refusal was logged.
MonoObject* AddComponentFromScripting(Velta::GameObject& gameObject, const char* className);
// An engine class of the API assembly adds its native class; any other class is a script class
// and adds a script component with its script (made at run time when it has none). A null type
// schedules System.NullReferenceException.
MonoObject* AddComponentWithTypeFromScripting(Velta::GameObject& gameObject, MonoReflectionType* type);
// The component shortcuts: the first component of the class or a derived one; exactOnly takes
// only the class itself.
MonoObject* GetComponentShortcut(Velta::GameObject& gameObject, int classID, bool exactOnly);
