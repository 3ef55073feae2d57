// The real engine start-up steps behind the host functions.
#include "Runtime/Misc/EngineStartup.h"
#include "Runtime/Misc/PlayerStartup.h"

namespace
{
    // The real start-up; tests install fakes.
    PlayerEngineStartup g_DefaultEngineStartupInterface;
    // Keeps the installed start-up implementation and gives the interface its default bodies. The
    // pointer is never null, so the getter can dereference it.
    EngineStartupInterface* g_EngineStartupInterface = &g_DefaultEngineStartupInterface;
}

EngineStartupInterface& GetEngineStartupInterface() { return *g_EngineStartupInterface; }
// The object is not copied or owned; it must outlive its installation.
void SetEngineStartupInterface(EngineStartupInterface* implementation) { g_EngineStartupInterface = implementation != nullptr ? implementation : &g_DefaultEngineStartupInterface; }

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoRuntime.h"

bool EngineStartupInterface::InitializeMonoRuntime(const std::vector<std::string>& searchFolders, const std::string& configFolder)
{
    // The leading :: selects the free function; without it this method would call itself.
    return ::InitializeMonoRuntime(searchFolders, configFolder);
}

void EngineStartupInterface::PlayerLoadFirstLevel()
{
    // Without a time manager there is nothing to reset.
    if (TimeManager* timeManager = GetTimeManagerPtr())
        timeManager->ResetTime();
}

void EngineStartupInterface::CleanupMono()
{
    ::CleanupMono();
}
