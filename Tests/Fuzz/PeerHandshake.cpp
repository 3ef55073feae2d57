// Raw datagrams and transport messages into the network kit's hand-shake, from a peer that is
// not of the kit: the other end is a bare transport host (or a bare socket), so nothing but the
// input shapes what the kit's peer receives. The first byte picks the role:
// - 0: the kit's peer accepts a transport connection from the bare host, which is sent the
//   challenge and answers with the input's messages (FuzzSupport::SplitMessages);
// - 1: the kit's peer connects to the bare host, which accepts and sends the input's messages
//   (challenges, welcomes, refusals, pings, data) in place of a kit acceptor;
// - 2: the input's datagrams reach the kit's socket from a bare socket, each with the checksum
//   the transport's header asks for written in as a sender would (else the transport drops it
//   before anything of the kit reads it).
// In the first two, each message's first byte picks the channel (its low bits, modulo the kit's
// channels: 32 is the hand-shake's) and bit 7 unsequenced delivery, the rest is sent. Both ends
// are made anew for each input, on loopback, and run a few rounds of traffic after each send.
#include <arpa/inet.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <enet/enet.h>
#include <sys/socket.h>
#include <unistd.h>
#include "Kits/Network/NetPeer.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace
{
constexpr int kChannels = 34;
// The kit's transport connect data (a bare host that sends another is still accepted).
constexpr enet_uint32 kConnectData = 0x564B4E31u;

struct BareHost
{
    ENetHost* host = nullptr;
    ENetPeer* other = nullptr;
    BareHost()
    {
        ENetAddress address;
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        host = enet_host_create(&address, 2, kChannels, 0, 0);
        if (host == nullptr)
            std::abort();
        host->checksum = enet_crc32;
    }
    ~BareHost()
    {
        if (other != nullptr)
            enet_peer_reset(other);
        enet_host_destroy(host);
    }
    uint16_t Port() const
    {
        ENetAddress bound;
        enet_socket_get_address(host->socket, &bound);
        return bound.port;
    }
};

// Rounds of both ends' traffic; what the kit's peer hands out is given back.
void Pump(NetPeer& peer, BareHost* bare, int rounds)
{
    for (int i = 0; i < rounds; i++)
    {
        if (bare != nullptr)
        {
            ENetEvent event;
            while (enet_host_service(bare->host, &event, 0) > 0)
            {
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                    bare->other = event.peer;
                else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
                else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == bare->other)
                    bare->other = nullptr;
            }
        }
        while (Packet* packet = peer.Receive())
            peer.DeallocatePacket(packet);
    }
}

void SendMessages(NetPeer& peer, BareHost& bare, const uint8_t* data, size_t size)
{
    for (const auto& [bytes, length] : FuzzSupport::SplitMessages(data, size))
    {
        if (bare.other == nullptr)
            return;
        if (length == 0)
            continue;
        const enet_uint32 flags = (bytes[0] & 0x80) != 0 ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE;
        ENetPacket* packet = enet_packet_create(bytes + 1, length - 1, flags);
        if (enet_peer_send(bare.other, (enet_uint8)((bytes[0] & 0x7F) % kChannels), packet) != 0)
            enet_packet_destroy(packet);
        enet_host_flush(bare.host);
        Pump(peer, &bare, 4);
    }
}

// A datagram as a sender makes it: the checksum field (behind the 2-byte header word and the
// sent time when its flag is set) holds the CRC of the datagram with the connection's seed in
// its place; a bare sender knows no connection, so the seed is 0.
void SendDatagrams(NetPeer& peer, const uint8_t* data, size_t size)
{
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    if (sender < 0)
        return;
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(peer.GetInternalID().port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (const auto& [bytes, length] : FuzzSupport::SplitMessages(data, size))
    {
        uint8_t datagram[ENET_PROTOCOL_MAXIMUM_MTU];
        const size_t sent = length < sizeof datagram ? length : sizeof datagram;
        std::memcpy(datagram, bytes, sent);
        if (sent >= 2)
        {
            const bool timed = (datagram[0] & 0x40) != 0;   // ENET_PROTOCOL_HEADER_FLAG_SENT_TIME >> 8
            const size_t at = timed ? 4 : 2;
            if (sent >= at + 4)
            {
                const enet_uint32 seed = 0;
                std::memcpy(datagram + at, &seed, 4);
                ENetBuffer buffer;
                buffer.data = datagram;
                buffer.dataLength = sent;
                const enet_uint32 crc = enet_crc32(&buffer, 1);
                std::memcpy(datagram + at, &crc, 4);
            }
        }
        sendto(sender, datagram, sent, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        Pump(peer, nullptr, 2);
    }
    close(sender);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    if (enet_initialize() != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    NetPeer peer;
    if (!peer.Startup(4, 0, "127.0.0.1"))
        std::abort();
    const uint8_t role = data[0] % 3;
    if (role == 2)
    {
        SendDatagrams(peer, data + 1, size - 1);
        peer.Shutdown(0);
        return 0;
    }
    BareHost bare;
    if (role == 0)
    {
        ENetAddress address;
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = peer.GetInternalID().port;
        bare.other = enet_host_connect(bare.host, &address, kChannels, kConnectData);
    }
    else if (!peer.Connect("127.0.0.1", bare.Port(), "secret", 6))
        std::abort();
    Pump(peer, &bare, 6);
    SendMessages(peer, bare, data + 1, size - 1);
    peer.Shutdown(0);
    return 0;
}
