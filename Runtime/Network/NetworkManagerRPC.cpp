// The server's share of remote calls: forwarding a received call to the other players or to one
// chosen player, and the buffer of calls replayed to players who join later, with its removal
// (also on a client's request). Main thread.
//
// The buffer is bounded by entry count and bytes so that clients cannot grow a server's memory
// without end; a call past the bound still reaches the players connected now. A client's request
// to remove buffered calls acts only on what that client owns.
#include "Runtime/Network/NetworkManagerLocal.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
// A mode holds the target in its low two bits and the buffering flag in the next. Mode 6 splits
// into target 2 (6 & 3) with the flag set (6 & 4): broadcast and buffered.
constexpr uint32_t kModeTargetMask = 3;
constexpr uint32_t kModeBufferedBit = 4;
constexpr uint32_t kTargetServerOnly = 0;
constexpr uint32_t kTargetChosenPlayer = 3;

// Through the proxy for a relayed record, else straight to the player.
bool SendCall(NetworkManager& manager, const char* name, const NetBitStream& stream, const PlayerRecord& record, PacketPriority priority,
              const uint64_t* timestamp)
{
    // Both routes use reliable ordered delivery on channel 0, so calls to one player keep their
    // order. The proxy route needs the player's address as well, because the packet itself goes to
    // the proxy.
    if (record.relayedThroughProxy)
        return manager.GetPeer().RPCThroughProxy(name, &stream, priority, RELIABLE_ORDERED, 0, manager.GetProxyAddress(), timestamp,
                                                 ID_PROXY_TO_CLIENT, record.address);
    return manager.GetPeer().RPC(name, &stream, priority, RELIABLE_ORDERED, 0, record.address, false, timestamp);
}

// The group is tested as it stands, without folding to 8 bits, so group 256 matches nothing here.
// The range test also keeps the shift within 32 bits.
bool GroupInMask(uint32_t group, uint32_t mask) { return group < 32 && (mask & (1u << group)) != 0; }
}

void NetworkManager::PerformRPC(const std::string& name, uint8_t mode, const NetworkViewID& viewID, uint32_t group, uint64_t timestamp,
                                const SystemAddress& sender, const NetBitStream& stream)
{
    uint32_t target = mode & kModeTargetMask;
    NetworkFull(*this, "Relay RPC - name: %s - mode %d - sender %s", name.c_str(), (int)target, sender.ToString().c_str());
    // Leaves before the buffer step as well, so mode 4 (target 0 with the buffering flag) is
    // neither forwarded nor stored.
    if (!IsServer() || target == kTargetServerOnly)
        return;
    // The sender is excluded, or it would get its own call back. A call for a chosen player is not
    // sent on from here; SendRPCToPlayer does that delivery.
    if (target != kTargetChosenPlayer)
        BroadcastRPC(name.c_str(), stream, HIGH_PRIORITY, sender, &timestamp, group);
    // A sender that is not in the player table is stored under player ID -1.
    if ((mode & kModeBufferedBit) != 0)
        AddRPCToBuffer(name.c_str(), GetPlayerID(sender), viewID, group, stream);
}

int NetworkManager::BroadcastRPC(const char* name, const NetBitStream& stream, PacketPriority priority, const SystemAddress& excluded,
                                 const uint64_t* timestamp, uint32_t group)
{
    // The answer is the size of the table at the start, counting skipped players and failed sends
    // too. It is not the number of players reached.
    int records = (int)m_Players.size();
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        const PlayerRecord& record = m_Players[i];
        // The disconnected test matters while RemovePlayer runs its script message: the record is
        // still in the table then, but must get no more calls.
        if (record.address == excluded || record.disconnected || !IsSendingEnabledFor(record.address, (int)group))
            continue;
        if (!SendCall(*this, name, stream, record, priority, timestamp))
            NetworkError(
                *this, record.relayedThroughProxy ? "Couldn't send RPC function '%s' through proxy\n" : "Couldn't send RPC function '%s'\n",
                name);
    }
    return records;
}

// Delivers to exactly one player, without looking at the group masks. The call is stamped with the
// server's present time, unlike BroadcastRPC, which passes on the time stamp it is given.
void NetworkManager::SendRPCToPlayer(const char* name, const NetBitStream& stream, int32_t playerID)
{
    PlayerRecord* record = FindPlayerByID(playerID);
    if (record == nullptr)
    {
        NetworkError(*this, "Couldn't relay RPC call '%s' because the player %d is not connected", name, playerID);
        return;
    }
    uint64_t now = NetGetTime();
    if (record->relayedThroughProxy)
        NetworkFull(*this, "Server sending proxied relay specific target RPC '%s' to %s", name, record->address.ToString().c_str());
    if (!SendCall(*this, name, stream, *record, HIGH_PRIORITY, &now))
        NetworkError(*this, "Couldn't relay RPC call '%s'", name);
}

bool NetworkManager::AddRPCToBuffer(const char* name, int32_t playerID, const NetworkViewID& viewID, uint32_t group,
                                    const NetBitStream& stream)
{
    size_t bytes = stream.GetNumberOfBytesUsed();
    // Compares against the room left instead of adding, so a huge size cannot wrap the sum. With a
    // limit of 100 and 90 held, a call of 15 bytes fails because 15 > 10. The subtraction relies
    // on m_RPCBufferBytes staying at or below the limit, which this test ensures.
    if (m_RPCBuffer.size() >= kMaxBufferedRPCs || bytes > kMaxBufferedRPCBytes - m_RPCBufferBytes)
    {
        NetworkError(*this,
                     "RPC '%s' of player %d was not added to the buffer: it holds %d calls of %d bytes, at most %d calls of %d bytes", name,
                     playerID, (int)m_RPCBuffer.size(), (int)m_RPCBufferBytes, (int)kMaxBufferedRPCs, (int)kMaxBufferedRPCBytes);
        return false;
    }
    BufferedRPC entry;
    entry.name = name;
    entry.viewID = viewID;
    entry.playerID = playerID;
    entry.group = group;
    entry.stream = NetBitStream(stream.GetData(), bytes, true);
    m_RPCBuffer.push_back(std::move(entry));
    // RemoveRPCs subtracts the stored stream's byte count, so exactly that count has to be added
    // here or the total would drift from what the buffer holds.
    m_RPCBufferBytes += bytes;
    NetworkInfo(*this, "Added RPC '%s' to buffer.", name);
    return true;
}

// Replays the calls in the order they were buffered, with the present time as their time stamp. A
// failed send is reported and the rest are still tried.
void NetworkManager::SendBufferedRPCs(const PlayerRecord& record)
{
    uint64_t now = NetGetTime();
    for (const BufferedRPC& entry : m_RPCBuffer)
        if (!SendCall(*this, entry.name.c_str(), entry.stream, record, HIGH_PRIORITY, &now))
            NetworkAlwaysError(record.relayedThroughProxy ? "Couldn't send buffered RPCs to proxied client"
                                                          : "Couldn't send buffered RPCs to client");
}

// On a client this only asks the server; otherwise it removes the entries here. Three filters must
// all match: player (-1 for any), view (a default ID for any) and group mask, where a mask of 0
// matches nothing.
void NetworkManager::RemoveRPCs(int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (IsClient())
    {
        // ReceiveRemoveRPCs reads these fields in the same order: message ID, player, view ID,
        // group mask. Change both together.
        NetBitStream request;
        request.Write((uint8_t)ID_REMOVE_RPCS);
        request.Write(playerID);
        if (!viewID.Write(request))
        {
            NetworkError(*this, "View ID %s has no compact form; the remove RPCs command was not sent", viewID.ToString().c_str());
            return;
        }
        request.Write(groupMask);
        if (SendEngineMessage(*m_Peer, request, m_ServerAddress))
            NetworkInfo(*this, "Sent remove RPCs player command to server");
        else
            NetworkError(*this, "Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    const NetworkViewID anyView;
    for (auto it = m_RPCBuffer.begin(); it != m_RPCBuffer.end();)
    {
        // For example, player 2 with a default view ID and mask 5 removes player 2's calls in
        // groups 0 and 2, on whatever view, and keeps the one in group 1.
        bool matches = GroupInMask(it->group, groupMask) && (viewID == anyView || viewID == it->viewID) &&
                       (playerID == -1 || playerID == it->playerID);
        if (!matches)
        {
            ++it;
            continue;
        }
        NetworkInfo(*this, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", it->name.c_str(),
                    it->viewID.ToString().c_str(), it->playerID, (int)it->group);
        // The size is taken off before the erase, because the entry is gone afterwards. The erase
        // answers the next entry, so this path must not advance the iterator itself.
        m_RPCBufferBytes -= it->stream.GetNumberOfBytesUsed();
        it = m_RPCBuffer.erase(it);
        ++removed;
    }
    NetworkInfo(*this, "%d RPC function were removed with RemoveRPC", removed);
}

// A client may remove the calls on a view it owns, or its own calls on any view.
void NetworkManager::ReceiveRemoveRPCs()
{
    Packet& packet = *m_Packet;
    std::string senderText = packet.systemAddress.ToString();
    if (!IsServer())
    {
        NetworkPeerError(*this, packet.systemAddress, "Remove RPCs command from %s, but this peer is not a server", senderText.c_str());
        return;
    }
    NetBitStream stream(packet.data, packet.length, false);
    int32_t playerID = 0;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    // Skips the message ID byte, then reads the fields in turn. The first failure ends the chain,
    // so nothing is acted on unless every field arrived.
    if (!stream.IgnoreBits(8) || !stream.Read(playerID) || !viewID.Read(stream) || !stream.Read(groupMask))
    {
        NetworkPeerError(*this, packet.systemAddress, "Remove RPCs command from %s is too short", senderText.c_str());
        return;
    }
    int32_t sender = GetPlayerID(packet.systemAddress);
    // Owning the view is enough to clear other players' calls on it, so the player ID is not
    // checked in this case. The default ID is excluded because RemoveRPCs would take it as every
    // view.
    bool ownView = viewID != NetworkViewID() && SenderOwnsViewIDs(packet.systemAddress, &viewID, 1);
    // The test for -1 is essential: an unlisted sender has ID -1, and a request for player -1
    // would otherwise match it and clear the calls of all players.
    bool ownCalls = viewID == NetworkViewID() && sender != -1 && playerID == sender;
    if (!ownView && !ownCalls)
    {
        NetworkPeerError(*this, packet.systemAddress,
                         "Player %d (%s) may not remove the buffered RPCs of player %d on %s; the command was dropped", sender,
                         senderText.c_str(), playerID, viewID.ToString().c_str());
        return;
    }
    RemoveRPCs(playerID, viewID, groupMask);
}

// True only if every ID belongs to the sender's player. One foreign ID fails the whole set, and an
// unlisted sender fails even with a count of 0, which a listed one passes.
bool NetworkManager::SenderOwnsViewIDs(const SystemAddress& sender, const NetworkViewID* ids, size_t count) const
{
    int32_t player = GetPlayerID(sender);
    if (player == -1)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (GetViewIDOwner(ids[i].m_ID, ids[i].m_Type) != player)
            return false;
    return true;
}
