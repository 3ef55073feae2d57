#pragma once
// The script asset: which managed class it names and the methods the engine calls on it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Mono/MonoTypes.h"
#include "Runtime/Scripting/TextAsset.h"

class MonoManager;

// The fixed script methods the engine calls through a script's method cache.
enum ScriptMethodIndex
{
    kScriptUpdate = 0,
    kScriptLateUpdate = 1,
    kScriptFixedUpdate = 2,
    kScriptAwake = 3,
    kScriptStart = 4,
    kScriptMain = 5,
    kScriptOnRenderObject = 6,
    kScriptOnEnable = 7,
    kScriptOnDisable = 8,
    kScriptOnDisableINTERNAL = 9,
    kScriptCoroutineStart = 10,
    kScriptCoroutineMain = 11,
    kScriptOnRenderImage = 12,
    kScriptOnDrawGizmos = 13,
    kScriptOnGUI = 14,
    kScriptOnValidate = 15,
    kScriptOnSerializeNetworkView = 16,
    kScriptOnNetworkInstantiate = 17,
    kScriptOnDestroy = 18,
    kScriptOnAudioFilterRead = 19,
    kScriptMethodCount = 20
};

// What a script's class turned out to be.
enum MonoScriptType
{
    kScriptTypeNotInitialized = -1,
    kScriptTypeMonoBehaviourDerived = 0,
    kScriptTypeScriptableObjectDerived = 1,
    kScriptTypeClassNotDerived = 2,
    // Accepted wherever 1 is; never produced by Rebuild.
    kScriptTypeEditorScriptableObjectDerived = 3,
    kScriptTypeClassNotFound = 4,
    kScriptTypeClassIsAbstract = 5
};

// The asset that stands for one script class: it names the class, finds it in the loaded
// assemblies, classifies it and caches the methods the engine calls (slot = ScriptMethodIndex,
// slot 20 + m = engine message m).
class MonoScript : public TextAsset
{
    DECLARE_OBJECT_CLASS(MonoScript, TextAsset, 115)
public:
    typedef std::map<std::string, MonoMethod*, std::less<std::string>,
                     STLAllocator<std::pair<const std::string, MonoMethod*>, kMemScriptManager>> MethodMap;

    MonoScript(MemoryLabel label, ObjectCreationMode mode);

    virtual void AwakeAfterLoad(int mode) override;
    virtual void AwakeAfterLoadThreaded(int mode) override;
    virtual bool IsBulkDataAsset() const override { return true; }
    virtual const std::string& GetScriptClassName() const override { return m_ClassName; }

    // Sets the class, classifies it, fills the method map and the cache; true when the cache
    // was built (a behaviour or scriptable-object class).
    bool Rebuild(MonoClass* klass);
    // Finds the class by name in the loaded assemblies and rebuilds with it.
    void RelinkClass();
    // Names the class (assembly by its display name).
    void InitFromClass(MonoClass* klass);

    // The instance method of that name on the class or its bases below the script base class.
    MonoMethod* FindMethod(const char* name) const;
    MonoClass* GetClass() const { return m_Class; }
    int GetScriptType() const { return m_ScriptType; }
    std::string GetFullScriptClassName() const;

    // The cache: 20 + (number of registered messages) slots after a build, empty otherwise.
    MonoMethod* GetMethod(int slot) const { return slot >= 0 && (size_t)slot < m_Methods.size() ? m_Methods[(size_t)slot] : nullptr; }
    void* GetDirectCallPointer(int slot) const { return slot >= 0 && (size_t)slot < m_DirectCallPointers.size() ? m_DirectCallPointers[(size_t)slot] : nullptr; }
    size_t GetMethodCacheSize() const { return m_Methods.size(); }
    const MethodMap& GetMethodMap() const { return m_MethodMap; }

    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    void SetClassName(const std::string& name) { m_ClassName = name; }
    void SetNameSpace(const std::string& nameSpace) { m_Namespace = nameSpace; }
    void SetAssemblyName(const std::string& name) { m_AssemblyName = name; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }

    // The name and class fields only: the text asset's fields are not stored for scripts.
    DECLARE_OBJECT_SERIALIZE()

protected:
    virtual ~MonoScript() override;

private:
    void BuildMethodCache();
    MonoMethod* CheckFixedMethod(int slot, MonoMethod* method) const;
    MonoMethod* CheckMessageMethod(int32_t messageID, MonoMethod* method) const;
    void ReportScriptError(const std::string& text) const;

    int32_t m_ExecutionOrder;
    uint32_t m_PropertiesHash;
    MonoClass* m_Class;
    std::vector<MonoMethod*, STLAllocator<MonoMethod*, kMemScriptManager>> m_Methods;
    std::vector<void*, STLAllocator<void*, kMemScriptManager>> m_DirectCallPointers;
    MethodMap m_MethodMap;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    int32_t m_ScriptType;
    bool m_IsEditorScript;
};

template<class TransferFunction> void MonoScript::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", 16);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", 16);
    transfer.Transfer(m_ClassName, "m_ClassName", 16);
    transfer.Transfer(m_Namespace, "m_Namespace", 16);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", 16);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", 1);
}

// The script's own checks before a behaviour of it is added: its state (an editor script, not
// linked yet, an abstract class or interface, no behaviour class), a missing class, a generic
// class. False with the refusal text, which names the script.
bool CheckScriptCanBeAdded(const MonoScript& script, std::string& error);

// Checks a method's parameters against the classes the engine passes; reports and answers
// false when the count differs or a parameter cannot take its class.
bool CheckScriptMethodParameters(MonoMethod* method, MonoClass* const* expected, int count, const MonoScript* script, const MonoManager* manager);

// Searches of a class and then its bases.
MonoMethod* FindInstanceMethodEndingWith(MonoClass* klass, const char* suffix);
MonoMethod* FindParameterlessInstanceMethod(MonoClass* klass, const char* name);

// A script asset made at run time for a class that has none: named after the class, entered
// into the script manager's registry and linked.
MonoScript* CreateMonoScriptForClass(MonoClass* klass);

// The networking layer's hook for methods marked as remote procedures; null while none.
typedef void (*ScriptRPCRegistration)(const char* methodName);
void SetScriptRPCRegistration(ScriptRPCRegistration registration);
