#include "Runtime/Network/NetworkManager.h"

namespace
{
    NetworkManagerInterface g_DefaultNetworkManagerInterface;
    NetworkManagerInterface* g_NetworkManagerInterface = &g_DefaultNetworkManagerInterface;
}

NetworkManagerInterface& GetNetworkManagerInterface() { return *g_NetworkManagerInterface; }
void SetNetworkManagerInterface(NetworkManagerInterface* implementation) { g_NetworkManagerInterface = implementation != nullptr ? implementation : &g_DefaultNetworkManagerInterface; }
