// Internal calls of VeltaEngine.iPhoneKeyboard, the older handle of the on-screen keyboard.
#include "Runtime/Platform/KeyboardOnScreen.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/ExportGenerated/KeyboardRecord.h"

namespace
{
// iPhoneKeyboard.Destroy() (also from the finalizer) -> as TouchScreenKeyboard.Destroy
void iPhoneKeyboard_Destroy(MonoObject* self) { DestroyKeyboardRecord(self); }

// static iPhoneKeyboard.autorotateTo... { set } -> SetInputStateSlot (orientation 1-4, flag)
void iPhoneKeyboard_set_autorotateToPortrait(ScriptingBool flag) { SetInputStateSlot(1, FromScriptingBool(flag)); }
// The setters differ only in the slot number, which has to agree with the orientation in the name:
// a true flag for LandscapeLeft ends up as SetInputStateSlot(3, true).
void iPhoneKeyboard_set_autorotateToPortraitUpsideDown(ScriptingBool flag) { SetInputStateSlot(2, FromScriptingBool(flag)); }
void iPhoneKeyboard_set_autorotateToLandscapeLeft(ScriptingBool flag) { SetInputStateSlot(3, FromScriptingBool(flag)); }
void iPhoneKeyboard_set_autorotateToLandscapeRight(ScriptingBool flag) { SetInputStateSlot(4, FromScriptingBool(flag)); }
}

// The string is the only link between a managed method and its function here. The compiler checks
// that the function exists but not that the text names the right method, so a rename has to be
// made on both sides.
void RegisteriPhoneKeyboardBindings(InternalCallList& calls)
{
    // Destroy is the one entry that takes the managed object; the setters below are static and
    // receive just the flag.
    calls.Add<&iPhoneKeyboard_Destroy>("VeltaEngine.iPhoneKeyboard::Destroy");
    calls.Add<&iPhoneKeyboard_set_autorotateToPortrait>("VeltaEngine.iPhoneKeyboard::set_autorotateToPortrait");
    calls.Add<&iPhoneKeyboard_set_autorotateToPortraitUpsideDown>("VeltaEngine.iPhoneKeyboard::set_autorotateToPortraitUpsideDown");
    calls.Add<&iPhoneKeyboard_set_autorotateToLandscapeLeft>("VeltaEngine.iPhoneKeyboard::set_autorotateToLandscapeLeft");
    calls.Add<&iPhoneKeyboard_set_autorotateToLandscapeRight>("VeltaEngine.iPhoneKeyboard::set_autorotateToLandscapeRight");
}
