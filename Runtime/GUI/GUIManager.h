#pragma once
// The GUI manager, which sends input and repaint events to the GUI scripts in depth order.
#include <cstdint>
#include <deque>
#include <vector>
#include "Runtime/GUI/InputEvent.h"

class MonoBehaviour;

// The immediate-mode GUI and text steps as the frame loop calls them. The GUI subsystem installs
// its manager here; until then no GUI script exists and each call does nothing.
class GUIManagerInterface
{
public:
    virtual ~GUIManagerInterface() {}
    // Dispatches the queued GUI input events (GUIManager::ProcessInputEvents).
    virtual void ProcessInputEvents() {}
    // The repaint event of every GUI script (GUIManager::Repaint).
    virtual void Repaint() {}
    // Ages the text-mesh generator cache (TextMeshGenerator2::AgeCache).
    virtual void AgeTextMeshCache() {}
    // Queues an input event for the next ProcessInputEvents (GUIManager::QueueEvent).
    virtual void QueueEvent(const InputEvent& event) {}
};

GUIManagerInterface& GetGUIManagerInterface();
void SetGUIManagerInterface(GUIManagerInterface* implementation);

// What the dispatch asks of the script side and of its neighbours. The script manager installs
// the real calls; until then no script runs, nothing is used and there is no dialog.
class GUIDispatchCalls
{
public:
    virtual ~GUIDispatchCalls() {}
    // MonoBehaviour::DoGUI with the layout arguments; true when the script used the event.
    virtual bool DoGUI(MonoBehaviour& behaviour, InputEvent& event, int layoutType, int skinMode, bool windowsHere, int reserved)
    {
        return false;
    }
    // GUIUtility.BeginGUI and GUI.BeginWindows on a script-side copy of the event; true when the
    // windows used it.
    virtual bool DoWindows(InputEvent& event, int a, int b) { return false; }
    virtual void BeginTabControlSearch() {}
    virtual void EndTabControlSearch(int direction) {}
    virtual void SetKeyboardControl(int controlID) {}
    // The user-authorisation dialog's behaviour while a request is pending, else null.
    virtual MonoBehaviour* CreateDialogObject() { return nullptr; }
    virtual bool IsCursorLocked() { return false; }
    // Clears the input manager's text-field-input flag.
    virtual void ClearTextFieldInput() {}
    // Real time since start-up in seconds.
    virtual double GetRealtimeSinceStartup() { return 0; }
};

GUIDispatchCalls& GetGUIDispatchCalls();
// Null restores the default. The caller keeps ownership.
void SetGUIDispatchCalls(GUIDispatchCalls* calls);

struct GUIDepthEntry
{
    int32_t depth;
    MonoBehaviour* behaviour;
    bool hasKeyboardControl;
};

// Runs the OnGUI of every GUI behaviour per event: behaviours without automatic layout first,
// then a layout pass, then the layout behaviours by GUI depth, with the in-game windows between
// depth 0 and depth 1. Main thread only.
class GUIManager : public GUIManagerInterface
{
public:
    // The one manager, installed as the frame loop's GUI; Destroy removes it.
    static void Create();
    static void Destroy();

    void QueueEvent(const InputEvent& event) override;
    void ProcessInputEvents() override;
    void Repaint() override;
    void AgeTextMeshCache() override;
    void DispatchEvent(InputEvent& event, bool processInput);
    bool DispatchToBehaviour(const GUIDepthEntry& entry, InputEvent& event, bool windowsHere);
    bool DoWindows(InputEvent& event, int a, int b);

    void AddGUIScript(MonoBehaviour& behaviour);
    void RemoveGUIScript(MonoBehaviour& behaviour);

    int32_t GetDepth() const { return m_CurrentDepth; }
    void SetDepth(int32_t depth) { m_CurrentDepth = depth; }
    bool GetMouseUsed() const { return m_MouseUsed; }
    // Obeyed only while a repaint runs.
    void SetMouseUsed(bool used)
    {
        if (m_RepaintRunning)
            m_MouseUsed = used;
    }
    void SetDidGUIWindowsEatLastEvent(bool value) { m_WindowsAteLastEvent = value; }
    bool GetDidGUIWindowsEatLastEvent() const { return m_WindowsAteLastEvent; }
    void SetKeyboardScriptInstanceID(int32_t id) { m_KeyboardScript = id; }
    int32_t GetKeyboardScriptInstanceID() const { return m_KeyboardScript; }
    bool CurrentScriptHasKeyboardFocus() const;
    int32_t GetKeyboardDirection() const { return m_KeyboardDirection; }
    void SetKeyboardDirection(int32_t direction) { m_KeyboardDirection = direction; }
    void SetHasKeyboardControl() { m_HasKeyboardControl = true; }
    uint32_t GetHeldButtons() const { return m_HeldButtons; }
    bool AnyTouchesOnScreen() const { return m_HeldButtons != 0; }
    float GetLastInputTime() const { return m_LastInputTime; }
    const InputEvent& GetLastEvent() const { return m_LastEvent; }
    size_t GetQueuedEventCount() const { return m_Queue.size(); }

private:
    std::vector<MonoBehaviour*> m_Behaviours;
    // Where the walk over m_Behaviours stands, so a removal during a dispatch does not skip one.
    size_t m_WalkIndex = 0;
    bool m_Walking = false;
    std::deque<InputEvent> m_Queue;
    int32_t m_CurrentDepth = 1;
    bool m_MouseUsed = false;
    bool m_WindowsAteLastEvent = false;
    bool m_RepaintRunning = false;
    std::vector<GUIDepthEntry> m_Sorted;
    bool m_HasKeyboardControl = false;
    int32_t m_KeyboardDirection = 0;
    uint32_t m_HeldButtons = 0;
    float m_LastInputTime = 0;
    InputEvent m_LastEvent;
    int32_t m_KeyboardScript = 0;
    MonoBehaviour* m_CurrentBehaviour = nullptr;
};

// The manager made by GUIManager::Create, or null.
GUIManager* GetGUIManager();
