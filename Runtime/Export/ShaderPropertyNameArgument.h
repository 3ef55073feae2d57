#pragma once
// The conversion of a script's property name string to a property name.
#include "Runtime/Mono/MonoTypes.h"
#include "Runtime/Shaders/FastPropertyName.h"

// A property name from a script: a null string is no property (index -1); any other name,
// ASCII or not, of any length, is registered as its UTF-8 text.
FastPropertyName ScriptingStringToPropertyName(MonoString* name);
