// Script assets: linking to their managed class and building the cache of message methods.
#include "Runtime/Mono/MonoScript.h"

#include <cstring>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// Links a script asset to its managed class by the stored names and caches the methods the engine
// may call on it. Both awake paths lead to RelinkClass, which looks the class up and hands it to
// Rebuild; Rebuild classifies it, collects its instance methods by name and lets BuildMethodCache
// check and store them. The common-class record has to be filled before that, since without it no
// class is recognised as a script. The free functions at the end check signatures, search class
// hierarchies for methods and create a script for a given class.
IMPLEMENT_OBJECT_CLASS(MonoScript)
IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

namespace
{
const char* const kMonoScriptFile = "Runtime/Mono/MonoScript";
const uint32_t kScriptErrorMode = 0x804;
const uint32_t kAbstractClassFlag = 0x80;   // TYPE_ATTRIBUTE_ABSTRACT

// Null until SetScriptRPCRegistration is called. Rebuild skips the RPC scan while it is null, so
// the callback has to be set before scripts are linked.
ScriptRPCRegistration g_RPCRegistration = nullptr;

// Indexed by method slot, so the order has to match the slot constants. "Start" and "Main" appear
// twice because each has a plain slot and a coroutine slot; CheckFixedMethod decides which of them
// a method may fill.
const char* const kScriptMethodNames[kScriptMethodCount] = {
    "Update", "LateUpdate", "FixedUpdate", "Awake", "Start", "Main", "OnRenderObject", "OnEnable", "OnDisable",
    "OnDisableINTERNAL", "Start", "Main", "OnRenderImage", "OnDrawGizmos", "OnGUI", "OnValidate",
    "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy", "OnAudioFilterRead"};

const CommonScriptingClasses* CommonClasses() { return GetActiveCommonScriptingClasses(); }

int32_t ManagerInstanceID(const MonoManager* manager) { return manager != nullptr ? manager->GetInstanceID() : 0; }

void ReportScriptErrorFor(const std::string& text, const MonoScript* script, const MonoManager* manager)
{
    LogReportString(text, 0, kMonoScriptFile, __LINE__, kScriptErrorMode, script != nullptr ? script->GetInstanceID() : 0,
                    ManagerInstanceID(manager));
}

MonoClass* ParameterClass(MonoType* type) { return type != nullptr ? mono_class_from_mono_type(type) : nullptr; }

MonoType* FirstParameterType(MonoMethodSignature* signature)
{
    void* iterator = nullptr;
    return mono_signature_get_params(signature, &iterator);
}

// Only a return type of exactly System.Collections.IEnumerator counts, not a class that implements
// it. Without the common record the answer is false and the method is treated as a plain one.
bool ReturnsEnumerator(MonoMethodSignature* signature)
{
    const CommonScriptingClasses* common = CommonClasses();
    if (common == nullptr || common->iEnumerator == nullptr)
        return false;
    return ParameterClass(mono_signature_get_return_type(signature)) == common->iEnumerator;
}

// The native class a managed engine class stands for: the nearest class up the managed
// hierarchy in the engine namespace whose name is a registered class.
int32_t NativeClassIDOfScriptingClass(MonoClass* klass)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        if (strcmp(mono_class_get_namespace(klass), "VeltaEngine") != 0)
            continue;
        const char* name = mono_class_get_name(klass);
        // ScriptableObject is looked up under the native name MonoBehaviour, so both managed bases
        // lead to the same native class ID.
        if (strcmp(name, "ScriptableObject") == 0)
            name = "MonoBehaviour";
        int32_t classID = StringToClassID(name);
        if (classID != -1)
            return classID;
    }
    return -1;
}

// Searches from the class up to its bases, so the most derived match is returned. Mono lists only
// the methods a class declares itself, hence the outer loop and the fresh iterator for each class.
// The text travels as an argument because accept is a plain function pointer, which a lambda with
// captures cannot become.
MonoMethod* FindMethodWhere(MonoClass* klass, bool (*accept)(MonoMethod*, const char*), const char* text)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if (accept(method, text))
                return method;
        }
    }
    return nullptr;
}

bool IsInstanceMethod(MonoMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    return signature != nullptr && mono_signature_is_instance(signature);
}
}

void SetScriptRPCRegistration(ScriptRPCRegistration registration) { g_RPCRegistration = registration; }

MonoScript::MonoScript(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_ExecutionOrder(0), m_PropertiesHash(0), m_Class(nullptr), m_ScriptType(kScriptTypeNotInitialized),
      m_IsEditorScript(false)
{
}

MonoScript::~MonoScript()
{
    // Components of this script keep no instance of a class that is going away.
    std::vector<MonoBehaviour*> behaviours;
    MonoBehaviour::GetBehavioursUsingScript(GetInstanceID(), behaviours);
    for (MonoBehaviour* behaviour : behaviours)
    {
        behaviour->ForgetScript();
        ReleaseBehaviourForDestroyedScript(*behaviour);
    }
    m_MethodMap.clear();
}

void MonoScript::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // A threaded load linked the class on the loading thread already.
    if ((mode & 2) == 0)
        RelinkClass();
}

void MonoScript::AwakeAfterLoadThreaded(int mode) { RelinkClass(); }

// Asks the script manager first and the active tables only when there is no manager. A class that
// is not found still goes to Rebuild as null, so an old link is dropped rather than kept.
void MonoScript::RelinkClass()
{
    MonoClass* klass = nullptr;
    if (MonoManager* manager = GetMonoManager())
        klass = manager->FindScriptClass(m_ClassName, m_Namespace, m_AssemblyName);
    else if (MonoRuntimeTables* tables = MonoRuntimeTables::GetActive())
        klass = tables->FindScriptClass(m_ClassName, m_Namespace, m_AssemblyName);
    Rebuild(klass);
}

// Stores names only and leaves m_Class alone; the link is made later by RelinkClass. A null class
// changes nothing.
void MonoScript::InitFromClass(MonoClass* klass)
{
    if (klass == nullptr)
        return;
    m_ClassName = mono_class_get_name(klass);
    m_Namespace = mono_class_get_namespace(klass);
    m_PropertiesHash = 0;
    // The display name is one of the two forms FindScriptClass accepts, so the stored value finds
    // the same assembly again. If there is none, the earlier assembly name stays.
    std::string assembly = AssemblyDisplayName(mono_class_get_image(klass));
    if (!assembly.empty())
        m_AssemblyName = assembly;
    m_IsEditorScript = false;
}

std::string MonoScript::GetFullScriptClassName() const
{
    // Namespace "Game" and class "Player" give "Game.Player"; without a namespace there is no
    // leading dot.
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

MonoMethod* MonoScript::FindMethod(const char* name) const
{
    if (m_Class == nullptr || name == nullptr)
        return nullptr;
    MethodMap::const_iterator found = m_MethodMap.find(name);
    return found != m_MethodMap.end() ? found->second : nullptr;
}

// Returns true only when the method cache was built. On false m_ScriptType tells why: class not
// found, abstract, or derived from neither script base. In the last two cases m_Class stays set,
// so a non-null class alone does not mean that the script is usable.
bool MonoScript::Rebuild(MonoClass* klass)
{
    // Cleared before the checks, so an early return leaves no method or call pointer of the
    // previous class in the arrays.
    m_Methods.clear();
    m_DirectCallPointers.clear();
    m_Class = nullptr;
    if (klass == nullptr)
    {
        m_ScriptType = kScriptTypeClassNotFound;
        return false;
    }
    m_Class = klass;
    if ((mono_class_get_flags(klass) & kAbstractClassFlag) != 0)
    {
        m_ScriptType = kScriptTypeClassIsAbstract;
        return false;
    }

    const CommonScriptingClasses* common = CommonClasses();
    MonoClass* behaviourClass = common != nullptr ? common->monoBehaviour : nullptr;
    MonoClass* scriptableClass = common != nullptr ? common->scriptableObject : nullptr;
    if (behaviourClass != nullptr && mono_class_is_subclass_of(klass, behaviourClass, true))
        m_ScriptType = kScriptTypeMonoBehaviourDerived;
    else if (scriptableClass != nullptr && mono_class_is_subclass_of(klass, scriptableClass, true))
        m_ScriptType = kScriptTypeScriptableObjectDerived;
    else
    {
        m_ScriptType = kScriptTypeClassNotDerived;
        return false;
    }

    // The most derived declaration of a name wins; the script base class and its bases stay out.
    m_MethodMap.clear();
    // Starts at the class itself, and insert leaves an existing key alone. If a class and its base
    // both declare Update, the derived one goes in first and the base one is ignored. Private
    // methods are found too, since Mono lists methods whatever their access.
    for (MonoClass* current = klass; current != nullptr && current != behaviourClass; current = mono_class_get_parent(current))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(current, &iterator))
        {
            if (IsInstanceMethod(method))
                m_MethodMap.insert(MethodMap::value_type(mono_method_get_name(method), method));
        }
    }

    // common cannot be null here: one of the two base classes was matched above, and both come
    // from it. rpc is an optional class, so it needs its own test.
    if (g_RPCRegistration != nullptr && common->rpc != nullptr)
    {
        for (const MethodMap::value_type& entry : m_MethodMap)
        {
            MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(entry.second);
            if (attributes == nullptr)
                continue;
            if (mono_custom_attrs_has_attr(attributes, common->rpc))
                g_RPCRegistration(entry.first.c_str());
            // The attribute info is allocated for this query and has to be freed whether or not
            // the attribute was found.
            mono_custom_attrs_free(attributes);
        }
    }

    BuildMethodCache();
    return true;
}

void MonoScript::ReportScriptError(const std::string& text) const { ReportScriptErrorFor(text, this, GetMonoManager()); }

// Returns the method if its signature suits the slot, otherwise null, which leaves the slot empty.
// Slots with arguments are checked by CheckScriptMethodParameters; all others must take none. The
// common record is read without a null test, which holds because Rebuild gets this far only with
// one.
MonoMethod* MonoScript::CheckFixedMethod(int slot, MonoMethod* method) const
{
    MonoMethodSignature* signature = mono_method_signature(method);
    if (signature == nullptr)
        return nullptr;
    const CommonScriptingClasses* common = CommonClasses();
    MonoManager* manager = GetMonoManager();
    const int parameterCount = (int)mono_signature_get_param_count(signature);
    switch (slot)
    {
    case kScriptOnSerializeNetworkView:
        if (parameterCount == 1)
        {
            MonoClass* expected[] = { common->bitStream };
            return CheckScriptMethodParameters(method, expected, 1, this, manager) ? method : nullptr;
        }
        else
        {
            // Any count other than one is checked against the two-parameter form, so a method with
            // none or three is reported as needing exactly 2 parameters.
            MonoClass* expected[] = { common->bitStream, common->networkMessageInfo };
            return CheckScriptMethodParameters(method, expected, 2, this, manager) ? method : nullptr;
        }
    case kScriptOnNetworkInstantiate:
    {
        MonoClass* expected[] = { common->networkMessageInfo };
        return CheckScriptMethodParameters(method, expected, 1, this, manager) ? method : nullptr;
    }
    case kScriptOnRenderImage:
    {
        MonoClass* expected[] = { common->renderTexture, common->renderTexture };
        return CheckScriptMethodParameters(method, expected, 2, this, manager) ? method : nullptr;
    }
    case kScriptOnAudioFilterRead:
    {
        MonoClass* expected[] = { common->floatSingleArray, common->int32 };
        return CheckScriptMethodParameters(method, expected, 2, this, manager) ? method : nullptr;
    }
    default:
        break;
    }

    const char* name = kScriptMethodNames[slot];
    if (parameterCount != 0)
    {
        ReportScriptError(std::string("Script error: ") + name + "() can not take parameters.");
        return nullptr;
    }
    if (!ReturnsEnumerator(signature))
        return method;
    // Silent, because the same method is accepted in the coroutine slot. "IEnumerator Start()"
    // fills only the coroutine slot, a Start that returns void passes for both, and "IEnumerator
    // Update()" falls through to the error below.
    if (slot == kScriptStart || slot == kScriptMain)
        return nullptr;
    if (slot == kScriptCoroutineStart || slot == kScriptCoroutineMain)
        return method;
    ReportScriptError(std::string("Script error: ") + name + "() can not be a coroutine.");
    return nullptr;
}

// A method without parameters suits any message. One with a single parameter has to pass one of
// the tests below, which run from the named script type to the basic types; the first that accepts
// ends the search. A refusal is reported once and returns null.
MonoMethod* MonoScript::CheckMessageMethod(int32_t messageID, MonoMethod* method) const
{
    MonoMethodSignature* signature = mono_method_signature(method);
    if (signature == nullptr)
        return nullptr;
    const MessageIdentifier message = GetMessageHandler().GetMessageIdentifier(messageID);
    const char* messageName = message.messageName != nullptr ? message.messageName : "";
    const uint32_t parameterCount = mono_signature_get_param_count(signature);
    if (parameterCount == 0)
        return method;

    std::string reason;
    const int32_t parameterClassID = message.parameterClassID;
    if (parameterCount > 1)
        reason = "The message must have 0 or 1 parameters.\n";
    else if (parameterClassID == 0)
        reason = "The message may not have any parameters.\n";
    else
    {
        MonoType* type = FirstParameterType(signature);
        MonoClass* parameter = ParameterClass(type);
        const int typeCode = type != nullptr ? mono_type_get_type(type) : 0;
        const CommonScriptingClasses* common = CommonClasses();
        const char* scriptType = message.scriptParameterName;
        bool accepted = false;
        if (scriptType != nullptr)
        {
            MonoImage* engine = GetActiveEngineImage();
            MonoClass* named = engine != nullptr ? mono_class_from_name(engine, "VeltaEngine", scriptType) : nullptr;
            // Compares class pointers, so a base class of the named type does not pass this test.
            accepted = named != nullptr && named == parameter;
        }
        if (!accepted && parameterClassID != -1 && parameter == mono_get_object_class())
            accepted = true;
        if (!accepted && parameterClassID == kMessageParameterCollision && parameter != nullptr && parameter == common->collision)
            accepted = true;
        // Collision is left out because it was compared directly above. For other types the
        // declared class is traced to a native class ID first; a type such as System.Boolean has
        // none in its hierarchy, gives -1 and goes on to the tests below.
        if (!accepted && parameterClassID != -1 && parameterClassID != kMessageParameterCollision && parameter != nullptr)
        {
            int32_t nativeClassID = NativeClassIDOfScriptingClass(parameter);
            accepted = nativeClassID != -1 && IsDerivedFromClassID(parameterClassID, nativeClassID);
        }
        if (!accepted && parameterClassID == kMessageParameterScriptObject)
            accepted = true;
        if (!accepted)
        {
            // The type codes have to match exactly: an int message takes a 32-bit int but not a
            // long, and a float message no double.
            accepted = (typeCode == MONO_TYPE_BOOLEAN && parameterClassID == kMessageParameterBool) ||
                       (typeCode == MONO_TYPE_I4 && parameterClassID == kMessageParameterInt) ||
                       (typeCode == MONO_TYPE_R4 && parameterClassID == kMessageParameterFloat);
        }
        if (accepted)
            return method;

        std::string expected;
        if (parameterClassID == kMessageParameterCollision)
            expected = "Collision";
        else if (parameterClassID != -1)
            expected = ClassIDToString(parameterClassID);
        else if (scriptType != nullptr)
            expected = scriptType;
        reason = "This message parameter has to be of type: " + expected + "\n";
    }
    ReportScriptError(std::string("Script error: ") + messageName + "\n" + reason + "The message will be ignored.");
    return nullptr;
}

// Fills two parallel arrays, the checked method and its direct call pointer. The fixed slots come
// first and message m follows at kScriptMethodCount + m; with 20 fixed slots, message 3 sits at
// index 23. Code that reads the arrays depends on this layout.
void MonoScript::BuildMethodCache()
{
    const MessageHandler& handler = GetMessageHandler();
    const int32_t messageCount = handler.GetMessageCount();
    const size_t slots = (size_t)kScriptMethodCount + (size_t)(messageCount > 0 ? messageCount : 0);
    m_Methods.assign(slots, nullptr);
    m_DirectCallPointers.assign(slots, nullptr);
    MonoDomain* domain = mono_domain_get();

    for (int slot = 0; slot < kScriptMethodCount; ++slot)
    {
        MonoMethod* method = FindMethod(kScriptMethodNames[slot]);
        if (method != nullptr)
            method = CheckFixedMethod(slot, method);
        m_Methods[(size_t)slot] = method;
        m_DirectCallPointers[(size_t)slot] = method != nullptr ? ::GetDirectCallPointer(domain, method) : nullptr;
    }

    for (int32_t message = 0; message < messageCount; ++message)
    {
        const MessageIdentifier identifier = handler.GetMessageIdentifier(message);
        // A message that is skipped keeps its null entry from assign, so the index of later
        // messages still follows from their ID.
        if ((identifier.options & MessageIdentifier::kSendToScripts) == 0 || identifier.messageName == nullptr)
            continue;
        MonoMethod* method = FindMethod(identifier.messageName);
        if (method == nullptr)
            continue;
        method = CheckMessageMethod(message, method);
        const size_t index = (size_t)kScriptMethodCount + (size_t)message;
        m_Methods[index] = method;
        m_DirectCallPointers[index] = method != nullptr ? ::GetDirectCallPointer(domain, method) : nullptr;
    }
}

// Checks that the method takes exactly count parameters and that each can hold the expected class.
// The test runs from expected to declared class, so a parameter may be declared as a base of what
// is passed. The first mismatch is reported and ends the check; a null method gives false without
// a report.
bool CheckScriptMethodParameters(MonoMethod* method, MonoClass* const* expected, int count, const MonoScript* script, const MonoManager* manager)
{
    MonoMethodSignature* signature = method != nullptr ? mono_method_signature(method) : nullptr;
    if (signature == nullptr)
        return false;
    const std::string head = std::string("Script error: ") + mono_method_get_name(method) + ".\n";
    if ((int)mono_signature_get_param_count(signature) != count)
    {
        ReportScriptErrorFor(Format("%sThe function must have exactly %i parameters.\n%s", head.c_str(), count, "The function will be ignored."),
                             script, manager);
        return false;
    }
    MonoClass* objectClass = mono_get_object_class();
    void* iterator = nullptr;
    for (int j = 0; j < count; ++j)
    {
        // Fetched once per round before any continue, which keeps the iterator in step with j.
        MonoClass* declared = ParameterClass(mono_signature_get_params(signature, &iterator));
        if (declared == objectClass)
            continue;
        // A class the engine assembly lacks can be taken by no parameter but System.Object.
        if (declared != nullptr && expected[j] != nullptr && mono_class_is_subclass_of(expected[j], declared, true))
            continue;
        // The report lists all expected types, not just the one that failed, as in "RenderTexture
        // and RenderTexture".
        std::string names;
        for (int k = 0; k < count; ++k)
        {
            if (k != 0)
                names += " and ";
            names += expected[k] != nullptr ? mono_class_get_name(expected[k]) : "";
        }
        ReportScriptErrorFor(head + "The function parameters have to be of type: " + names + "." + "\n" + "The function will be ignored.",
                             script, manager);
        return false;
    }
    return true;
}

// Finds names by their end, so "Dispose" also matches an explicit interface implementation such as
// "System.IDisposable.Dispose". An empty suffix matches the first instance method met.
MonoMethod* FindInstanceMethodEndingWith(MonoClass* klass, const char* suffix)
{
    if (suffix == nullptr)
        return nullptr;
    return FindMethodWhere(klass, [](MonoMethod* method, const char* text) {
        if (!IsInstanceMethod(method))
            return false;
        const char* name = mono_method_get_name(method);
        size_t length = strlen(name), suffixLength = strlen(text);
        // The length test comes first, since a longer suffix would put the pointer before the
        // start of the name. For "OnGUI" and "GUI" the comparison starts at 5 - 3 = 2.
        return length >= suffixLength && strcmp(name + length - suffixLength, text) == 0;
    }, suffix);
}

// Overloads with parameters and static methods are passed over, and the search continues in the
// base classes until a method fits.
MonoMethod* FindParameterlessInstanceMethod(MonoClass* klass, const char* name)
{
    if (name == nullptr)
        return nullptr;
    return FindMethodWhere(klass, [](MonoMethod* method, const char* text) {
        MonoMethodSignature* signature = mono_method_signature(method);
        return signature != nullptr && mono_signature_is_instance(signature) && mono_signature_get_param_count(signature) == 0 &&
               strcmp(mono_method_get_name(method), text) == 0;
    }, name);
}

// The order matters: Reset comes before the names are stored, and the final awake call links by
// those names. The link is thus made by lookup, not from klass directly, so the class has to be in
// an assembly that FindScriptClass can reach.
MonoScript* CreateMonoScriptForClass(MonoClass* klass)
{
    MonoScript* script = static_cast<MonoScript*>(ProduceObject(MonoScript::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (script == nullptr)
        return nullptr;
    script->Reset();
    script->InitFromClass(klass);
    if (MonoManager* manager = GetMonoManager())
        manager->RegisterScript(script);
    script->AwakeAfterLoad(kAwakeFromDataCopy);
    return script;
}
