// The peer drives the transport from the caller's thread only: Receive, the sends and Shutdown
// service the transport host, so no lock is needed and no packet arrives between two calls.
// Connections live in Impl::connections, each linked from its transport peer's data pointer;
// a connection is handed out as established only after the hand-shake (NetPeerHandshake.cpp).
// The transport host keeps one slot more than the peer's connections, so a connector beyond
// the limit can still be told that the peer is full, and slots for the half-open attempts
// (NetPeerLocal.h), so that attempts nobody finishes cannot take a real connector's.
#include "Kits/Network/NetPeerLocal.h"

#include <algorithm>
#include <cstring>
#include <random>
#include "Runtime/Utilities/LogAssert.h"

using namespace NetPeerDetail;

namespace
{
// The transport calls this for each raw datagram before reading it as its own protocol, and passes
// only the host. The peer is therefore found through the ServicingScope that is active around the
// servicing call. Returning 0 leaves the datagram to the transport.
int ENET_CALLBACK InterceptHook(ENetHost* host, ENetEvent* event)
{
    NetPeer::Impl* servicing = ServicingScope::Current();
    if (servicing == nullptr || servicing->host != host)
        return 0;
    return servicing->Intercept(host->receivedData, host->receivedDataLength, host->receivedAddress);
}

bool InitializeTransport()
{
    // The static runs the initialization once per process and keeps its outcome, so a failure is
    // not tried again.
    static const bool initialized = enet_initialize() == 0;
    return initialized;
}

// RELIABLE and RELIABLE_ORDERED get the same flag; Send separates them by channel. Without the
// fragment flag, ENet would send an unreliable message larger than one datagram as reliable
// fragments.
uint32_t FlagsFor(PacketReliability reliability)
{
    switch (reliability)
    {
        case UNRELIABLE: return ENET_PACKET_FLAG_UNSEQUENCED | ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
        case UNRELIABLE_SEQUENCED: return ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
        default: return ENET_PACKET_FLAG_RELIABLE;
    }
}
}

namespace NetPeerDetail
{
// Fills all 8 bytes from the last to the first, taking the lowest byte each time: 0x0102 gives
// out[7] = 2, out[6] = 1 and zeros before them.
void WriteBigEndian64(uint8_t* out, uint64_t value)
{
    for (int i = 7; i >= 0; i--, value >>= 8)
        out[i] = static_cast<uint8_t>(value);
}

uint64_t ReadBigEndian64(const uint8_t* in)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; i++)
        value = (value << 8) | in[i];
    return value;
}

// ENet keeps the host in network byte order and the port in the machine's order. Both are copied
// unchanged here and in ToENetAddress, so an address survives the round trip.
SystemAddress ToSystemAddress(const ENetAddress& address)
{
    SystemAddress result;
    result.binaryAddress = address.host;
    result.port = address.port;
    return result;
}

ENetAddress ToENetAddress(const SystemAddress& address)
{
    ENetAddress result;
    result.host = address.binaryAddress;
    result.port = address.port;
    return result;
}
}

NetPeer::NetPeer() : m_Impl(new Impl)
{
    m_Impl->self = this;
    m_Impl->procedures.clear();
}

// The plug-ins are not owned, only told. OnDetach runs while the peer still exists but is already
// shut down.
NetPeer::~NetPeer()
{
    Shutdown(0);
    for (NetPlugin* plugin : m_Impl->plugins)
        plugin->OnDetach(this);
}

bool NetPeer::Startup(unsigned maxConnections, uint16_t port, const char* bindAddress)
{
    if (m_Impl->host != nullptr || maxConnections == 0 || maxConnections + 1 + kMaxHalfOpen >= ENET_PROTOCOL_MAXIMUM_PEER_ID ||
        !InitializeTransport())
        return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (bindAddress != nullptr && bindAddress[0] != 0 && enet_address_set_host_ip(&address, bindAddress) != 0)
        return false;
    ENetHost* host = enet_host_create(&address, maxConnections + 1 + kMaxHalfOpen, kChannelCount, 0, 0);
    if (host == nullptr)
        return false;
    // ENet adds this checksum to every datagram and drops those that do not match, so both ends of
    // a connection must set the same function.
    host->checksum = enet_crc32;
    host->intercept = InterceptHook;
    // With port 0 the system picks the port, so the socket is asked for the real one. If that
    // fails, the requested address stands.
    ENetAddress bound = address;
    enet_socket_get_address(host->socket, &bound);
    // The "every interface" address cannot be connected to, so the loopback address is reported in
    // its place.
    if (bound.host == ENET_HOST_ANY)
        enet_address_set_host_ip(&bound, "127.0.0.1");

    std::random_device entropy;
    // Two 32-bit draws fill the upper and lower halves. Every successful Startup gives the peer a
    // new identity, so a GUID must not be kept across a restart.
    m_Impl->guid = RakNetGUID((static_cast<uint64_t>(entropy()) << 32) ^ entropy());
    m_Impl->host = host;
    m_Impl->maxConnections = maxConnections;
    m_Impl->ownAddress = ToSystemAddress(bound);
    return true;
}

// Ends the connections, then frees what belongs to this run. The plug-ins, passwords, ban list,
// GUID and connection limit stay as they are, so the peer can be started again.
void NetPeer::Shutdown(unsigned blockDurationMs, unsigned char orderingChannel, PacketPriority priority)
{
    Impl& impl = *m_Impl;
    if (impl.host == nullptr)
        return;
    if (blockDurationMs > 0)
    {
        for (auto& connection : impl.connections)
        {
            // An established connection still sends what was queued before its notice goes out;
            // one that is still being set up is cut off at once. Those already closing keep the
            // close they began.
            if (connection->state == Connection::kEstablished)
                enet_peer_disconnect_later(connection->enet, kNotifiedCloseData);
            else if (connection->state != Connection::kClosing)
                enet_peer_disconnect_now(connection->enet, 0);
            connection->state = Connection::kClosing;
        }
        // Without the scope, InterceptHook would not find this peer while the loop below services
        // the host.
        ServicingScope scope(&impl);
        uint64_t end = NetGetTime() + blockDurationMs;
        ENetEvent event;
        // Each turn waits at most 5 ms for an event, so the loop notices the end time soon after
        // it passes, and it stops early once no connection is left.
        while (!impl.connections.empty() && NetGetTime() < end)
            if (enet_host_service(impl.host, &event, 5) > 0)
                impl.HandleEvent(event);
    }
    // The transport's peers hold raw pointers to the connections, so these are cleared before the
    // connections are freed.
    for (auto& connection : impl.connections)
        connection->enet->data = nullptr;
    impl.connections.clear();
    enet_host_destroy(impl.host);
    impl.host = nullptr;
    // Packets still in the queue belong to the peer. Those already handed out remain the caller's
    // to give back.
    for (Packet* packet : impl.received)
        DeallocatePacket(packet);
    impl.received.clear();
    impl.halfOpen.clear();
    impl.barePings.clear();
    impl.reports.Flush(NetGetTime(), true);
    impl.ownAddress = UNASSIGNED_SYSTEM_ADDRESS;
}

bool NetPeer::IsActive() const { return m_Impl->host != nullptr; }

bool NetPeer::Connect(const char* host, uint16_t port, const char* password, int passwordLength, unsigned socketIndex, unsigned attempts,
                      unsigned intervalMs, uint32_t timeoutMs)
{
    Impl& impl = *m_Impl;
    if (impl.host == nullptr || host == nullptr || socketIndex != 0 || passwordLength < 0 || passwordLength > kMaxPasswordLength ||
        (passwordLength > 0 && password == nullptr))
        return false;
    ENetAddress address;
    if (enet_address_set_host(&address, host) != 0)
        return false;
    address.port = port;
    SystemAddress target = ToSystemAddress(address);
    Connection* existing = impl.Find(target);
    // A connection that is closing does not count as existing, so a new attempt to the same
    // address may start beside it. Otherwise the answer is queued like any other result, which is
    // why the call returns true.
    if (existing != nullptr && existing->state != Connection::kClosing)
    {
        impl.QueueIdentifier(target, existing->guid, ID_ALREADY_CONNECTED);
        return true;
    }
    // The limit has to be tested here, because the host has spare slots that enet_host_connect
    // would otherwise give out.
    if (impl.CountInUse() >= impl.maxConnections)
        return false;
    ENetPeer* peer = enet_host_connect(impl.host, &address, kChannelCount, kConnectData);
    if (peer == nullptr)
        return false;
    // The default 12 attempts of 500 ms give 6000 ms. A zero counts as 1, since ENet would read a
    // zero time-out as its own default.
    uint32_t window = std::max(1u, attempts) * std::max(1u, intervalMs);
    // With the minimum and maximum equal, ENet gives up after this window, however many resends it
    // has made. This covers the attempt only; the time-out for the established connection is
    // stored below.
    enet_peer_timeout(peer, 0, window, window);

    auto connection = std::make_unique<Connection>();
    connection->enet = peer;
    connection->address = target;
    connection->guid = UNASSIGNED_RAKNET_GUID;
    connection->outgoing = true;
    connection->began = NetGetTime();
    connection->deadline = connection->began + window;
    connection->timeoutMs = timeoutMs != 0 ? timeoutMs : kDefaultTimeoutMs;
    // The password is taken by length, so it may contain zero bytes. A null pointer can only
    // arrive with length 0 and becomes an empty password.
    connection->password.assign(password != nullptr ? password : "", static_cast<size_t>(passwordLength));
    // The pointer is to the heap object, which stays in place when the unique_ptr moves into the
    // vector and when the vector grows.
    peer->data = connection.get();
    impl.connections.push_back(std::move(connection));
    // Sends the connection request now; otherwise it would wait until the host is next serviced or
    // flushed.
    enet_host_flush(impl.host);
    return true;
}

void NetPeer::CloseConnection(const SystemAddress& target, bool sendNotification, unsigned char orderingChannel, PacketPriority priority)
{
    Impl& impl = *m_Impl;
    Connection* connection = impl.Find(target);
    if (connection == nullptr || connection->state == Connection::kClosing)
        return;
    if (sendNotification)
    {
        // Messages queued earlier still go out before the notice. The entry stays in the list as
        // closing meanwhile, so a second CloseConnection does nothing.
        enet_peer_disconnect_later(connection->enet, kNotifiedCloseData);
        connection->state = Connection::kClosing;
        enet_host_flush(impl.host);
        return;
    }
    // The reset sends nothing, so the other end notices only when its own time-out runs out. It
    // comes before Remove because it still needs the connection's transport peer.
    enet_peer_reset(connection->enet);
    impl.Remove(connection);
}

bool NetPeer::IsConnected(const SystemAddress& address, bool includeInProgress, bool includeDisconnecting) const
{
    const Connection* connection = m_Impl->Find(address);
    if (connection == nullptr)
        return false;
    switch (connection->state)
    {
        case Connection::kEstablished: return true;
        case Connection::kClosing: return includeDisconnecting;
        // Covers every state before established, so an attempt in the middle of its hand-shake
        // counts only when the caller asks for it.
        default: return includeInProgress;
    }
}

unsigned NetPeer::NumberOfConnections() const
{
    return static_cast<unsigned>(std::count_if(m_Impl->connections.begin(), m_Impl->connections.end(),
                                               [](const auto& c) { return c->state == Connection::kEstablished; }));
}

unsigned NetPeer::GetMaximumNumberOfPeers() const { return m_Impl->maxConnections; }

// Moves traffic, gives each plug-in its turn, then offers queued packets to the plug-ins until one
// is left for the caller. Updating first lets a packet that a plug-in pushes in its turn be handed
// out by this same call.
Packet* NetPeer::Receive()
{
    Impl& impl = *m_Impl;
    if (impl.host != nullptr)
        impl.Pump();
    // The loop walks a copy of the list, so a plug-in may attach or detach others during its
    // Update.
    for (NetPlugin* plugin : std::vector<NetPlugin*>(impl.plugins))
        plugin->Update(this);
    while (!impl.received.empty())
    {
        Packet* packet = impl.received.front();
        impl.received.pop_front();
        PluginReceiveResult result = RR_CONTINUE_PROCESSING;
        // Plug-ins are asked in the order they were attached, and the first that does not answer
        // "continue" ends the round; later ones never see the packet.
        for (size_t i = 0; i < impl.plugins.size() && result == RR_CONTINUE_PROCESSING; i++)
            result = impl.plugins[i]->OnReceive(this, packet);
        if (result == RR_CONTINUE_PROCESSING)
            return packet;
        // After RR_STOP_PROCESSING the packet is neither returned nor freed here: the plug-in owns
        // it and must call DeallocatePacket itself.
        if (result == RR_STOP_PROCESSING_AND_DEALLOCATE)
            DeallocatePacket(packet);
    }
    return nullptr;
}

Packet* NetPeer::ReceiveHandlingRPC()
{
    while (Packet* packet = Receive())
    {
        // An empty packet is returned before its first byte would be read.
        if (packet->length == 0 || packet->data[0] != ID_RPC)
            return packet;
        // A failed call is reported and its packet dropped like one that ran, so one bad call does
        // not hold up the messages behind it.
        if (const char* error = HandleRPCPacket(packet->data, packet->length, packet->systemAddress))
            ErrorString(error);
        DeallocatePacket(packet);
    }
    return nullptr;
}

// Releases both the bytes and the packet with delete, so it may only be given packets that a peer
// allocated, each once. Null is accepted.
void NetPeer::DeallocatePacket(Packet* packet)
{
    if (packet == nullptr)
        return;
    delete[] packet->data;
    delete packet;
}

bool NetPeer::Send(const NetBitStream* stream, PacketPriority priority, PacketReliability reliability, char orderingChannel,
                   const SystemAddress& address, bool broadcast)
{
    if (stream == nullptr)
        return false;
    return Send(stream->GetData(), stream->GetNumberOfBytesUsed(), priority, reliability, orderingChannel, address, broadcast);
}

bool NetPeer::Send(const uint8_t* data, size_t length, PacketPriority priority, PacketReliability reliability, char orderingChannel,
                   const SystemAddress& address, bool broadcast)
{
    Impl& impl = *m_Impl;
    // The cast keeps a negative char from becoming a negative channel: -1 turns into 255, which
    // the range check refuses.
    int channel = static_cast<unsigned char>(orderingChannel);
    if (impl.host == nullptr || data == nullptr || length == 0 || channel >= kNetOrderingChannels || reliability < UNRELIABLE ||
        reliability > RELIABLE_ORDERED)
        return false;
    // ENet keeps reliable messages in order within a channel. On a channel of its own, a lost
    // RELIABLE message holds up only others sent there and not the caller's ordered channels. The
    // caller's channel must still be in range.
    if (reliability == RELIABLE)
        channel = kReliableChannel;
    uint32_t flags = FlagsFor(reliability);
    bool sent = false;
    for (auto& connection : impl.connections)
    {
        if (connection->state != Connection::kEstablished)
            continue;
        // The address has two meanings: with broadcast it is the one connection left out,
        // otherwise it is the only one served. An unassigned address with broadcast therefore
        // reaches every established connection.
        if (broadcast ? connection->address == address : connection->address != address)
            continue;
        // SendTo stands first so that it runs for every connection; with the operands swapped, the
        // first success would skip all the rest.
        sent = impl.SendTo(*connection, data, length, channel, flags) || sent;
    }
    enet_host_flush(impl.host);
    // A broadcast returns true even when no connection took the message, so only a send to one
    // address tells whether it was queued.
    return sent || broadcast;
}

// The stamp is judged against the clock comparison of the connection it came from, so the sender
// must be established.
bool NetPeer::StampToLocalClock(uint8_t* data, size_t length, const SystemAddress& from, std::string& reason) const
{
    const Connection* connection = m_Impl->Find(from);
    if (connection == nullptr || connection->state != Connection::kEstablished)
    {
        reason = "a time-stamped message from " + from.ToString() + ", which is not connected";
        return false;
    }
    return NetPeerDetail::StampToLocalClock(data, length, *connection, reason);
}

void NetPeer::SetOccasionalPing(bool doPing)
{
    m_Impl->occasionalPing = doPing;
    uint64_t now = NetGetTime();
    // Makes a ping due on every connection at once, without waiting for the rest of an interval.
    for (auto& connection : m_Impl->connections)
        connection->nextPing = now;
}

// Sends one datagram outside any connection and records its address and time. True does not mean
// that it arrived, only that the address resolved and the datagram was handed on;
// NatPunchthroughClient repeats the call for that reason.
bool NetPeer::Ping(const char* host, uint16_t port)
{
    ENetAddress address;
    if (m_Impl->host == nullptr || host == nullptr || enet_address_set_host(&address, host) != 0)
        return false;
    address.port = port;
    const uint64_t now = NetGetTime();
    m_Impl->SendBare(address, kBarePing, now);
    m_Impl->barePings.push_back({address, now});
    // Pings that are never answered would pile up, so the oldest record is forgotten once the
    // limit is passed.
    if (m_Impl->barePings.size() > kMaxPendingBarePings)
        m_Impl->barePings.pop_front();
    return true;
}

void NetPeer::SetIncomingPassword(const char* data, int length)
{
    // A password past kMaxPasswordLength is cut to that length here, whereas Connect refuses one
    // that long.
    if (data == nullptr || length <= 0)
        m_Impl->incomingPassword.clear();
    else
        m_Impl->incomingPassword.assign(data, static_cast<size_t>(std::min(length, kMaxPasswordLength)));
}

// On entry *length is the room in data, on return the full size of the password. With room for 4
// and a password of 10, 4 bytes are copied and *length becomes 10, which shows the caller that the
// copy is short. No terminating zero is written.
void NetPeer::GetIncomingPassword(char* data, int* length) const
{
    if (length == nullptr)
        return;
    int size = static_cast<int>(m_Impl->incomingPassword.size());
    if (data != nullptr && *length > 0)
        memcpy(data, m_Impl->incomingPassword.data(), static_cast<size_t>(std::min(*length, size)));
    *length = size;
}

void NetPeer::AddToBanList(const char* dotted)
{
    SystemAddress address;
    // Text that does not parse as an address is ignored. Only the host part is kept, so the ban
    // covers every port, and connections that already exist are not closed here.
    if (address.SetBinaryAddress(dotted))
        m_Impl->banned.push_back(address.binaryAddress);
}

SystemAddress NetPeer::GetInternalID(const SystemAddress& target, int index) const
{
    if (target != UNASSIGNED_SYSTEM_ADDRESS)
        return UNASSIGNED_SYSTEM_ADDRESS;
    return m_Impl->ownAddress;
}

RakNetGUID NetPeer::GetMyGUID() const { return m_Impl->guid; }

RakNetGUID NetPeer::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    const Connection* connection = m_Impl->Find(address);
    // During the hand-shake or while closing, the answer is the unassigned GUID even though the
    // connection is in the list.
    return connection != nullptr && connection->state == Connection::kEstablished ? connection->guid : UNASSIGNED_RAKNET_GUID;
}

// Attaching the same plug-in twice has no effect. The peer keeps only the pointer, so the plug-in
// must stay alive until it is detached or the peer is destroyed.
void NetPeer::AttachPlugin(NetPlugin* plugin)
{
    if (plugin == nullptr || std::find(m_Impl->plugins.begin(), m_Impl->plugins.end(), plugin) != m_Impl->plugins.end())
        return;
    m_Impl->plugins.push_back(plugin);
    plugin->OnAttach(this);
}

void NetPeer::DetachPlugin(NetPlugin* plugin)
{
    auto found = std::find(m_Impl->plugins.begin(), m_Impl->plugins.end(), plugin);
    if (found == m_Impl->plugins.end())
        return;
    // The plug-in leaves the list before it is told, so by the time OnDetach runs the peer no
    // longer offers it packets.
    m_Impl->plugins.erase(found);
    plugin->OnDetach(this);
}

void NetPeer::SetReceiveDropShareForTests(double share) { m_Impl->dropShare = share; }

size_t NetPeer::CountHalfOpenForTests() const
{
    size_t count = 0;
    // Counts over the transport's slots and not the connection list. The host is tested in the
    // loop condition, so a peer that is not active gives 0.
    for (size_t i = 0; m_Impl->host != nullptr && i < m_Impl->host->peerCount; i++)
        count += m_Impl->IsHalfOpen(m_Impl->host->peers[i]);
    return count;
}

// The packet later passes through every plug-in in turn, including the one that pushed it, which
// must recognise its own packet or it could handle it twice.
void NetPeer::PushBackPacket(const SystemAddress& from, RakNetGUID guid, const uint8_t* data, size_t length)
{
    m_Impl->Queue(from, guid, data, length);
}
