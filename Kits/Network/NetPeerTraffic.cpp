// The peer's connection table and its traffic: servicing the transport host, queueing received
// packets, hand-shake deadlines and occasional pings. Runs on the caller's thread only.
#include "Kits/Network/NetPeerLocal.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>

using namespace NetPeerDetail;

namespace
{
// The peer whose transport events this thread is handling, or null outside of that. Being per
// thread, it keeps peers serviced on different threads apart.
thread_local NetPeer::Impl* t_Servicing = nullptr;
}

namespace NetPeerDetail
{
// The previous value is kept and restored, so a scope opened inside another hands back the outer
// peer when it ends.
ServicingScope::ServicingScope(NetPeer::Impl* impl) : m_Previous(t_Servicing) { t_Servicing = impl; }
ServicingScope::~ServicingScope() { t_Servicing = m_Previous; }
NetPeer::Impl* ServicingScope::Current() { return t_Servicing; }
}

// One round of work: first the waiting events, then everything that depends on time. Events go
// first so that a hand-shake message already waiting is handled before its deadline is checked.
void NetPeer::Impl::Pump()
{
    {
        ServicingScope scope(this);
        ENetEvent event;
        // A timeout of 0 makes the service call return at once when nothing is waiting, so the
        // loop drains events without blocking.
        while (host != nullptr && enet_host_service(host, &event, 0) > 0)
            HandleEvent(event);
    }
    uint64_t now = NetGetTime();
    ExpireHalfOpen(now);
    CheckDeadlines(now);
    SendOccasionalPings(now);
    reports.Flush(now);
    // Sends what the steps above queued now, instead of leaving it for the next service call.
    enet_host_flush(host);
}

bool NetPeer::Impl::SendTo(Connection& connection, const uint8_t* data, size_t length, int channel, uint32_t flags)
{
    ENetPacket* packet = enet_packet_create(data, length, flags);
    if (packet == nullptr)
        return false;
    // ENet takes over the packet only when the send succeeds. After a failure it is still ours and
    // must be destroyed, or it leaks.
    if (enet_peer_send(connection.enet, static_cast<enet_uint8>(channel), packet) != 0)
    {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void NetPeer::Impl::Queue(const SystemAddress& from, RakNetGUID sender, const uint8_t* data, size_t length)
{
    Packet* packet = new Packet;
    packet->systemAddress = from;
    packet->guid = sender;
    packet->length = static_cast<uint32_t>(length);
    packet->bitSize = static_cast<uint32_t>(length * 8);
    // An empty message still gets one byte, so data is never null, while length and bitSize stay
    // 0.
    packet->data = new uint8_t[length > 0 ? length : 1];
    if (length > 0)
        memcpy(packet->data, data, length);
    received.push_back(packet);
}

// A closing connection may still be waiting for its end while a new one to the same address
// starts: the live one is the one meant.
NetPeer::Impl::Connection* NetPeer::Impl::Find(const SystemAddress& address) const
{
    Connection* closing = nullptr;
    for (const auto& connection : connections)
    {
        if (connection->address != address)
            continue;
        if (connection->state != Connection::kClosing)
            return connection.get();
        closing = connection.get();
    }
    // Null when no connection has the address.
    return closing;
}

unsigned NetPeer::Impl::CountInUse() const
{
    // Closing connections, including those Refuse creates, do not count as in use.
    return static_cast<unsigned>(
        std::count_if(connections.begin(), connections.end(), [](const auto& c) { return c->state != Connection::kClosing; }));
}

void NetPeer::Impl::Remove(Connection* connection)
{
    // The transport's peer outlives the connection, so its back pointer is cleared before the
    // object is freed. If it already points to another connection, it is left alone.
    if (connection->enet != nullptr && connection->enet->data == connection)
        connection->enet->data = nullptr;
    // Erasing the owning entry destroys the connection; the caller's pointer is dangling
    // afterwards.
    connections.erase(std::remove_if(connections.begin(), connections.end(), [&](const auto& c) { return c.get() == connection; }),
                      connections.end());
}

void NetPeer::Impl::Refuse(ENetPeer* peer, uint8_t reason)
{
    auto connection = std::make_unique<Connection>();
    connection->enet = peer;
    connection->address = ToSystemAddress(peer->address);
    // The refused peer gets a record that starts out closing, so CountInUse skips it and Find
    // prefers a live connection to the same address.
    connection->state = Connection::kClosing;
    peer->data = connection.get();
    connections.push_back(std::move(connection));
    uint8_t message[2] = {kControlRefuse, reason};
    ENetPacket* packet = enet_packet_create(message, sizeof(message), ENET_PACKET_FLAG_RELIABLE);
    if (packet != nullptr && enet_peer_send(peer, kControlChannel, packet) != 0)
        enet_packet_destroy(packet);
    // Disconnecting later lets the queued reliable message go out first; an immediate disconnect
    // would discard the reason. If the message could not be queued, the peer is still disconnected
    // with kRefusedData.
    enet_peer_disconnect_later(peer, kRefusedData);
}

void NetPeer::Impl::CheckDeadlines(uint64_t now)
{
    // Collected first and removed afterwards, because Remove erases from the vector this loop
    // walks.
    std::vector<Connection*> expired;
    for (auto& connection : connections)
        if ((connection->state == Connection::kAwaitChallenge || connection->state == Connection::kAwaitHello) &&
            now >= connection->deadline)
            expired.push_back(connection.get());
    for (Connection* connection : expired)
    {
        // A connector that got no hand-shake in time fails; a silent connector is just dropped.
        if (connection->outgoing)
            QueueIdentifier(connection->address, UNASSIGNED_RAKNET_GUID, ID_CONNECTION_ATTEMPT_FAILED);
        // This form of disconnect resets the peer at once and produces no disconnect event, so the
        // connection has to be removed here.
        enet_peer_disconnect_now(connection->enet, 0);
        Remove(connection);
    }
}

void NetPeer::Impl::SendOccasionalPings(uint64_t now)
{
    if (!occasionalPing)
        return;
    for (auto& connection : connections)
    {
        if (connection->state != Connection::kEstablished || now < connection->nextPing)
            continue;
        // The next ping is scheduled whether or not this send succeeds. The list of sent times is
        // bounded, the oldest giving way, so unanswered pings cannot make it grow without end.
        connection->nextPing = now + NetPeer::kOccasionalPingIntervalMs;
        connection->pingsSent.push_back(now);
        if (connection->pingsSent.size() > kMaxPendingPings)
            connection->pingsSent.pop_front();
        uint8_t message[kPingSize] = {kControlPing};
        WriteBigEndian64(message + 1, now);
        SendTo(*connection, message, sizeof(message), kControlChannel, ENET_PACKET_FLAG_UNSEQUENCED);
    }
}

// An incoming attempt is half-open in two stages: in the transport's own hand-shake, before a kit
// connection is attached, and then while that connection awaits its hello. Outgoing connections do
// not count.
bool NetPeer::Impl::IsHalfOpen(const ENetPeer& peer) const
{
    if (peer.data == nullptr)
        return peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || peer.state == ENET_PEER_STATE_CONNECTION_PENDING;
    const Connection* connection = static_cast<const Connection*>(peer.data);
    return !connection->outgoing && connection->state == Connection::kAwaitHello;
}

// Brings the per-slot records in line with the host's peers. A since of 0 means the slot is not
// half-open. A changed connectID means a new attempt took over the slot, so its age starts again;
// otherwise the first time seen is kept, and repeated calls do no harm.
void NetPeer::Impl::TrackHalfOpen(uint64_t now)
{
    halfOpen.resize(host->peerCount);
    for (size_t i = 0; i < host->peerCount; i++)
    {
        const ENetPeer& peer = host->peers[i];
        HalfOpen& record = halfOpen[i];
        if (!IsHalfOpen(peer))
            record.since = 0;
        else if (record.since == 0 || record.connectID != peer.connectID)
            record = {peer.connectID, now, ++halfOpenOrder};
    }
}

void NetPeer::Impl::ExpireHalfOpen(uint64_t now)
{
    TrackHalfOpen(now);
    // Attempts the transport connected are kit connections with their own deadline
    // (CheckDeadlines); these never got that far.
    for (size_t i = 0; i < host->peerCount; i++)
        if (halfOpen[i].since != 0 && host->peers[i].data == nullptr && now - halfOpen[i].since >= kAcceptHandshakeMs)
            EndHalfOpen(host->peers[i]);
}

// Ends the attempt without notifying the remote side or raising an event. The peer must be an
// element of host->peers, as its index is taken from its position there.
void NetPeer::Impl::EndHalfOpen(ENetPeer& peer)
{
    if (peer.data != nullptr)
        Remove(static_cast<Connection*>(peer.data));
    enet_peer_reset(&peer);
    const size_t index = static_cast<size_t>(&peer - host->peers);
    // Cleared at once so that later counts within the same AdmitConnect call no longer include
    // this attempt.
    if (index < halfOpen.size())
        halfOpen[index].since = 0;
}

// Decides whether a datagram may go on to the transport. Only a connect command placed first after
// the header is judged; anything else passes. The limits are tried in turn: half-open attempts
// from the same address and port, those without a kit connection, and finally free slots.
bool NetPeer::Impl::AdmitConnect(const uint8_t* data, size_t length, size_t headerSize, const ENetAddress& from)
{
    if (length < headerSize + sizeof(ENetProtocolConnect) ||
        (data[headerSize] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
        return true;
    enet_uint32 connectID;
    // Copied bytewise because the field may be unaligned in the datagram. ENet stores the ID as
    // received, so it is compared without swapping bytes.
    memcpy(&connectID, data + headerSize + offsetof(ENetProtocolConnect, connectID), sizeof(connectID));
    const uint64_t now = NetGetTime();
    TrackHalfOpen(now);
    bool freeSlot = false;
    for (size_t i = 0; i < host->peerCount; i++)
    {
        const ENetPeer& peer = host->peers[i];
        freeSlot = freeSlot || peer.state == ENET_PEER_STATE_DISCONNECTED;
        // A connect sent again: the transport knows it and ignores it.
        if (peer.state != ENET_PEER_STATE_DISCONNECTED && peer.address.host == from.host && peer.address.port == from.port &&
            peer.connectID == connectID)
            return true;
    }
    // The oldest half-open attempt that passes the filter, and how many pass it.
    auto oldest = [&](const std::function<bool(const ENetPeer&)>& filter, size_t& count) -> ENetPeer* {
        ENetPeer* found = nullptr;
        count = 0;
        for (size_t i = 0; i < host->peerCount; i++)
        {
            if (halfOpen[i].since == 0 || !filter(host->peers[i]))
                continue;
            count++;
            // Order decides instead of since, because attempts first seen in the same millisecond
            // would otherwise tie.
            if (found == nullptr || halfOpen[i].order < halfOpen[static_cast<size_t>(found - host->peers)].order)
                found = &host->peers[i];
        }
        return found;
    };
    auto makeRoom = [&](ENetPeer* victim, const char* bound) {
        // Even the oldest attempt is spared until its grace period is over, so a burst of connects
        // cannot push out one that has only just begun. In that case, or with no victim at all,
        // the newcomer is dropped and reported.
        if (victim != nullptr && now - halfOpen[static_cast<size_t>(victim - host->peers)].since >= kHalfOpenGraceMs)
        {
            EndHalfOpen(*victim);
            return true;
        }
        ReportDrop(std::string("a connection attempt beyond the ") + bound, ToSystemAddress(from));
        return false;
    };
    size_t count = 0;
    ENetPeer* victim =
        oldest([&](const ENetPeer& peer) { return peer.address.host == from.host && peer.address.port == from.port; }, count);
    if (count >= kMaxHalfOpenPerAddress && !makeRoom(victim, "half-open ones an address may have"))
        return false;
    victim = oldest([](const ENetPeer& peer) { return peer.data == nullptr; }, count);
    if (count >= kMaxHalfOpen)
        return makeRoom(victim, "half-open ones the peer keeps");
    // With every slot taken, any half-open attempt may give way, but established connections never
    // do.
    if (!freeSlot)
        return makeRoom(oldest([](const ENetPeer&) { return true; }, count), "connections the peer has room for");
    return true;
}

bool NetPeer::Impl::TakeBarePing(const ENetAddress& from, uint64_t time)
{
    const uint64_t now = NetGetTime();
    // Expiry stops at the first entry that is still fresh, which relies on the list being ordered
    // from oldest to newest.
    while (!barePings.empty() && now - barePings.front().time > kBarePingLifetimeMs)
        barePings.pop_front();
    for (auto it = barePings.begin(); it != barePings.end(); ++it)
        if (it->to.host == from.host && it->to.port == from.port && it->time == time)
        {
            // Each record can be matched once; the same address and time given again finds
            // nothing.
            barePings.erase(it);
            return true;
        }
    return false;
}
