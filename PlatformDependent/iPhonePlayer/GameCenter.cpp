// The game services' interface as the player loop calls it: by default it runs one queued callback
// to scripts a frame; tests install their own.
#include "Runtime/Platform/GameCenter.h"
#include "PlatformDependent/iPhonePlayer/GameCenterCallbacks.h"

namespace
{
GameCenterInterface g_DefaultGameCenterInterface;
GameCenterInterface* g_GameCenterInterface = &g_DefaultGameCenterInterface;
}

GameCenterInterface& GetGameCenterInterface() { return *g_GameCenterInterface; }
void SetGameCenterInterface(GameCenterInterface* implementation)
{
    g_GameCenterInterface = implementation != nullptr ? implementation : &g_DefaultGameCenterInterface;
}

void GameCenterInterface::RunOneGameCenterCallback() { ::RunOneGameCenterCallback(); }
