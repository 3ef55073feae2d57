#pragma once
// Script objects without a game object (ScriptableObject).
#include "Runtime/Mono/MonoTypes.h"

class MonoScript;
class MonoBehaviour;

// Script objects without a game object: script components whose class derives from the managed
// ScriptableObject, made by CreateInstance or by the class's constructor. Main thread.

// The script of a scriptable-object class; null after a report (no class, no script, a class
// of another kind, a script that did not compile).
MonoScript* FindScriptableObjectScript(MonoClass* klass);
// A new script object of the type with its script instance; null after a report.
MonoObject* CreateScriptableObjectFromType(MonoReflectionType* type);
// The native side of the ScriptableObject constructor: an instance made with new is reported
// and then bound to a new script object all the same; one the engine made is left alone.
void CreateScriptableObjectFromConstructor(MonoObject* object);
// Reset, reset from attached data, then awake as a data copy.
void InitializeCreatedScriptableObject(MonoBehaviour& behaviour);
