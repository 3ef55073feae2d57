#pragma once
// The script component: a managed behaviour instance on a game object, its messages,
// coroutines and serialized fields.
#include <atomic>
#include <vector>
#include <string>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Mono/MonoTypes.h"
#include "Runtime/Utilities/LinkedList.h"

class MonoScript;
class MonoBehaviour;
struct IDList;
struct InputEvent;
struct Coroutine;
struct MessageData;

// The camera's image-filter callback: (behaviour, source render texture, destination).
typedef void (*ScriptImageFilterCallback)(MonoBehaviour* behaviour, Object* source, Object* destination);

// The lists and filters of other subsystems that a script component joins for the callbacks
// its class defines: the GUI manager's list (OnGUI), the render manager's list (OnRenderObject),
// the first camera's image filters (OnRenderImage) and the audio filter (OnAudioFilterRead).
// Those subsystems install their implementation; until then there is none of them to join.
class ScriptComponentServices
{
public:
    virtual ~ScriptComponentServices() {}
    virtual void AddGUIScript(MonoBehaviour& behaviour) {}
    virtual void RemoveGUIScript(MonoBehaviour& behaviour) {}
    virtual void AddRenderObjectScript(MonoBehaviour& behaviour) {}
    virtual void RemoveRenderObjectScript(MonoBehaviour& behaviour) {}
    virtual void AddImageFilter(Velta::Component& camera, MonoBehaviour& behaviour, ScriptImageFilterCallback callback, bool opaque, bool transformsToLDR) {}
    virtual void RemoveImageFilter(Velta::Component& camera, MonoBehaviour& behaviour, ScriptImageFilterCallback callback) {}
    // The behaviour's new audio filter with its DSP unit (an opaque handle), or null.
    virtual void* CreateAudioFilter(MonoBehaviour& behaviour) { return nullptr; }
    // The filter's unit, made again first when create is set and it has none (after the
    // sound system restarted). By default the filter handle is its unit.
    virtual void* GetAudioFilterUnit(void* filter, bool create) { return filter; }
    virtual void SetAudioFilterBypass(void* unit, bool bypass) {}
    virtual void DestroyAudioFilter(void* filter) {}
};
ScriptComponentServices& GetScriptComponentServices();
// Null restores the default. The caller keeps ownership.
void SetScriptComponentServices(ScriptComponentServices* services);

// The script component: one instance of a script class on a game object (or, for a class
// derived from ScriptableObject, a script object without one). It creates the instance, joins
// exactly the update lists of the callbacks the class defines and calls the script through its
// script's method cache. Every script call logs a thrown exception and goes on; after each call
// the next step tests again that the instance is alive, since the script may destroy its own
// behaviour. Main thread only.
class MonoBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour, 114)
    DECLARE_OBJECT_SERIALIZE()
public:
    MonoBehaviour(MemoryLabel label, ObjectCreationMode mode);
    // The behaviours, on any thread, whose script is the asset with this instance ID.
    static void GetBehavioursUsingScript(int32_t scriptInstanceID, std::vector<MonoBehaviour*>& out);

    // Object
    virtual void AwakeAfterLoad(int mode) override;
    virtual void ResetFromAttachedData() override;
    virtual const char* GetName() const override;
    virtual void SetName(const char* name) override;
    virtual bool IsScriptBehaviour() const override { return true; }
    // Component
    virtual uint32_t GetSupportedMessages() override;
    virtual void WillDestroyComponent() override;
    virtual void Deactivate(int operation) override;
    // Behaviour
    virtual void Update() override;
    virtual void FixedUpdate() override;
    virtual void LateUpdate() override;
    virtual void AddToManager() override;
    virtual void RemoveFromManager() override;

    // The script instance.
    void SetScript(const PPtr<MonoScript>& script, MonoObject* existing = nullptr);
    PPtr<MonoScript> GetScriptPPtr() const { return m_Script; }
    // Changes only the script pointer (and the index of behaviours by script), nothing else.
    void AssignScriptPPtr(const PPtr<MonoScript>& script);
    // The script asset is going: the next GetScript looks it up again.
    void ForgetScript() { m_ScriptCache.store(nullptr, std::memory_order_relaxed); }
    MonoScript* GetScript() const;
    void CreateScriptInstance(MonoObject* existing);
    void ReleaseInstance();
    MonoObject* GetInstance() const { return GetCachedScriptingObject(); }
    // The instance exists and is still linked to this behaviour.
    bool IsInstanceAlive() const;
    MonoClass* GetClass() const { return m_Class; }
    int GetScriptType() const { return m_ScriptType; }
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    bool IsDestroying() const { return m_IsDestroying; }
    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }

    // Calling the script.
    MonoMethod* GetMethod(int slot) const;
    void CallMethod(int slot);
    void CallMethodSimple(MonoMethod* method);
    bool CallMethodByName(const char* name);
    MonoMethod* FindMethod(const char* name) const;
    void CallAwake();
    void CallStart();
    void CallUpdateMethod(int slot);
    void CallOnRenderObject();
    // For the unloading of script objects: false when a call destroyed the instance.
    bool CallDisableMethods();

    // Calls by name with no or one argument (see the .cpp for the conversions).
    MonoObject* InvokeMethodChecked(MonoMethod* method, MonoObject* argument, MonoObject** exception);
    MonoObject* InvokeMethodOrCoroutineChecked(MonoMethod* method, MonoObject* argument);
    MonoObject* InvokeMethodOrCoroutine(MonoMethod* method, MonoObject* argument) { return InvokeMethodOrCoroutineChecked(method, argument); }
    // The argument as the runtime's invoke takes it (a value's address, or a managed object).
    void InvokeMessageMethod(MonoMethod* method, void* argument);
    static void HandleMessage(Object* receiver, int messageID, MessageData* data);
    static bool CanHandleMessage(Object* receiver, int messageID, MessageData* data);

    static void RenderImageFilterCallback(MonoBehaviour* behaviour, Object* source, Object* destination);
    // The audio filter's unit: the filter is created on demand while the class has
    // OnAudioFilterRead and the game object is active; GetAudioFilterDSP never creates.
    void* GetOrCreateAudioFilter();
    void* GetAudioFilterDSP() const;

    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool value) { m_UseGUILayout = value; }
    // One GUI event through OnGUI inside the script-side pass frame (begin arguments, BeginGUI,
    // OnGUI, EndGUI with the end and windows flags); true when the script used the event. Nothing
    // happens without a script instance or an OnGUI.
    bool DoGUI(InputEvent& event, int useLayout, int endFlag, bool windowsHere, int skinMode);

    // Coroutines.
    Coroutine* CreateCoroutine(MonoObject* enumerator, MonoMethod* producingMethod);
    MonoObject* StartCoroutineFromEnumerator(MonoObject* enumerator);
    Coroutine* StartCoroutineByName(const char* name, MonoObject* value);
    Coroutine* StartCoroutineFromReturnValue(MonoMethod* method, MonoObject* returned);
    void StopCoroutine(const char* name);
    void StopAllCoroutines();
    List<Coroutine>& GetCoroutines() { return m_Coroutines; }

    // Invokes.
    void InvokeDelayed(const char* methodName, float time, float repeatRate);

    static void CallAwakeDelayed(Object* target, void* userData);
    static void CallStartDelayed(Object* target, void* userData);
    static void InvokeDelayedCallback(Object* target, void* userData);

protected:
    virtual ~MonoBehaviour() override;

private:
    void CallDisableAndDisableInternal();
    void LogException(MonoObject* exception) const;

    PPtr<MonoScript> m_Script;
    // The script m_Script found last on the main thread, until the pointer changes or the script
    // goes: every update call asks for its methods.
    mutable std::atomic<MonoScript*> m_ScriptCache{nullptr};
    std::string m_Name;
    MonoClass* m_Class;
    List<Coroutine> m_Coroutines;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    void* m_AudioFilter;
    int m_ScriptType;
    bool m_DidAwake;
    bool m_DidStart;
    bool m_UseGUILayout;
    bool m_IsDestroying;
    // The behaviour's control IDs and their managed list (made by the first DoGUI; the managed
    // list raises once the behaviour is gone).
    IDList* m_GUIIDList = nullptr;
    uint32_t m_GUIIDListHandle = 0;
};

template<class TransferFunction> void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script", 0);
    transfer.Transfer(m_Name, "m_Name", kHideInEditorMask);
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        SetScript(script);
    else
        AssignScriptPPtr(script);
    // The script instance's fields follow the head; the read has set the script (and made a
    // new instance for a changed one) before they are read.
    TransferMonoBehaviourScriptFields(*this, transfer);
}

// The script support of the component rules and queries, installed at class initialisation.
void InstallMonoBehaviourSupport();
