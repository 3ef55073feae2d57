// The script side of one GUI event: the engine's event becomes a script-side Event, the managed
// pass frame runs around the behaviour's OnGUI, and the event's type tells whether it was used.
#include "Runtime/Mono/MonoBehaviourGUI.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Each pass copies the engine's event into a managed object, opens the managed frame, runs script
// code, closes the frame with EndGUI and compares the copy's type with kUsed. The engine's own
// event is not written here, so the caller learns of a use only from the returned bool. DoGUI does
// this for one behaviour with an ID list it makes on first use; DoGUIWindows does it for the
// windows with the list held in the GUI state. When a step after the opening throws, both ask
// EndGUIFromException first and log the exception only if that does not answer true.
const CommonScriptingClasses* Classes()
{
    MonoManager* manager = GetMonoManager();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

// Managed fields start after the two-pointer object header, at byte 16 in a 64-bit process. The
// cast relies on the script-side Event laying out its fields like InputEvent, so the two must
// change together. The event must not be null.
InputEvent& ManagedEventFields(MonoObject* event) { return *reinterpret_cast<InputEvent*>(reinterpret_cast<char*>(event) + sizeof(void*) * 2); }

// A null event reads as kIgnore, so it does not count as used.
int32_t ManagedEventType(MonoObject* event) { return event != nullptr ? ManagedEventFields(event).type : InputEvent::kIgnore; }

// The null instance limits this to static methods. The exception is cleared first, so a caller can
// reuse one variable for several calls and each test sees only the latest call.
MonoObject* Invoke(MonoMethod* method, void** arguments, MonoObject** exception)
{
    *exception = nullptr;
    return mono_runtime_invoke(method, nullptr, arguments, exception);
}

// The method is found through the class that declares BeginGUI and kept until that class changes.
// A failed lookup is kept as null too, and callers then go straight to logging.
MonoMethod* EndGUIFromExceptionMethod(const CommonScriptingClasses& classes)
{
    static MonoMethod* s_Method = nullptr;
    static MonoClass* s_Class = nullptr;
    MonoClass* klass = classes.beginGUI != nullptr ? mono_method_get_class(classes.beginGUI) : nullptr;
    if (klass != s_Class)
    {
        s_Class = klass;
        s_Method = klass != nullptr ? mono_class_get_method_from_name(klass, "EndGUIFromException", 1) : nullptr;
    }
    return s_Method;
}
}   // namespace

MonoObject* CreateScriptingEvent(const InputEvent& event)
{
    const CommonScriptingClasses* classes = Classes();
    if (classes == nullptr || classes->event == nullptr)
        return nullptr;
    MonoObject* object = mono_object_new(mono_domain_get(), classes->event);
    // mono_object_new only allocates; this runs the default constructor. The copy comes afterwards
    // so that the constructor cannot overwrite the event's values.
    mono_runtime_object_init(object);
    InputEvent& target = ManagedEventFields(object);
    target.type = event.type;
    target.mousePositionX = event.mousePositionX;
    target.mousePositionY = event.mousePositionY;
    target.deltaX = event.deltaX;
    target.deltaY = event.deltaY;
    target.button = event.button;
    target.modifiers = event.modifiers;
    target.pressure = event.pressure;
    target.clickCount = event.clickCount;
    target.character = event.character;
    target.keyCode = event.keyCode;
    return object;
}

bool CallGUIUtilityBeginGUI(MonoObject* event, int skinMode, int instanceID, bool useLayout, MonoObject* idList)
{
    const CommonScriptingClasses* classes = Classes();
    if (classes == nullptr || classes->setBeginGUIArguments == nullptr || classes->beginGUI == nullptr)
        return false;
    int32_t skin = skinMode, id = instanceID;
    MonoBoolean layout = useLayout ? 1 : 0;
    // The runtime takes value types by address and references directly, so the locals above must
    // stay in scope until the call returns.
    void* arguments[] = {event, &skin, &id, &layout, idList};
    MonoObject* exception = nullptr;
    Invoke(classes->setBeginGUIArguments, arguments, &exception);
    // BeginGUI works on the arguments stored by the first call, so it is skipped when storing them
    // threw.
    if (exception == nullptr)
        Invoke(classes->beginGUI, nullptr, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, instanceID);
        return false;
    }
    return true;
}

bool DoGUIWindows(const InputEvent& event, int skinMode, int instanceID)
{
    const CommonScriptingClasses* classes = Classes();
    if (classes == nullptr || classes->beginWindows == nullptr || classes->endGUI == nullptr)
        return false;
    // A zero handle means there is no windows list; the pass then ends before a script event is
    // allocated.
    const uint32_t handle = GetGUIState().inGameWindowsIDListHandle;
    MonoObject* idList = handle != 0 ? mono_gchandle_get_target(handle) : nullptr;
    MonoObject* scriptEvent = idList != nullptr ? CreateScriptingEvent(event) : nullptr;
    // The pass opens with instance ID 0 and layout on; the caller's instanceID goes only to
    // BeginWindows.
    if (scriptEvent == nullptr || !CallGUIUtilityBeginGUI(scriptEvent, skinMode, 0, true, idList))
        return false;
    int32_t skin = skinMode, id = instanceID;
    void* arguments[] = {&skin, idList, &id};
    MonoObject* exception = nullptr;
    Invoke(classes->beginWindows, arguments, &exception);
    if (exception == nullptr)
    {
        // Ends the pass BeginGUI opened, so no current event or open pass is left behind.
        MonoBoolean no = 0;
        void* endArguments[] = {&no, &no, idList};
        Invoke(classes->endGUI, endArguments, &exception);
        if (exception == nullptr)
            return ManagedEventType(scriptEvent) == InputEvent::kUsed;
    }
    // Reached when either BeginWindows or EndGUI threw. A boxed true means the exception needs no
    // report, and the event's type still decides the result. If this call throws as well, the
    // first exception is the one logged.
    if (MonoMethod* fromException = EndGUIFromExceptionMethod(*classes))
    {
        void* exceptionArguments[] = {exception};
        MonoObject* inner = nullptr;
        MonoObject* quiet = Invoke(fromException, exceptionArguments, &inner);
        if (inner == nullptr && quiet != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(quiet)) != 0)
            return ManagedEventType(scriptEvent) == InputEvent::kUsed;
    }
    LogManagedException(exception, 0);
    return false;
}

// The managed wrapper refers to the native list, so it is released before the delete. Nulling the
// caller's pointer lets DoGUI make a new list.
void ReleaseGUIIDList(uint32_t& handle, IDList*& list)
{
    ReleaseTrackedWrapper(handle);
    delete list;
    list = nullptr;
}

bool MonoBehaviour::DoGUI(InputEvent& event, int useLayout, int endFlag, bool windowsHere, int skinMode)
{
    MonoObject* instance = GetInstance();
    MonoMethod* onGUI = GetMethod(kScriptOnGUI);
    const CommonScriptingClasses* classes = Classes();
    if (instance == nullptr || onGUI == nullptr || classes == nullptr || classes->idList == nullptr || classes->endGUI == nullptr)
        return false;
    if (m_GUIIDList == nullptr)
    {
        m_GUIIDList = new IDList();
        m_GUIIDListHandle = CreatePinnedWrapper(m_GUIIDList, classes->idList);
    }
    MonoObject* idList = m_GUIIDListHandle != 0 ? mono_gchandle_get_target(m_GUIIDListHandle) : nullptr;
    MonoObject* scriptEvent = CreateScriptingEvent(event);
    if (idList == nullptr || scriptEvent == nullptr)
        return false;
    // The behaviour may be destroyed by its own OnGUI; what follows reads only locals.
    const int32_t instanceID = GetInstanceID();
    // A failure here was already logged by the callee, so only the result is passed on.
    if (!CallGUIUtilityBeginGUI(scriptEvent, skinMode, instanceID, useLayout != 0, idList))
        return false;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(onGUI, instance, nullptr, &exception);
    if (exception == nullptr)
    {
        // The flags are narrowed to exactly 0 or 1: an endFlag of 4 crosses as 1.
        MonoBoolean end = endFlag != 0 ? 1 : 0, windows = windowsHere ? 1 : 0;
        void* arguments[] = {&end, &windows, idList};
        Invoke(classes->endGUI, arguments, &exception);
        if (exception == nullptr)
            return ManagedEventType(scriptEvent) == InputEvent::kUsed;
    }
    if (MonoMethod* fromException = EndGUIFromExceptionMethod(*classes))
    {
        void* arguments[] = {exception};
        MonoObject* inner = nullptr;
        MonoObject* quiet = Invoke(fromException, arguments, &inner);
        if (inner == nullptr && quiet != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(quiet)) != 0)
            return ManagedEventType(scriptEvent) == InputEvent::kUsed;
    }
    LogManagedException(exception, instanceID);
    return false;
}
