#pragma once
// The engine start-up and shut-down steps, behind an interface tests replace.
#include <string>
#include <vector>

// Engine start-up and shut-down steps as the host functions run them: the script runtime, the
// engine without and with graphics, the first level and the engine clean-up. The installed
// implementation is the player's real start-up (PlayerEngineStartup, Runtime/Misc/PlayerStartup.h).
// This base class is what tests derive their fakes from: the script runtime starts and stops for
// real, the engine steps have nothing to load and succeed, and loading the first level only
// resets the time manager.
class EngineStartupInterface
{
public:
    virtual ~EngineStartupInterface() {}
    virtual bool InitializeMonoRuntime(const std::vector<std::string>& searchFolders, const std::string& configFolder);
    virtual bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundlePath) { return true; }
    virtual bool PlayerInitEngineGraphics() { return true; }
    virtual void PlayerLoadFirstLevel();
    // The player's --level: another level of the build in place of the first.
    virtual bool PlayerLoadStartLevel(int index) { return true; }
    virtual void CleanupEngine() {}
    virtual void CleanupMono();
};

EngineStartupInterface& GetEngineStartupInterface();
void SetEngineStartupInterface(EngineStartupInterface* implementation);
