#pragma once
#include "Runtime/BaseClasses/GameManager.h"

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

// The engine class: class ID, registered name, base and abstract flag are final; the owning
// subsystem gives it its fields and behaviour here.
class InputManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager, 13)
public:
    InputManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~InputManager() override {}
};
