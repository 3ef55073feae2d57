#pragma once
// Start and stop of the embedded script runtime. The runtime starts once per process, before
// any engine object exists, and cannot be started again after CleanupMono.
#include <string>
#include <vector>
#include "Runtime/Mono/MonoTypes.h"

// Starts the runtime with its root domain "Velta Root Domain". The folders are where the
// runtime looks for assemblies (Data/Managed first); the runtime's own folders stay the
// system ones, and an empty configuration folder keeps the system configuration too.
// False when the root domain could not be created.
bool InitializeMonoRuntime(const std::vector<std::string>& searchFolders, const std::string& configFolder);

// Shuts the runtime down for good.
void CleanupMono();

// True between a successful InitializeMonoRuntime and CleanupMono.
bool IsMonoRuntimeInitialized();

// Functions that register internal calls with the runtime besides the engine's own table
// (RegisterAllInternalCalls, which the start runs first). Registered before the start, they
// run during InitializeMonoRuntime; registered later, at once.
typedef void (*InternalCallRegistration)();
void AddInternalCallRegistration(InternalCallRegistration registration);

// When the runtime runs ahead-of-time code only, methods have direct code pointers (the host
// sets this before it registers the compiled assemblies). Off on this platform: the JIT runs.
void SetMonoAheadOfTimeOnly(bool aotOnly);
bool IsMonoAheadOfTimeOnly();

// The folder that the scripting layer resolves relative paths against (assemblies, project
// paths of stack traces). It follows the engine's base folder; until the engine's path layer
// owns it, the host sets it here.
void SetScriptingBaseFolder(const std::string& folder);
const std::string& GetScriptingBaseFolder();
