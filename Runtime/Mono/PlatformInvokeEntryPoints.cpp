// The runtime resolves a platform-invoke library by trying to open it as a shared object under
// several file names (the name itself, "lib" + name + ".so", each in the assembly's folder and on
// the loader path); when none opens it asks the loaders registered as fallbacks. The table below is
// such a fallback: a file name whose stem is a registered library opens that library's table, and
// symbols are looked up in it by entry-point name. The fallback is registered with the runtime once,
// when the first entry point is registered while the runtime runs, or as the runtime starts.
#include "Runtime/Mono/PlatformInvokeEntryPoints.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include <mono/utils/mono-dl-fallback.h>

namespace
{
typedef std::map<std::string, void*> EntryPoints;

struct PlatformInvokeState
{
    std::map<std::string, EntryPoints> libraries;
    bool fallbackInstalled = false;
    bool installQueued = false;
};
PlatformInvokeState g_State;

// "/folder/libName.so" -> "Name", as the runtime builds its candidate file names.
std::string LibraryStem(const char* fileName)
{
    std::string name = fileName != nullptr ? fileName : "";
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    for (const char* suffix : {".so", ".dll", ".dylib"})
    {
        const size_t length = std::strlen(suffix);
        if (name.size() > length && name.compare(name.size() - length, length, suffix) == 0)
        {
            name.erase(name.size() - length);
            break;
        }
    }
    if (g_State.libraries.count(name) == 0 && name.compare(0, 3, "lib") == 0)
        name.erase(0, 3);
    return name;
}

// The runtime frees the error texts it is given with the C allocator.
void SetError(char** error, const std::string& text)
{
    if (error != nullptr)
        *error = strdup(text.c_str());
}

void* OpenLibrary(const char* fileName, int, char** error, void*)
{
    auto it = g_State.libraries.find(LibraryStem(fileName));
    if (it == g_State.libraries.end())
    {
        SetError(error, std::string("no registered entry points for ") + (fileName != nullptr ? fileName : "(null)"));
        return nullptr;
    }
    return &it->second;
}

void* FindSymbol(void* handle, const char* name, char** error, void*)
{
    const EntryPoints& entries = *static_cast<EntryPoints*>(handle);
    auto it = entries.find(name != nullptr ? name : "");
    if (it == entries.end())
    {
        SetError(error, std::string("the entry point ") + (name != nullptr ? name : "(null)") + " is not registered");
        return nullptr;
    }
    return it->second;
}

void* CloseLibrary(void*, void*) { return nullptr; }

void InstallFallback()
{
    if (g_State.fallbackInstalled)
        return;
    g_State.fallbackInstalled = true;
    mono_dl_fallback_register(&OpenLibrary, &FindSymbol, &CloseLibrary, nullptr);
}
}

void RegisterPlatformInvokeEntryPoint(const char* library, const char* name, void* function)
{
    if (library == nullptr || name == nullptr)
        return;
    g_State.libraries[library][name] = function;
    // The runtime's loader list is changed only once the runtime runs.
    if (IsMonoRuntimeInitialized())
        InstallFallback();
    else if (!g_State.installQueued)
    {
        g_State.installQueued = true;
        AddInternalCallRegistration(&InstallFallback);
    }
}

void* FindPlatformInvokeEntryPoint(const char* library, const char* name)
{
    if (library == nullptr || name == nullptr)
        return nullptr;
    auto it = g_State.libraries.find(library);
    if (it == g_State.libraries.end())
        return nullptr;
    auto entry = it->second.find(name);
    return entry != it->second.end() ? entry->second : nullptr;
}

std::vector<std::string> PlatformInvokeEntryPointNames(const char* library)
{
    std::vector<std::string> names;
    auto it = library != nullptr ? g_State.libraries.find(library) : g_State.libraries.end();
    if (it != g_State.libraries.end())
        for (const auto& entry : it->second)
            names.push_back(entry.first);
    return names;
}
