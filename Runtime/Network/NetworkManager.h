#pragma once

// The network manager's and the master-server interface's operations as the player calls them.
// The networking subsystem installs its implementation here; until then there are no
// connections and each call does nothing.
class NetworkManagerInterface
{
public:
    virtual ~NetworkManagerInterface() {}
    virtual void NetworkUpdate() {}
    virtual void MasterServerUpdate() {}
    virtual void NetworkDisconnect() {}
    virtual void MasterServerDisconnect() {}
};

NetworkManagerInterface& GetNetworkManagerInterface();
void SetNetworkManagerInterface(NetworkManagerInterface* implementation);
