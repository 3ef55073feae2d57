// The mouse of a touch device: buttons 0-2 follow the number of active touches, the position is
// the mean of the visible touches, and the GUI gets move, drag, down and up events built from
// them. Runs once per input step, after the touch table was aged, so the state it reads is the
// frame's.
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/iPhoneInputImpl.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Input/InputManager.h"

namespace
{
constexpr int kEmulatedButtons = 3;
// Button 2 is left out: a third touch sets its key state, but no down or up event is queued for
// it.
constexpr int kButtonsWithGUIEvents = 2;
// Compared with the squared length of the delta, so the real threshold is a movement of 0.001.
constexpr double kMinimumMouseMovement = 1e-6;

// Carried from one step to the next, because releases, deltas and GUI button events all come from
// comparing this step with the last.
struct MouseEmulationState
{
    int previousActiveTouches = 0;
    float previousPosition[2] = {0, 0};
    bool sentButtonDown[kButtonsWithGUIEvents] = {false, false};
};
MouseEmulationState g_Mouse;

void EmulateButtons(InputManager& input)
{
    const int active = GetActiveTouchCount();
    for (int b = 0; b < kEmulatedButtons; ++b)
    {
        // A release is written only in the step where the count falls to b or below, so with no
        // touches the buttons are otherwise left alone. Going from three touches to one holds
        // button 0 and releases 1 and 2.
        if (active > b)
            input.SetKeyState(kMouseButton0 + b, true);
        else if (g_Mouse.previousActiveTouches > b)
            input.SetKeyState(kMouseButton0 + b, false);
    }
    g_Mouse.previousActiveTouches = active;
}

void EmulatePosition(InputManager& input)
{
    const int count = GetTouchCount();
    // With no touches the stored position stays, so the up event after the last finger lifts still
    // carries a position.
    if (count <= 0)
        return;
    float sumX = 0, sumY = 0;
    for (int i = 0; i < count; ++i)
    {
        Touch touch;
        if (GetTouch((uint32_t)i, touch))
        {
            sumX += touch.posX;
            sumY += touch.posY;
        }
    }
    const float scale = 1.0f / (float)count;
    const float x = sumX * scale, y = sumY * scale;
    input.SetMousePosition(x, y);
    input.SetMouseDelta(x - g_Mouse.previousPosition[0], y - g_Mouse.previousPosition[1], 0);
    g_Mouse.previousPosition[0] = x;
    g_Mouse.previousPosition[1] = y;
}

InputEvent MakeEmulatedMouseEvent(const InputManager& input)
{
    InputEvent event;
    float x, y;
    input.GetMousePosition(x, y);
    event.mousePositionX = x;
    // Flips the vertical axis for the GUI: with a height of 800, y = 200 becomes 600.
    event.mousePositionY = (float)GetScreenManagerInterface().GetHeight() - y;
    event.pressure = 1.0f;
    int clickCount = 1;
    const int active = GetActiveTouchCount();
    for (int i = 0; i < active; ++i)
    {
        Touch touch;
        // The highest tap count among the touches wins, and never less than 1.
        if (GetTouch((uint32_t)i, touch) && touch.tapCount > clickCount)
            clickCount = touch.tapCount;
    }
    event.clickCount = clickCount;
    return event;
}

void SendEmulatedMouseEvents(const InputManager& input)
{
    GUIManagerInterface& gui = GetGUIManagerInterface();
    const double dx = input.GetMouseDelta(0), dy = input.GetMouseDelta(1), dz = input.GetMouseDelta(2);
    if (dx * dx + dy * dy + dz * dz > kMinimumMouseMovement)
    {
        InputEvent event = MakeEmulatedMouseEvent(input);
        event.type = InputEvent::kMouseMove;
        event.button = 0;
        if (input.GetMouseButton(0))
            event.type = InputEvent::kMouseDrag;
        // Tested after button 0 so that it overrides it: with both held, the drag is reported for
        // button 1.
        if (input.GetMouseButton(1))
        {
            event.type = InputEvent::kMouseDrag;
            event.button = 1;
        }
        gui.QueueEvent(event);
    }
    for (int b = 0; b < kButtonsWithGUIEvents; ++b)
    {
        const bool held = input.GetMouseButton(b);
        // Only a change against what the GUI was last told queues an event, so a held button gives
        // one down and later one up.
        if (held == g_Mouse.sentButtonDown[b])
            continue;
        InputEvent event = MakeEmulatedMouseEvent(input);
        event.type = held ? InputEvent::kMouseDown : InputEvent::kMouseUp;
        event.button = b;
        gui.QueueEvent(event);
        g_Mouse.sentButtonDown[b] = held;
    }
}
}

void EmulateMouseFromTouches()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    // The order matters: the events are built from the button state, position and delta that the
    // first two calls store in the input manager.
    EmulateButtons(*input);
    EmulatePosition(*input);
    SendEmulatedMouseEvents(*input);
}

// Clears only the state kept here. The input manager's buttons and position stay as they are, and
// no up event is queued.
void ResetMouseEmulation() { g_Mouse = MouseEmulationState(); }
