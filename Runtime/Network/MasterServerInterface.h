#pragma once
#include "Kits/Network/NetTypes.h"
#include "Runtime/BaseClasses/GameManager.h"

// The master-server interface (manager slot 16). What the network manager needs of it so far:
// the master server's address, whose packets the manager hands over instead of handling them.
class MasterServerInterface : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager, 155)
public:
    MasterServerInterface(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    const SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const SystemAddress& address) { m_MasterServerAddress = address; }
    // A packet from the master server, handed over by the network manager's packet loop; the
    // manager gives it back to the peer afterwards. Counted only until the rows are handled.
    void ProcessPacket(Packet* packet) { ++m_PacketsHandled; }
    int GetPacketsHandled() const { return m_PacketsHandled; }

protected:
    virtual ~MasterServerInterface() override {}

private:
    SystemAddress m_MasterServerAddress;
    int m_PacketsHandled = 0;
};

// The interface in slot 16, or null.
MasterServerInterface* GetMasterServerInterfacePtr();
