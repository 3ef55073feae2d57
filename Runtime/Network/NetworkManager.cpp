#include "Runtime/Network/NetworkManager.h"

#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
    NetworkManagerInterface g_DefaultNetworkManagerInterface;
    NetworkManagerInterface* g_NetworkManagerInterface = &g_DefaultNetworkManagerInterface;
}

NetworkManagerInterface& GetNetworkManagerInterface() { return *g_NetworkManagerInterface; }
void SetNetworkManagerInterface(NetworkManagerInterface* implementation) { g_NetworkManagerInterface = implementation != nullptr ? implementation : &g_DefaultNetworkManagerInterface; }

void NetworkManager::SendNetworkMessage(const char* message)
{
    GetGameObjectUtilityInterface().SendMessageToAllActiveGameObjects(message, kPlayerMessageNoParameter, 0);
}
