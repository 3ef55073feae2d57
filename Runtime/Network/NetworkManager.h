#pragma once
// The network manager: the engine's multiplayer hub, its messages, players, buffered calls and
// the interface the player calls it through.
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Kits/Network/NetBitStream.h"
#include "Kits/Network/NetTypes.h"
#include "Runtime/BaseClasses/DynamicBitSet.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/LinkedList.h"

class ConnectionTester;
class NatPunchthroughClient;
class NetPeer;
class NetReportLimiter;
class NetworkView;
class Ping;
class Transform;
namespace Velta
{
class GameObject;
}

// The network manager's and the master-server interface's operations as the player calls them.
// The default forwards to the managers in slots 15 and 16; tests put fakes in its place.
class NetworkManagerInterface
{
public:
    virtual ~NetworkManagerInterface() {}
    virtual void NetworkUpdate();
    virtual void MasterServerUpdate();
    virtual void NetworkDisconnect();
    virtual void MasterServerDisconnect();
};

NetworkManagerInterface& GetNetworkManagerInterface();
void SetNetworkManagerInterface(NetworkManagerInterface* implementation);

// The engine's message identifiers, the first byte of every engine packet.
enum NetworkMessageID : uint8_t
{
    ID_STATE_UPDATE = 127,
    ID_STATE_INITIAL = 128,
    ID_SERVER_INIT = 129,
    ID_REMOVE_RPCS = 130,
    ID_CLIENT_INIT = 131,
    ID_PROXY_CLIENT_INIT = 132,
    ID_PROXY_TO_SERVER = 133,
    ID_PROXY_TO_CLIENT = 134,
    ID_PROXIED_MESSAGE = 135,
    ID_PROXY_SERVER_INIT = 136
};

// The kit's punch-through identifiers the manager names.
enum NetworkNatMessageID : uint8_t
{
    ID_NAT_TARGET_NOT_CONNECTED = 69,
    ID_NAT_CONNECTION_TO_TARGET_LOST = 71,
    ID_NAT_PUNCHTHROUGH_FAILED = 73,
    ID_NAT_PUNCHTHROUGH_SUCCEEDED = 74
};

enum NetworkPeerType
{
    kDisconnected = 0,
    kServer = 1,
    kClient = 2
};

// One connected peer: on a server one per client, on a client only the server's.
struct PlayerRecord
{
    int32_t playerID = -1;
    int32_t playerIndex = 0;
    SystemAddress address;
    uint32_t receiveGroupMask = 0xFFFFFFFFu;
    uint32_t sendGroupMask = 0xFFFFFFFFu;
    bool disconnected = false;
    bool relayedThroughProxy = false;
    std::string guid;
};

// What a received state or call knows of where it came from.
struct NetworkMessageInfo
{
    double timestamp = -1.0;
    int32_t sender = -1;
    NetworkViewID viewID;
};

// One call a server keeps for players who join later: the name, the view it was made on (all
// zero for calls tied to no view), the player it came from (-1 unknown), the view's group and a
// copy of the whole parameter bytes.
struct BufferedRPC
{
    std::string name;
    NetworkViewID viewID;
    int32_t playerID = -1;
    uint32_t group = 0;
    NetBitStream stream;
};

// The engine's multiplayer hub (manager slot 15): owns the kit's peer, drains its packets once
// per frame, keeps the players, the view lists and the view-ID batches, and tells scripts about
// connection events. Everything runs on the main thread; the only other thread is the ping
// thread, which gets one Ping at a time and is never touched otherwise.
//
// Nothing here starts a peer on a script's request: scripts have no networking calls. The
// start-up entry points below are for tests.
class NetworkManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager, 149)
public:
    typedef std::map<VeltaGUID, PPtr<Velta::GameObject>> AssetToPrefab;
    typedef std::map<PPtr<Velta::GameObject>, VeltaGUID> PrefabToAsset;

    NetworkManager(MemoryLabel label, ObjectCreationMode mode);

    DECLARE_OBJECT_SERIALIZE()
    virtual void AwakeAfterLoad(int mode) override;

    // The quit operation: acts only when the input manager's quit flag is set.
    void ShutdownOnQuit();
    // Once per frame after the scripts' Update.
    void PerFrameUpdate();

    // Ends every connection (blocking up to timeoutMs for the notices) and resets the state.
    void Disconnect(int timeoutMs, bool resetSecurity = true);
    // 0 started, -2 the proxy connection failed, -3 the direct connection failed.
    int Connect(const std::string& host, int port, const std::string& password);
    // Dispatches the current packet by its routing identifier.
    void ProcessPacket(uint8_t identifier);
    // Server: a client's init in the current packet (relay address unassigned for a direct one).
    void AcceptClient(const SystemAddress& relayAddress);
    // Client: the server's init in the current packet.
    void ReceiveServerInit();
    // The scratch stream holds a state message from its identifier on.
    void ReceiveStateUpdate(const SystemAddress& sender);
    void RemovePlayer(const SystemAddress& address);
    void LostServer(uint8_t reason);

    // Players.
    int32_t GetPlayerID(const SystemAddress& address) const;
    SystemAddress GetPlayerAddress(int32_t playerID) const;
    PlayerRecord* FindPlayerByID(int32_t playerID);
    PlayerRecord* FindPlayerByAddress(const SystemAddress& address);
    std::vector<PlayerRecord> GetPlayerRecords() const { return m_Players; }
    int GetConnectionCount() const { return (int)m_Players.size(); }
    bool IsReceivingEnabledFrom(const SystemAddress& address, int group) const;
    bool IsSendingEnabledFor(const SystemAddress& address, int group) const;
    int32_t AllocatePlayerIndex();
    const DynamicBitSet& GetPlayerSlots() const { return m_PlayerSlots; }

    // Views.
    void AddSyncView(ListNode<NetworkView>& node) { m_SynchronizedViews.PushBack(node); }
    void AddNonSyncView(ListNode<NetworkView>& node) { m_NonSynchronizedViews.PushBack(node); }
    void AddNetworkView(ListNode<NetworkView>& node) { m_AllNetworkViews.PushBack(node); }
    NetworkView* FindView(const NetworkViewID& id);
    NetworkViewID AllocateSceneViewID();
    NetworkViewID ValidateSceneViewID(NetworkView* view, const NetworkViewID& id);
    int32_t GetViewIDOwner(uint32_t number, uint32_t type) const { return m_Allocator.FindOwner(number, type); }
    bool WasViewIDAllocatedByMe(uint32_t number, uint32_t type) const { return GetViewIDOwner(number, type) == m_PlayerID; }
    const NetworkViewIDAllocator& GetAllocator() const { return m_Allocator; }

    // The remote procedures the manager registers with its peer.
    static void RPCNetworkInstantiate(RPCParameters* parameters);
    static void RPCReceiveViewIDBatch(RPCParameters* parameters);
    static void RPCRequestViewIDBatch(RPCParameters* parameters);
    static void RPCNetworkDestroy(RPCParameters* parameters);

    // Accessors.
    NetPeer& GetPeer() { return *m_Peer; }
    int GetDebugLevel() const { return m_DebugLevel; }
    // Where the errors about bad messages from peers go: limited per kind and sender.
    NetReportLimiter& GetPeerReports() const { return *m_PeerReports; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendrate() const { return m_Sendrate; }
    void SetSendrate(float rate) { m_Sendrate = rate; }
    NetworkPeerType GetPeerType() const { return m_PeerType; }
    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int32_t GetPlayerID() const { return m_PlayerID; }
    int32_t GetLevelPrefix() const { return m_LevelPrefix; }
    uint32_t GetSendGroupMask() const { return m_SendGroupMask; }
    const SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    float GetLastSendTime() const { return m_LastSendTime; }
    bool IsMessageQueueRunning() const { return m_MessageQueueRunning; }
    SystemAddress GetInternalAddress() const;
    uint16_t GetInternalPort() const;
    bool GetUseNat() const { return m_UseNat; }
    bool GetUseProxy() const { return m_UseProxy; }
    const SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    bool HasIncomingPassword() const;
    void SetIncomingPassword(const std::string& password);
    const AssetToPrefab& GetAssetToPrefab() const { return m_AssetToPrefab; }
    void SetAssetToPrefab(const AssetToPrefab& map) { m_AssetToPrefab = map; }
    const PrefabToAsset& GetPrefabToAsset() const { return m_PrefabToAsset; }

    // Sends the script message to every active game object, with an integer argument or none.
    static void SendNetworkMessage(const char* message, int32_t value);
    static void SendNetworkMessage(const char* message);

    // NAT punch-through, facilitator, relay proxy and connection tester (NetworkManagerNAT.cpp).
    // Attaches the punch-through client while set; the current value changes nothing.
    void SetUseNat(bool useNat);
    // The master server announced a new facilitator: the old connection is closed and, when it
    // was open, the new one is connected.
    void SetFacilitatorAddress(uint32_t binaryAddress, uint16_t port);
    const SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    const SystemAddress& GetPreviousFacilitator() const { return m_PreviousFacilitator; }
    // Disconnections from it are ignored on a server.
    void SetPreviousMasterServer(const SystemAddress& address) { m_PreviousMasterServer = address; }
    // Resolves the default relay-proxy host, only while the proxy's address is 0.
    void ResolveProxyAddress();
    int32_t GetConnectionTestStatus() const { return m_ConnectionTestStatus; }
    ConnectionTester* GetConnectionTester() { return m_ConnectionTester.get(); }
    // Remote calls (NetworkManagerRPC.cpp). The buffer is bounded: a call past either bound is
    // refused with an error and still forwarded, unbuffered.
    static constexpr size_t kMaxBufferedRPCs = 4096;
    static constexpr size_t kMaxBufferedRPCBytes = 4u * 1024u * 1024u;
    // Registers a script's remote-call name with the peer, NetworkView::ReceiveRPC its handler.
    void RegisterRPC(const char* name);
    // The server's share of a received script call: forwarded for targets 1 and 2, kept for the
    // buffered bit. The stream is the whole parameter stream.
    void PerformRPC(const std::string& name, uint8_t mode, const NetworkViewID& viewID, uint32_t group, uint64_t timestamp,
                    const SystemAddress& sender, const NetBitStream& stream);
    // To every record but the excluded address, disconnected ones and those with the group's
    // sending off. Answers the number of records.
    int BroadcastRPC(const char* name, const NetBitStream& stream, PacketPriority priority, const SystemAddress& excluded,
                     const uint64_t* timestamp, uint32_t group);
    void SendRPCToPlayer(const char* name, const NetBitStream& stream, int32_t playerID);
    // False (reported) when the buffer is full.
    bool AddRPCToBuffer(const char* name, int32_t playerID, const NetworkViewID& viewID, uint32_t group, const NetBitStream& stream);
    void SendBufferedRPCs(const PlayerRecord& record);
    // A client asks the server; the server removes entries matching all three (-1, the all-zero
    // ID and the mask's bits match any player, view and group respectively).
    void RemoveRPCs(int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask);
    // Server: the ID_REMOVE_RPCS in the current packet.
    void ReceiveRemoveRPCs();
    const std::list<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer; }
    size_t GetRPCBufferBytes() const { return m_RPCBufferBytes; }
    // Whether the player at the address owns every view ID (a client acting on views through
    // the server); false for an address that is no player.
    bool SenderOwnsViewIDs(const SystemAddress& sender, const NetworkViewID* ids, size_t count) const;

    // Network instantiation (NetworkManagerInstantiate.cpp). The clone, or null (reported).
    Object* InstantiateFromMessage(NetBitStream& stream, const SystemAddress& sender, uint64_t timestamp);
    // Depth first, parent before children: each view takes the next ID while count lasts (count
    // -1 once they ran out); without assign only counts the views.
    void AssignViewIDs(Transform& transform, const NetworkViewID*& cursor, int& count, bool assign);
    void CallOnNetworkInstantiate(Transform& transform, uint64_t timestamp, const SystemAddress& sender);

    // Test-only entry points: the game never starts a peer.
    bool StartServerForTests(unsigned connections, uint16_t port, int32_t playerID, uint32_t batchSize = 50);
    bool StartClientForTests(uint16_t port);
    void SetPlayerIDForTests(int32_t id) { m_PlayerID = id; }
    void SetPeerTypeForTests(NetworkPeerType type) { m_PeerType = type; }
    void SetProxyForTests(bool useProxy, const SystemAddress& address, const std::string& password);
    void SetNatForTests(bool useNat, const SystemAddress& facilitator);
    void SetConnectionTesterAddressForTests(const SystemAddress& address) { m_ConnectionTesterAddress = address; }
    void StartNatConnectWaitForTests(int64_t startSeconds);
    bool IsNatConnectWaiting() const { return m_NatConnectWait; }
    void SetLastSendTimeForTests(float time) { m_LastSendTime = time; }
    void SetRealtimeSourceForTests(double (*source)()) { m_RealtimeSource = source; }
    void QueuePing(Ping* ping) { m_PingQueue.push_back(ping); }
    void WaitForPingThread() { m_PingThread.WaitForExit(false); }
    void SetNatTargetForTests(RakNetGUID target) { m_NatTarget = target; }
    void SetServerPasswordForTests(const std::string& password) { m_ServerPassword = password; }
    // Creates the tester, its peer and its connection to the tester address (state 1: NAT type
    // test, 2 and above: external-port test).
    ConnectionTester& StartConnectionTestForTests(int32_t state);

protected:
    virtual ~NetworkManager() override;

private:
    void UpdateNatWatchdog();
    void UpdatePings();
    void RunPacketLoop();
    void RunStateRound();
    double GetRealtime() const;
    uint8_t RoutingIdentifier(const Packet& packet) const;
    bool IsFromMasterServer(const Packet& packet) const;

    void OnConnectionAccepted();
    void OnNewIncomingConnection();
    void OnDisconnection(uint8_t identifier);
    void OnFailedToConnect(uint8_t identifier);
    void OnRelayedMessage();
    void OnProxyServerInit();
    void SendClientInit();
    // Whether the batch that many places after the next one stays within the numbers a view ID
    // can carry.
    bool CanAllocateBatch(uint32_t ahead) const;
    void ResetState();
    void OpenNatToTarget();
    void OnPong();
    void OnNatMessage(uint8_t identifier);
    void UpdateConnectionTester();
    bool OnConnectionFromTester();
    void DestroyConnectionTester();

    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    float m_LastSendTime = -1.0f;
    NetworkPeerType m_PeerType = kDisconnected;
    int32_t m_PlayerID = -1;
    int32_t m_HighestPlayerID = 0;
    int32_t m_MinimumFreeViewIDs = 100;
    std::unique_ptr<NetPeer> m_Peer;
    std::unique_ptr<NetReportLimiter> m_PeerReports;
    Packet* m_Packet = nullptr;
    int32_t m_LevelPrefix = 0;
    NetBitStream m_Stream;
    SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    RakNetGUID m_NatTarget;
    List<NetworkView> m_SynchronizedViews;
    List<NetworkView> m_NonSynchronizedViews;
    List<NetworkView> m_AllNetworkViews;
    std::vector<PlayerRecord> m_Players;
    int32_t m_DebugLevel = 0;
    NetworkViewIDAllocator m_Allocator;
    uint32_t m_SendGroupMask = 0;
    bool m_UseNat = false;
    SystemAddress m_FacilitatorAddress;
    bool m_NatConnectWait = false;
    int64_t m_NatConnectWaitStart = 0;
    SystemAddress m_PreviousMasterServer;
    SystemAddress m_PreviousFacilitator;
    DynamicBitSet m_PlayerSlots;
    int32_t m_ConnectionTestStatus = -1;
    SystemAddress m_ConnectionTesterAddress;
    Thread m_PingThread;
    std::deque<Ping*> m_PingQueue;
    SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    // Set once per connection when the server's init was taken.
    bool m_ServerInitReceived = false;
    AssetToPrefab m_AssetToPrefab;
    PrefabToAsset m_PrefabToAsset;
    double (*m_RealtimeSource)() = nullptr;
    std::unique_ptr<NatPunchthroughClient> m_NatPunchthrough;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    std::list<BufferedRPC> m_RPCBuffer;
    size_t m_RPCBufferBytes = 0;
};

// Words compared from data[0], unsigned: the order the prefab map is written in.
inline bool operator<(const VeltaGUID& a, const VeltaGUID& b)
{
    for (int i = 0; i < 4; ++i)
        if (a.data[i] != b.data[i])
            return a.data[i] < b.data[i];
    return false;
}

// Four "UInt32" fields "data[0]" to "data[3]" under the type "GUID".
template<> struct SerializeTraits<VeltaGUID>
{
    static const char* GetTypeString() { return "GUID"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTransfersWholeField = false;
    static constexpr size_t kMinByteSize = 16;
    template<class TransferFunction> static void Transfer(VeltaGUID& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.data[0], "data[0]");
        transfer.Transfer(data.data[1], "data[1]");
        transfer.Transfer(data.data[2], "data[2]");
        transfer.Transfer(data.data[3], "data[3]");
    }
};

// The manager in slot 15, or null.
NetworkManager* GetNetworkManagerPtr();
