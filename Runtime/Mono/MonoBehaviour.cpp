// The script component's life cycle: the instance, Awake, OnEnable, the start methods, the
// update lists, deactivation and destruction.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourGUI.h"

#include <atomic>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerLoopSubsystems.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Delays of the delayed Awake and start calls: due at once, Awake ahead of the start calls.
constexpr float kAwakeDelay = -1000.0f;
constexpr float kStartDelay = -10.0f;
// Lets the delayed Awake and start calls run in the fixed-step pass as well as in the per-frame
// one.
constexpr int kStartupFixedOrFrame = kDelayedCallFixedStep | kDelayedCallDynamicFrame | kDelayedCallStartupFrame;

void PostInitializeMonoBehaviour()
{
    // Game objects pass their messages to script components through this pair of functions: one
    // tells whether a message is wanted, the other delivers it.
    Velta::GameObject::RegisterAllMessagesHandler(MonoBehaviour::GetClassIDStatic(), &MonoBehaviour::HandleMessage, &MonoBehaviour::CanHandleMessage);
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
    InstallMonoBehaviourSupport();
}

// The installed pointer starts at the built-in default object and is not null, so callers use the
// services without a check.
struct ServicesState
{
    ScriptComponentServices none;
    ScriptComponentServices* installed = &none;
};
ServicesState g_Services;

constexpr int32_t kCameraClassID = 20;

// The two kinds of script object that live without a game object. Their OnEnable, Awake and
// OnDisable are called from separate branches below, since the managers do not handle them.
bool IsScriptObjectKind(int kind) { return kind == kScriptTypeScriptableObjectDerived || kind == kScriptTypeEditorScriptableObjectDerived; }

// The behaviours of each script asset, on any thread (loading threads make behaviours too), so
// a script that goes finds its components without walking every object.
struct BehavioursByScript
{
    Mutex mutex;
    std::unordered_map<int32_t, std::unordered_set<MonoBehaviour*>> map;

    // An ID of 0 stands for no script: moving from 0 to 12 just inserts, and from 12 to 0 just
    // erases. Both halves happen under one lock, so a reader does not catch the behaviour missing
    // between two scripts. A set that becomes empty is dropped, so scripts no longer in use leave
    // no entries behind.
    void Move(MonoBehaviour* behaviour, int32_t from, int32_t to)
    {
        if (from == to)
            return;
        Mutex::AutoLock lock(mutex);
        if (from != 0)
        {
            auto found = map.find(from);
            if (found != map.end())
            {
                found->second.erase(behaviour);
                if (found->second.empty())
                    map.erase(found);
            }
        }
        if (to != 0)
            map[to].insert(behaviour);
    }
};

BehavioursByScript& GetBehavioursByScript()
{
    // Initialisation of a local static is thread-safe in C++, so the first use may come from a
    // loading thread.
    static BehavioursByScript* index = new BehavioursByScript();   // outlives every object
    return *index;
}
}

// Fills the vector with a copy made under the lock, in no particular order. The lock is gone on
// return, so the caller must make sure that the behaviours are not destroyed while it walks them.
void MonoBehaviour::GetBehavioursUsingScript(int32_t scriptInstanceID, std::vector<MonoBehaviour*>& out)
{
    out.clear();
    if (scriptInstanceID == 0)
        return;
    BehavioursByScript& index = GetBehavioursByScript();
    Mutex::AutoLock lock(index.mutex);
    auto found = index.map.find(scriptInstanceID);
    if (found != index.map.end())
        out.assign(found->second.begin(), found->second.end());
}

// The index is moved before the assignment because the old ID is read from m_Script. SetScript and
// the destructor both change the script through here, which keeps the index in step with the
// field.
void MonoBehaviour::AssignScriptPPtr(const PPtr<MonoScript>& script)
{
    GetBehavioursByScript().Move(this, m_Script.GetInstanceID(), script.GetInstanceID());
    m_Script = script;
    ForgetScript();
}

ScriptComponentServices& GetScriptComponentServices() { return *g_Services.installed; }
// Passing null goes back to the default object, for example when the installed services are about
// to be destroyed.
void SetScriptComponentServices(ScriptComponentServices* services) { g_Services.installed = services != nullptr ? services : &g_Services.none; }

IMPLEMENT_OBJECT_CLASS_FULL(MonoBehaviour, MonoBehaviour, &PostInitializeMonoBehaviour, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)

MonoBehaviour::MonoBehaviour(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Class(nullptr), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this),
      m_AudioFilter(nullptr), m_ScriptType(kScriptTypeNotInitialized), m_DidAwake(false), m_DidStart(false), m_UseGUILayout(true), m_IsDestroying(false)
{}


MonoBehaviour::~MonoBehaviour()
{
    // Leaves the script index first, so that GetBehavioursUsingScript no longer hands out an
    // object whose destruction has begun.
    AssignScriptPPtr(PPtr<MonoScript>());
    {
        ObjectMapAutoLock lock;
        // Cuts the link between the managed and the native object while the object map is locked.
        // The coroutines follow, since their records point back at this behaviour.
        ReleaseInstance();
        StopAllCoroutines();
    }
    if (m_AudioFilter != nullptr)
        GetScriptComponentServices().DestroyAudioFilter(m_AudioFilter);
    m_AudioFilter = nullptr;
    // The services and the update lists refer to this object by address. They must let go of it
    // before the memory does, whether or not RemoveFromManager ran earlier.
    GetScriptComponentServices().RemoveGUIScript(*this);
    GetScriptComponentServices().RemoveRenderObjectScript(*this);
    ReleaseGUIIDList(m_GUIIDListHandle, m_GUIIDList);
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_Coroutines.Clear();
}

// Returns null when no script is assigned or it cannot be found. That answer is not cached, so a
// script that turns up later is found by the next call.
MonoScript* MonoBehaviour::GetScript() const
{
    if (MonoScript* cached = m_ScriptCache.load(std::memory_order_relaxed))
        return cached;
    MonoScript* script = m_Script.Get();
    // A loading thread's answer is not kept: the main thread may destroy the script meanwhile.
    if (script != nullptr && Thread::CurrentThreadIsMainThread())
        m_ScriptCache.store(script, std::memory_order_relaxed);
    return script;
}

// Checks the link from both ends: a managed object is attached, and it still names this behaviour
// as its native side. Any script call may destroy the behaviour or replace its instance, so the
// methods below ask again after running script code and before going on.
bool MonoBehaviour::IsInstanceAlive() const
{
    MonoObject* instance = GetCachedScriptingObject();
    return instance != nullptr && GetScriptingObjectFields(instance).nativeObject == this;
}

// A component goes by its game object's name. m_Name serves objects without one, such as script
// objects.
const char* MonoBehaviour::GetName() const
{
    if (Velta::GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    // Renaming a component renames the whole game object. Null becomes an empty string just for
    // the behaviour's own name; otherwise it is passed on as it is.
    if (Velta::GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

std::string MonoBehaviour::GetScriptClassName() const
{
    MonoScript* script = GetScript();
    // Without a script the result is an empty string, not an error.
    return script != nullptr ? script->GetScriptClassName() : std::string();
}

std::string MonoBehaviour::GetScriptFullClassName() const
{
    MonoScript* script = GetScript();
    return script != nullptr ? script->GetFullScriptClassName() : std::string();
}

void MonoBehaviour::LogException(MonoObject* exception) const
{
    LogManagedException(exception, GetInstanceID());
}

// ---- The instance

void MonoBehaviour::SetScript(const PPtr<MonoScript>& script, MonoObject* existing)
{
    // Setting the same script again keeps the instance and its state. If the reference is empty, a
    // running world gets the missing-script warning here.
    if (script == m_Script)
    {
        if (script.GetInstanceID() == 0 && GetGameObjectUtilityInterface().IsWorldPlaying())
            WarningStringObject("The referenced script on this Behaviour is missing!", GetInstanceID());
        return;
    }
    AssignScriptPPtr(script);
    // The lists a behaviour belongs to depend on which methods its class has. So it is taken out
    // of the managers while the instance is replaced and then added again, provided its game
    // object is active. One that was not added before stays out.
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        UpdateEnabledState(false);
    CreateScriptInstance(existing);
    if (wasAdded)
        UpdateEnabledState(IsGameObjectActive());
}

// Clears both directions of the link. The managed object itself is left to the collector, and
// scripts that still hold it find no native object behind it. With m_Class null and the type
// reset, the behaviour counts as having no script until CreateScriptInstance succeeds.
void MonoBehaviour::ReleaseInstance()
{
    if (MonoObject* instance = GetCachedScriptingObject())
    {
        ScriptingObjectFields& fields = GetScriptingObjectFields(instance);
        fields.instanceID = 0;
        fields.nativeObject = nullptr;
        SetCachedScriptingObject(nullptr);
    }
    m_Class = nullptr;
    m_ScriptType = kScriptTypeNotInitialized;
}

void MonoBehaviour::CreateScriptInstance(MonoObject* existing)
{
    // Comes first so that each early return below leaves the behaviour with no instance rather
    // than with the previous one.
    ReleaseInstance();
    MonoScript* script = GetScript();
    MonoClass* klass = script != nullptr ? script->GetClass() : nullptr;
    const int kind = script != nullptr ? script->GetScriptType() : kScriptTypeNotInitialized;
    const bool playing = GetGameObjectUtilityInterface().IsWorldPlaying();

    // Just component and script object classes can be instantiated. Other kinds are explained by a
    // warning, but in a running world alone; elsewhere the method returns silently.
    if (kind != kScriptTypeMonoBehaviourDerived && !IsScriptObjectKind(kind))
    {
        if (!playing)
            return;
        std::string message;
        if (script == nullptr)
            message = "The referenced script on this Behaviour is missing!";
        else if (kind == kScriptTypeClassNotFound)
            message = Format("The class defined in script file named '%s' does not match the file name!", script->GetName());
        else if (kind == kScriptTypeClassNotDerived)
            message = Format("The class defined in the script file named '%s' is not derived from MonoBehaviour or ScriptableObject!", script->GetName());
        else if (kind == kScriptTypeClassIsAbstract)
            message = Format("The class in script file named '%s' is abstract. Change script to be not abstract!", script->GetScriptClassName().c_str());
        else
            message = Format("The class in script file named '%s' is not yet initialized!", script->GetScriptClassName().c_str());
        WarningStringObject(message, GetInstanceID());
        return;
    }

    // The caller already has a managed object, for instance one created from script, so it is
    // linked and no constructor is run on it.
    if (existing != nullptr)
        LinkScriptingWrapper(existing, *this);
    else
    {
        MonoObject* instance = klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr;
        if (instance == nullptr)
        {
            if (playing)
                WarningStringObject(Format("The script behaviour '%s' could not be instantiated!", script->GetScriptClassName().c_str()), GetInstanceID());
            return;
        }
        // Linked before the constructor runs, so that the constructor already reaches the engine.
        LinkScriptingWrapper(instance, *this);
        MonoObject* exception = nullptr;
        // A constructor that throws is logged and the instance is kept, so the component still
        // exists with whatever fields were set before the exception.
        InvokeDefaultConstructor(instance, &exception);
        if (exception != nullptr)
            LogManagedException(exception, GetInstanceID());
    }
    // Set last: until then CallMethodByName finds no class, even while the constructor runs.
    m_Class = klass;
    m_ScriptType = kind;
}

// Slots below kScriptMethodCount are the fixed engine methods; message handlers follow from there.
// Without an instance the answer is null even if the class has the method, so a non-null result
// also means that there was an object to call it on.
MonoMethod* MonoBehaviour::GetMethod(int slot) const
{
    if (GetCachedScriptingObject() == nullptr)
        return nullptr;
    MonoScript* script = GetScript();
    return script != nullptr ? script->GetMethod(slot) : nullptr;
}

// Looks the name up in the script's own method map, for names that arrive as text, as in
// StartCoroutineByName. Returns null for an unknown name, a null name or a missing instance.
MonoMethod* MonoBehaviour::FindMethod(const char* name) const
{
    MonoScript* script = GetCachedScriptingObject() != nullptr ? GetScript() : nullptr;
    if (script == nullptr || name == nullptr)
        return nullptr;
    const MonoScript::MethodMap& methods = script->GetMethodMap();
    MonoScript::MethodMap::const_iterator it = methods.find(name);
    return it != methods.end() ? it->second : nullptr;
}

// ---- Calls

void MonoBehaviour::CallMethodSimple(MonoMethod* method)
{
    MonoObject* instance = GetCachedScriptingObject();
    // A null method is accepted, so callers can pass the result of GetMethod straight in. The game
    // object's active state is not checked here, which lets script objects and inactive components
    // be called.
    if (method == nullptr || instance == nullptr)
        return;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, instance, nullptr, &exception);
    // A managed exception ends here in the log. Callers are not told of it and carry on with their
    // next step.
    if (exception != nullptr)
        LogException(exception);
}

// Unlike CallMethodSimple, does nothing while the game object is inactive.
void MonoBehaviour::CallMethod(int slot)
{
    MonoMethod* method = GetMethod(slot);
    if (method == nullptr || !IsGameObjectActive())
        return;
    CallMethodSimple(method);
}

// The result tells whether a method without parameters was found, not whether it ran to its end:
// one that throws still gives true.
bool MonoBehaviour::CallMethodByName(const char* name)
{
    if (m_Class == nullptr || name == nullptr)
        return false;
    MonoMethod* method = FindParameterlessInstanceMethod(m_Class, name);
    if (method == nullptr)
        return false;
    CallMethodSimple(method);
    return true;
}

// Several paths lead here: the delayed call, an immediate awake on copy or activation, and
// AddToManager ahead of OnEnable. The flag lets just the first of them run Awake.
void MonoBehaviour::CallAwake()
{
    if (m_DidAwake || GetCachedScriptingObject() == nullptr || !IsGameObjectActive())
        return;
    // Set before the call, so that Awake code which leads back here does not run it again. The
    // returns above leave it unset, so an inactive object can still awake later.
    m_DidAwake = true;
    CallMethod(kScriptAwake);
}

// Runs once, from whichever comes first: the delayed start call, the first update, or a render
// callback. The flag is set up front against nested calls.
void MonoBehaviour::CallStart()
{
    if (m_DidStart)
        return;
    m_DidStart = true;
    // Main goes before Start. Either may be an ordinary method or one that returns an enumerator,
    // which is then run as a coroutine.
    if (MonoMethod* method = GetMethod(kScriptCoroutineMain))
        InvokeMethodOrCoroutineChecked(method, nullptr);
    // Main may have destroyed the behaviour, and Start must not be called on a released instance.
    if (!IsInstanceAlive())
        return;
    if (MonoMethod* method = GetMethod(kScriptCoroutineStart))
        InvokeMethodOrCoroutineChecked(method, nullptr);
}

namespace
{
// The interface toolkit the game's panels are made of: while the player loop is timed, its
// behaviours' updates are the widget panels' share rather than the scripts'.
const char* const kWidgetPanelAssembly = "WidgetToolkit.dll";

// The result -1 means that the time is not counted for a separate subsystem.
int TimedSubsystemOf(const MonoScript* script)
{
    return script != nullptr && script->GetAssemblyName() == kWidgetPanelAssembly ? kLoopSubsystemWidgetPanels : -1;
}
}

// The shared path of Update, FixedUpdate, LateUpdate and OnRenderObject. Start is made up for
// first, so a script does not get an update before its Start, even if the delayed start call is
// still pending.
void MonoBehaviour::CallUpdateMethod(int slot)
{
    if (GetCachedScriptingObject() == nullptr)
        return;
    // Only a timed loop pays for the look-up; an untimed sample reads no clock.
    PlayerLoopSubsystemSample sample(IsPlayerLoopSubsystemTimingOn() ? TimedSubsystemOf(GetScript()) : -1);
    CallStart();
    // Start may have destroyed the behaviour. CallMethod also checks that the game object is still
    // active, since Start may have switched it off.
    if (IsInstanceAlive())
        CallMethod(slot);
}

// Drawing can come before the first update, and going through the same path gives the script its
// Start in that case as well.
void MonoBehaviour::CallOnRenderObject() { CallUpdateMethod(kScriptOnRenderObject); }
void MonoBehaviour::Update() { CallUpdateMethod(kScriptUpdate); }
void MonoBehaviour::FixedUpdate() { CallUpdateMethod(kScriptFixedUpdate); }
void MonoBehaviour::LateUpdate() { CallUpdateMethod(kScriptLateUpdate); }

void MonoBehaviour::CallAwakeDelayed(Object* target, void*)
{
    // The delayed call keeps a PPtr, which yields null if the behaviour was destroyed in the
    // meantime.
    if (MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(target))
        behaviour->CallAwake();
}

void MonoBehaviour::CallStartDelayed(Object* target, void*)
{
    // Calling this after an update has already triggered Start does no harm, because CallStart
    // returns on its flag.
    if (MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(target))
        behaviour->CallStart();
}

// ---- Loading, the managers

void MonoBehaviour::AwakeAfterLoad(int mode)
{
    // The messages a game object answers depend on its scripts' methods, so its stored set must be
    // worked out again once a behaviour is loaded.
    if (Velta::GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetSupportedMessagesDirty();
    Super::AwakeAfterLoad(mode);

    if (IsInstanceAlive() && !m_DidAwake && IsGameObjectActive())
    {
        // Copies and activations awake at once, because the code that caused them expects a ready
        // object. Otherwise Awake is put off with the delay -1000, which sorts ahead of the start
        // calls at -10, so objects loaded together have their Awake calls due before their Start
        // calls.
        if ((mode & (kAwakeFromDataCopy | kAwakeFromActivation)) != 0)
            CallAwake();
        else
            CallDelayed(&MonoBehaviour::CallAwakeDelayed, PPtr<Object>(this), kAwakeDelay, nullptr, 0.0f, nullptr, kStartupFixedOrFrame);
    }
    else if (!m_DidAwake && IsInstanceAlive() && IsScriptObjectKind(m_ScriptType))
    {
        // Script objects have no game object to wait for. They get OnEnable and then Awake
        // straight away, through CallMethodSimple, as CallMethod would refuse them for lack of an
        // active game object.
        m_DidAwake = true;
        CallMethodSimple(GetMethod(kScriptOnEnable));
        if (IsInstanceAlive())
            CallMethodSimple(GetMethod(kScriptAwake));
    }

    // OnValidate is left out for data that came from a file. A component also needs its game
    // object by now, while a script object does not.
    if ((mode & kAwakeDidLoadFromFileBit) == 0 && IsInstanceAlive())
    {
        MonoMethod* validate = GetMethod(kScriptOnValidate);
        if (validate != nullptr && (m_ScriptType != kScriptTypeMonoBehaviourDerived || GetGameObjectPtr() != nullptr))
            CallMethodSimple(validate);
    }
}

void MonoBehaviour::AddToManager()
{
    if (GetCachedScriptingObject() == nullptr)
        return;
    // The call is scheduled on each enabling, even when Start has already run; CallStart then
    // returns at once. RemoveFromManager cancels a call that is still pending.
    if (GetMethod(kScriptCoroutineStart) != nullptr || GetMethod(kScriptCoroutineMain) != nullptr)
        CallDelayed(&MonoBehaviour::CallStartDelayed, PPtr<Object>(this), kStartDelay, nullptr, 0.0f, nullptr, kStartupFixedOrFrame);
    if (!IsInstanceAlive())
        return;

    MonoScript* script = GetScript();
    // Without a script the order is the neutral 0. The value fixes the behaviour's place within
    // each of the three update lists.
    const int32_t order = script != nullptr ? script->GetExecutionOrder() : 0;
    // A behaviour joins just the lists for which its class has a method, so scripts without an
    // Update cost nothing per frame.
    if (GetMethod(kScriptUpdate) != nullptr)
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (GetMethod(kScriptFixedUpdate) != nullptr)
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (GetMethod(kScriptLateUpdate) != nullptr)
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    ScriptComponentServices& services = GetScriptComponentServices();
    if (GetMethod(kScriptOnRenderObject) != nullptr)
        services.AddRenderObjectScript(*this);

    if (!IsInstanceAlive())
        return;
    // OnEnable must not run before Awake, so a delayed Awake is brought forward here. Awake may
    // destroy or disable the behaviour, and both are tested before OnEnable is called.
    if (GetMethod(kScriptOnEnable) != nullptr)
    {
        CallAwake();
        if (IsInstanceAlive() && GetEnabled())
            CallMethod(kScriptOnEnable);
    }

    if (!IsInstanceAlive())
        return;
    if (MonoMethod* renderImage = GetMethod(kScriptOnRenderImage))
    {
        Velta::GameObject* gameObject = GetGameObjectPtr();
        // An image filter belongs to a camera, so OnRenderImage has an effect just when the same
        // game object carries one. The two method attributes are passed along for the camera to
        // place the filter by.
        Velta::Component* camera = gameObject != nullptr ? gameObject->GetComponentDerivedFrom(kCameraClassID) : nullptr;
        const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
        if (camera != nullptr && common != nullptr)
            services.AddImageFilter(*camera, *this, &MonoBehaviour::RenderImageFilterCallback,
                                    ScriptingMethodHasAttribute(renderImage, common->imageEffectOpaque),
                                    ScriptingMethodHasAttribute(renderImage, common->imageEffectTransformsToLDR));
    }
    if (!IsInstanceAlive())
        return;
    if (GetMethod(kScriptOnGUI) != nullptr)
        services.AddGUIScript(*this);
    if (!IsInstanceAlive())
        return;
    // Read before GetOrCreateAudioFilter, which may create the filter. Afterwards it could no
    // longer be told whether the unit is new, and the message below would be sent on each
    // enabling.
    const bool hadFilter = m_AudioFilter != nullptr;
    if (void* unit = GetOrCreateAudioFilter())
    {
        // The counterpart of the bypass in RemoveFromManager: a unit kept from an earlier enabling
        // becomes audible again.
        services.SetAudioFilterBypass(unit, false);
        // "OnDidAddComponent" went out before the script was set, when the behaviour had no
        // filter yet; told again now, a source or listener of the game object inserts the new
        // unit at once.
        if (!hadFilter)
        {
            MessageData data;
            data.SetData(static_cast<Velta::Component*>(this), Velta::Component::GetClassIDStatic());
            SendMessage(kDidAddComponent, data);
        }
    }
}

// The filter is made on first demand, and just for an active behaviour whose class has
// OnAudioFilterRead. Once made it is reused until the destructor destroys it. The result is null
// when there is no filter.
void* MonoBehaviour::GetOrCreateAudioFilter()
{
    ScriptComponentServices& services = GetScriptComponentServices();
    if (m_AudioFilter == nullptr && GetMethod(kScriptOnAudioFilterRead) != nullptr && IsGameObjectActive())
        m_AudioFilter = services.CreateAudioFilter(*this);
    return m_AudioFilter != nullptr ? services.GetAudioFilterUnit(m_AudioFilter, true) : nullptr;
}

// Asks for the unit without creating a filter, so it can be used while shutting down.
void* MonoBehaviour::GetAudioFilterDSP() const
{
    return m_AudioFilter != nullptr ? GetScriptComponentServices().GetAudioFilterUnit(m_AudioFilter, false) : nullptr;
}

void MonoBehaviour::RenderImageFilterCallback(MonoBehaviour* behaviour, Object* source, Object* destination)
{
    if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
        return;
    // Rendering may come before the first update, so Start is made up for here too. The method and
    // the instance are looked up after it, because Start may have changed or released them.
    behaviour->CallStart();
    MonoMethod* method = behaviour->GetMethod(kScriptOnRenderImage);
    if (method == nullptr || !behaviour->IsInstanceAlive())
        return;
    // The order follows the parameters of OnRenderImage, source first and destination second.
    void* arguments[] = { ObjectToScriptingObject(source), ObjectToScriptingObject(destination) };
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, behaviour->GetInstance(), arguments, &exception);
    if (exception != nullptr)
        behaviour->LogException(exception);
}

void MonoBehaviour::RemoveFromManager()
{
    // Taken off the lists before any script code runs, and before the instance check, so that a
    // behaviour that has lost its instance is removed as well.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    ScriptComponentServices& services = GetScriptComponentServices();
    services.RemoveGUIScript(*this);
    services.RemoveRenderObjectScript(*this);
    if (GetCachedScriptingObject() == nullptr)
        return;
    if (GetMethod(kScriptOnRenderImage) != nullptr)
    {
        Velta::GameObject* gameObject = GetGameObjectPtr();
        // The same camera look-up, behaviour and callback as in AddToManager, since these identify
        // the filter to remove.
        if (Velta::Component* camera = gameObject != nullptr ? gameObject->GetComponentDerivedFrom(kCameraClassID) : nullptr)
            services.RemoveImageFilter(*camera, *this, &MonoBehaviour::RenderImageFilterCallback);
    }
    // OnDisable is the partner of OnEnable, which is not called before Awake. A behaviour that has
    // not been awake therefore gets no OnDisable.
    if (IsInstanceAlive() && m_DidAwake)
        CallDisableAndDisableInternal();
    // A disabled behaviour must not get its Start. m_DidStart stays as it was, so the next
    // AddToManager schedules the call anew.
    if (IsInstanceAlive() && (GetMethod(kScriptCoroutineStart) != nullptr || GetMethod(kScriptCoroutineMain) != nullptr))
    {
        if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
            manager->CancelCallDelayed(PPtr<Object>(this), &MonoBehaviour::CallStartDelayed, nullptr, nullptr);
    }
    // The filter is silenced rather than destroyed, so that enabling the behaviour again finds the
    // same unit in place.
    if (IsInstanceAlive())
        if (void* unit = GetAudioFilterDSP())
            services.SetAudioFilterBypass(unit, true);
}

// Uses CallMethodSimple because the game object may already be inactive by now, and CallMethod
// would then skip the calls. The internal method comes second, and just if OnDisable left the
// instance alive.
void MonoBehaviour::CallDisableAndDisableInternal()
{
    CallMethodSimple(GetMethod(kScriptOnDisable));
    if (IsInstanceAlive())
        CallMethodSimple(GetMethod(kScriptOnDisableINTERNAL));
}

// The toggle done for a level load is not a real deactivation, so coroutines keep running through
// it. Any other deactivation stops them before the base class takes over.
void MonoBehaviour::Deactivate(int operation)
{
    if (operation != kDeprecatedDeactivateToggleForLevelLoad)
        StopAllCoroutines();
    Super::Deactivate(operation);
}

void MonoBehaviour::WillDestroyComponent()
{
    // OnDestroy may itself ask for the object's destruction. The flag catches that nested call,
    // which is reported and ignored, so OnDestroy is not run a second time.
    if (m_IsDestroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour", GetInstanceID());
        return;
    }
    m_IsDestroying = true;
    // A behaviour that has not been awake has nothing to undo, so it gets no OnDestroy.
    if (GetCachedScriptingObject() == nullptr || !m_DidAwake)
        return;
    // Components receive OnDisable when they leave the managers. Script objects are in no manager,
    // so theirs is called here, ahead of OnDestroy.
    if (IsScriptObjectKind(m_ScriptType))
        CallDisableAndDisableInternal();
    if (IsInstanceAlive())
        CallMethodSimple(GetMethod(kScriptOnDestroy));
}

// Returns false when the script calls cost the behaviour its instance. With no instance or no
// script there is nothing to call, and that counts as success.
bool MonoBehaviour::CallDisableMethods()
{
    if (GetCachedScriptingObject() == nullptr || GetScript() == nullptr)
        return true;
    if (IsScriptObjectKind(m_ScriptType))
        CallDisableAndDisableInternal();
    return IsInstanceAlive();
}

void MonoBehaviour::ResetFromAttachedData()
{
    // Reset runs outside a playing world alone, so a component added during play keeps the values
    // its constructor gave it.
    if (GetCachedScriptingObject() != nullptr && !GetGameObjectUtilityInterface().IsWorldPlaying())
        CallMethodByName("Reset");
}

// Builds the mask that tells the game object which costly messages this script wants. Without an
// instance it is 0, so no such message is asked for.
uint32_t MonoBehaviour::GetSupportedMessages()
{
    if (GetCachedScriptingObject() == nullptr)
        return 0;
    uint32_t mask = 0;
    const MessageHandler& handler = GetMessageHandler();
    // Message handlers lie behind the fixed methods: a message with ID 3 has slot
    // kScriptMethodCount + 3. A negative ID means that the name is unknown, and it must not be
    // used, as it would land among the fixed methods.
    auto has = [&](const char* name) {
        const int32_t id = handler.MessageNameToIndex(name);
        return id >= 0 && GetMethod(kScriptMethodCount + id) != nullptr;
    };
    // Enter and exit share one flag, so having either method turns both on. Each flag is added at
    // most once, which makes the addition the same as setting its bit.
    if (has("OnCollisionEnter") || has("OnCollisionExit"))
        mask += kSupportsCollisionEnterExit;
    if (has("OnCollisionStay"))
        mask += kSupportsCollisionStay;
    if (has("OnWillRenderObject"))
        mask += kSupportsWillRenderObject;
    return mask;
}
