#pragma once
// The registry of native functions that scripts call through platform invoke.
#include <string>
#include <vector>

// Native functions that scripts reach through platform invoke ([DllImport(library)]) with no
// shared library on disk: each is registered under its library name and entry-point name, and
// the runtime finds it when a declaration of that library is first called. A name that is not
// registered makes that first call raise the runtime's EntryPointNotFoundException, whose message
// names the entry point.
//
// Register on the main thread before the scripts that call them run (the player does it from
// an internal-call registration, which runs before the first assembly loads). Registering an
// entry point again replaces its function.
void RegisterPlatformInvokeEntryPoint(const char* library, const char* name, void* function);
// Null when the library or the name is not registered.
void* FindPlatformInvokeEntryPoint(const char* library, const char* name);
// The entry-point names registered under the library, in name order.
std::vector<std::string> PlatformInvokeEntryPointNames(const char* library);
