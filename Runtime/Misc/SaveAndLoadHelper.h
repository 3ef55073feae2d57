#pragma once
// Level-load helpers of the player's level change (main thread). The two collections only
// append to the caller's list; they load and destroy nothing.
#include <string>
#include <vector>
#include "Runtime/Serialize/SerializationTypes.h"

// Live game objects that are neither persistent nor carry hide flag 4, in registry order.
void CollectSceneGameObjects(std::vector<SInt32>& instanceIDs);
// The managers of slots 0 to 22 that derive from LevelGameManager, in slot order.
void CollectLevelGameManagers(std::vector<SInt32>& instanceIDs);
// Brings every thread-loaded object into the world with the after-load step of mode 3 and
// closes the level file unless it was read from memory. Returns after every object woke.
void CompleteLevelFileLoad(const std::string& path);

// The player's level-completion steps, called by the main-thread part of a level operation.
// The player installs its implementation; until then each step integrates the loaded objects
// (closing the file), refills the manager table where a level replaces managers, and re-applies
// the quality level.
class PlayerLevelLoadInterface
{
public:
    virtual ~PlayerLevelLoadInterface() {}
    // Mode 0: replaces the current level.
    virtual void FinishLevelLoad(SInt32 levelIndex, const std::string& levelPath, const std::vector<SInt32>& levelManagerIDs);
    // Modes 1 and 5: adds the level's objects.
    virtual void FinishAdditiveLevelLoad(const std::string& levelPath, const std::vector<SInt32>& levelObjectIDs);
    // Mode 2: the first level at start-up.
    virtual void FinishMainDataLoad(const std::vector<SInt32>& levelManagerIDs);
};

PlayerLevelLoadInterface& GetPlayerLevelLoadInterface();
void SetPlayerLevelLoadInterface(PlayerLevelLoadInterface* implementation);
