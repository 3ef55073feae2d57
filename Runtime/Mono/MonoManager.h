#pragma once
// The script manager and the registry of script assets by class.
#include <set>
#include <string>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoTypes.h"

class MonoScript;

// The script manager: the registry of script assets. No class ID of its own; it enters itself
// into the manager table when constructed.
class ScriptingManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    typedef std::set<PPtr<MonoScript>, std::less<PPtr<MonoScript>>, STLAllocator<PPtr<MonoScript>, kMemScriptManager>> ScriptSet;

    ScriptingManager(MemoryLabel label, ObjectCreationMode mode);

    // Rebuilds the managed class (and runtime vtable) of every registered native class.
    virtual void RebuildClassIDToScriptingClass() = 0;

    // Enters the script (instance ID 0 for null).
    void RegisterScript(MonoScript* script);
    // The first live script, in ascending instance-ID order, whose class name equals the name
    // (byte-wise) or whose managed class is the class. Entries of destroyed scripts are erased.
    MonoScript* FindScriptByClassName(const std::string& className);
    MonoScript* FindScriptByClass(MonoClass* klass);
    const ScriptSet& GetScripts() const { return m_Scripts; }

protected:
    virtual ~ScriptingManager() override {}

    ScriptSet m_Scripts;
};

// The script runtime's side of the player data: the assembly list, the loaded images, the
// class and vtable tables and the common-class record (held in its runtime tables).
class MonoManager : public ScriptingManager
{
    DECLARE_OBJECT_CLASS(MonoManager, ScriptingManager, 116)
public:
    enum AssemblyLoadResult
    {
        kEverythingLoaded = 0,
        kFailedLoadingScriptAssemblies = 1,
        kFailedLoadingEngineOrEditorAssemblies = 2
    };
    typedef MonoRuntimeTables::AssemblyMask AssemblyMask;

    MonoManager(MemoryLabel label, ObjectCreationMode mode);

    // Loads the engine assembly and the script assemblies whose files exist (any mode).
    virtual void AwakeAfterLoad(int mode) override;
    virtual void RebuildClassIDToScriptingClass() override;
    virtual MonoObject* InstantiateScriptingClass(MonoClass* klass);
    // False when a class the engine cannot do without is missing.
    virtual bool InitializeCommonScriptingClasses();

    // Bit 0 and the bits of the script assemblies whose files exist; bit 1 never.
    AssemblyMask GetAvailableAssemblies() const { return m_Tables.ChooseAssembliesToLoad(); }
    AssemblyLoadResult ReloadAssembly(const AssemblyMask& mask);
    void LoadAssemblies(const AssemblyMask& mask) { m_Tables.LoadAssemblies(mask); }

    std::vector<std::string>& GetAssemblyNames() { return m_Tables.GetAssemblyNames(); }
    std::string GetAssemblyPath(int index) const { return m_Tables.GetAssemblyPath(index); }
    int GetAssemblyIndexFromImage(MonoImage* image) const { return m_Tables.GetAssemblyIndexFromImage(image); }
    MonoImage* GetAssemblyImage(int index) const { return m_Tables.GetAssemblyImage(index); }
    MonoClass* FindScriptClass(const std::string& className, const std::string& nameSpace, const std::string& assemblyName) const
    {
        return m_Tables.FindScriptClass(className, nameSpace, assemblyName);
    }
    MonoClass* GetEngineClass(const char* name, bool optional = false) const { return m_Tables.GetEngineClass(name, optional); }
    MonoClass* FindClassInLoadedAssemblies(const char* name, const char* nameSpace) const { return m_Tables.FindClassInLoadedAssemblies(name, nameSpace); }
    MonoMethod* FindEngineMethod(const char* className, const char* methodName) const { return m_Tables.FindEngineMethod(className, methodName); }
    MonoMethod* GetEngineMethod(const char* className, const char* methodName) const { return m_Tables.GetEngineMethod(className, methodName); }
    MonoClass* ClassIDToScriptingClass(int32_t classID) const { return m_Tables.ClassIDToScriptingClass(classID); }
    MonoVTable* ClassIDToVTable(int32_t classID) const { return m_Tables.ClassIDToVTable(classID); }
    const CommonScriptingClasses& GetCommonClasses() const { return m_Tables.GetCommonClasses(); }
    MonoRuntimeTables& GetRuntimeTables() { return m_Tables; }

    // The scripts (as a set), then the assembly names.
    DECLARE_OBJECT_SERIALIZE()

protected:
    virtual ~MonoManager() override;

private:
    MonoRuntimeTables m_Tables;
};

// The manager of manager-table slot 5, or null.
MonoManager* GetMonoManager();
ScriptingManager* GetScriptingManager();
