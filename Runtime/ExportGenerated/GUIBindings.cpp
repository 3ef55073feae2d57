// Internal calls of VeltaEngine.GUI, VeltaEngine.GUIUtility and VeltaEngine.GUISettings: the
// GUI manager's bookkeeping and the global drawing state the managed GUI hands down.
#include <cstdint>
#include "Runtime/Platform/BundlePath.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace
{
// ---- GUI

// GUI.depth { get; set; } -> the current script's GUI depth
int32_t GUI_get_depth()
{
    // The manager is fetched again on every call and may be null. Depth then reads as 0, which a
    // script cannot tell from a manager whose depth really is 0.
    GUIManager* manager = GetGUIManager();
    return manager != nullptr ? manager->GetDepth() : 0;
}
// Without a manager the value is dropped, not kept for later: setting 5 and reading back then
// gives 0.
void GUI_set_depth(int32_t depth)
{
    if (GUIManager* manager = GetGUIManager())
        manager->SetDepth(depth);
}

// GUI.Internal_SetEnabled(bool) -> disabled styles draw at half alpha
void GUI_Internal_SetEnabled(ScriptingBool enabled) { SetGUIEnabled(FromScriptingBool(enabled)); }

// GUI.INTERNAL_CALL_Internal_UpdateColors(ref Color, ref Color, ref Color)
void GUI_INTERNAL_CALL_Internal_UpdateColors(const ColorRGBAf* color, const ColorRGBAf* backgroundColor, const ColorRGBAf* contentColor)
{
    // Opaque white stands in for a null reference, and each of the three colours falls back by
    // itself: a null backgroundColor passes (1, 1, 1, 1) second and leaves the other two as given.
    const ColorRGBAf white(1, 1, 1, 1);
    // All three colours go down in one call, so a null one is set to white and does not keep its
    // earlier value. Each pointer is tested before it is read.
    SetGUIColors(color != nullptr ? ScriptingValueArgument(color) : white, backgroundColor != nullptr ? ScriptingValueArgument(backgroundColor) : white,
                 contentColor != nullptr ? ScriptingValueArgument(contentColor) : white);
}

// GUI.InitializeGUIClipTexture() -> the clip texture, made once
void GUI_InitializeGUIClipTexture() { InitializeGUIClipTexture(); }

// GUI.usePageScrollbars { get } -> always true
ScriptingBool GUI_get_usePageScrollbars() { return ToScriptingBool(true); }

// GUI.InternalRepaintEditorWindow() -> nothing in the player
void GUI_InternalRepaintEditorWindow() {}

// ---- GUIUtility

MonoString* GUIUtility_get_systemCopyBuffer() { return ScriptingStringResult(GetSystemCopyBuffer()); }
void GUIUtility_set_systemCopyBuffer(MonoString* text) { SetSystemCopyBuffer(ScriptingStringArgument(text)); }

// The input manager comes back as a reference and is not tested, unlike the GUI manager, so it
// must exist before a script reads or sets this property.
ScriptingBool GUIUtility_get_textFieldInput() { return ToScriptingBool(GetInputManager().GetTextFieldInput()); }
void GUIUtility_set_textFieldInput(ScriptingBool value) { GetInputManager().SetTextFieldInput(FromScriptingBool(value)); }

// The ID is handed on unchecked; without a manager the call has no effect.
void GUIUtility_SetKeyboardScriptInstanceID(int32_t id)
{
    if (GUIManager* manager = GetGUIManager())
        manager->SetKeyboardScriptInstanceID(id);
}

// The null test comes first and short-circuits, so a missing manager answers false and is never
// called through.
ScriptingBool GUIUtility_CurrentScriptHasKeyboardFocus()
{
    GUIManager* manager = GetGUIManager();
    return ToScriptingBool(manager != nullptr && manager->CurrentScriptHasKeyboardFocus());
}

int32_t GUIUtility_GetKeyboardDirection()
{
    GUIManager* manager = GetGUIManager();
    return manager != nullptr ? manager->GetKeyboardDirection() : 0;
}
// The direction goes to the manager as given, with no range check here.
void GUIUtility_SetKeyboardDirection(int32_t direction)
{
    if (GUIManager* manager = GetGUIManager())
        manager->SetKeyboardDirection(direction);
}

// GUIUtility.SetHasKeyboardControl(bool): the dispatch clears the flag before each behaviour, so
// only true is handed on (no compiled script asks for false).
void GUIUtility_SetHasKeyboardControl(ScriptingBool value)
{
    // The manager's setter takes no argument and false makes no call at all, so passing false
    // leaves the manager's state as it was.
    if (GUIManager* manager = GetGUIManager())
        if (FromScriptingBool(value))
            manager->SetHasKeyboardControl();
}

// GUIUtility.SetMouseUsed(bool): obeyed only while the manager allows it
void GUIUtility_SetMouseUsed(ScriptingBool used)
{
    // Both true and false are forwarded here, unlike SetHasKeyboardControl. Since the manager may
    // refuse the change, GetMouseUsed need not return the value just set.
    if (GUIManager* manager = GetGUIManager())
        manager->SetMouseUsed(FromScriptingBool(used));
}
ScriptingBool GUIUtility_GetMouseUsed()
{
    GUIManager* manager = GetGUIManager();
    return ToScriptingBool(manager != nullptr && manager->GetMouseUsed());
}

void GUIUtility_SetDidGUIWindowsEatLastEvent(ScriptingBool value)
{
    if (GUIManager* manager = GetGUIManager())
        manager->SetDidGUIWindowsEatLastEvent(FromScriptingBool(value));
}

// GUIUtility.GetInGameWindowsIDList() -> the managed list the runtime made for the windows, or null
MonoObject* GUIUtility_GetInGameWindowsIDList()
{
    // The GUI state holds a GC handle, not an object pointer, so the list is looked up through it
    // on each call. Zero means there is no handle; the lookup does not free the handle, which
    // stays with the state.
    uint32_t handle = GetGUIState().inGameWindowsIDListHandle;
    return handle != 0 ? mono_gchandle_get_target(handle) : nullptr;
}

// This and UpdateUndoName have nothing to do natively, but they must exist and be registered: Mono
// raises an exception when managed code calls an internal call it cannot resolve.
void GUIUtility_Internal_ExitGUI() {}
void GUIUtility_UpdateUndoName() {}

// ---- GUISettings

float GUISettings_Internal_GetCursorFlashSpeed() { return 2.0f; }
}   // namespace

// Pairs each function with its managed name, written Namespace.Class::Method. The name is only a
// string, so the compiler does not catch a misspelt one. Other calls of the same managed classes
// are registered elsewhere: GUI's materials in RegisterGUIDrawingBindings and GUIUtility's
// Internal_LoadSkin in RegisterGUISkinBindings.
void RegisterGUIBindings(InternalCallList& calls)
{
    calls.Add<&GUI_get_depth>("VeltaEngine.GUI::get_depth");
    calls.Add<&GUI_set_depth>("VeltaEngine.GUI::set_depth");
    calls.Add<&GUI_Internal_SetEnabled>("VeltaEngine.GUI::Internal_SetEnabled");
    // The INTERNAL_CALL_ prefix is part of the managed method's name, and its by-reference colours
    // arrive as pointers.
    calls.Add<&GUI_INTERNAL_CALL_Internal_UpdateColors>("VeltaEngine.GUI::INTERNAL_CALL_Internal_UpdateColors");
    calls.Add<&GUI_InitializeGUIClipTexture>("VeltaEngine.GUI::InitializeGUIClipTexture");
    calls.Add<&GUI_get_usePageScrollbars>("VeltaEngine.GUI::get_usePageScrollbars");
    calls.Add<&GUI_InternalRepaintEditorWindow>("VeltaEngine.GUI::InternalRepaintEditorWindow");

    // A C# property compiles to separate accessor methods, so the getter and the setter each need
    // an entry of their own.
    calls.Add<&GUIUtility_get_systemCopyBuffer>("VeltaEngine.GUIUtility::get_systemCopyBuffer");
    calls.Add<&GUIUtility_set_systemCopyBuffer>("VeltaEngine.GUIUtility::set_systemCopyBuffer");
    calls.Add<&GUIUtility_get_textFieldInput>("VeltaEngine.GUIUtility::get_textFieldInput");
    calls.Add<&GUIUtility_set_textFieldInput>("VeltaEngine.GUIUtility::set_textFieldInput");
    calls.Add<&GUIUtility_SetKeyboardScriptInstanceID>("VeltaEngine.GUIUtility::SetKeyboardScriptInstanceID");
    calls.Add<&GUIUtility_CurrentScriptHasKeyboardFocus>("VeltaEngine.GUIUtility::CurrentScriptHasKeyboardFocus");
    calls.Add<&GUIUtility_GetKeyboardDirection>("VeltaEngine.GUIUtility::GetKeyboardDirection");
    calls.Add<&GUIUtility_SetKeyboardDirection>("VeltaEngine.GUIUtility::SetKeyboardDirection");
    calls.Add<&GUIUtility_SetHasKeyboardControl>("VeltaEngine.GUIUtility::SetHasKeyboardControl");
    calls.Add<&GUIUtility_SetMouseUsed>("VeltaEngine.GUIUtility::SetMouseUsed");
    calls.Add<&GUIUtility_GetMouseUsed>("VeltaEngine.GUIUtility::GetMouseUsed");
    calls.Add<&GUIUtility_SetDidGUIWindowsEatLastEvent>("VeltaEngine.GUIUtility::SetDidGUIWindowsEatLastEvent");
    calls.Add<&GUIUtility_GetInGameWindowsIDList>("VeltaEngine.GUIUtility::GetInGameWindowsIDList");
    calls.Add<&GUIUtility_Internal_ExitGUI>("VeltaEngine.GUIUtility::Internal_ExitGUI");
    calls.Add<&GUIUtility_UpdateUndoName>("VeltaEngine.GUIUtility::UpdateUndoName");

    calls.Add<&GUISettings_Internal_GetCursorFlashSpeed>("VeltaEngine.GUISettings::Internal_GetCursorFlashSpeed");
}
