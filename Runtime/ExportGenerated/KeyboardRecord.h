#pragma once
// The native-pointer field of a managed keyboard (TouchScreenKeyboard, iPhoneKeyboard): its first
// instance field, after the object header.
#include "Runtime/Mono/MonoTypes.h"

class KeyboardOnScreen;

KeyboardOnScreen* GetKeyboardRecord(MonoObject* self);
void SetKeyboardRecord(MonoObject* self, KeyboardOnScreen* record);
// Clears the field and frees the record through the finalizer-release queue (Destroy runs from the
// finalizer thread too); the keyboard is not hidden. Nothing without a record.
void DestroyKeyboardRecord(MonoObject* self);
