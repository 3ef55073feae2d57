// Internal calls of VeltaEngine.GUIClip: the native clip stack. A managed Event has the layout of
// InputEvent behind the object header; the calls that take one work on a native copy (which
// duplicates the command name) and write it back, since the stack moves the mouse position.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace
{
InputEvent& ManagedEventFields(MonoObject* event) { return *reinterpret_cast<InputEvent*>(reinterpret_cast<char*>(event) + sizeof(void*) * 2); }

// A native copy of the managed event for the length of one call, written back at the end. The
// managed command name stays the managed side's: only the other fields go back.
class EventCopy
{
public:
    explicit EventCopy(MonoObject* event) : m_Managed(event)
    {
        if (event != nullptr)
            m_Copy = ManagedEventFields(event);
    }
    ~EventCopy()
    {
        if (m_Managed == nullptr)
            return;
        InputEvent& target = ManagedEventFields(m_Managed);
        target.type = m_Copy.type;
        target.mousePositionX = m_Copy.mousePositionX;
        target.mousePositionY = m_Copy.mousePositionY;
        target.deltaX = m_Copy.deltaX;
        target.deltaY = m_Copy.deltaY;
        target.button = m_Copy.button;
        target.modifiers = m_Copy.modifiers;
        target.pressure = m_Copy.pressure;
        target.clickCount = m_Copy.clickCount;
        target.character = m_Copy.character;
        target.keyCode = m_Copy.keyCode;
    }
    EventCopy(const EventCopy&) = delete;
    EventCopy& operator=(const EventCopy&) = delete;
    InputEvent& Get() { return m_Copy; }

private:
    MonoObject* m_Managed;
    InputEvent m_Copy;
};

void GUIClip_Begin(MonoObject* event, int32_t type)
{
    EventCopy copy(event);
    GUIClip::Begin(copy.Get(), type);
}

void GUIClip_End(int32_t type) { GUIClip::End(type); }

void GUIClip_EndThroughException() { GUIClip::EndThroughException(); }

void GUIClip_INTERNAL_CALL_Push(MonoObject* event, int32_t type, const Rectf* screenRect, const Vector2f* scrollOffset, const Vector2f* renderOffset,
                                ScriptingBool resetOffset)
{
    EventCopy copy(event);
    GUIClip::Push(copy.Get(), type, screenRect != nullptr ? ScriptingValueArgument(screenRect) : Rectf(),
                  scrollOffset != nullptr ? ScriptingValueArgument(scrollOffset) : Vector2f(0, 0),
                  renderOffset != nullptr ? ScriptingValueArgument(renderOffset) : Vector2f(0, 0), FromScriptingBool(resetOffset));
}

void GUIClip_Pop(MonoObject* event, int32_t type)
{
    EventCopy copy(event);
    GUIClip::Pop(copy.Get(), type);
}

void GUIClip_INTERNAL_CALL_SetMatrix(MonoObject* event, const Matrix4x4f* matrix, int32_t type)
{
    if (matrix == nullptr)
        return;
    EventCopy copy(event);
    GUIClip::SetMatrix(copy.Get(), type, ScriptingValueArgument(matrix));
}

void GUIClip_GetMatrix(Matrix4x4f* result)
{
    if (result != nullptr)
        WriteScriptingValueResult(result, GUIClip::GetMatrix());
}

void GUIClip_INTERNAL_CALL_Clip_Vector2_icall(Vector2f* point)
{
    if (point != nullptr)
        WriteScriptingValueResult(point, GUIClip::Clip(ScriptingValueArgument(point)));
}

void GUIClip_INTERNAL_CALL_Unclip_Vector2_icall(Vector2f* point)
{
    if (point != nullptr)
        WriteScriptingValueResult(point, GUIClip::Unclip(ScriptingValueArgument(point)));
}

void GUIClip_INTERNAL_CALL_Unclip_Rect_icall(Rectf* rect)
{
    if (rect != nullptr)
        WriteScriptingValueResult(rect, GUIClip::UnclipRect(ScriptingValueArgument(rect)));
}

void GUIClip_INTERNAL_GetAbsoluteMousePosition(Vector2f* result)
{
    if (result != nullptr)
        WriteScriptingValueResult(result, GUIClip::GetAbsoluteMousePosition());
}

// The managed getter returns the rectangle itself, so it comes back by value: with the platform's
// convention four floats travel in registers, and there is no result pointer to write through.
Rectf GUIClip_get_visibleRect() { return GUIClip::GetVisibleRect(); }

ScriptingBool GUIClip_get_enabled() { return ToScriptingBool(GUIClip::GetEnabled()); }
}   // namespace

void RegisterGUIClipBindings(InternalCallList& calls)
{
    calls.Add<&GUIClip_Begin>("VeltaEngine.GUIClip::Begin");
    calls.Add<&GUIClip_End>("VeltaEngine.GUIClip::End");
    calls.Add<&GUIClip_EndThroughException>("VeltaEngine.GUIClip::EndThroughException");
    calls.Add<&GUIClip_INTERNAL_CALL_Push>("VeltaEngine.GUIClip::INTERNAL_CALL_Push");
    calls.Add<&GUIClip_Pop>("VeltaEngine.GUIClip::Pop");
    calls.Add<&GUIClip_INTERNAL_CALL_SetMatrix>("VeltaEngine.GUIClip::INTERNAL_CALL_SetMatrix");
    calls.Add<&GUIClip_GetMatrix>("VeltaEngine.GUIClip::GetMatrix");
    calls.Add<&GUIClip_INTERNAL_CALL_Clip_Vector2_icall>("VeltaEngine.GUIClip::INTERNAL_CALL_Clip_Vector2_icall");
    calls.Add<&GUIClip_INTERNAL_CALL_Unclip_Vector2_icall>("VeltaEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2_icall");
    calls.Add<&GUIClip_INTERNAL_CALL_Unclip_Rect_icall>("VeltaEngine.GUIClip::INTERNAL_CALL_Unclip_Rect_icall");
    calls.Add<&GUIClip_INTERNAL_GetAbsoluteMousePosition>("VeltaEngine.GUIClip::INTERNAL_GetAbsoluteMousePosition");
    calls.Add<&GUIClip_get_visibleRect>("VeltaEngine.GUIClip::get_visibleRect");
    calls.Add<&GUIClip_get_enabled>("VeltaEngine.GUIClip::get_enabled");
}
