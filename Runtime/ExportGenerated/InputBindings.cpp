// Internal calls of VeltaEngine.Input: the key, mouse and axis state of the input manager and
// the touch, acceleration and orientation state of the touch table, as the frame's input step
// left them. Without an input manager every query answers as at rest.
#include "Runtime/Platform/iPhoneInputImpl.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

namespace
{
// Key code 0 is no key; other codes outside 1..569 are refused. False: answer false.
bool CheckKeyCode(int32_t key)
{
    if (key == 0)
        return false;
    if (key < 0 || key >= kKeyCodeCount)
    {
        ScheduleVeltaException("Invalid KeyCode enum.");
        return false;
    }
    return GetInputManagerPtr() != nullptr;
}

// static bool Input.GetKeyInt(int key) -> InputManager::GetKey
ScriptingBool Input_GetKeyInt(int32_t key) { return ToScriptingBool(CheckKeyCode(key) && GetInputManager().GetKey(key)); }

// static bool Input.GetKeyUpInt(int key) -> InputManager::GetKeyUp
ScriptingBool Input_GetKeyUpInt(int32_t key) { return ToScriptingBool(CheckKeyCode(key) && GetInputManager().GetKeyUp(key)); }

// static bool Input.GetKeyDownInt(int key) -> InputManager::GetKeyDown
ScriptingBool Input_GetKeyDownInt(int32_t key) { return ToScriptingBool(CheckKeyCode(key) && GetInputManager().GetKeyDown(key)); }

// static float Input.GetAxis(string axisName) -> InputManager::GetAxis
float Input_GetAxis(MonoString* axisName)
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetAxis(ScriptingStringArgument(axisName)) : 0.0f;
}

// static bool Input.GetMouseButton(int button) -> InputManager::GetMouseButton
ScriptingBool Input_GetMouseButton(int32_t button)
{
    InputManager* input = GetInputManagerPtr();
    return ToScriptingBool(input != nullptr && input->GetMouseButton(button));
}

// static bool Input.GetMouseButtonDown(int button) -> InputManager::GetMouseButtonDown
ScriptingBool Input_GetMouseButtonDown(int32_t button)
{
    InputManager* input = GetInputManagerPtr();
    return ToScriptingBool(input != nullptr && input->GetMouseButtonDown(button));
}

// static bool Input.GetMouseButtonUp(int button) -> InputManager::GetMouseButtonUp
ScriptingBool Input_GetMouseButtonUp(int32_t button)
{
    InputManager* input = GetInputManagerPtr();
    return ToScriptingBool(input != nullptr && input->GetMouseButtonUp(button));
}

// static void Input.get_mousePosition(out Vector3 value) -> InputManager::GetMousePosition, z 0
void Input_get_mousePosition(Vector3f* result)
{
    float x = 0, y = 0;
    if (InputManager* input = GetInputManagerPtr())
        input->GetMousePosition(x, y);
    WriteScriptingValueResult(result, Vector3f(x, y, 0));
}

// static void Input.get_acceleration(out Vector3 value) -> GetAcceleration
void Input_get_acceleration(Vector3f* result)
{
    float x, y, z;
    GetAcceleration(x, y, z);
    WriteScriptingValueResult(result, Vector3f(x, y, z));
}

// static string Input.inputString { get } -> InputManager::GetInputString
MonoString* Input_get_inputString()
{
    InputManager* input = GetInputManagerPtr();
    return ScriptingStringResult(input != nullptr ? input->GetInputString() : std::string());
}

// static string Input.compositionString { get } -> InputManager::GetCompositionString
MonoString* Input_get_compositionString()
{
    InputManager* input = GetInputManagerPtr();
    return ScriptingStringResult(input != nullptr ? input->GetCompositionString() : std::string());
}

// static int Input.touchCount { get } -> GetTouchCount
int32_t Input_get_touchCount() { return GetTouchCount(); }

// static void Input.GetTouch(out Touch result, int index) -> GetTouch
void Input_GetTouch(Touch* result, int32_t index)
{
    if (index < 0 || index >= GetTouchCount())
    {
        ScheduleVeltaException("Index out of bounds.");
        return;
    }
    Touch touch;
    if (!GetTouch((uint32_t)index, touch))
    {
        ScheduleVeltaException("Internal error.");
        return;
    }
    WriteScriptingValueResult(result, touch);
}

// static int Input.deviceOrientation { get } -> GetDeviceOrientation
int32_t Input_get_deviceOrientation() { return GetDeviceOrientation(); }

// static int Input.imeCompositionMode { set } -> InputManager::SetIMECompositionMode
void Input_set_imeCompositionMode(int32_t mode)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetIMECompositionMode(mode);
}

// static void Input.INTERNAL_set_compositionCursorPos(ref Vector2 value) -> InputManager::SetCompositionCursorPos
void Input_INTERNAL_set_compositionCursorPos(const Vector2f* position)
{
    const Vector2f value = ScriptingValueArgument(position);
    if (InputManager* input = GetInputManagerPtr())
        input->SetCompositionCursorPos(value.x, value.y);
}
}

void RegisterInputBindings(InternalCallList& calls)
{
    calls.Add<&Input_GetKeyInt>("VeltaEngine.Input::GetKeyInt");
    calls.Add<&Input_GetKeyUpInt>("VeltaEngine.Input::GetKeyUpInt");
    calls.Add<&Input_GetKeyDownInt>("VeltaEngine.Input::GetKeyDownInt");
    calls.Add<&Input_GetAxis>("VeltaEngine.Input::GetAxis");
    calls.Add<&Input_GetMouseButton>("VeltaEngine.Input::GetMouseButton");
    calls.Add<&Input_GetMouseButtonDown>("VeltaEngine.Input::GetMouseButtonDown");
    calls.Add<&Input_GetMouseButtonUp>("VeltaEngine.Input::GetMouseButtonUp");
    calls.Add<&Input_get_mousePosition>("VeltaEngine.Input::get_mousePosition");
    calls.Add<&Input_get_acceleration>("VeltaEngine.Input::get_acceleration");
    calls.Add<&Input_get_inputString>("VeltaEngine.Input::get_inputString");
    calls.Add<&Input_get_compositionString>("VeltaEngine.Input::get_compositionString");
    calls.Add<&Input_get_touchCount>("VeltaEngine.Input::get_touchCount");
    calls.Add<&Input_GetTouch>("VeltaEngine.Input::GetTouch");
    calls.Add<&Input_get_deviceOrientation>("VeltaEngine.Input::get_deviceOrientation");
    calls.Add<&Input_set_imeCompositionMode>("VeltaEngine.Input::set_imeCompositionMode");
    calls.Add<&Input_INTERNAL_set_compositionCursorPos>("VeltaEngine.Input::INTERNAL_set_compositionCursorPos");
}
