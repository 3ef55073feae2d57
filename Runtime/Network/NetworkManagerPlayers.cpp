// The network manager's players (records, player slots, group switches), its three view lists
// with the scene view IDs, and the view-ID batches with their two remote procedures.
#include "Runtime/Network/NetworkManagerLocal.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
// The low 8 bits of a group pick its bit; 32 to 255 tests as disabled.
bool GroupBit(uint32_t mask, int group)
{
    // The range test comes before the shift because shifting a 32-bit value by 32 or more is
    // undefined. Group -1 becomes 255 and tests as disabled, while group 256 wraps to 0 and tests
    // the bit of group 0.
    uint32_t bit = (uint32_t)group & 0xFFu;
    return bit < 32 && (mask & (1u << bit)) != 0;
}
}

// Callers use -1 as the sign that an address is not in the table, so no record may carry -1 as its
// player ID.
int32_t NetworkManager::GetPlayerID(const SystemAddress& address) const
{
    for (const PlayerRecord& record : m_Players)
        if (record.address == address)
            return record.playerID;
    return -1;
}

SystemAddress NetworkManager::GetPlayerAddress(int32_t playerID) const
{
    for (const PlayerRecord& record : m_Players)
        if (record.playerID == playerID)
            return record.address;
    return UNASSIGNED_SYSTEM_ADDRESS;
}

// The pointer leads into m_Players itself. Use it at once: adding or erasing a record, or running
// scripts that may do so, can leave it dangling.
PlayerRecord* NetworkManager::FindPlayerByID(int32_t playerID)
{
    for (PlayerRecord& record : m_Players)
        if (record.playerID == playerID)
            return &record;
    return nullptr;
}

PlayerRecord* NetworkManager::FindPlayerByAddress(const SystemAddress& address)
{
    for (PlayerRecord& record : m_Players)
        if (record.address == address)
            return &record;
    return nullptr;
}

bool NetworkManager::IsReceivingEnabledFrom(const SystemAddress& address, int group) const
{
    for (const PlayerRecord& record : m_Players)
        if (record.address == address)
            return GroupBit(record.receiveGroupMask, group);
    return false;
}

// An address without a record counts as disabled, as in IsReceivingEnabledFrom, but here the miss
// is also logged.
bool NetworkManager::IsSendingEnabledFor(const SystemAddress& address, int group) const
{
    for (const PlayerRecord& record : m_Players)
        if (record.address == address)
            return GroupBit(record.sendGroupMask, group);
    NetworkInfo(*this, "NetworkPlayer instance not found for address %s, probably not connected", address.ToString().c_str());
    return false;
}

// Takes the lowest free slot and grows the table only when all slots are taken. With slots 0 and 2
// in use and 1 free it answers 1; with 0, 1 and 2 in use it answers 3. Either way every view gets
// the new index put in scope.
int32_t NetworkManager::AllocatePlayerIndex()
{
    size_t index = 0;
    while (index < m_PlayerSlots.size() && m_PlayerSlots.test(index))
        ++index;
    if (index == m_PlayerSlots.size())
    {
        // The new slot is created as taken by the fill value, so no separate set is needed on this
        // path.
        m_PlayerSlots.resize(index + 1, true);
        for (ListNode<NetworkView>& node : m_AllNetworkViews)
            node.GetData()->SetScope((int)index, true);
        return (int32_t)index;
    }
    m_PlayerSlots.set(index, true);
    for (ListNode<NetworkView>& node : m_AllNetworkViews)
    {
        // A reused index may still be marked from the player who held it before. Without this
        // reset SendState would count the newcomer among those who already have the initial state
        // and send only updates.
        node.GetData()->SetInitialStateSent((int)index, false);
        node.GetData()->SetScope((int)index, true);
    }
    return (int32_t)index;
}

void NetworkManager::RemovePlayer(const SystemAddress& address)
{
    int32_t playerID = GetPlayerID(address);
    if (playerID == -1)
    {
        NetworkAlwaysError("A client which was not in the connected player list disconnected. ???");
        return;
    }
    // Set before the scripts run, so that a BroadcastRPC made from OnPlayerDisconnected skips the
    // leaving player, whose record is still in the table and can still be looked up.
    FindPlayerByAddress(address)->disconnected = true;
    SendNetworkMessage("OnPlayerDisconnected", playerID);
    // Scripts ran in between and may have changed the table: look the record up again.
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        if (m_Players[i].address != address)
            continue;
        // The slot is freed while the record still exists, because the index is read from it. From
        // here on AllocatePlayerIndex may hand the slot out again.
        if ((size_t)m_Players[i].playerIndex < m_PlayerSlots.size())
            m_PlayerSlots.set((size_t)m_Players[i].playerIndex, false);
        m_Players.erase(m_Players.begin() + (std::ptrdiff_t)i);
        return;
    }
}

// Searches the two lists that enabled views join through AddToManager. A view that is in neither
// is not found, even though m_AllNetworkViews holds it.
NetworkView* NetworkManager::FindView(const NetworkViewID& id)
{
    for (List<NetworkView>* list : {&m_SynchronizedViews, &m_NonSynchronizedViews})
        for (ListNode<NetworkView>& node : *list)
            if (node.GetData()->GetViewID() == id)
                return node.GetData();
    NetworkAlwaysError("View ID %s not found during lookup. Strange behaviour may occur", id.ToString().c_str());
    return nullptr;
}

// Answers one more than the largest scene ID among all views, listed as enabled or not: with 3 and
// 7 in use the result is 8. Gaps are not filled. With no scene IDs it gives 1, since 0 is the
// number ValidateSceneViewID rejects.
NetworkViewID NetworkManager::AllocateSceneViewID()
{
    uint32_t largest = 0;
    for (ListNode<NetworkView>& node : m_AllNetworkViews)
    {
        const NetworkViewID& id = node.GetData()->GetViewID();
        if (id.IsSceneID() && id.m_ID > largest)
            largest = id.m_ID;
    }
    NetworkViewID result;
    result.SetSceneID(largest + 1);
    return result;
}

// Keeps the ID when it is a scene ID, is not 0 and belongs to no other listed view; otherwise
// answers a fresh one. The view itself is left out of the comparison, or a listed view would clash
// with its own ID. The caller must store the result.
NetworkViewID NetworkManager::ValidateSceneViewID(NetworkView* view, const NetworkViewID& id)
{
    bool valid = id.IsSceneID() && id.m_ID != 0;
    for (List<NetworkView>* list : {&m_SynchronizedViews, &m_NonSynchronizedViews})
        for (ListNode<NetworkView>& node : *list)
            if (valid && node.GetData() != view && node.GetData()->GetViewID() == id)
                valid = false;
    if (valid)
        return id;
    NetworkAlways("Fixing invalid scene view ID %s", id.ToString().c_str());
    return AllocateSceneViewID();
}

bool NetworkManager::CanAllocateBatch(uint32_t ahead) const
{
    // The sum is done in 64 bits so that a large batch number cannot wrap. The value compared is
    // the last ID of the batch: with 3 batches given out, none ahead and a size of 50, it is (3 +
    // 1) * 50 - 1 = 199.
    uint64_t batch = (uint64_t)m_Allocator.GetBatchOwners().size() + ahead;
    uint64_t size = m_Allocator.GetBatchSize();
    return size != 0 && (batch + 1) * size - 1 <= NetworkViewID::kMaxAllocatedNumber;
}

void NetworkManager::RPCRequestViewIDBatch(RPCParameters* parameters)
{
    // The handler gets no manager passed in, so it takes the current one and checks that the call
    // arrived at that manager's own peer.
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || parameters->recipient != manager->m_Peer.get() || !manager->IsServer())
        return;
    int32_t player = manager->GetPlayerID(parameters->sender);
    if (player == -1)
    {
        NetworkPeerError(*manager, parameters->sender, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    if (!manager->CanAllocateBatch(0))
    {
        NetworkError(*manager, "No view ID batch left for player %d", player);
        return;
    }
    // The batch is recorded under the player's ID, which is why a sender without a record was
    // turned away above. Only the batch number is sent; the receiver checks it against its own
    // batch size.
    uint32_t batch = manager->m_Allocator.AllocateBatch(player);
    NetBitStream stream;
    stream.Write(batch);
    if (manager->m_Peer->RPC("__RPCReceiveViewIDBatch", &stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, parameters->sender, false, nullptr))
        NetworkFull(*manager, "Sent batch %d of size %d to %d\n", (int)batch, (int)manager->m_Allocator.GetBatchSize(), player);
    else
        NetworkError(*manager, "Failed to send RPC batch to client!");
}

void NetworkManager::RPCReceiveViewIDBatch(RPCParameters* parameters)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || parameters->recipient != manager->m_Peer.get())
        return;
    // Rounds the bit count up to whole bytes: 32 bits give 4 bytes, 33 give 5.
    NetBitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, false);
    uint32_t batch = 0;
    // A batch is accepted only from the server, with a full 32-bit number, and only if its range
    // fits this peer's batch size. The length is tested first, so a shorter message is not read at
    // all.
    if (parameters->numberOfBitsOfData < 32 || !stream.Read(batch) || parameters->sender != manager->m_ServerAddress ||
        !NetworkViewIDAllocator::BatchFits(batch, manager->m_Allocator.GetBatchSize()))
    {
        NetworkPeerError(*manager, parameters->sender, "Failed receiving RPC batch index");
        return;
    }
    manager->m_Allocator.AddBatch(batch);
    // Runs after AddBatch so that the new batch is already in the allocator when the outstanding
    // request is fed.
    manager->m_Allocator.FeedOutstandingRequest(-1);
}
