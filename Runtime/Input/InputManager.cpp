// The input manager: axes smoothed once per frame from the key sets, key state that lives one
// PlayerLoop frame (NewInputFrame clears the went-down and went-up sets at the frame's end), and
// the mouse and text state the Input script calls read. Only the axes are serialized; their four
// buttons are stored as key names so data stays readable when codes are renumbered.
#include "Runtime/Input/InputManager.h"

#include <cmath>
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Turns device state into named axis values and answers the player's input calls. Callers go
// through a replaceable interface whose default forwards to the current manager and falls back to
// neutral answers without one. State arrives through setters such as SetKeyState and
// SetJoystickAxis; UpdateAxes then lets each axis read it and advance its own value, and GetAxis
// picks among axes sharing a name. NewInputFrame has to come after UpdateAxes and the frame's
// readers, because it wipes the per-frame changes they depend on.
IMPLEMENT_OBJECT_CLASS(InputManager)
IMPLEMENT_OBJECT_SERIALIZE(InputManager)

namespace
{
// The first manager constructed, used when the manager slot yields none. It is not owned here; the
// destructor clears it.
InputManager* g_InputManager = nullptr;
InputManagerInterface g_DefaultInputManagerInterface;
// Never null: SetInputManagerInterface puts the default back when given null. An installed
// implementation is not owned, so it must stay alive until it is replaced.
InputManagerInterface* g_InputManagerInterface = &g_DefaultInputManagerInterface;

constexpr UInt32 kSimpleEditorMask = 2048;

// A button crosses the data as its key name; the code changes only when the name read differs
// from the one written, so unnamed codes survive writing.
template<class TransferFunction> void TransferKeyName(TransferFunction& transfer, int32_t& code, const char* name, UInt32 metaFlags)
{
    const std::string written = KeyCodeToName(code);
    std::string text = written;
    transfer.Transfer(text, name, metaFlags);
    // Reading "space" into an axis that held code 0 compares "space" with the empty text and
    // stores 32. A name that differs but is unknown stores 0.
    if (text != written)
        code = NameToKeyCode(text);
}

float DeltaTime()
{
    // Without a time manager the step is 0, so key axes stop ramping, while mouse, joystick and
    // shake axes still follow their input because they do not use the step.
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}
}

// ---- The player's seam -------------------------------------------------------------------------

void InputManagerInterface::GetMousePosition(float& x, float& y)
{
    // Set first so that the outputs are defined even when there is no manager to fill them.
    x = y = 0.0f;
    if (InputManager* input = GetInputManagerPtr())
        input->GetMousePosition(x, y);
}
bool InputManagerInterface::GetQuitRequested()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetQuitRequested() : m_QuitRequested;
}
void InputManagerInterface::SetQuitRequested(bool requested)
{
    // Kept here as well as in the manager, so the request can still be answered when no manager
    // exists. While one exists, its own flag is the one reported.
    m_QuitRequested = requested;
    if (InputManager* input = GetInputManagerPtr())
        input->SetQuitRequested(requested);
}
void InputManagerInterface::UpdateAxes()
{
    if (InputManager* input = GetInputManagerPtr())
        input->UpdateAxes();
}
void InputManagerInterface::NewInputFrame()
{
    if (InputManager* input = GetInputManagerPtr())
        input->NewInputFrame();
}
void InputManagerInterface::ResetInput()
{
    if (InputManager* input = GetInputManagerPtr())
        input->ResetInput();
}
bool InputManagerInterface::GetTextFieldInput()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetTextFieldInput();
}

InputManagerInterface& GetInputManagerInterface() { return *g_InputManagerInterface; }
void SetInputManagerInterface(InputManagerInterface* implementation) { g_InputManagerInterface = implementation != nullptr ? implementation : &g_DefaultInputManagerInterface; }

// The slot takes precedence over the first constructed manager. The result can be null, which the
// interface methods check on each call.
InputManager* GetInputManagerPtr()
{
    if (InputManager* slot = ObjectCast<InputManager>(GetManagerFromContext(kInputManagerSlot)))
        return slot;
    return g_InputManager;
}
// Requires an existing manager, since the pointer is dereferenced without a check.
InputManager& GetInputManager() { return *GetInputManagerPtr(); }

// ---- Axes --------------------------------------------------------------------------------------

template<class TransferFunction> void InputAxis::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the order of the fields in the data, so moving one changes the
    // layout. The running value and rawValue are left out because they are per-session state.
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferKeyName(transfer, negativeButton, "negativeButton", kSimpleEditorMask);
    TransferKeyName(transfer, positiveButton, "positiveButton", kSimpleEditorMask);
    TransferKeyName(transfer, altNegativeButton, "altNegativeButton", 0);
    TransferKeyName(transfer, altPositiveButton, "altPositiveButton", 0);
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", kSimpleEditorMask);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    // Realigns the stream after the two bools, before the 32-bit fields that follow.
    transfer.Align();
    transfer.Transfer(type, "type", kSimpleEditorMask);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

// Moves the value toward 0 at gravity units per second and stops there instead of crossing. With
// gravity 3 and dt 0.02, a value of 0.05 would become -0.01 and is set to 0. Zero gravity leaves
// the value where it is.
void InputAxis::ApplyGravity(float dt)
{
    if (gravity == 0)
        return;
    if (value > 0)
    {
        value -= gravity * dt;
        if (value < 0)
            value = 0;
    }
    else if (value < 0)
    {
        value += gravity * dt;
        if (value > 0)
            value = 0;
    }
}

void InputAxis::UpdateKeys(const InputManager& input, float dt)
{
    const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
    const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
    // True both when neither side is held and when both are. Opposing keys give a raw value of 0
    // but freeze the smoothed value; only with neither held does it fall back.
    if (positive == negative)
    {
        rawValue = 0;
        if (!positive)
            ApplyGravity(dt);
    }
    else if (positive)
    {
        rawValue = 1;
        // Snapping spends this frame on the jump to 0; growth toward 1 begins on the next update.
        if (snap && value < 0)
            value = 0;
        else
        {
            value += sensitivity * dt;
            // While still on the opposite side, gravity adds to sensitivity for a faster reversal.
            // With both at 3 and dt 0.02, -0.5 goes to -0.44 and then -0.38.
            if (value < 0)
                value += gravity * dt;
            value = std::min(value, 1.0f);
        }
    }
    else
    {
        rawValue = -1;
        if (snap && value > 0)
            value = 0;
        else
        {
            value -= sensitivity * dt;
            if (value > 0)
                value -= gravity * dt;
            value = std::max(value, -1.0f);
        }
    }
}

void InputAxis::Update(const InputManager& input, float dt)
{
    // The stored value is inverted; undo that so smoothing works on the plain value.
    if (invert)
        value = -value;
    switch (type)
    {
        case kKeyOrButton: UpdateKeys(input, dt); break;
        case kMouseMovement:
            // Axis 0 reads x, 1 reads y and any other number the scroll delta. A delta already
            // covers the whole frame, so it is not multiplied by dt.
            rawValue = input.GetMouseDelta(axis == 0 ? 0 : (axis == 1 ? 1 : 2));
            value = rawValue * sensitivity;
            break;
        case kJoystickAxis:
        {
            // joyNum 0 reads the merged row, which UpdateAxes must have rebuilt beforehand. The
            // raw value keeps neither the clamp nor the dead zone.
            rawValue = input.GetJoystickAxis(joyNum, axis);
            const float v = std::clamp(rawValue * sensitivity, -1.0f, 1.0f);
            // Inside the dead zone the result is 0; outside, the remaining range is stretched so
            // output starts at 0 and still reaches 1. With dead 0.19, v = 0.595 gives 0.405 / 0.81
            // = 0.5.
            if (-dead < v && v < dead)
                value = 0;
            else if (v > 0)
                value = (v - dead) / (1 - dead);
            else
                value = -((-v - dead) / (1 - dead));
            break;
        }
        case kWindowShake:
            rawValue = input.GetWindowShake(axis);
            value = rawValue * sensitivity;
            break;
        default: break;
    }
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

// ---- The manager -------------------------------------------------------------------------------

InputManager::InputManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    m_CurrentKeyState.resize(kKeyCodeCount);
    m_KeysDown.resize(kKeyCodeCount);
    m_KeysUp.resize(kKeyCodeCount);
    MakeDefaultAxes();
    // Later managers do not replace the first.
    if (g_InputManager == nullptr)
        g_InputManager = this;
}

InputManager::~InputManager()
{
    if (g_InputManager == this)
        g_InputManager = nullptr;
}

template<class TransferFunction> void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Axes, "m_Axes", kSimpleEditorMask);
}

void InputManager::Reset()
{
    Super::Reset();
    // MakeDefaultAxes appends, so without this the 17 default rows would be added to the old ones.
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

void InputManager::MakeDefaultAxes()
{
    struct Row
    {
        const char* name;
        int32_t type;
        const char *positive, *negative, *altPositive, *altNegative;
        float gravity, dead, sensitivity;
        bool snap, invert;
        int32_t axis;
    };
    // Several names appear twice, once for the keyboard or mouse and once for a joystick; GetAxis
    // merges them. A gravity and sensitivity of 1000 make buttons effectively instant: at dt 0.02
    // the step is 20, clamped to 1.
    static const Row kRows[] = {
        {"Horizontal", 0, "right", "left", "d", "a", 3, 0.001f, 3, true, false, 0},
        {"Vertical", 0, "up", "down", "w", "s", 3, 0.001f, 3, true, false, 0},
        {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire3", 0, "left cmd", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, 0},
        {"Jump", 0, "space", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Mouse X", 1, "", "", "", "", 0, 0, 0.1f, false, false, 0},
        {"Mouse Y", 1, "", "", "", "", 0, 0, 0.1f, false, false, 1},
        {"Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1f, false, false, 2},
        {"Window Shake X", 3, "", "", "", "", 0, 0, 0.1f, false, false, 0},
        {"Window Shake Y", 3, "", "", "", "", 0, 0, 0.1f, false, false, 1},
        {"Horizontal", 2, "", "", "", "", 0, 0.19f, 1, false, false, 0},
        {"Vertical", 2, "", "", "", "", 0, 0.19f, 1, false, true, 1},
        {"Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Jump", 0, "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    };
    for (const Row& row : kRows)
    {
        InputAxis axis(row.name);
        axis.type = row.type;
        // An empty name becomes code 0, meaning no button. joyNum is not set here and stays 0, so
        // joystick rows listen to the merged joystick.
        axis.positiveButton = NameToKeyCode(row.positive);
        axis.negativeButton = NameToKeyCode(row.negative);
        axis.altPositiveButton = NameToKeyCode(row.altPositive);
        axis.altNegativeButton = NameToKeyCode(row.altNegative);
        axis.gravity = row.gravity;
        axis.dead = row.dead;
        axis.sensitivity = row.sensitivity;
        axis.snap = row.snap;
        axis.invert = row.invert;
        axis.axis = row.axis;
        m_Axes.push_back(axis);
    }
}

void InputManager::UpdateAxes() { UpdateAxes(DeltaTime()); }

void InputManager::UpdateAxes(float dt)
{
    // Joystick row 0 holds, per axis, the value of largest magnitude over the real joysticks.
    for (float& value : m_Joysticks[0])
        value = 0;
    // Starts at 1 because row 0 is the target. Values of -0.8 and 0.5 merge to -0.8, with the sign
    // kept; on equal magnitude the lower-numbered joystick wins. This must finish before the axes
    // update below.
    for (int j = 1; j < kJoystickCount; ++j)
        for (int i = 0; i < kJoystickAxisCount; ++i)
            if (std::fabs(m_Joysticks[j][i]) > std::fabs(m_Joysticks[0][i]))
                m_Joysticks[0][i] = m_Joysticks[j][i];
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, dt);
}

void InputManager::NewInputFrame()
{
    // Shrinking to nothing and growing back clears the bits. Held keys, joystick values and the
    // mouse position are left alone, since they describe lasting state.
    m_KeysDown.resize(0);
    m_KeysDown.resize(kKeyCodeCount);
    m_KeysUp.resize(0);
    m_KeysUp.resize(kKeyCodeCount);
    SetMouseDelta(0, 0, 0);
    m_WindowShake[0] = m_WindowShake[1] = 0;
    m_InputString.clear();
}

// Drops held keys without recording them as released, so a later SetKeyState(code, false) reports
// no key-up either. The mouse position, text strings and quit flag are kept.
void InputManager::ResetInput()
{
    for (InputAxis& axis : m_Axes)
        axis.ResetValues();
    m_CurrentKeyState.resize(0);
    m_CurrentKeyState.resize(kKeyCodeCount);
    m_KeysDown.resize(0);
    m_KeysDown.resize(kKeyCodeCount);
    m_KeysUp.resize(0);
    m_KeysUp.resize(kKeyCodeCount);
    for (auto& row : m_Joysticks)
        for (float& value : row)
            value = 0;
    SetMouseDelta(0, 0, 0);
    m_WindowShake[0] = m_WindowShake[1] = 0;
}

float InputManager::GetAxis(const std::string& name) const
{
    float best = 0;
    // Magnitudes are compared but the signed value is returned: 0.3 from the keys and -0.7 from a
    // stick give -0.7.
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name == name && std::fabs(axis.GetValue()) > std::fabs(best))
            best = axis.GetValue();
    return best;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    float best = 0;
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name == name && std::fabs(axis.GetValueRaw()) > std::fabs(best))
            best = axis.GetValueRaw();
    return best;
}

// Tells a missing axis from one at rest, as GetAxis returns 0 for both.
bool InputManager::HasAxis(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name == name)
            return true;
    return false;
}

void InputManager::SetKeyState(int code, bool down)
{
    if (code < 0 || code >= kKeyCodeCount)
        return;
    // Only a change against the held state is recorded, so repeated downs while a key is held do
    // not count as new presses. A press and release within one frame leave both bits set, and
    // GetKey still reports the key as held because it also checks the went-down set.
    const bool held = m_CurrentKeyState.test(code);
    if (down && !held)
        m_KeysDown.set(code);
    if (!down && held)
        m_KeysUp.set(code);
    m_CurrentKeyState.set(code, down);
}

float InputManager::GetJoystickAxis(int joystick, int axis) const
{
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0;
    return m_Joysticks[joystick][axis];
}

void InputManager::SetJoystickAxis(int joystick, int axis, float value)
{
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    // A value written to joystick 0 lasts only until the next UpdateAxes, which rebuilds that row
    // from joysticks 1 to 11.
    m_Joysticks[joystick][axis] = value;
}
