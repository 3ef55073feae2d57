// The network manager's life and frame: construction and settings, the quit hook, the
// per-frame phases (NAT watchdog, pings, packet loop, state round) and the disconnect and
// connect operations. Packet handling is in NetworkManagerPackets.cpp, players, views and
// view-ID batches in NetworkManagerPlayers.cpp. All on the main thread: the kit moves traffic
// only inside the calls made here.
#include "Runtime/Network/NetworkManager.h"

#include <cstdarg>
#include <cstring>
#include <ctime>
#include "Kits/Network/NetNatPunchthrough.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManagerLocal.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
constexpr uint16_t kFacilitatorPort = 50005;
constexpr uint16_t kConnectionTesterPort = 10737;
constexpr uint16_t kProxyPort = 10746;
// Compared with whole seconds and exceeded strictly, so the wait ends when the difference reaches
// 6.
constexpr int kNatConnectWaitSeconds = 5;
// Sent as the integer of OnFailedToConnect. Being negative, it cannot equal a message identifier,
// which is a single byte.
constexpr int kNoAnswerFromNatTargets = -5;
const char* const kNetworkManagerFile = "Runtime/Network/NetworkManager";

// Builds an endpoint with only its port set. The constructor and ShutdownOnQuit both use it, so
// the defaults after a quit match those at the start.
SystemAddress AnyHost(uint16_t port)
{
    SystemAddress address;
    address.binaryAddress = 0;
    address.port = port;
    return address;
}

// VFormat consumes args, so a caller must not read the list again and still has to end it.
void Report(uint32_t mode, const char* format, va_list args) { LogReportString(VFormat(format, args), 0, kNetworkManagerFile, 0, mode, 0); }
void ReportText(uint32_t mode, const std::string& text) { LogReportString(text, 0, kNetworkManagerFile, 0, mode, 0); }

// current starts out pointing into the same object, so this struct must not be copied: the copy
// would refer to the original's default.
struct NetworkManagerInterfaceState
{
    NetworkManagerInterface defaultInterface;
    NetworkManagerInterface* current = &defaultInterface;
};
NetworkManagerInterfaceState g_Interface;
}

void NetworkError(const NetworkManager& manager, const char* format, ...)
{
    if (manager.GetDebugLevel() < 0)
        return;
    va_list args;
    va_start(args, format);
    Report(kLogModeError, format, args);
    va_end(args);
}

// Used for errors a remote peer can cause. The text goes to the report limiter together with its
// sender and the time, so repeated errors need not each reach the log directly.
void NetworkPeerError(const NetworkManager& manager, const SystemAddress& from, const char* format, ...)
{
    if (manager.GetDebugLevel() < 0)
        return;
    va_list args;
    va_start(args, format);
    std::string text = VFormat(format, args);
    va_end(args);
    // The kind is the format; a format that opens with another text ("%s", "%s (from %s)") takes
    // that text's start up to its first number or quote, which leaves out what a peer chooses.
    const std::string kind = std::strncmp(format, "%s", 2) == 0 ? text.substr(0, text.find_first_of("0123456789'")) : std::string(format);
    // For example, a "%s" format with the text "Bad view 12" has the kind "Bad view ". Without a
    // digit or quote, find_first_of gives npos and the whole text is the kind.
    manager.GetPeerReports().Report(kind, text, from, NetGetTime());
}

void NetworkInfo(const NetworkManager& manager, const char* format, ...)
{
    if (manager.GetDebugLevel() < 1)
        return;
    va_list args;
    va_start(args, format);
    Report(kLogModeLog, format, args);
    va_end(args);
}

void NetworkFull(const NetworkManager& manager, const char* format, ...)
{
    if (manager.GetDebugLevel() < 2)
        return;
    va_list args;
    va_start(args, format);
    Report(kLogModeLog, format, args);
    va_end(args);
}

// Takes no manager and checks no debug level, so it reports even where NetworkError would be
// silent.
void NetworkAlwaysError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Report(kLogModeError, format, args);
    va_end(args);
}

void NetworkAlways(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Report(kLogModeLog, format, args);
    va_end(args);
}

NetworkManagerInterface& GetNetworkManagerInterface() { return *g_Interface.current; }
// Null brings back the built-in implementation. The pointer is stored without ownership, so the
// object must outlive its use here.
void SetNetworkManagerInterface(NetworkManagerInterface* implementation)
{
    g_Interface.current = implementation != nullptr ? implementation : &g_Interface.defaultInterface;
}

void NetworkManagerInterface::NetworkUpdate()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->PerFrameUpdate();
}

void NetworkManagerInterface::NetworkDisconnect()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->ShutdownOnQuit();
}

NetworkManager* GetNetworkManagerPtr() { return ObjectCast<NetworkManager>(GetManagerFromContext(kNetworkManagerSlot)); }

NetworkManager::NetworkManager(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Peer(new NetPeer()),
      m_PeerReports(new NetReportLimiter([](const std::string& text) { ReportText(kLogModeError, text); })),
      m_FacilitatorAddress(AnyHost(kFacilitatorPort)), m_ConnectionTesterAddress(AnyHost(kConnectionTesterPort)),
      m_ProxyAddress(AnyHost(kProxyPort)), m_NatPunchthrough(new NatPunchthroughClient())
{
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate", RPCNetworkInstantiate);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch", RPCReceiveViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCRequestViewIDBatch", RPCRequestViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", RPCNetworkDestroy);
    RegisterKnownScriptRPCs(*this);
    m_Peer->SetOccasionalPing(true);
    m_MinimumFreeViewIDs = 100;
    SetUseNat(false);
    // Running the normal disconnect gives a new manager the same session state as one that has
    // just left a game, with ResetState as the single place that defines it.
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    // A forced flush hands over what the limiter still holds before it is destroyed with the other
    // members.
    m_PeerReports->Flush(NetGetTime(), true);
    m_Peer.reset();
    // The thread is waited for before the queue is emptied. The ping it works on was already taken
    // off the queue by UpdatePings, so the loop below releases only those that never started.
    m_PingThread.WaitForExit(false);
    for (Ping* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
}

// One function describes the stored layout for both reading and writing, so changing a name or the
// order affects data already saved.
template<class TransferFunction> void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_DebugLevel, "m_DebugLevel", "int");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab", kAlignBytesFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

void NetworkManager::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // The reverse map is not serialized but derived from m_AssetToPrefab after each load. Clearing
    // it drops entries from an earlier load; if two assets share a prefab, the last one visited
    // wins.
    m_PrefabToAsset.clear();
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabToAsset[entry.second] = entry.first;
}

void NetworkManager::ShutdownOnQuit()
{
    // The hook does nothing unless the input manager exists and a quit was requested, so other
    // calls leave the session running.
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr || !input->GetQuitRequested())
        return;
    // Comes before the settings are reset, so the connection is closed, with up to 100 ms for the
    // peer's shutdown, while they still hold.
    Disconnect(100, true);
    m_MinimumFreeViewIDs = 100;
    SetUseNat(false);
    m_FacilitatorAddress = AnyHost(kFacilitatorPort);
    DestroyConnectionTester();
    m_ConnectionTesterAddress = AnyHost(kConnectionTesterPort);
    m_PingThread.WaitForExit(false);
    m_ProxyAddress = AnyHost(kProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

void NetworkManager::PerFrameUpdate()
{
    // The first packet is fetched before the other phases and handed to RunPacketLoop through
    // m_Packet. Reports are flushed after that loop so that errors from this frame's packets are
    // included, and the state round then sees the players those packets added or removed.
    m_Packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    UpdateNatWatchdog();
    UpdateConnectionTester();
    UpdatePings();
    RunPacketLoop();
    m_PeerReports->Flush(NetGetTime());
    RunStateRound();
    NetSleep(0);
}

void NetworkManager::UpdateNatWatchdog()
{
    // The body clears the flag in the condition, so it runs at most once for each wait. With a
    // start of 100, time 105 still waits and 106 reports the failure.
    while (m_NatConnectWait && (int64_t)time(nullptr) - m_NatConnectWaitStart > kNatConnectWaitSeconds)
    {
        m_NatConnectWait = false;
        NetworkError(*this, "Unable to connect internally to NAT target(s), no response.");
        SendNetworkMessage("OnFailedToConnect", kNoAnswerFromNatTargets);
    }
}

void NetworkManager::UpdatePings()
{
    // Pings run one at a time: while the thread is busy the others stay queued, and a later frame
    // starts the next.
    if (m_PingQueue.empty() || m_PingThread.IsRunning())
        return;
    // The thread may have ended without being joined; join before starting it again.
    m_PingThread.WaitForExit(false);
    m_PingThread.SetPriority(kNormalPriority);
    m_PingThread.Run(PingThread, m_PingQueue.front(), 0);
    m_PingQueue.pop_front();
}

// Gives the identifier by which a packet is dispatched, or 0 for a packet without data.
uint8_t NetworkManager::RoutingIdentifier(const Packet& packet) const
{
    if (packet.length == 0 || packet.data == nullptr)
        return 0;
    // A timestamped message holds its marker in byte 0, eight bytes of time, and the real
    // identifier in byte 9, so at least 10 bytes are needed. A shorter one is routed as
    // ID_TIMESTAMP itself.
    if (packet.data[0] == ID_TIMESTAMP && packet.length > 9)
        return packet.data[9];
    return packet.data[0];
}

// False when the interface does not exist, which is why RunPacketLoop can use the pointer without
// a test of its own.
bool NetworkManager::IsFromMasterServer(const Packet& packet) const
{
    MasterServerInterface* master = GetMasterServerInterfacePtr();
    return master != nullptr && packet.systemAddress == master->GetMasterServerAddress();
}

void NetworkManager::RunPacketLoop()
{
    while (m_Packet != nullptr)
    {
        // Asked anew for each packet, because a redirect handled in this loop changes the master
        // server's address.
        if (IsFromMasterServer(*m_Packet))
            GetMasterServerInterfacePtr()->ProcessPacket(m_Packet);
        else
            ProcessPacket(RoutingIdentifier(*m_Packet));
        // The packet stays in m_Packet while it is handled, since ProcessPacket receives only the
        // identifier, and it is given back once here. If a handler stops the message queue, the
        // loop ends after this packet and the rest wait in the peer.
        m_Peer->DeallocatePacket(m_Packet);
        m_Packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    }
}

// Each source answers in seconds: the replacement clock if set, then the time manager, then the
// kit's millisecond clock divided by 1000.
double NetworkManager::GetRealtime() const
{
    if (m_RealtimeSource != nullptr)
        return m_RealtimeSource();
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->RealtimeSinceStartup() : NetGetTime() / 1000.0;
}

void NetworkManager::RunStateRound()
{
    float now = (float)GetRealtime();
    // A send rate of 0 makes the interval infinite.
    if (!m_Peer->IsActive() || !(1.0f / m_Sendrate + m_LastSendTime < now) || m_Players.empty())
        return;
    SystemAddress own = GetInternalAddress();
    for (ListNode<NetworkView>& node : m_SynchronizedViews)
    {
        NetworkView& view = *node.GetData();
        uint32_t group = view.GetGroup();
        // The mask has 32 bits and shifting by 32 or more is undefined, so the range test must
        // come before the shift.
        if (group > 31 || (m_SendGroupMask & (1u << group)) == 0)
            continue;
        // A server passes each view on to everyone except its owner, which already has the state.
        // A client sends only the views it owns, and only to the server.
        if (IsServer())
            view.SendToAllButOwner();
        else if (IsClient() && view.GetOwnerAddress() == own)
            view.SendState(m_ServerAddress, false);
    }
    // Set to the current time and not to the previous one plus the interval, so rounds missed
    // during a long frame are not made up. At 10 sends a second, a round at 5.0 allows the next
    // after 5.1.
    m_LastSendTime = now;
}

void NetworkManager::Disconnect(int timeoutMs, bool resetSecurity)
{
    // The host row was registered over the game peer, so it has to be withdrawn before that peer
    // shuts down.
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
    {
        master->UnregisterHost();
        master->ShutdownQueryPeer();
    }
    // A negative timeout becomes 0; cast to unsigned it would be a very long wait.
    m_Peer->Shutdown(timeoutMs > 0 ? (unsigned)timeoutMs : 0, 0, LOW_PRIORITY);
    m_PeerReports->Flush(NetGetTime(), true);
    // Must run before ResetState, which overwrites m_PeerType. A manager that was neither server
    // nor client sends no message.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendNetworkMessage("OnDisconnectedFromServer", ID_DISCONNECTION_NOTIFICATION);
    // With false, security and the incoming password stay on the peer for a following session.
    if (resetSecurity)
    {
        m_Peer->DisableSecurity();
        SetIncomingPassword("");
    }
    ResetState();
}

// Clears what belongs to one session. Proxy, facilitator and NAT settings are left alone, so they
// carry over to the next connection.
void NetworkManager::ResetState()
{
    m_Players.clear();
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    // With no bits set, RunStateRound skips each view until a new session fills the mask.
    m_SendGroupMask = 0;
    m_ServerAddress = SystemAddress();
    m_ServerPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    // Lies before any clock reading from 0 up, so at send rates above 1 the first state round need
    // not wait.
    m_LastSendTime = -1.0f;
    m_NatConnectWait = false;
    m_PlayerSlots = DynamicBitSet();
    m_LevelPrefix = 0;
    m_ServerInitReceived = false;
    m_RPCBuffer.clear();
    m_RPCBufferBytes = 0;
    // The views stay in the list and lose only their network state.
    for (ListNode<NetworkView>& node : m_AllNetworkViews)
        node.GetData()->ResetNetworkState();
}

// A result of 0 means that the request was started, not that a connection exists; the outcome
// arrives later as a packet. -2 stands for a failed proxy request and -3 for a failed direct one.
int NetworkManager::Connect(const std::string& host, int port, const std::string& password)
{
    SetUseNat(false);
    if (m_UseProxy)
    {
        ResolveProxyAddress();
        if (!m_Peer->Connect(m_ProxyAddress.ToString(false).c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(),
                             (int)m_ProxyPassword.size(), 0, 12, 500, 0))
        {
            NetworkAlwaysError("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str());
            return -2;
        }
        NetworkInfo(*this, "Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        // The peer connects to the proxy with the proxy's password, so the real server's address
        // and password are kept here for later.
        m_ServerAddress = SystemAddress(host.c_str(), (uint16_t)port);
        if (!password.empty())
            m_ServerPassword = password;
    }
    else if (!m_Peer->Connect(host.c_str(), (uint16_t)port, password.empty() ? nullptr : password.c_str(), (int)password.size(), 0, 12, 500,
                              0))
    {
        NetworkAlwaysError(
            "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return -3;
    }
    NetworkInfo(*this, "Running as client. No player ID set yet.");
    return 0;
}

SystemAddress NetworkManager::GetInternalAddress() const { return m_Peer->GetInternalID(UNASSIGNED_SYSTEM_ADDRESS, 0); }

uint16_t NetworkManager::GetInternalPort() const { return m_Peer->IsActive() ? GetInternalAddress().port : 0; }

// Passes no buffer and asks only for the length, so the password itself is not copied.
bool NetworkManager::HasIncomingPassword() const
{
    int length = 0;
    m_Peer->GetIncomingPassword(nullptr, &length);
    return length > 0;
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    // An empty string is passed as null with length 0, which is how Disconnect removes the
    // password.
    m_Peer->SetIncomingPassword(password.empty() ? nullptr : password.data(), (int)password.size());
}

void NetworkManager::SendNetworkMessage(const char* message, int32_t value)
{
    GetGameObjectUtilityInterface().SendMessageToAllActiveGameObjects(message, kPlayerMessageIntParameter, value);
}

void NetworkManager::SendNetworkMessage(const char* message)
{
    GetGameObjectUtilityInterface().SendMessageToAllActiveGameObjects(message, kPlayerMessageNoParameter, 0);
}

bool NetworkManager::StartServerForTests(unsigned connections, uint16_t port, int32_t playerID, uint32_t batchSize)
{
    // A failed start returns before the manager's state changes.
    if (!m_Peer->Startup(connections, port, "127.0.0.1"))
        return false;
    // A serving peer sends the state of every group, as a client does once its init arrived.
    m_PeerType = kServer;
    m_PlayerID = playerID;
    m_SendGroupMask = 0xFFFFFFFFu;
    m_Allocator.Init(batchSize, (uint32_t)m_MinimumFreeViewIDs, playerID, playerID);
    return true;
}

bool NetworkManager::StartClientForTests(uint16_t port) { return m_Peer->Startup(2, port, "127.0.0.1"); }

void NetworkManager::SetProxyForTests(bool useProxy, const SystemAddress& address, const std::string& password)
{
    m_UseProxy = useProxy;
    m_ProxyAddress = address;
    m_ProxyPassword = password;
}

void NetworkManager::SetNatForTests(bool useNat, const SystemAddress& facilitator)
{
    SetUseNat(useNat);
    m_FacilitatorAddress = facilitator;
}

// The start is in seconds as time() counts them; a value more than 5 seconds in the past makes the
// next frame report the failure.
void NetworkManager::StartNatConnectWaitForTests(int64_t startSeconds)
{
    m_NatConnectWait = true;
    m_NatConnectWaitStart = startSeconds;
}
