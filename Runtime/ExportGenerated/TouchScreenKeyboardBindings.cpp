// Internal calls of VeltaEngine.TouchScreenKeyboard, a managed object holding a KeyboardOnScreen.
// Without a record (never made, or destroyed) every call answers "", false or nothing.
#include <cstdint>
#include "Runtime/Platform/KeyboardOnScreen.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/ExportGenerated/KeyboardRecord.h"
#include "Runtime/Scripting/FinalizerReleaseQueue.h"

namespace
{
// Connects a managed keyboard object to the native keyboard it owns through a raw pointer kept
// inside the managed object. The constructor helper stores a new record, the accessors fetch it
// and skip the native object when it is null, and destruction clears the pointer before passing
// the record on for release. The release callback receives an untyped pointer, so it must cast
// back to the real type for delete to run the right destructor.
void ReleaseKeyboardRecord(void* record) { delete static_cast<KeyboardOnScreen*>(record); }

// TouchScreenKeyboard.TouchScreenKeyboard_InternalConstructorHelper(string text, string textPlaceholder,
// uint keyboardType, uint autocorrection, uint multiline, uint secure, uint alert) -> KeyboardOnScreen,
// which shows the keyboard
void TouchScreenKeyboard_InternalConstructorHelper(MonoObject* self, MonoString* text, MonoString* placeholder, uint32_t type,
                                                   uint32_t autocorrection, uint32_t multiline, uint32_t secure, uint32_t alert)
{
    // Without a managed object there is no field to hold the record, so a new keyboard would have
    // no owner.
    if (self == nullptr)
        return;
    // Storing a new record overwrites the pointer, so one left from an earlier construction is
    // released first.
    DestroyKeyboardRecord(self);
    // Each integer flag is true for any value but 0, so 2 counts as true. The placeholder moves to
    // the last place in the native constructor.
    SetKeyboardRecord(self, new KeyboardOnScreen(ScriptingStringArgument(text), (int)type, autocorrection != 0, multiline != 0,
                                                 secure != 0, alert != 0, ScriptingStringArgument(placeholder)));
}

// TouchScreenKeyboard.active { set } -> KeyboardOnScreen::SetActive
void TouchScreenKeyboard_set_active(MonoObject* self, ScriptingBool active)
{
    if (KeyboardOnScreen* keyboard = GetKeyboardRecord(self))
        keyboard->SetActive(FromScriptingBool(active));
}

// TouchScreenKeyboard.done { get } -> IsKeyboardDone
ScriptingBool TouchScreenKeyboard_get_done(MonoObject* self) { return ToScriptingBool(GetKeyboardRecord(self) != nullptr && IsKeyboardDone()); }

// TouchScreenKeyboard.text { get } -> KeyboardOnScreen::GetText
MonoString* TouchScreenKeyboard_get_text(MonoObject* self)
{
    KeyboardOnScreen* keyboard = GetKeyboardRecord(self);
    return ScriptingStringResult(keyboard != nullptr ? keyboard->GetText() : std::string());
}

// TouchScreenKeyboard.text { set } -> KeyboardOnScreen::SetText
void TouchScreenKeyboard_set_text(MonoObject* self, MonoString* text)
{
    if (KeyboardOnScreen* keyboard = GetKeyboardRecord(self))
        keyboard->SetText(ScriptingStringArgument(text));
}

// TouchScreenKeyboard.Destroy() (also from the finalizer) -> frees the record
void TouchScreenKeyboard_Destroy(MonoObject* self) { DestroyKeyboardRecord(self); }
}

KeyboardOnScreen* GetKeyboardRecord(MonoObject* self)
{
    if (self == nullptr)
        return nullptr;
    // Skips the two-pointer Mono object header, so the record sits at byte 16 in a 64-bit process
    // and at byte 8 in a 32-bit one. The managed class must keep this pointer as its first field.
    return *reinterpret_cast<KeyboardOnScreen**>(reinterpret_cast<char*>(self) + sizeof(void*) * 2);
}

void SetKeyboardRecord(MonoObject* self, KeyboardOnScreen* record)
{
    // Overwrites without freeing, so the caller must deal with an old record first.
    if (self != nullptr)
        *reinterpret_cast<KeyboardOnScreen**>(reinterpret_cast<char*>(self) + sizeof(void*) * 2) = record;
}

void DestroyKeyboardRecord(MonoObject* self)
{
    KeyboardOnScreen* record = GetKeyboardRecord(self);
    if (record == nullptr)
        return;
    // Cleared before the release, so an explicit Destroy followed by the finalizer finds null and
    // does not free the record twice.
    SetKeyboardRecord(self, nullptr);
    ReleaseFromFinalizer(&ReleaseKeyboardRecord, record);
}

void RegisterTouchScreenKeyboardBindings(InternalCallList& calls)
{
    calls.Add<&TouchScreenKeyboard_InternalConstructorHelper>("VeltaEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper");
    calls.Add<&TouchScreenKeyboard_set_active>("VeltaEngine.TouchScreenKeyboard::set_active");
    calls.Add<&TouchScreenKeyboard_get_done>("VeltaEngine.TouchScreenKeyboard::get_done");
    calls.Add<&TouchScreenKeyboard_get_text>("VeltaEngine.TouchScreenKeyboard::get_text");
    calls.Add<&TouchScreenKeyboard_set_text>("VeltaEngine.TouchScreenKeyboard::set_text");
    calls.Add<&TouchScreenKeyboard_Destroy>("VeltaEngine.TouchScreenKeyboard::Destroy");
}
