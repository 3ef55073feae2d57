// The GUI manager: the GUI scripts, queued input events, repaints and event dispatch.
#include "Runtime/GUI/GUIManager.h"
#include <algorithm>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
// Input waits in a queue until ProcessInputEvents sends it, event by event, through DispatchEvent;
// Repaint sends a copy of the last event down the same path. A dispatch gathers the layout
// scripts, lets each leave its depth in a layout pass and sorts by it, then offers input from the
// lowest depth up until something uses it, or repaints from the highest depth down. Scripts can
// call back into the manager meanwhile, so the walk index and current script are kept as members.
struct GUIManagerGlobals
{
    GUIManagerInterface defaultInterface;
    GUIManagerInterface* interface = nullptr;
    GUIDispatchCalls defaultCalls;
    GUIDispatchCalls* calls = nullptr;
    GUIManager* manager = nullptr;
};
GUIManagerGlobals g_GUI;

// Width of the held-button mask; shifting a 32-bit value by 32 or more is undefined.
constexpr int kHeldButtonBits = 32;
constexpr uint16_t kCharacterTab = 9;
constexpr uint16_t kCharacterBackTab = 25;
constexpr int32_t kModifierShift = 1;

MonoBehaviour* ResolveBehaviour(int32_t instanceID) { return dynamic_cast<MonoBehaviour*>(DereferenceInstanceID(instanceID)); }
}

GUIManagerInterface& GetGUIManagerInterface() { return g_GUI.interface != nullptr ? *g_GUI.interface : g_GUI.defaultInterface; }
void SetGUIManagerInterface(GUIManagerInterface* implementation) { g_GUI.interface = implementation; }
GUIDispatchCalls& GetGUIDispatchCalls() { return g_GUI.calls != nullptr ? *g_GUI.calls : g_GUI.defaultCalls; }
void SetGUIDispatchCalls(GUIDispatchCalls* calls) { g_GUI.calls = calls; }
GUIManager* GetGUIManager() { return g_GUI.manager; }

void GUIManager::Create()
{
    if (g_GUI.manager != nullptr)
        return;
    g_GUI.manager = new GUIManager();
    SetGUIManagerInterface(g_GUI.manager);
}

void GUIManager::Destroy()
{
    // Undoes only the manager's own installation; another implementation set since Create stays.
    if (g_GUI.interface == g_GUI.manager)
        SetGUIManagerInterface(nullptr);
    delete g_GUI.manager;
    g_GUI.manager = nullptr;
}

void GUIManager::AddGUIScript(MonoBehaviour& behaviour) { m_Behaviours.push_back(&behaviour); }

void GUIManager::RemoveGUIScript(MonoBehaviour& behaviour)
{
    auto it = std::find(m_Behaviours.begin(), m_Behaviours.end(), &behaviour);
    if (it == m_Behaviours.end())
        return;
    // With the walk at 2, removing index 1 moves the script at 3 down to 2; the walk index drops
    // to 1 and the loop's increment brings it to that script.
    size_t index = size_t(it - m_Behaviours.begin());
    m_Behaviours.erase(it);
    // The walk steps past its index next; the index wraps below 0 and back on purpose.
    if (m_Walking && index <= m_WalkIndex)
        --m_WalkIndex;
    if (m_CurrentBehaviour == &behaviour)
        m_CurrentBehaviour = nullptr;
}

bool GUIManager::CurrentScriptHasKeyboardFocus() const
{
    return m_CurrentBehaviour != nullptr && m_CurrentBehaviour->GetInstanceID() == m_KeyboardScript;
}

void GUIManager::QueueEvent(const InputEvent& event)
{
    if (event.type == InputEvent::kMouseMove)
    {
        // Moves are not queued, but the next Repaint takes its mouse position from this record.
        m_LastEvent = event;
        return;
    }
    if (event.type == InputEvent::kIgnore)
        return;
    // A button number the mask cannot hold changes no bit.
    const bool maskable = event.button >= 0 && event.button < kHeldButtonBits;
    if (event.type == InputEvent::kMouseDown && maskable)
        m_HeldButtons |= 1u << event.button;
    else if (event.type == InputEvent::kMouseUp && maskable)
        m_HeldButtons &= ~(1u << event.button);
    if (event.type == InputEvent::kMouseDown || event.type == InputEvent::kMouseUp || event.type == InputEvent::kKeyDown)
        m_LastInputTime = float(GetGUIDispatchCalls().GetRealtimeSinceStartup());
    m_LastEvent = event;
    m_Queue.push_back(event);
}

void GUIManager::ProcessInputEvents()
{
    while (!m_Queue.empty())
    {
        // A copy: the dispatch may queue more events, which can move the front.
        InputEvent event = m_Queue.front();
        DispatchEvent(event, true);
        m_Queue.pop_front();
    }
}

void GUIManager::AgeTextMeshCache()
{
    TextMeshGenerator2::AgeCache();
}

void GUIManager::Repaint()
{
    GetGUIDispatchCalls().ClearTextFieldInput();
    // A copy, so GetLastEvent keeps reporting the real event type.
    InputEvent event = m_LastEvent;
    event.type = InputEvent::kRepaint;
    DispatchEvent(event, false);
}

bool GUIManager::DispatchToBehaviour(const GUIDepthEntry& entry, InputEvent& event, bool windowsHere)
{
    m_CurrentBehaviour = entry.behaviour;
    return GetGUIDispatchCalls().DoGUI(*entry.behaviour, event, 1, 1, windowsHere, 0);
}

bool GUIManager::DoWindows(InputEvent& event, int a, int b)
{
    // Cleared first, so a true value afterwards was set during or after this call.
    m_WindowsAteLastEvent = false;
    return GetGUIDispatchCalls().DoWindows(event, a, b);
}

void GUIManager::DispatchEvent(InputEvent& event, bool processInput)
{
    GUIDispatchCalls& calls = GetGUIDispatchCalls();
    // A dialog replaces the scripts: its ID alone enters the layout list and no other behaviour is
    // called.
    MonoBehaviour* dialog = calls.CreateDialogObject();
    if (m_Behaviours.empty() && dialog == nullptr)
    {
        m_MouseUsed = false;
        return;
    }
    if (calls.IsCursorLocked())
    {
        event.mousePositionX = -10000;
        event.mousePositionY = -10000;
    }

    // The layout pass overwrites the type, and the mouse checks at the end need the one that came
    // in.
    const int32_t originalType = event.type;
    int tabDirection = 0;
    if (event.type == InputEvent::kKeyDown && (event.character == kCharacterTab || event.character == kCharacterBackTab))
    {
        // Character 25 is the back-tab a Shift-Tab types.
        tabDirection = (event.modifiers & kModifierShift) != 0 || event.character == kCharacterBackTab ? -1 : 1;
        calls.BeginTabControlSearch();
    }

    // IDs instead of pointers, so a behaviour that no longer resolves when its layout turn comes
    // is skipped.
    std::vector<int32_t> layoutIDs;
    layoutIDs.reserve(m_Behaviours.size());
    if (dialog != nullptr)
        layoutIDs.push_back(dialog->GetInstanceID());
    else
    {
        // Lets RemoveGUIScript correct the walk index when a script is removed during its own
        // OnGUI.
        m_Walking = true;
        for (m_WalkIndex = 0; m_WalkIndex < m_Behaviours.size(); ++m_WalkIndex)
        {
            MonoBehaviour* behaviour = m_Behaviours[m_WalkIndex];
            if (behaviour->GetUseGUILayout())
            {
                layoutIDs.push_back(behaviour->GetInstanceID());
                continue;
            }
            m_CurrentDepth = 1;
            m_HasKeyboardControl = false;
            calls.DoGUI(*behaviour, event, 0, 0, false, 0);
        }
        m_Walking = false;
    }
    if (layoutIDs.empty())
        return;

    // Layout pass: each behaviour's depth is what it leaves behind.
    event.type = InputEvent::kLayout;
    DoWindows(event, 0, 0);
    m_Sorted.clear();
    size_t i = 1;
    for (int32_t id : layoutIDs)
    {
        MonoBehaviour* behaviour = ResolveBehaviour(id);
        if (behaviour == nullptr)
            continue;
        // A script that never calls SetDepth keeps depth 1, and so sorts behind the windows.
        m_CurrentDepth = 1;
        m_HasKeyboardControl = false;
        calls.DoGUI(*behaviour, event, 1, 1, i == layoutIDs.size(), 0);
        m_Sorted.push_back(GUIDepthEntry{m_CurrentDepth, behaviour, m_HasKeyboardControl});
        ++i;
    }
    // Stable, so scripts of equal depth keep their list order: depths 1, -1, 0 become -1, 0, 1.
    std::stable_sort(m_Sorted.begin(), m_Sorted.end(), [](const GUIDepthEntry& a, const GUIDepthEntry& b) { return a.depth < b.depth; });

    // The keyboard script keeps its role only if it took part in this layout pass; otherwise the
    // script with the lowest depth takes over, or 0 when none is left.
    MonoBehaviour* keyboard = m_KeyboardScript != 0 ? ResolveBehaviour(m_KeyboardScript) : nullptr;
    bool keyboardKept = keyboard != nullptr &&
                        std::any_of(m_Sorted.begin(), m_Sorted.end(), [&](const GUIDepthEntry& e) { return e.behaviour == keyboard; });
    if (!keyboardKept)
        m_KeyboardScript = m_Sorted.empty() ? 0 : m_Sorted.front().behaviour->GetInstanceID();

    event.type = originalType;
    bool used = false;
    if (processInput)
    {
        bool windowsDone = false;
        // The windows get the event just before the first script of depth above 0, or before the
        // last script if there is none. With depths -1, 0, 1, 2 the order is -1, 0, windows, 1, 2,
        // and it ends at the first one to use the event.
        for (size_t n = 0; n < m_Sorted.size(); ++n)
        {
            const GUIDepthEntry& entry = m_Sorted[n];
            bool windowsHere = false;
            if (!windowsDone && (entry.depth > 0 || n + 1 == m_Sorted.size()))
            {
                windowsDone = true;
                if (DoWindows(event, 0, 0))
                {
                    used = true;
                    break;
                }
                windowsHere = true;
            }
            if (DispatchToBehaviour(entry, event, windowsHere))
            {
                used = true;
                break;
            }
        }
        // A click that nothing used takes keyboard control away from whichever control had it.
        if (originalType == InputEvent::kMouseDown && !used)
            calls.SetKeyboardControl(0);
        // Adds up over the mouse events between repaints; the next repaint starts again from
        // false.
        if (originalType == InputEvent::kMouseDown || originalType == InputEvent::kMouseUp)
            m_MouseUsed = m_MouseUsed || used;
    }
    else
    {
        m_RepaintRunning = true;
        m_MouseUsed = false;
        DoWindows(event, 0, 0);
        bool windowsDone = false;
        // Reverse order draws the lowest depth last, on top. The script in front of which the
        // windows belong carries the flag: with depths -1, 0, 1, 2 the order is 2, 1 with the
        // flag, 0, -1. If no depth is above 0, the first script drawn carries it.
        for (size_t n = m_Sorted.size(); n-- > 0;)
        {
            bool windowsHere = false;
            if (!windowsDone && (n == 0 || m_Sorted[n - 1].depth <= 0))
            {
                windowsDone = true;
                windowsHere = true;
            }
            DispatchToBehaviour(m_Sorted[n], event, windowsHere);
        }
        m_RepaintRunning = false;
    }

    // The collected tab search moves the focus only if no script or window used the key itself.
    if (tabDirection != 0 && !used)
        calls.EndTabControlSearch(tabDirection);
}
