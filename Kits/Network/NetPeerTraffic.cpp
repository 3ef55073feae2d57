// The peer's connection table and its traffic: servicing the transport host, queueing received
// packets, hand-shake deadlines and occasional pings. Runs on the caller's thread only.
#include "Kits/Network/NetPeerLocal.h"

#include <algorithm>
#include <cstring>

using namespace NetPeerDetail;

namespace
{
thread_local NetPeer::Impl* t_Servicing = nullptr;
}

namespace NetPeerDetail
{
ServicingScope::ServicingScope(NetPeer::Impl* impl) : m_Previous(t_Servicing) { t_Servicing = impl; }
ServicingScope::~ServicingScope() { t_Servicing = m_Previous; }
NetPeer::Impl* ServicingScope::Current() { return t_Servicing; }
}

void NetPeer::Impl::Pump()
{
    {
        ServicingScope scope(this);
        ENetEvent event;
        while (host != nullptr && enet_host_service(host, &event, 0) > 0)
            HandleEvent(event);
    }
    uint64_t now = NetGetTime();
    CheckDeadlines(now);
    SendOccasionalPings(now);
    enet_host_flush(host);
}

bool NetPeer::Impl::SendTo(Connection& connection, const uint8_t* data, size_t length, int channel, uint32_t flags)
{
    ENetPacket* packet = enet_packet_create(data, length, flags);
    if (packet == nullptr)
        return false;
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
    return closing;
}

unsigned NetPeer::Impl::CountInUse() const
{
    return static_cast<unsigned>(
        std::count_if(connections.begin(), connections.end(), [](const auto& c) { return c->state != Connection::kClosing; }));
}

void NetPeer::Impl::Remove(Connection* connection)
{
    if (connection->enet != nullptr && connection->enet->data == connection)
        connection->enet->data = nullptr;
    connections.erase(std::remove_if(connections.begin(), connections.end(), [&](const auto& c) { return c.get() == connection; }),
                      connections.end());
}

void NetPeer::Impl::Refuse(ENetPeer* peer, uint8_t reason)
{
    auto connection = std::make_unique<Connection>();
    connection->enet = peer;
    connection->address = ToSystemAddress(peer->address);
    connection->state = Connection::kClosing;
    peer->data = connection.get();
    connections.push_back(std::move(connection));
    uint8_t message[2] = {kControlRefuse, reason};
    ENetPacket* packet = enet_packet_create(message, sizeof(message), ENET_PACKET_FLAG_RELIABLE);
    if (packet != nullptr && enet_peer_send(peer, kControlChannel, packet) != 0)
        enet_packet_destroy(packet);
    enet_peer_disconnect_later(peer, kRefusedData);
}

void NetPeer::Impl::CheckDeadlines(uint64_t now)
{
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
        connection->nextPing = now + NetPeer::kOccasionalPingIntervalMs;
        uint8_t message[kPingSize] = {kControlPing};
        WriteBigEndian64(message + 1, now);
        SendTo(*connection, message, sizeof(message), kControlChannel, ENET_PACKET_FLAG_UNSEQUENCED);
    }
}
