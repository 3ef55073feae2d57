// The network manager's dispatcher: one handler per identifier of the current packet. Every
// packet is outside input: each read is checked against the bytes (the bit stream fails a read
// past the end and keeps its variable), and a message that does not hold its fields is dropped
// with one error before anything changes.
#include <cstring>
#include <vector>
#include "Runtime/Network/NetworkManagerLocal.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
// Takes the current packet in m_Packet and passes it by its identifier to a handler that logs it,
// changes the connection state or sends an answer. When a client joins directly,
// OnConnectionAccepted leads to SendClientInit, AcceptClient on the server registers the player
// and replies, and ReceiveServerInit turns the joining peer into a client. Through a proxy the
// same exchange runs wrapped: OnRelayedMessage steps over the header and hands the original
// sender's address to the same handlers. m_Stream is shared by the handlers for both reading and
// building messages, so a handler must finish reading it before anything resets it for sending.
constexpr int32_t kProtocolVersion = 1;
// [27][8-byte time] in front of a timestamped message.
constexpr size_t kTimestampHeader = 9;
// [135][6-byte original sender] in front of a relayed message.
constexpr size_t kRelayHeader = 7;
}

// For a timestamped state update the identifier given here is the one behind the stamp, while
// packet.data still begins with the stamp. Handlers that accept stamped messages therefore parse
// the packet from its first byte again.
void NetworkManager::ProcessPacket(uint8_t identifier)
{
    Packet& packet = *m_Packet;
    std::string sender = packet.systemAddress.ToString();
    switch (identifier)
    {
        case ID_INTERNAL_PING: break;
        case ID_RPC:
            // A null result means the RPC was handled; otherwise it is the error text. That text
            // goes through "%s" so that percent signs in it are not read as a format. As the
            // limiter tells kinds apart by format, all RPC errors from one sender count as one
            // kind.
            if (const char* error = m_Peer->HandleRPCPacket(packet.data, packet.length, packet.systemAddress))
                NetworkPeerError(*this, packet.systemAddress, "%s", error);
            break;
        case ID_CONNECTION_REQUEST_ACCEPTED: OnConnectionAccepted(); break;
        case ID_NEW_INCOMING_CONNECTION: OnNewIncomingConnection(); break;
        case ID_CONNECTION_ATTEMPT_FAILED:
        case ID_ALREADY_CONNECTED:
        case ID_NO_FREE_INCOMING_CONNECTIONS:
        case ID_RSA_PUBLIC_KEY_MISMATCH:
        case ID_CONNECTION_BANNED:
        case ID_INVALID_PASSWORD: OnFailedToConnect(identifier); break;
        case ID_DISCONNECTION_NOTIFICATION:
        case ID_CONNECTION_LOST: OnDisconnection(identifier); break;
        case ID_MODIFIED_PACKET: NetworkAlwaysError("A packet has been tampered with in transit."); break;
        case ID_PONG: OnPong(); break;
        case ID_NAT_TARGET_NOT_CONNECTED:
        case ID_NAT_CONNECTION_TO_TARGET_LOST:
        case ID_NAT_PUNCHTHROUGH_FAILED:
        case ID_NAT_PUNCHTHROUGH_SUCCEEDED: OnNatMessage(identifier); break;
        case ID_STATE_UPDATE:
        case ID_STATE_INITIAL:
            // No byte is skipped here: ReceiveStateUpdate expects the stream at the start of the
            // message, on either the timestamp or the identifier.
            m_Stream = NetBitStream(packet.data, packet.length, true);
            ReceiveStateUpdate(packet.systemAddress);
            break;
        case ID_SERVER_INIT: ReceiveServerInit(); break;
        case ID_REMOVE_RPCS: ReceiveRemoveRPCs(); break;
        // The unassigned address tells AcceptClient that the client is connected directly, so it
        // takes the packet's own sender as the client's address.
        case ID_CLIENT_INIT: AcceptClient(UNASSIGNED_SYSTEM_ADDRESS); break;
        case ID_PROXIED_MESSAGE: OnRelayedMessage(); break;
        case ID_PROXY_SERVER_INIT: OnProxyServerInit(); break;
        default: NetworkPeerError(*this, packet.systemAddress, "Unhandled message %d from %s", identifier, sender.c_str()); break;
    }
}

// Logs the reason, then reports each of the six failures with the same message, the identifier
// being its argument. OnNatMessage uses that message too, so a failed punch-through reaches the
// game in the same way as a refused connection.
void NetworkManager::OnFailedToConnect(uint8_t identifier)
{
    std::string target = m_Packet->systemAddress.ToString();
    switch (identifier)
    {
        case ID_CONNECTION_ATTEMPT_FAILED:
            NetworkAlwaysError("The connection request to %s failed. Are you sure the server can be connected to?", target.c_str());
            break;
        case ID_ALREADY_CONNECTED:
            NetworkError(*this,
                         "Failed to connect to %s because this system is already connected. This can occur when the network connection is "
                         "disconnected too quickly for the remote system to receive the disconnect notification, for example when using "
                         "Network.Disconnect(0).",
                         target.c_str());
            break;
        case ID_NO_FREE_INCOMING_CONNECTIONS:
            NetworkAlwaysError("The system we attempted to connect to is not accepting new connections.");
            break;
        case ID_RSA_PUBLIC_KEY_MISMATCH:
            NetworkAlwaysError("We preset an RSA public key which does not match what the system we connected to is using.");
            break;
        case ID_CONNECTION_BANNED: NetworkAlwaysError("We are banned from the system we attempted to connect to."); break;
        // ProcessPacket sends six identifiers here and five have their own case, so this one is
        // ID_INVALID_PASSWORD. The sender's address tells whether the proxy or the game server
        // refused the password.
        default:
            if (m_Packet->systemAddress == m_ProxyAddress)
                NetworkAlwaysError(
                    "The proxy server is using a password and has refused our connection because we did not set it correctly.");
            else
                NetworkAlwaysError(
                    "The remote system is using a password and has refused our connection because we did not set the correct password.");
            break;
    }
    SendNetworkMessage("OnFailedToConnect", identifier);
}

// The sender's address decides what the new connection is for, and the facilitator and proxy tests
// must come before the client init, or those helpers would be greeted as game servers. A client
// that connects to the proxy passes the second test by, because it is not a server, and goes on to
// SendClientInit.
void NetworkManager::OnConnectionAccepted()
{
    const SystemAddress& sender = m_Packet->systemAddress;
    std::string senderText = sender.ToString();
    if (sender == m_FacilitatorAddress && (m_UseNat || IsServer()))
    {
        NetworkInfo(*this, "Connected to facilitator at %s\n", senderText.c_str());
        // A client needs the facilitator only to reach its target. When the punch-through
        // succeeds, OnNatMessage connects to the target, and that connection's acceptance comes
        // back through this method and ends in SendClientInit. A server just stays connected.
        if (m_UseNat && !IsServer())
            OpenNatToTarget();
        return;
    }
    if (sender == m_ProxyAddress && IsServer())
    {
        if (!m_UseProxy)
        {
            NetworkAlwaysError("Connected to proxy server but proxy support not enabled.");
            return;
        }
        // Asks the proxy for a relay port; the answer arrives later in OnProxyServerInit.
        m_Stream.Reset();
        m_Stream.Write((uint8_t)ID_PROXY_SERVER_INIT);
        m_Stream.Write(kProtocolVersion);
        if (!SendEngineMessage(*m_Peer, m_Stream, m_ProxyAddress))
            NetworkAlwaysError("Failed to send server init to proxy server.");
        else
            NetworkInfo(*this, "Sending init req. to proxy server at %s", senderText.c_str());
        return;
    }
    SendClientInit();
    NetworkInfo(*this, "Connected to %s\n", senderText.c_str());
}

// Introduces this peer to the server, either directly or through the proxy. Through the proxy the
// message also names the real server, so m_ServerAddress must already hold it. The server's reply
// is handled in ReceiveServerInit.
void NetworkManager::SendClientInit()
{
    m_Stream.Reset();
    bool sent;
    if (m_UseProxy)
    {
        m_Stream.Write((uint8_t)ID_PROXY_CLIENT_INIT);
        m_Stream.Write(kProtocolVersion);
        m_Stream.Write(m_ServerAddress);
        m_Stream.Write(!m_ServerPassword.empty());
        // The flag before it tells the reader whether a length and the password bytes follow; with
        // an empty password neither is written.
        if (!m_ServerPassword.empty())
        {
            m_Stream.Write((int32_t)m_ServerPassword.size());
            m_Stream.WriteBytes(m_ServerPassword.data(), m_ServerPassword.size());
        }
        m_Stream.Write(m_UseNat);
        m_Stream.Write(kProtocolVersion);
        sent = SendEngineMessage(*m_Peer, m_Stream, m_ProxyAddress);
        NetworkInfo(*this, "Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
    }
    else
    {
        m_Stream.Write((uint8_t)ID_CLIENT_INIT);
        m_Stream.Write(kProtocolVersion);
        sent = SendEngineMessage(*m_Peer, m_Stream, m_Packet->systemAddress);
        // ReceiveServerInit takes a direct server init from this address alone, so it has to be
        // the system that accepted the connection.
        m_ServerAddress = m_Packet->systemAddress;
    }
    if (!sent)
        NetworkAlwaysError("Failed to send client init to server.");
}

void NetworkManager::OnNewIncomingConnection()
{
    const SystemAddress& sender = m_Packet->systemAddress;
    // Must come before the role test: the connection tester may reach a peer that is not a server,
    // and its connection would otherwise be closed and logged as an error.
    if (OnConnectionFromTester())
        return;
    // A connection alone does not make a player. The record, player ID and view ID batches are
    // given out in AcceptClient, once the client's init arrives.
    if (IsServer())
    {
        NetworkInfo(*this, "New connection established (%s)", sender.ToString().c_str());
        return;
    }
    m_Peer->CloseConnection(sender, true, 0, LOW_PRIORITY);
    NetworkError(*this, "New incoming connection but not a server.");
}

// Sorts out the helper systems first, since what is left at the end is treated as a lost player on
// a server and as the lost server on any other peer.
void NetworkManager::OnDisconnection(uint8_t identifier)
{
    const SystemAddress& sender = m_Packet->systemAddress;
    // SetFacilitatorAddress closes the old facilitator's connection on purpose and remembers its
    // address. Without this test the notice of that closing would be handled as a player leaving.
    if (IsServer() && (sender == m_PreviousMasterServer || sender == m_PreviousFacilitator))
        return;
    if (sender == m_ConnectionTesterAddress)
        return;
    // A server connects again at once with the same settings; the result comes back as a new
    // accepted or failed connection.
    if (sender == m_FacilitatorAddress && IsServer())
    {
        if (m_Peer->Connect(m_FacilitatorAddress.ToString(false).c_str(), m_FacilitatorAddress.port, nullptr, 0, 0, 12, 500, 0))
            NetworkAlways("Connection lost to NAT facilitator, reconnecting.\n");
        else
            NetworkAlwaysError("Failed to reconnect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString().c_str());
        return;
    }
    if (sender == m_ProxyAddress)
    {
        NetworkFull(*this, "Lost connection to proxy server at %s", sender.ToString().c_str());
        if (IsClient())
            SendNetworkMessage("OnDisconnectedFromServer", identifier);
        return;
    }
    if (IsServer())
    {
        // The player ID is looked up for the log before RemovePlayer takes the record away.
        NetworkInfo(*this, "A client has disconnected from this server. Player ID %d, IP %s", GetPlayerID(sender),
                    sender.ToString().c_str());
        RemovePlayer(sender);
    }
    else
    {
        NetworkAlways("The server has disconnected from the client. Most likely the server has shut down.");
        LostServer(identifier);
    }
}

// Sends the message before the state is cleared. m_ServerInitReceived has to be reset, or
// ReceiveServerInit would refuse the init of the next server this peer joins.
void NetworkManager::LostServer(uint8_t reason)
{
    SendNetworkMessage("OnDisconnectedFromServer", reason);
    m_PeerType = kDisconnected;
    m_Players.clear();
    m_ServerInitReceived = false;
}

// Taken only from the proxy this server uses: the header names the original sender, and
// nobody else may speak for another address.
void NetworkManager::OnRelayedMessage()
{
    Packet& packet = *m_Packet;
    if (!m_UseProxy || packet.systemAddress != m_ProxyAddress)
    {
        NetworkPeerError(*this, packet.systemAddress, "Relayed message from %s, which is not the proxy server",
                         packet.systemAddress.ToString().c_str());
        return;
    }
    // The inner message needs at least its identifier, so the packet must have 7 + 1 = 8 bytes, or
    // 7 + 9 + 1 = 17 when the inner message starts with a timestamp. The length is tested first,
    // so that byte 7 is read only if it exists. The unchecked reads further down rely on this
    // test.
    if (packet.length < kRelayHeader + 1 ||
        (packet.data[kRelayHeader] == ID_TIMESTAMP && packet.length < kRelayHeader + kTimestampHeader + 1))
    {
        NetworkPeerError(*this, packet.systemAddress, "Relayed message from %s is too short", packet.systemAddress.ToString().c_str());
        return;
    }
    // The proxy's stamps are on its clock, as every sender's are: on ours from here on.
    std::string reason;
    // Runs before m_Stream is made from the packet, so that ReceiveStateUpdate reads the converted
    // stamp.
    if (!m_Peer->StampToLocalClock(packet.data + kRelayHeader, packet.length - kRelayHeader, packet.systemAddress, reason))
    {
        NetworkPeerError(*this, packet.systemAddress, "Relayed message from %s dropped: %s", packet.systemAddress.ToString().c_str(),
                         reason.c_str());
        return;
    }
    m_Stream = NetBitStream(packet.data, packet.length, true);
    // Skipping the identifier and reading the 6-byte address uses up the 7 header bytes. The
    // stream then stands on the inner message, where ReceiveStateUpdate starts to read.
    m_Stream.IgnoreBits(8);
    SystemAddress original;
    m_Stream.Read(original);
    // The inner identifier is byte 16 of a stamped message and byte 7 of one without a stamp.
    uint8_t inner = packet.data[kRelayHeader] == ID_TIMESTAMP ? packet.data[kRelayHeader + kTimestampHeader] : packet.data[kRelayHeader];
    std::string originalText = original.ToString();
    switch (inner)
    {
        case ID_RPC:
            // The RPC handler gets the message without the relay header and with the original
            // sender, as if that client had sent it directly.
            if (const char* error = m_Peer->HandleRPCPacket(packet.data + kRelayHeader, packet.length - kRelayHeader, original))
                NetworkPeerError(*this, original, "Error receiving proxy RPC: %s", error);
            break;
        case ID_DISCONNECTION_NOTIFICATION:
            NetworkInfo(*this, "A proxied client has disconnected from this server. Player ID %d, IP %s", GetPlayerID(original),
                        originalText.c_str());
            RemovePlayer(original);
            break;
        case ID_STATE_UPDATE:
        case ID_STATE_INITIAL:
            NetworkFull(*this, "State update from client %s, through proxy", originalText.c_str());
            ReceiveStateUpdate(original);
            break;
        case ID_CLIENT_INIT:
        {
            int32_t version = 0;
            // Steps over the inner identifier to the version. AcceptClient does not parse a
            // relayed init again, so its length has to be proved here.
            m_Stream.IgnoreBits(8);
            if (!m_Stream.Read(version))
            {
                NetworkPeerError(*this, original, "Relayed client init from %s is too short", originalText.c_str());
                break;
            }
            NetworkFull(*this, "Proxy version %d", version);
            AcceptClient(original);
            break;
        }
        default: NetworkPeerError(*this, original, "Unhandled relayed message %d from %s", inner, originalText.c_str()); break;
    }
}

// The proxy's answer to the request sent in OnConnectionAccepted. A port other than 0 is kept as
// the relay port and reported as -2; port 0 means no relay and is reported as -1, leaving
// m_RelayPort as it was.
void NetworkManager::OnProxyServerInit()
{
    if (!m_UseProxy || m_Packet->systemAddress != m_ProxyAddress)
    {
        NetworkPeerError(*this, m_Packet->systemAddress, "Proxy server init from %s, which is not the proxy server",
                         m_Packet->systemAddress.ToString().c_str());
        return;
    }
    NetBitStream stream(m_Packet->data, m_Packet->length, false);
    int32_t version = 0;
    uint16_t port = 0;
    if (!stream.IgnoreBits(8) || !stream.Read(version) || !stream.Read(port))
    {
        NetworkPeerError(*this, m_Packet->systemAddress, "Proxy server init from %s is too short",
                         m_Packet->systemAddress.ToString().c_str());
        return;
    }
    NetworkFull(*this, "Proxy version %d", version);
    if (port != 0)
    {
        m_RelayPort = port;
        NetworkFull(*this, "Successfully initialized relay service from proxy server. Using port %u.", (unsigned)port);
        SendNetworkMessage("OnServerInitialized", -2);
    }
    else
    {
        NetworkFull(*this, "Failed to initialize relay service from proxy server. No available ports reported.");
        SendNetworkMessage("OnServerInitialized", -1);
    }
}

// Registers a client and sends it its player ID and view ID batches. Every reason to refuse is
// checked before the first change, so a refused client uses up no player ID, index or batch. For a
// relayed client the given address identifies the player, while the packet's sender, the proxy, is
// where the reply goes.
void NetworkManager::AcceptClient(const SystemAddress& relayAddress)
{
    Packet& packet = *m_Packet;
    bool relayed = relayAddress != UNASSIGNED_SYSTEM_ADDRESS;
    SystemAddress address = relayed ? relayAddress : packet.systemAddress;
    if (!IsServer())
    {
        NetworkPeerError(*this, address, "Client init from %s, but this peer is not a server", address.ToString().c_str());
        return;
    }
    // One address holds one player. A repeated init would otherwise add a second record and use up
    // more batches.
    if (FindPlayerByAddress(address) != nullptr)
    {
        NetworkPeerError(*this, address, "A second client init from %s was ignored", address.ToString().c_str());
        return;
    }
    int32_t version = 0;
    if (!relayed)
    {
        NetBitStream stream(packet.data, packet.length, false);
        if (!stream.IgnoreBits(8) || !stream.Read(version))
        {
            NetworkPeerError(*this, address, "Client init from %s is too short", address.ToString().c_str());
            return;
        }
        // The version has to be present but is only logged; no value is refused.
        NetworkFull(*this, "Network protocol version %d connected", version);
    }
    uint32_t batchSize = m_Allocator.GetBatchSize();
    // Rounds up to whole batches: with 100 IDs wanted and batches of 50, 99 / 50 + 1 = 2; with 101
    // wanted, 100 / 50 + 1 = 3. The minimum must be at least 1, since 0 - 1 would wrap to a huge
    // unsigned number, and the batch size must not be 0.
    uint32_t batchCount = ((uint32_t)m_MinimumFreeViewIDs - 1) / batchSize + 1;
    // Asks about all the batches before any is allocated, so a client never gets just part of its
    // share.
    for (uint32_t i = 0; i < batchCount; ++i)
        if (!CanAllocateBatch(i))
        {
            NetworkError(*this, "No view ID batches left for the client at %s", address.ToString().c_str());
            return;
        }

    int32_t playerID = ++m_HighestPlayerID;
    PlayerRecord record;
    record.playerID = playerID;
    record.playerIndex = AllocatePlayerIndex();
    record.address = address;
    record.relayedThroughProxy = relayed;
    record.guid = packet.guid.ToString();
    if (relayed)
        NetworkInfo(*this, "Registering new proxied client %s", address.ToString().c_str());
    m_Players.push_back(record);

    m_Stream.Reset();
    // The proxy gets the client's address in front of the init, so that it can tell which client
    // the message is for.
    if (relayed)
    {
        m_Stream.Write((uint8_t)ID_PROXY_TO_CLIENT);
        m_Stream.Write(address);
    }
    // ReceiveServerInit reads these fields in the same order and widths: version, the server's
    // player ID, the client's own player ID, batch size, batch count, then the batches. A change
    // on one side needs the same change on the other.
    m_Stream.Write((uint8_t)ID_SERVER_INIT);
    m_Stream.Write(kProtocolVersion);
    m_Stream.Write(m_PlayerID);
    m_Stream.Write(playerID);
    m_Stream.Write(batchSize);
    m_Stream.Write(batchCount);
    for (uint32_t i = 0; i < batchCount; ++i)
        m_Stream.Write(m_Allocator.AllocateBatch(playerID));
    NetworkFull(*this, "Allocated %d batches of size %d for player %d", (int)batchCount, (int)batchSize, playerID);
    if (SendEngineMessage(*m_Peer, m_Stream, packet.systemAddress))
        NetworkInfo(*this, "Sent initalization to player %d", playerID);
    else
        NetworkAlwaysError("Failed to send initialization message to new client");
    // Follows the init because the client learns its own player ID and the server's from that
    // message.
    SendBufferedRPCs(m_Players.back());
    SendNetworkMessage("OnPlayerConnected", playerID);
}

// Completes the join on the client. The whole message is read and checked into local variables
// first, so a bad init leaves the manager unchanged and a correct one can still follow.
void NetworkManager::ReceiveServerInit()
{
    Packet& packet = *m_Packet;
    std::string senderText = packet.systemAddress.ToString();
    const SystemAddress& expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
    // Only the system this peer sent its init to may answer, and only once per connection. A
    // second init would replace the player ID and add another server record; LostServer opens the
    // way for the next one.
    if (IsServer() || m_ServerInitReceived || packet.systemAddress != expected)
    {
        NetworkPeerError(*this, packet.systemAddress, "Server init from %s was not expected and is ignored", senderText.c_str());
        return;
    }
    m_Stream = NetBitStream(packet.data, packet.length, true);
    int32_t format = 0, serverPlayer = 0, ownPlayer = 0;
    uint32_t batchSize = 0, batchCount = 0;
    bool read = m_Stream.IgnoreBits(8) && m_Stream.Read(format) && m_Stream.Read(serverPlayer) && m_Stream.Read(ownPlayer) &&
                m_Stream.Read(batchSize) && m_Stream.Read(batchCount);
    // Each batch takes 32 bits, so the count must fit the bytes left before the vector is sized by
    // it. The product is formed in 64 bits because a count of 134217728 times 32 is 2^32, which
    // would wrap to 0 in 32 bits and pass.
    if (!read || batchSize == 0 || (uint64_t)batchCount * 32 > m_Stream.GetNumberOfUnreadBits())
    {
        NetworkPeerError(*this, packet.systemAddress, "Server init from %s does not hold its fields", senderText.c_str());
        return;
    }
    // Every batch's view numbers must fit a view ID, or IDs handed out would wrap onto others.
    std::vector<uint32_t> batches(batchCount);
    for (uint32_t& batch : batches)
        if (!m_Stream.Read(batch) || !NetworkViewIDAllocator::BatchFits(batch, batchSize))
        {
            NetworkPeerError(*this, packet.systemAddress, "Server init from %s gives view ID batches beyond the view numbers",
                             senderText.c_str());
            return;
        }
    m_PlayerID = ownPlayer;
    // Init gives the allocator its batch size and player IDs, so it comes before the batches are
    // added.
    m_Allocator.Init(batchSize, (uint32_t)m_MinimumFreeViewIDs, serverPlayer, ownPlayer);
    for (uint32_t batch : batches)
        m_Allocator.AddBatch(batch);
    PlayerRecord server;
    server.playerID = serverPlayer;
    server.playerIndex = 0;
    // When a proxy is used this is the proxy's address, since that is the sender the test above
    // lets through.
    server.address = packet.systemAddress;
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_SendGroupMask = 0xFFFFFFFFu;
    m_ServerInitReceived = true;
    // Until now this held the real server, which SendClientInit had to name to the proxy. From
    // here on the proxy stands in for the server.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendNetworkMessage("OnConnectedToServer");
    NetworkInfo(*this, "Set player ID to %d\n", m_PlayerID);
}

// Reads m_Stream from the start of a message, with or without a timestamp, as ProcessPacket or
// OnRelayedMessage left it. The sender is the original client for a relayed update, so the
// ownership test below judges the client and not the proxy.
void NetworkManager::ReceiveStateUpdate(const SystemAddress& sender)
{
    uint8_t identifier = 0;
    NetworkMessageInfo info;
    if (!m_Stream.Read(identifier))
        return;
    if (identifier == ID_TIMESTAMP)
    {
        uint64_t milliseconds = 0;
        // The second read replaces the timestamp's identifier with the real one behind the stamp,
        // which is later passed to the view.
        if (!m_Stream.Read(milliseconds) || !m_Stream.Read(identifier))
        {
            NetworkPeerError(*this, sender, "State update from %s is too short", sender.ToString().c_str());
            return;
        }
        // The stamp counts milliseconds and the message info seconds, so 2500 becomes 2.5.
        info.timestamp = (double)milliseconds / 1000.0;
    }
    if (!info.viewID.Read(m_Stream))
    {
        NetworkPeerError(*this, sender, "State update from %s is too short", sender.ToString().c_str());
        return;
    }
    info.sender = GetPlayerID(sender);
    NetworkView* view = FindView(info.viewID);
    if (view == nullptr)
    {
        NetworkPeerError(*this, sender, "Received state update for view id' %s' but the NetworkView doesn't exist",
                         info.viewID.ToString().c_str());
        return;
    }
    if (!IsReceivingEnabledFrom(sender, (int)view->GetGroup()))
    {
        NetworkInfo(*this, "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                    info.viewID.ToString().c_str(), (int)view->GetGroup());
        return;
    }
    if (IsClient())
    {
        // On a client an owner address other than zero marks a view this player owns. Its state is
        // sent from here, so an incoming update must not overwrite it.
        if (view->GetOwnerAddress().binaryAddress != 0)
        {
            NetworkPeerError(*this, sender, "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        if (sender != (m_UseProxy ? m_ProxyAddress : m_ServerAddress))
        {
            NetworkPeerError(*this, sender,
                             "State update was received from someone else than the server. Packet was ignored. Sender was %s",
                             sender.ToString().c_str());
            return;
        }
    }
    else if (sender != view->GetOwnerAddress())
        return;
    // The stream now stands just behind the view ID, and the view reads its state from there.
    view->ReceiveState(m_Stream, info, identifier);
}
