#pragma once
// The input manager: the input axes, buttons, keys and the mouse as the player reads them.
#include <string>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/DynamicBitSet.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeTraits.h"

// The input manager's operations as the player calls them. By default they reach the
// InputManager of manager slot 1; without one there are no axes, the mouse rests at the origin,
// and only the quit-requested flag is kept. Tests install fakes.
class InputManagerInterface
{
public:
    virtual ~InputManagerInterface() {}
    virtual void GetMousePosition(float& x, float& y);
    virtual bool GetQuitRequested();
    virtual void SetQuitRequested(bool requested);
    // InputManager::UpdateAxes, InputManager::NewInputFrame, InputManager::ResetInput.
    virtual void UpdateAxes();
    virtual void NewInputFrame();
    virtual void ResetInput();
    // Whether a text field takes keyboard input (InputManager::GetTextFieldInput).
    virtual bool GetTextFieldInput();

private:
    bool m_QuitRequested = false;
};

InputManagerInterface& GetInputManagerInterface();
void SetInputManagerInterface(InputManagerInterface* implementation);

// Key codes 0..569 (0: none); mouse button b is code kMouseButton0 + b.
constexpr int kKeyCodeCount = 570;
constexpr int kMouseButton0 = 323;
constexpr int kJoystickCount = 12;
constexpr int kJoystickAxisCount = 20;

// The name of a key code, empty for an unnamed code; the code of a name, 0 for an unknown one
// (exact, case-sensitive).
std::string KeyCodeToName(int code);
int NameToKeyCode(const std::string& name);

class InputManager;

// One named virtual axis: keys or buttons with smoothing, the mouse, a joystick axis or the
// window-shake values.
class InputAxis
{
public:
    enum Type : int32_t
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
        kWindowShake = 3
    };

    InputAxis() {}
    explicit InputAxis(const std::string& name) : m_Name(name) {}
    virtual ~InputAxis() {}

    // One frame of dt seconds against the manager's key, mouse and joystick state.
    virtual void Update(const InputManager& input, float dt);

    const std::string& GetName() const { return m_Name; }
    float GetValue() const { return value; }
    float GetValueRaw() const { return rawValue; }
    void ResetValues() { value = rawValue = 0; }

    static const char* GetTypeString() { return "InputAxis"; }
    template<class TransferFunction> void Transfer(TransferFunction& transfer);

    std::string m_Name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t joyNum = 0;
    int32_t type = kKeyOrButton;
    float value = 0;
    float rawValue = 0;
    int32_t axis = 0;
    float gravity = 0;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

private:
    void ApplyGravity(float dt);
    void UpdateKeys(const InputManager& input, float dt);
};

// The global manager that turns raw input into what scripts ask for: named axes, per-key held,
// went-down and went-up state, the mouse (emulated from touches on this device), joystick axis
// values and the text-input strings. Main thread only.
class InputManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager, 13)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<InputAxis, STLAllocator<InputAxis, kMemDefault>> Axes;

    InputManager(MemoryLabel label, ObjectCreationMode mode);

    // After load: the current values and key states start from rest.
    virtual void CheckConsistency() override { ResetInput(); }
    virtual void Reset() override;

    void MakeDefaultAxes();
    // One frame of the time manager's delta time (or of dt seconds).
    void UpdateAxes();
    void UpdateAxes(float dt);
    void NewInputFrame();
    void ResetInput();

    // The value of largest magnitude over the axes of that name (the first on a tie); 0 if none.
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    bool HasAxis(const std::string& name) const;

    // Codes outside 0..569 answer false and are never stored.
    bool GetKey(int code) const { return m_CurrentKeyState.test(Index(code)) || m_KeysDown.test(Index(code)); }
    bool GetKeyDown(int code) const { return m_KeysDown.test(Index(code)); }
    bool GetKeyUp(int code) const { return m_KeysUp.test(Index(code)); }
    void SetKeyState(int code, bool down);
    // Mouse button b is key code 323 + b; buttons outside -323..246 answer false.
    bool GetMouseButton(int button) const { return GetKey(MouseButtonCode(button)); }
    bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseButtonCode(button)); }
    bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseButtonCode(button)); }

    float GetJoystickAxis(int joystick, int axis) const;
    void SetJoystickAxis(int joystick, int axis, float value);

    void GetMousePosition(float& x, float& y) const
    {
        x = m_MousePos[0];
        y = m_MousePos[1];
    }
    void SetMousePosition(float x, float y)
    {
        m_MousePos[0] = x;
        m_MousePos[1] = y;
    }
    float GetMouseDelta(int axis) const { return axis >= 0 && axis < 3 ? m_MouseDelta[axis] : 0.0f; }
    void SetMouseDelta(float x, float y, float scroll)
    {
        m_MouseDelta[0] = x;
        m_MouseDelta[1] = y;
        m_MouseDelta[2] = scroll;
    }
    float GetWindowShake(int axis) const { return axis == 0 ? m_WindowShake[0] : m_WindowShake[1]; }

    const std::string& GetInputString() const { return m_InputString; }
    void SetInputString(const std::string& text) { m_InputString = text; }
    const std::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionCursorPos(float x, float y)
    {
        m_CompositionCursorPos[0] = x;
        m_CompositionCursorPos[1] = y;
    }
    float GetCompositionCursorPos(int axis) const { return axis == 0 ? m_CompositionCursorPos[0] : m_CompositionCursorPos[1]; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool value) { m_TextFieldInput = value; }
    bool GetQuitRequested() const { return m_QuitRequested; }
    void SetQuitRequested(bool value) { m_QuitRequested = value; }

    Axes& GetAxes() { return m_Axes; }

protected:
    virtual ~InputManager() override;

private:
    static int Index(int code) { return code >= 0 && code < kKeyCodeCount ? code : kKeyCodeCount; }
    static int MouseButtonCode(int button)
    {
        return button >= -kMouseButton0 && button < kKeyCodeCount - kMouseButton0 ? kMouseButton0 + button : kKeyCodeCount;
    }

    Axes m_Axes;
    DynamicBitSet m_CurrentKeyState;
    DynamicBitSet m_KeysDown;
    DynamicBitSet m_KeysUp;
    float m_MouseDelta[3] = {0, 0, 0};
    float m_MousePos[2] = {0, 0};
    float m_WindowShake[2] = {0, 0};
    float m_Joysticks[kJoystickCount][kJoystickAxisCount] = {};
    std::string m_InputString;
    std::string m_CompositionString;
    float m_CompositionCursorPos[2] = {0, 0};
    bool m_TextFieldInput = false;
    int m_IMECompositionMode = 0;
    bool m_QuitRequested = false;
};

// The manager of table slot 1 (null before start-up has filled it, unless one was made).
InputManager* GetInputManagerPtr();
InputManager& GetInputManager();

// The mouse from the touch table, with the emulated GUI mouse events; run at the end of every
// AgeTouches.
void EmulateMouseFromTouches();
// Back to the state before the first emulation step (tests).
void ResetMouseEmulation();
