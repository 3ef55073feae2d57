#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
    GameObjectUtilityInterface g_DefaultGameObjectUtilityInterface;
    GameObjectUtilityInterface* g_GameObjectUtilityInterface = &g_DefaultGameObjectUtilityInterface;
}

GameObjectUtilityInterface& GetGameObjectUtilityInterface() { return *g_GameObjectUtilityInterface; }
void SetGameObjectUtilityInterface(GameObjectUtilityInterface* implementation) { g_GameObjectUtilityInterface = implementation != nullptr ? implementation : &g_DefaultGameObjectUtilityInterface; }
