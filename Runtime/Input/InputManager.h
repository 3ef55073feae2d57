#pragma once

// The input manager's operations as the player calls them. The input subsystem installs its
// manager here; until then there are no axes, the mouse rests at the origin, and only the
// quit-requested flag is kept.
class InputManagerInterface
{
public:
    virtual ~InputManagerInterface() {}
    virtual void GetMousePosition(float& x, float& y) { x = 0.0f; y = 0.0f; }
    virtual bool GetQuitRequested() { return m_QuitRequested; }
    virtual void SetQuitRequested(bool requested) { m_QuitRequested = requested; }
    // InputManager::UpdateAxes, InputManager::NewInputFrame, InputManager::ResetInput.
    virtual void UpdateAxes() {}
    virtual void NewInputFrame() {}
    virtual void ResetInput() {}
    // Whether a text field takes keyboard input (InputManager::GetTextFieldInput).
    virtual bool GetTextFieldInput() { return false; }

private:
    bool m_QuitRequested = false;
};

InputManagerInterface& GetInputManagerInterface();
void SetInputManagerInterface(InputManagerInterface* implementation);
