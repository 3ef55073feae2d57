// The connection tester: its own peer, connected to the test server, drained every frame by
// Update with the kit's receive that runs remote calls itself. Its reports use the network
// manager's log levels and file, since the tester is part of the manager's service.
#include "Runtime/Network/ConnectionTester.h"

#include <ctime>
#include "Kits/Network/NetNatPunchthrough.h"
#include "Runtime/Network/NetworkManagerLocal.h"

namespace
{
// The NAT type codes 0..4 the test server reports, as test statuses.
constexpr int32_t kStatusFromNatType[] = {2, 7, 8, 5, 6};
// Differs from the initial -1, so a failed test can be told from one still waiting for its result.
constexpr int32_t kStatusFailed = -2;
}

// Leaves the connection in progress: its outcome arrives as a packet, and HandlePacket starts the
// test from there. The state is set only after the peer has started, so a failed start stays at
// state 0 and Update has nothing to run. The manager is held by reference and must outlive the
// tester.
ConnectionTester::ConnectionTester(NetworkManager& manager, const SystemAddress& testerAddress, int32_t state)
    : m_Manager(manager), m_Peer(new NetPeer()), m_Punchthrough(new NatPunchthroughClient()),
      m_NatTypeDetection(new NatTypeDetectionClient()), m_TesterAddress(testerAddress), m_StartTime((int64_t)time(nullptr))
{
    if (!m_Peer->Startup(1, 0, "127.0.0.1"))
    {
        m_Status = kStatusFailed;
        return;
    }
    m_Peer->AttachPlugin(m_NatTypeDetection.get());
    m_State = state;
    if (!m_Peer->Connect(testerAddress.ToString(false).c_str(), testerAddress.port, nullptr, 0, 0, 12, 500, 0))
        Finish(kStatusFailed);
}

// The detection plugin is detached before it is destroyed, so the peer holds no pointer to a dead
// plugin while it goes down itself.
ConnectionTester::~ConnectionTester()
{
    m_Peer->DetachPlugin(m_NatTypeDetection.get());
    m_NatTypeDetection.reset();
    m_Peer.reset();
    m_Punchthrough.reset();
}

int32_t ConnectionTester::Update()
{
    // A finished test has state 0 and cannot time out over its result. Time counts in whole
    // seconds and must exceed the limit: a test begun at 100 still runs at 160 and fails at 161.
    if (m_State > 0 && (int64_t)time(nullptr) - m_StartTime > kTimeoutSeconds)
    {
        NetworkAlways("Timeout during connection test");
        m_State = 0;
        m_Status = kStatusFailed;
        return m_Status;
    }
    if (!m_Peer->IsActive() || m_State <= 0)
        return m_Status;
    // The state is checked again before each packet because handling one can end the test; packets
    // after that stay unhandled.
    while (m_State > 0)
    {
        Packet* packet = m_Peer->ReceiveHandlingRPC();
        if (packet == nullptr)
            break;
        HandlePacket(packet->data, packet->length, packet->systemAddress);
        m_Peer->DeallocatePacket(packet);
    }
    return m_Status;
}

// Only the test server may answer; a packet from anyone else is reported and changes nothing.
void ConnectionTester::HandlePacket(const uint8_t* data, uint32_t length, const SystemAddress& sender)
{
    std::string senderText = sender.ToString();
    // An empty packet has no type byte, so it is dropped before data[0] is read.
    if (length == 0)
        return;
    if (sender != m_TesterAddress)
    {
        NetworkPeerError(m_Manager, sender, "Received message %d from %s, which is not the connection tester", data[0], senderText.c_str());
        return;
    }
    switch (data[0])
    {
        case ID_CONNECTION_ATTEMPT_FAILED:
            NetworkInfo(m_Manager, "Failed to connect to connection tester at %s", senderText.c_str());
            Finish(kStatusFailed);
            break;
        case ID_ALREADY_CONNECTED:
            // An existing connection serves as well as a new one, so the test starts at once.
            NetworkInfo(m_Manager, "Already connected to connection tester, attempting to trigger new test.");
            StartTest();
            break;
        case ID_CONNECTION_REQUEST_ACCEPTED: StartTest(); break;
        case ID_NO_FREE_INCOMING_CONNECTIONS:
            NetworkError(m_Manager, "The connection tester is not accepting new connections, test finished.");
            Finish(kStatusFailed);
            break;
        case ID_DISCONNECTION_NOTIFICATION:
            NetworkInfo(m_Manager, "Disconnected from connection tester.");
            Finish(kStatusFailed);
            break;
        case ID_CONNECTION_LOST:
            NetworkError(m_Manager, "Lost connection to connection tester.");
            Finish(kStatusFailed);
            break;
        case ID_CONNECTION_BANNED:
            NetworkInfo(m_Manager, "The connection tester has banned this connection.");
            Finish(kStatusFailed);
            break;
        case ID_NAT_TYPE_DETECTION_RESULT: OnNatTypeResult(data, length); break;
        case kPortTestAnswer: Finish(3); break;
        default:
            NetworkInfo(m_Manager, "Received invalid message type %d from connection tester at %s", data[0], senderText.c_str());
            break;
    }
}

// Byte 1 is the index into the status table: code 3 gives status 5, while code 5 lies past the end
// and gives -2. An answer without that byte leaves the state alone, so the test goes on until
// another packet or the timeout ends it.
void ConnectionTester::OnNatTypeResult(const uint8_t* data, uint32_t length)
{
    if (length < 2)
    {
        NetworkError(m_Manager, "NAT type answer from the connection tester is too short");
        return;
    }
    uint8_t code = data[1];
    if (code < sizeof(kStatusFromNatType) / sizeof(kStatusFromNatType[0]))
        m_Status = kStatusFromNatType[code];
    else
    {
        m_Status = kStatusFailed;
        NetworkError(m_Manager, "Connection Tester returned invalid NAT type.");
    }
    m_State = 0;
    m_Peer->Shutdown(200, 0, LOW_PRIORITY);
}

void ConnectionTester::StartTest()
{
    if (m_State == 1)
    {
        NetworkInfo(m_Manager, "Starting NAT connection test.");
        m_NatTypeDetection->SendRequest(m_TesterAddress);
        return;
    }
    NetBitStream request;
    request.Write(kPortTestRequest);
    // The cast fixes the port at 32 bits on the wire, whatever type the manager returns.
    request.Write((int32_t)m_Manager.GetInternalPort());
    m_Peer->Send(&request, HIGH_PRIORITY, RELIABLE, 0, m_TesterAddress, false);
    NetworkInfo(m_Manager, "Connection Tester requesting test on external IP and port %d", (int)m_Manager.GetInternalPort());
}

// State 0 ends the packet loop in Update, and later calls there just return the stored status.
void ConnectionTester::Finish(int32_t status)
{
    m_Status = status;
    m_State = 0;
    m_Peer->Shutdown(200, 0, LOW_PRIORITY);
}
