// The player's GUI dispatch calls into the script side.
#include "Runtime/Misc/PlayerGUIDispatchCalls.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourGUI.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// A static GUIUtility method the script manager found, called with the arguments; a missing one
// is skipped and an exception reported.
void CallStatic(MonoMethod* CommonScriptingClasses::*slot, void** arguments)
{
    // Both the script manager and the method are looked up again at every call, so nothing is
    // cached across a restart of the script side.
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr)
        return;
    // The slot is a pointer to member, which lets one helper serve several methods of the common
    // class table.
    MonoMethod* method = manager->GetCommonClasses().*slot;
    if (method == nullptr)
        return;
    // Mono stores a thrown exception here instead of unwinding through native code; null
    // afterwards means the method returned normally.
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception);
}

// A stateless bridge: each override forwards to the behaviour, the window code, the input or time
// manager, or a managed method through CallStatic. Having no data, it needs no set-up before it is
// installed.
class PlayerGUIDispatchCalls : public GUIDispatchCalls
{
public:
    bool DoGUI(MonoBehaviour& behaviour, InputEvent& event, int useLayout, int endFlag, bool windowsHere, int skinMode) override
    {
        return behaviour.DoGUI(event, useLayout, endFlag, windowsHere, skinMode);
    }
    bool DoWindows(InputEvent& event, int a, int b) override { return DoGUIWindows(event, a, b); }
    void BeginTabControlSearch() override { CallStatic(&CommonScriptingClasses::beginTabControlSearch, nullptr); }
    void EndTabControlSearch(int direction) override
    {
        // Mono takes a value-type argument as a pointer to the value, so the int is copied to a
        // 32-bit local that lives until the invoke returns.
        int32_t value = direction;
        void* arguments[] = {&value};
        CallStatic(&CommonScriptingClasses::endTabControlSearch, arguments);
    }
    void SetKeyboardControl(int controlID) override
    {
        int32_t value = controlID;
        void* arguments[] = {&value};
        CallStatic(&CommonScriptingClasses::setKeyboardControl, arguments);
    }
    void ClearTextFieldInput() override
    {
        // Without an input manager there is no flag to clear.
        if (InputManager* input = GetInputManagerPtr())
            input->SetTextFieldInput(false);
    }
    double GetRealtimeSinceStartup() override { return GetTimeManager().RealtimeSinceStartup(); }
};

// One instance for the whole process; CleanupEngine compares its address with the installed one
// before taking it out.
PlayerGUIDispatchCalls g_PlayerGUIDispatchCalls;
}   // namespace

GUIDispatchCalls& GetPlayerGUIDispatchCalls() { return g_PlayerGUIDispatchCalls; }
