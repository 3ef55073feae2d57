#pragma once
#include "Runtime/BaseClasses/GameManager.h"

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

// The engine class: class ID, registered name, base and abstract flag are final; the owning
// subsystem gives it its fields and behaviour here.
class NetworkManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager, 149)
public:
    NetworkManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    // Sends the script message, without an argument, to every active game object. Main thread.
    static void SendNetworkMessage(const char* message);
protected:
    virtual ~NetworkManager() override {}
};
