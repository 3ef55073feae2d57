// The network manager's ways around address translators: the punch-through client and its
// results, the connect wait on a NAT target's internal addresses, the facilitator's moves, the
// relay proxy's address and the connection tester. Main thread, inside the manager's update.
// Results of the punch-through client are taken only while it is attached: it lets through only
// the outcomes it made itself and the facilitator's reports on requests it sent.
#include <ctime>
#include "Kits/Network/NetNatPunchthrough.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkManagerLocal.h"
#include "Runtime/Network/NetworkUtility.h"

namespace
{
// Where the relay proxy runs when no address was given.
const char* const kDefaultProxyHost = "127.0.0.1";
}

void NetworkManager::SetUseNat(bool useNat)
{
    if (useNat == m_UseNat)
        return;
    m_UseNat = useNat;
    if (useNat)
        m_Peer->AttachPlugin(m_NatPunchthrough.get());
    else
        m_Peer->DetachPlugin(m_NatPunchthrough.get());
}

void NetworkManager::SetFacilitatorAddress(uint32_t binaryAddress, uint16_t port)
{
    // Whether the old facilitator is connected is asked before its connection is closed: a
    // closing connection no longer counts, so asking after would never reconnect.
    bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress, false, false);
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, LOW_PRIORITY);
    m_PreviousFacilitator = m_FacilitatorAddress;
    m_FacilitatorAddress.binaryAddress = binaryAddress;
    m_FacilitatorAddress.port = port;
    if (wasConnected &&
        !m_Peer->Connect(m_FacilitatorAddress.ToString(false).c_str(), m_FacilitatorAddress.port, nullptr, 0, 0, 12, 500, 0))
        NetworkAlwaysError("Internal problem connecting to new facilitator address");
}

void NetworkManager::ResolveProxyAddress()
{
    ResolveDefaultHost(m_ProxyAddress, kDefaultProxyHost,
                       "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server.");
}

void NetworkManager::OpenNatToTarget()
{
    NetworkInfo(*this, "Doing NAT punch through to %s using %s\n", m_NatTarget.ToString().c_str(), m_FacilitatorAddress.ToString().c_str());
    if (!m_NatPunchthrough->OpenNAT(m_NatTarget, m_FacilitatorAddress))
        NetworkError(*this, "Failed to send the NAT punch through request to %s", m_FacilitatorAddress.ToString().c_str());
}

void NetworkManager::OnPong()
{
    const SystemAddress& sender = m_Packet->systemAddress;
    NetworkAlways("Received pong from %s", sender.ToString().c_str());
    // The kit also answers the pings it sends to every connection now and then; such a pong is
    // no answer from a NAT target's internal address.
    if (!m_NatConnectWait || m_Peer->IsConnected(sender, true, true))
        return;
    m_NatConnectWait = false;
    Connect(sender.ToString(false), sender.port, m_ServerPassword);
}

// The punch-through results; a message cut short is dropped with an error.
void NetworkManager::OnNatMessage(uint8_t identifier)
{
    Packet& packet = *m_Packet;
    NetBitStream stream(packet.data, packet.length, false);
    stream.IgnoreBits(8);
    std::string senderText = packet.systemAddress.ToString();
    // Without the plug-in no result can be ours; 69 and 71 come only from the facilitator.
    bool fromFacilitator = packet.systemAddress == m_FacilitatorAddress;
    bool isTargetReport = identifier == ID_NAT_TARGET_NOT_CONNECTED || identifier == ID_NAT_CONNECTION_TO_TARGET_LOST;
    if (!m_UseNat || (isTargetReport && !fromFacilitator))
    {
        NetworkPeerError(*this, packet.systemAddress, "NAT message %d from %s was not expected and is ignored", identifier,
                         senderText.c_str());
        return;
    }
    switch (identifier)
    {
        case ID_NAT_TARGET_NOT_CONNECTED:
        case ID_NAT_CONNECTION_TO_TARGET_LOST:
        {
            RakNetGUID target;
            if (!stream.Read(target))
                break;
            if (identifier == ID_NAT_TARGET_NOT_CONNECTED)
                NetworkAlwaysError("NAT target %s not connected to NAT facilitator %s\n", target.ToString().c_str(),
                                   m_FacilitatorAddress.ToString().c_str());
            else
                NetworkAlwaysError("Connection to target %s lost\n", target.ToString().c_str());
            SendNetworkMessage("OnFailedToConnect", identifier);
            return;
        }
        case ID_NAT_PUNCHTHROUGH_FAILED:
        {
            bool initiated = false;
            if (!stream.Read(initiated))
                break;
            if (initiated)
            {
                NetworkAlwaysError("Initiating NAT punchthrough attempt to target %s failed\n", packet.guid.ToString().c_str());
                SendNetworkMessage("OnFailedToConnect", identifier);
            }
            else
                NetworkAlwaysError("Receiving NAT punchthrough attempt from target %s failed\n", packet.guid.ToString().c_str());
            return;
        }
        case ID_NAT_PUNCHTHROUGH_SUCCEEDED:
            if (packet.length < 2)
                break;
            if (packet.data[1] == 0)
            {
                NetworkInfo(*this, "Successfully accepted NAT punchthrough connection from %s\n", senderText.c_str());
                return;
            }
            NetworkInfo(*this, "Successfully performed NAT punchthrough to %s\n", senderText.c_str());
            m_ServerAddress = packet.systemAddress;
            if (!m_Peer->Connect(packet.systemAddress.ToString(false).c_str(), packet.systemAddress.port,
                                 m_ServerPassword.empty() ? nullptr : m_ServerPassword.c_str(), (int)m_ServerPassword.size(), 0, 12, 500,
                                 0))
                NetworkAlwaysError(
                    "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
            return;
    }
    NetworkPeerError(*this, packet.systemAddress, "NAT message %d from %s is too short", identifier, senderText.c_str());
}

void NetworkManager::UpdateConnectionTester()
{
    if (m_ConnectionTester)
        m_ConnectionTestStatus = m_ConnectionTester->Update();
}

// The test server reached this peer's own port: the external-port test passed.
bool NetworkManager::OnConnectionFromTester()
{
    if (m_Packet->systemAddress != m_ConnectionTesterAddress)
        return false;
    if (m_ConnectionTester)
    {
        m_ConnectionTestStatus = 2;
        m_ConnectionTester->Finish(2);
    }
    return true;
}

void NetworkManager::DestroyConnectionTester()
{
    m_ConnectionTester.reset();
    m_ConnectionTestStatus = -1;
}

ConnectionTester& NetworkManager::StartConnectionTestForTests(int32_t state)
{
    m_ConnectionTester.reset(new ConnectionTester(*this, m_ConnectionTesterAddress, state));
    m_ConnectionTestStatus = -1;
    return *m_ConnectionTester;
}
