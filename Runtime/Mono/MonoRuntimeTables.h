#pragma once
// The loaded assemblies and the native class table as the script runtime sees them.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoTypes.h"

// A native class as the class table sees it: its ID, its base class ID (-1 for the root
// class 0) and its name.
struct NativeClassInfo
{
    int32_t classID;
    int32_t baseClassID;
    const char* name;
};

// The runtime side of the script manager: the script assemblies and their images, the
// common-class record, and the managed class and runtime vtable of every native class ID.
// The script manager owns one and makes it the active one; the helpers of the scripting
// layer (exception reports, object creation by class ID) read the active tables.
class MonoRuntimeTables
{
public:
    typedef std::vector<bool> AssemblyMask;

    MonoRuntimeTables();
    ~MonoRuntimeTables();
    MonoRuntimeTables(const MonoRuntimeTables&) = delete;
    MonoRuntimeTables& operator=(const MonoRuntimeTables&) = delete;

    void Activate();
    void Deactivate();
    static MonoRuntimeTables* GetActive();

    // Assembly i is "Managed/" + name i below the base folder. Index 0 is the engine's
    // managed API, index 1 is never loaded, indexes from 2 are the game's script assemblies.
    std::vector<std::string>& GetAssemblyNames() { return m_AssemblyNames; }
    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }
    std::string GetAssemblyPath(int index) const;
    // Bit 0, and the bits of the script assemblies whose files exist.
    AssemblyMask ChooseAssembliesToLoad() const;
    void LoadAssemblies(const AssemblyMask& mask);
    // Reports every requested assembly that has no image; true when there was one.
    bool ReportFailedAssemblies(const AssemblyMask& mask, int32_t contextInstanceID) const;
    bool IsEngineAssemblyLoaded() const;
    MonoImage* GetAssemblyImage(int index) const;
    size_t GetAssemblyImageCount() const { return m_AssemblyImages.size(); }
    int GetAssemblyIndexFromImage(MonoImage* image) const;

    MonoClass* FindScriptClass(const std::string& className, const std::string& nameSpace, const std::string& assemblyName) const;
    MonoClass* GetEngineClass(const char* name, bool optional = false) const;
    MonoClass* FindClassInLoadedAssemblies(const char* name, const char* nameSpace) const;
    MonoMethod* FindEngineMethod(const char* className, const char* methodName) const;
    MonoMethod* GetEngineMethod(const char* className, const char* methodName) const;

    // Fills the record and hands the base folder to the managed stack-trace code. False when a
    // class the engine cannot do without is missing (each miss is reported).
    bool InitializeCommonScriptingClasses();
    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }

    // Rebuilds the class and vtable tables from the registered native classes.
    void RebuildClassIDToScriptingClass(const NativeClassInfo* classes, size_t count);
    MonoClass* ClassIDToScriptingClass(int32_t classID) const;
    MonoVTable* ClassIDToVTable(int32_t classID) const;
    size_t GetClassTableSize() const { return m_ClassIDToClass.size(); }

    // New managed object of a class, null for a null class.
    MonoObject* InstantiateScriptingClass(MonoClass* klass) const;

    // Nothing loaded: every image null, both tables empty, the record cleared.
    void ClearTables();

private:
    std::vector<std::string> m_AssemblyNames;
    std::vector<MonoImage*> m_AssemblyImages;
    CommonScriptingClasses m_CommonClasses;
    std::vector<MonoClass*> m_ClassIDToClass;
    std::vector<MonoVTable*> m_ClassIDToVTable;
};

// The runtime's display name of a loaded image's assembly ("Name, Version=..., Culture=...,
// PublicKeyToken=..."); empty when the image has no assembly.
std::string AssemblyDisplayName(MonoImage* image);

// The record of the active tables, or null while there is none.
const CommonScriptingClasses* GetActiveCommonScriptingClasses();
// The engine assembly's image of the active tables, or null.
MonoImage* GetActiveEngineImage();
// New managed object of the class registered for a native class ID, through its cached vtable;
// null when none is registered.
MonoObject* InstantiateScriptingClassForClassID(int32_t classID);
