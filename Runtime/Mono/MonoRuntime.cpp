// Starting and stopping the embedded script runtime and registering its internal calls.
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoGCHandleBackend.h"

#include "Runtime/ExportGenerated/InternalCallList.h"

#include <cstdlib>
#include "Runtime/Mono/MonoIncludes.h"
#include <mono/metadata/mono-config.h>
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
bool g_RuntimeInitialized = false;
bool g_AheadOfTimeOnly = false;

std::vector<InternalCallRegistration>& Registrations()
{
    static std::vector<InternalCallRegistration> registrations;
    return registrations;
}

std::string& BaseFolder()
{
    static std::string folder;
    return folder;
}
}

bool InitializeMonoRuntime(const std::vector<std::string>& searchFolders, const std::string& configFolder)
{
    for (size_t i = 0; i < searchFolders.size(); ++i)
        PrintConsole("Mono path[%d] = '%s'\n", (int)i, searchFolders[i].c_str());

    // Threads are stopped for a collection by signals. Under the runtime's default on this
    // platform an attached engine thread that blocks in native code (the loading thread waiting
    // for its main-thread part, a worker waiting on its queue) is waited for until it calls
    // back into the runtime, so a collection on the main thread would never end. Read once,
    // when the JIT starts.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 1);

    // Stack traces of managed exceptions carry file and line.
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);

    // The class library and the runtime's configuration live in the system prefix on this
    // platform, not in the data folder: a configuration folder inside the data has no library
    // map, and every float ToString of a player script would raise.
    (void)configFolder;
    mono_set_dirs(nullptr, nullptr);
    // The runtime's library map: without it the class library's native helpers (number
    // formatting, time zones, files) are not found and every float ToString raises.
    mono_config_parse(nullptr);
    std::string joined;
    for (size_t i = 0; i < searchFolders.size(); ++i)
    {
        if (i != 0)
            joined += ':';
        joined += searchFolders[i];
    }
    mono_set_assemblies_path(joined.empty() ? nullptr : joined.c_str());
    mono_set_defaults(0, mono_parse_default_optimizations(nullptr));
    // Float intermediates keep double precision, as on the device's runtime; the engine's float
    // results depend on it. Applied after the defaults, which would reset it.
    const char* options[] = { "--optimize=-float32" };
    mono_jit_parse_options(1, const_cast<char**>(options));

    // This runtime has no v2.0.50727: it starts its own v4.0.30319 in its place, with a notice on
    // the console. A run that shows no device details asks for that one at once.
    MonoDomain* domain = mono_jit_init_version("Velta Root Domain", ConsoleShowsDeviceDetails() ? "v2.0.50727" : "v4.0.30319");
    if (domain == nullptr)
        return false;

    // The JIT start attached this thread. It is not marked as the runtime's main thread: that
    // call takes a runtime lock without entering the runtime's thread state first and aborts
    // the process when the lock is contended, and nothing here waits on the main-thread mark.
    g_RuntimeInitialized = true;
    InstallMonoGCHandleBackend();

    // Every internal call exists before the first assembly loads; then the extra registrations.
    RegisterAllInternalCalls();
    for (InternalCallRegistration registration : Registrations())
        registration();
    return true;
}

void CleanupMono()
{
    if (!g_RuntimeInitialized)
        return;
    RemoveMonoGCHandleBackend();
    mono_runtime_set_shutting_down();
    mono_jit_cleanup(mono_get_root_domain());
    g_RuntimeInitialized = false;
}

bool IsMonoRuntimeInitialized() { return g_RuntimeInitialized; }

void AddInternalCallRegistration(InternalCallRegistration registration)
{
    if (registration == nullptr)
        return;
    Registrations().push_back(registration);
    if (g_RuntimeInitialized)
        registration();
}

void SetMonoAheadOfTimeOnly(bool aotOnly) { g_AheadOfTimeOnly = aotOnly; }
bool IsMonoAheadOfTimeOnly() { return g_AheadOfTimeOnly; }

void SetScriptingBaseFolder(const std::string& folder) { BaseFolder() = folder; }
// Scripts resolve against the engine's base folder (the Data folder) unless a folder of their
// own was set (tests point it at folders of their own).
const std::string& GetScriptingBaseFolder() { return BaseFolder().empty() ? GetBaseFolder() : BaseFolder(); }
