// Internal calls of the GUI's text cursor and selection drawing (VeltaEngine.GUIStyle) and of its
// texture-drawing materials (VeltaEngine.GUI).
#include <cstddef>
#include <cstdint>
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// The managed text viewed in place (empty for null).
struct TextArgument
{
    explicit TextArgument(MonoString* text)
        : view(text != nullptr ? reinterpret_cast<const UInt16*>(mono_string_chars(text)) : nullptr, text != nullptr ? mono_string_length(text) : 0)
    {
    }
    UTF16String view;
};

Texture* ImageArgument(MonoObject* image) { return ScriptingArgument<Texture>(image); }

// ---- GUI

// GUI.blitMaterial { get } -> the copying texture material, made on first use
MonoObject* GUI_get_blitMaterial() { return ScriptingObjectResult(GetGUIBlitMaterial()); }

// GUI.blendMaterial { get } -> the blending texture material, made on first use
MonoObject* GUI_get_blendMaterial() { return ScriptingObjectResult(GetGUIClipMaterial()); }

// ---- GUIStyle

// The argument block GUIStyle.DrawWithTextSelection builds, in its managed field order.
struct SelectionArguments
{
    GUIStyle* style;
    MonoObject* image;
    Rectf position;
    int32_t firstSelected;
    int32_t lastSelected;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
};
static_assert(offsetof(SelectionArguments, position) == 16 && offsetof(SelectionArguments, firstSelected) == 32 &&
                  offsetof(SelectionArguments, cursorColor) == 40 && sizeof(SelectionArguments) == 72,
              "the managed block's sequential layout");

// GUIStyle.Internal_DrawWithTextSelection(ref block, string, bool isHover, bool isActive, bool on,
// bool hasKeyboardFocus, bool drawSelectionAsComposition)
void GUIStyle_Internal_DrawWithTextSelection(const SelectionArguments* arguments, MonoString* text, ScriptingBool isHover, ScriptingBool isActive,
                                             ScriptingBool on, ScriptingBool hasKeyboardFocus, ScriptingBool drawSelectionAsComposition)
{
    if (arguments == nullptr || arguments->style == nullptr)
        return;
    TextArgument content(text);
    arguments->style->DrawWithTextSelection(arguments->position, content.view, ImageArgument(arguments->image), isHover != 0, isActive != 0, on != 0,
                                            hasKeyboardFocus != 0, drawSelectionAsComposition != 0, arguments->firstSelected,
                                            arguments->lastSelected, arguments->cursorColor, arguments->selectionColor);
}

// GUIStyle.INTERNAL_CALL_Internal_DrawCursor(IntPtr, ref Rect, string, Texture, int, ref Color)
// -> the cursor before that character; nothing while the GUI is disabled
void GUIStyle_INTERNAL_CALL_Internal_DrawCursor(GUIStyle* style, const Rectf* position, MonoString* text, MonoObject* image, int32_t index,
                                                const ColorRGBAf* cursorColor)
{
    if (style == nullptr || position == nullptr || cursorColor == nullptr)
        return;
    TextArgument content(text);
    style->DrawCursor(ScriptingValueArgument(position), content.view, ImageArgument(image), index, ScriptingValueArgument(cursorColor));
}

// GUIStyle.INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr, ref Rect, string, Texture, int, out Vector2)
void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(GUIStyle* style, const Rectf* position, MonoString* text, MonoObject* image,
                                                            int32_t index, Vector2f* result)
{
    Vector2f point(0, 0);
    if (style != nullptr && position != nullptr)
    {
        TextArgument content(text);
        point = style->GetCursorPixelPosition(ScriptingValueArgument(position), content.view, ImageArgument(image), index);
    }
    if (result != nullptr)
        WriteScriptingValueResult(result, point);
}

// GUIStyle.INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr, ref Rect, string, Texture, ref Vector2) -> int
int32_t GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex(GUIStyle* style, const Rectf* position, MonoString* text, MonoObject* image,
                                                             const Vector2f* point)
{
    if (style == nullptr || position == nullptr || point == nullptr)
        return 0;
    TextArgument content(text);
    return style->GetCursorStringIndex(ScriptingValueArgument(position), content.view, ImageArgument(image), ScriptingValueArgument(point));
}

// GUIStyle.Internal_GetCursorFlashOffset() -> when the blink last restarted: the last press,
// release or key press
float GUIStyle_Internal_GetCursorFlashOffset()
{
    GUIManager* manager = GetGUIManager();
    return manager != nullptr ? manager->GetLastInputTime() : 0;
}
}   // namespace

void RegisterGUIDrawingBindings(InternalCallList& calls)
{
    calls.Add<&GUI_get_blitMaterial>("VeltaEngine.GUI::get_blitMaterial");
    calls.Add<&GUI_get_blendMaterial>("VeltaEngine.GUI::get_blendMaterial");
    calls.Add<&GUIStyle_Internal_DrawWithTextSelection>("VeltaEngine.GUIStyle::Internal_DrawWithTextSelection");
    calls.Add<&GUIStyle_INTERNAL_CALL_Internal_DrawCursor>("VeltaEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor");
    calls.Add<&GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition>("VeltaEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition");
    calls.Add<&GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex>("VeltaEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex");
    calls.Add<&GUIStyle_Internal_GetCursorFlashOffset>("VeltaEngine.GUIStyle::Internal_GetCursorFlashOffset");
}
