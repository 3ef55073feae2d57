// The script manager: the registry of script assets, the class-ID table and assembly reload.
#include "Runtime/Mono/MonoManager.h"

#include <type_traits>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Platform/PlatformInfo.h"

// Keeps the registry of script assets and drives the load of the managed assemblies.
// Deserialization fills the script set and the assembly names, and AwakeAfterLoad then passes the
// assemblies that exist to ReloadAssembly. That drops the old wrappers and tables, loads the
// images, rebuilds the table from class ID to managed class and last resolves the common classes,
// each step relying on the one before. Assembly and class state lives in m_Tables, to which the
// small methods forward. The lookups by name or class work on the script set alone and prune it as
// they go.
IMPLEMENT_OBJECT_CLASS(MonoManager)
IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

namespace
{
const char* const kMonoManagerFile = "Runtime/Mono/MonoManager";
}

// ---- ScriptingManager

ScriptingManager::ScriptingManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    // Runs before the derived part is constructed, so the slot's object must not be used until
    // construction has finished.
    SetManagerInContext(kMonoManagerSlot, this);
}

void ScriptingManager::RegisterScript(MonoScript* script)
{
    // Registering the same script twice leaves one entry, because the set is keyed by instance ID.
    m_Scripts.insert(PPtr<MonoScript>::FromInstanceID(script != nullptr ? script->GetInstanceID() : 0));
}

MonoScript* ScriptingManager::FindScriptByClassName(const std::string& className)
{
    for (ScriptSet::iterator i = m_Scripts.begin(); i != m_Scripts.end();)
    {
        MonoScript* script = i->Get();
        if (script == nullptr)
        {
            // erase returns the following entry, so the loop continues without advancing. Pruning
            // ends at the first match: dead entries behind it stay until a later search reaches
            // them.
            i = m_Scripts.erase(i);
            continue;
        }
        if (script->GetScriptClassName() == className)
            return script;
        ++i;
    }
    return nullptr;
}

MonoScript* ScriptingManager::FindScriptByClass(MonoClass* klass)
{
    for (ScriptSet::iterator i = m_Scripts.begin(); i != m_Scripts.end();)
    {
        MonoScript* script = i->Get();
        if (script == nullptr)
        {
            i = m_Scripts.erase(i);
            continue;
        }
        // A null class matches the first live script whose own class is null.
        if (script->GetClass() == klass)
            return script;
        ++i;
    }
    return nullptr;
}

// ---- MonoManager

MonoManager::MonoManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

MonoManager::~MonoManager() {}

template<class TransferFunction> void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);

    // The set is stored as an array in ascending instance-ID order; reading replaces it.
    std::vector<PPtr<MonoScript>> scripts(m_Scripts.begin(), m_Scripts.end());
    transfer.TransferWithTypeString(scripts, "m_Scripts", "set");
    // Only reading and ID remapping can change the array. Set keys cannot be edited in place, so
    // the set is rebuilt: if IDs 10 and 20 are remapped to 30 and 5, the new order is 5, 30, and
    // IDs that become equal merge.
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer> || std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        m_Scripts.clear();
        m_Scripts.insert(scripts.begin(), scripts.end());
    }

    transfer.Transfer(m_Tables.GetAssemblyNames(), "m_AssemblyNames");
}

void MonoManager::AwakeAfterLoad(int mode)
{
    ReloadAssembly(GetAvailableAssemblies());
}

MonoObject* MonoManager::InstantiateScriptingClass(MonoClass* klass) { return m_Tables.InstantiateScriptingClass(klass); }

bool MonoManager::InitializeCommonScriptingClasses() { return m_Tables.InitializeCommonScriptingClasses(); }

void MonoManager::RebuildClassIDToScriptingClass()
{
    std::vector<int32_t> classIDs;
    FindAllDerivedClasses(Object::GetClassIDStatic(), classIDs, false);
    std::vector<NativeClassInfo> classes;
    classes.reserve(classIDs.size());
    for (int32_t classID : classIDs)
    {
        const ClassRecord* record = FindClassRecord(classID);
        if (record == nullptr)
            continue;
        // A class without a base gets -1 as its base ID. The name is a pointer into the class
        // record, not a copy.
        classes.push_back({ classID, record->base != nullptr ? record->base->classID : -1, record->name.c_str() });
    }
    m_Tables.RebuildClassIDToScriptingClass(classes.data(), classes.size());
    // Object creation by class ID reads these tables from now on.
    m_Tables.Activate();
}

MonoManager::AssemblyLoadResult MonoManager::ReloadAssembly(const AssemblyMask& mask)
{
    PrintConsole("Begin MonoManager ReloadAssembly\n");
    GetPreloadManagerInterface().HaltPreloadManager();
    const double start = GetMonotonicTime();

    // The error is only a report; the reload still goes ahead.
    if (m_Tables.GetAssemblyImageCount() != 0)
        LogReportString("Reload Assembly may not be called multiple times in the player", 0, kMonoManagerFile, __LINE__, kLogModeError, 0);

    // Managed wrappers of the old assemblies must not outlive them.
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Object::GetClassIDStatic(), &objects, true);
    for (Object* object : objects)
    {
        if (object->GetCachedScriptingObject() != nullptr)
            object->SetCachedScriptingObject(nullptr);
    }

    m_Tables.ClearTables();
    // Without a running runtime nothing can load: every requested assembly counts as failed.
    const bool runtime = IsMonoRuntimeInitialized();
    if (runtime)
        LoadAssemblies(mask);
    // Kept until the end, because a missing engine assembly or engine class outranks a failed
    // script assembly in the result.
    const bool failed = m_Tables.ReportFailedAssemblies(mask, GetInstanceID());
    // Runs after the wrappers and tables were let go, so that a full collection can reclaim what
    // only they held.
    if (runtime)
        mono_gc_collect(mono_gc_max_generation());

    if (!m_Tables.IsEngineAssemblyLoaded())
    {
        m_Tables.ClearTables();
        return kFailedLoadingEngineOrEditorAssemblies;
    }

    RebuildClassIDToScriptingClass();
    if (!InitializeCommonScriptingClasses())
    {
        // Later code uses the required classes without testing them: set nothing up at all.
        LogReportString("The engine assembly \"" + GetAssemblyPath(0) + "\" lacks classes the engine requires; no script will run.", 0,
                        kMonoManagerFile, __LINE__, kLogModeError, GetInstanceID());
        m_Tables.ClearTables();
        return kFailedLoadingEngineOrEditorAssemblies;
    }

    // The in-game windows' control IDs, handed to the windows' GUI passes through this wrapper.
    GUIState& gui = GetGUIState();
    // The old handle is released before the field is overwritten; afterwards nothing here could
    // reach it.
    ReleaseTrackedWrapper(gui.inGameWindowsIDListHandle);
    gui.inGameWindowsIDListHandle = CreatePinnedWrapper(&gui.inGameWindowsIDList, GetCommonClasses().idList);

    // 114 is MonoBehaviour's class ID. Objects found by this check or the next are logged and do
    // not change the result.
    if (Object::FindAllDerivedObjects(114, nullptr, false) != 0)
        LogReportString("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0", 0, kMonoManagerFile, __LINE__, kLogModeError, 0);
    if (Object::FindAllDerivedObjects(MonoScript::GetClassIDStatic(), nullptr, false) != 0)
        LogReportString("Object::FindAllDerivedObjects (ClassID(MonoScript), NULL) != 0", 0, kMonoManagerFile, __LINE__, kLogModeError, 0);

    PrintConsole("- Completed reload, in %6.3f seconds\n", GetMonotonicTime() - start);
    // With the engine loaded and one script assembly failed this returns 1, and the tables stay in
    // use.
    return failed ? kFailedLoadingScriptAssemblies : kEverythingLoaded;
}

MonoManager* GetMonoManager() { return ObjectCast<MonoManager>(GetManagerFromContext(kMonoManagerSlot)); }

ScriptingManager* GetScriptingManager() { return GetMonoManager(); }
