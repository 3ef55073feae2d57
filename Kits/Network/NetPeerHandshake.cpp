// Connections and raw datagrams. A transport connection becomes a kit connection through a
// three-step hand-shake on the control channel: the acceptor sends a challenge (its identity and
// a random nonce), the connector answers with its identity and a keyed hash of the nonce under
// the password, the acceptor welcomes it or refuses with a reason. Only then does either side
// hear of the connection. Everything received here is outside input: a message of the wrong
// size, out of turn, or claiming an identity already in use is dropped with one error, and the
// connection it came on stays as it was (a hand-shake that never ends runs out at its deadline).
// The hand-shake and the pings also compare the two clocks: time stamps travel on the clock of
// the peer that sends them and are put on this peer's clock as they arrive.
#include "Kits/Network/NetPeerLocal.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <random>
#include "Runtime/Utilities/LogAssert.h"

using namespace NetPeerDetail;

namespace NetPeerDetail
{
void ComputeProof(const std::string& password, const uint8_t* nonce, RakNetGUID connector, uint8_t* proof)
{
    uint8_t message[kNonceSize + 8];
    memcpy(message, nonce, kNonceSize);
    WriteBigEndian64(message + kNonceSize, connector.g);
    static const uint8_t kNoKey = 0;
    const void* key = password.empty() ? static_cast<const void*>(&kNoKey) : password.data();
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key, static_cast<int>(password.size()), message, sizeof(message), proof, &length) == nullptr ||
        length != kProofSize)
        memset(proof, 0, kProofSize);
}

void Connection::CompareClocks(uint64_t asked, uint64_t answered, uint64_t heard)
{
    const uint64_t roundTrip = heard - asked;
    if (clockKnown && roundTrip / 2 + 1 >= ClockUncertainty(heard))
        return;
    clockKnown = true;
    clockOffset = answered - (asked + roundTrip / 2);
    // A difference the comparison cannot tell from none is none: peers on one clock agree exactly.
    const int64_t offset = static_cast<int64_t>(clockOffset);
    const int64_t bound = static_cast<int64_t>(roundTrip / 2 + 1);
    if (offset >= -bound && offset <= bound)
        clockOffset = 0;
    offsetRoundTrip = roundTrip;
    offsetMeasuredAt = heard;
}

uint64_t Connection::ClockUncertainty(uint64_t now) const { return offsetRoundTrip / 2 + 1 + (now - offsetMeasuredAt) / kDriftMsPerMs; }

bool Connection::ToLocalTime(uint64_t remote, uint64_t now, uint64_t& local, std::string& reason) const
{
    if (!clockKnown)
    {
        reason = "a time-stamped message before the clocks were compared";
        return false;
    }
    local = remote - clockOffset;
    // Differences modulo 2^64 taken as signed: any stamp at all lands on one side of now.
    const int64_t ahead = static_cast<int64_t>(local - now);
    const int64_t slack = static_cast<int64_t>(ClockUncertainty(now));
    if (ahead > slack)
    {
        reason = "a message stamped " + std::to_string(ahead) + " ms ahead of this peer's clock";
        return false;
    }
    if (ahead < -(static_cast<int64_t>(now - began) + slack))
    {
        reason = "a message stamped before its connection began";
        return false;
    }
    return true;
}

bool StampToLocalClock(uint8_t* data, size_t length, const Connection& connection, std::string& reason)
{
    const uint64_t now = NetGetTime();
    if (length > 0 && data[0] == ID_TIMESTAMP)
    {
        uint64_t local = 0;
        if (length < 9)
        {
            reason = "a time-stamped message cut short";
            return false;
        }
        if (!connection.ToLocalTime(ReadBigEndian64(data + 1), now, local, reason))
            return false;
        WriteBigEndian64(data + 1, local);
        return true;
    }
    if (length == 0 || data[0] != ID_RPC)
        return true;
    // A remote call whose header does not hold is left to the call's handler to refuse.
    NetBitStream call(data, length, false);
    std::string name;
    bool hasTime = false;
    uint64_t remote = 0;
    call.IgnoreBits(8);
    if (!call.ReadCompressedString(name) || !call.Read(hasTime) || !hasTime)
        return true;
    const size_t at = call.GetReadOffset();
    uint64_t local = 0;
    if (!call.Read(remote))
        return true;
    if (!connection.ToLocalTime(remote, now, local, reason))
        return false;
    for (size_t i = 0; i < 64; i++)
    {
        const size_t bit = at + i;
        const uint8_t mask = static_cast<uint8_t>(0x80u >> (bit % 8));
        if ((local >> (63 - i)) & 1)
            data[bit / 8] |= mask;
        else
            data[bit / 8] &= static_cast<uint8_t>(~mask);
    }
    return true;
}
}

namespace
{
// The identifier a receiver routes a message by: behind a time stamp ([27][8-byte time]) the byte
// that follows it.
uint8_t RoutingIdentifier(const uint8_t* data, size_t length)
{
    const size_t kTimestampHeader = 9;
    return data[0] == ID_TIMESTAMP && length > kTimestampHeader ? data[kTimestampHeader] : data[0];
}

// The events the kit makes of its own traffic (connections, their ends, pongs) and the ones it
// never makes: a peer's message under one of them would pass for the kit's word.
bool IsMadeByTheKitOnly(uint8_t identifier)
{
    return identifier == ID_INTERNAL_PING || (identifier >= ID_CONNECTION_REQUEST_ACCEPTED && identifier <= ID_INVALID_PASSWORD) ||
           identifier == ID_MODIFIED_PACKET || identifier == ID_PONG;
}
}

void NetPeer::Impl::ReportError(const std::string& text) { ErrorString(text); }

void NetPeer::Impl::ReportDrop(const std::string& what, const SystemAddress& from, const char* kind) const
{
    reports.Report(kind != nullptr ? kind : what, "Network: dropped " + what + " from " + from.ToString(), from, NetGetTime());
}

void NetPeer::Impl::HandleEvent(const ENetEvent& event)
{
    switch (event.type)
    {
        case ENET_EVENT_TYPE_CONNECT: HandleConnect(event.peer); break;
        case ENET_EVENT_TYPE_RECEIVE:
            HandleReceive(event.peer, event.channelID, event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT: HandleDisconnect(event.peer, event.data); break;
        default: break;
    }
}

void NetPeer::Impl::HandleConnect(ENetPeer* peer)
{
    if (peer->data != nullptr)
        return;   // our own attempt reached the transport's connection; the challenge comes next
    SystemAddress from = ToSystemAddress(peer->address);
    if (std::find(banned.begin(), banned.end(), from.binaryAddress) != banned.end())
        return Refuse(peer, ID_CONNECTION_BANNED);
    if (CountInUse() >= maxConnections)
        return Refuse(peer, ID_NO_FREE_INCOMING_CONNECTIONS);

    auto connection = std::make_unique<Connection>();
    connection->enet = peer;
    connection->address = from;
    connection->state = Connection::kAwaitHello;
    connection->began = NetGetTime();
    // The deadline counts from the attempt's first datagram (as last noted, while the transport
    // still connected it), not from the transport's connect.
    const size_t slot = static_cast<size_t>(peer - host->peers);
    const bool noted = slot < halfOpen.size() && halfOpen[slot].since != 0 && halfOpen[slot].connectID == peer->connectID;
    connection->deadline = (noted ? halfOpen[slot].since : connection->began) + kAcceptHandshakeMs;
    if (RAND_bytes(connection->nonce, sizeof(connection->nonce)) != 1)
    {
        std::random_device entropy;
        for (uint8_t& byte : connection->nonce)
            byte = static_cast<uint8_t>(entropy());
    }
    enet_peer_timeout(peer, 0, kAcceptHandshakeMs, kAcceptHandshakeMs);
    peer->data = connection.get();

    uint8_t challenge[kChallengeSize] = {kControlChallenge};
    WriteBigEndian64(challenge + 1, guid.g);
    memcpy(challenge + 9, connection->nonce, kNonceSize);
    connection->handshakeSent = NetGetTime();
    WriteBigEndian64(challenge + 9 + kNonceSize, connection->handshakeSent);
    SendTo(*connection, challenge, sizeof(challenge), kControlChannel, ENET_PACKET_FLAG_RELIABLE);
    connections.push_back(std::move(connection));
}

void NetPeer::Impl::HandleReceive(ENetPeer* peer, int channel, const uint8_t* data, size_t length)
{
    Connection* connection = static_cast<Connection*>(peer->data);
    if (connection == nullptr || connection->state == Connection::kClosing)
        return;
    if (channel == kControlChannel)
        return HandleControl(*connection, data, length);
    if (connection->state != Connection::kEstablished)
        return ReportDrop("a message of " + std::to_string(length) + " bytes sent before the hand-shake ended", connection->address,
                          "data before the hand-shake");
    if (length == 0)
        return ReportDrop("an empty message", connection->address);
    const uint8_t identifier = RoutingIdentifier(data, length);
    if (IsMadeByTheKitOnly(identifier))
        return ReportDrop("a message under the kit's own identifier " + std::to_string(identifier), connection->address);
    if (data[0] != ID_TIMESTAMP && data[0] != ID_RPC)
        return Queue(connection->address, connection->guid, data, length);
    std::vector<uint8_t> stamped(data, data + length);
    std::string reason;
    if (!NetPeerDetail::StampToLocalClock(stamped.data(), stamped.size(), *connection, reason))
        return ReportDrop(reason, connection->address, reason.find(" ms ahead") != std::string::npos ? "stamped ahead" : nullptr);
    Queue(connection->address, connection->guid, stamped.data(), stamped.size());
}

void NetPeer::Impl::HandleDisconnect(ENetPeer* peer, uint32_t data)
{
    Connection* connection = static_cast<Connection*>(peer->data);
    if (connection == nullptr)
        return;
    if (connection->state == Connection::kEstablished)
        QueueIdentifier(connection->address, connection->guid,
                        data == kNotifiedCloseData ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST);
    else if (connection->state == Connection::kAwaitChallenge)
        QueueIdentifier(connection->address, UNASSIGNED_RAKNET_GUID, ID_CONNECTION_ATTEMPT_FAILED);
    Remove(connection);
}

void NetPeer::Impl::HandleControl(Connection& connection, const uint8_t* data, size_t length)
{
    const uint8_t type = length > 0 ? data[0] : 0;
    const bool established = connection.state == Connection::kEstablished;
    const bool connecting = connection.outgoing && connection.state == Connection::kAwaitChallenge;
    switch (type)
    {
        case kControlChallenge:
            if (length != kChallengeSize)
                return ReportDrop("a hand-shake challenge of the wrong size", connection.address);
            if (!connecting || connection.answeredChallenge)
                return ReportDrop("a hand-shake challenge out of turn", connection.address);
            return HandleChallenge(connection, data);
        case kControlHello:
            if (length != kHelloSize)
                return ReportDrop("a hand-shake hello of the wrong size", connection.address);
            if (connection.outgoing || connection.state != Connection::kAwaitHello)
                return ReportDrop("a hand-shake hello out of turn", connection.address);
            return HandleHello(connection, data);
        case kControlWelcome:
            if (length != kWelcomeSize || !connecting || !connection.answeredChallenge)
                return ReportDrop("a hand-shake welcome out of turn or of the wrong size", connection.address);
            connection.CompareClocks(connection.handshakeSent, ReadBigEndian64(data + 1), NetGetTime());
            connection.state = Connection::kEstablished;
            connection.nextPing = NetGetTime();
            enet_peer_timeout(connection.enet, 0, connection.timeoutMs, connection.timeoutMs);
            return QueueIdentifier(connection.address, connection.guid, ID_CONNECTION_REQUEST_ACCEPTED);
        case kControlRefuse:
            if (length != 2 || !connecting ||
                (data[1] != ID_NO_FREE_INCOMING_CONNECTIONS && data[1] != ID_CONNECTION_BANNED && data[1] != ID_INVALID_PASSWORD))
                return ReportDrop("a hand-shake refusal out of turn or of the wrong form", connection.address);
            QueueIdentifier(connection.address, UNASSIGNED_RAKNET_GUID, data[1]);
            enet_peer_disconnect_now(connection.enet, 0);
            return Remove(&connection);
        case kControlPing:
        {
            if (length != kPingSize || !established)
                return ReportDrop("a ping out of turn or of the wrong size", connection.address);
            uint8_t pong[kPongSize] = {kControlPong};
            memcpy(pong + 1, data + 1, 8);
            WriteBigEndian64(pong + 9, NetGetTime());
            SendTo(connection, pong, sizeof(pong), kControlChannel, ENET_PACKET_FLAG_UNSEQUENCED);
            return;
        }
        case kControlPong:
        {
            if (length != kPongSize || !established)
                return ReportDrop("a pong out of turn or of the wrong size", connection.address);
            // The echo must be the time of a ping this end sent on this connection and still awaits.
            const uint64_t asked = ReadBigEndian64(data + 1);
            const uint64_t now = NetGetTime();
            auto ping = std::find(connection.pingsSent.begin(), connection.pingsSent.end(), asked);
            if (ping == connection.pingsSent.end())
                return ReportDrop("a pong to a ping this peer never sent", connection.address);
            connection.pingsSent.erase(ping);
            connection.CompareClocks(asked, ReadBigEndian64(data + 9), now);
            uint8_t message[9] = {ID_PONG};
            memcpy(message + 1, data + 1, 8);
            return Queue(connection.address, connection.guid, message, sizeof(message));
        }
        default: return ReportDrop("a control message of unknown type " + std::to_string(type), connection.address);
    }
}

const char* NetPeer::Impl::IdentityTaken(RakNetGUID claimed, const Connection& asking) const
{
    if (claimed == guid)
        return "an identity already in use (this peer's own)";
    if (claimed == UNASSIGNED_RAKNET_GUID)
        return "an identity already in use (the unassigned one)";
    for (const auto& other : connections)
        if (other.get() != &asking && other->state != Connection::kClosing && other->guid == claimed)
            return "an identity already in use (another connection's)";
    return nullptr;
}

void NetPeer::Impl::HandleChallenge(Connection& connection, const uint8_t* data)
{
    RakNetGUID acceptor(ReadBigEndian64(data + 1));
    if (const char* taken = IdentityTaken(acceptor, connection))
        return ReportDrop(std::string("a hand-shake challenge claiming ") + taken, connection.address);
    connection.guid = acceptor;
    connection.answeredChallenge = true;
    uint8_t hello[kHelloSize] = {kControlHello};
    WriteBigEndian64(hello + 1, guid.g);
    ComputeProof(connection.password, data + 9, guid, hello + 9);
    connection.handshakeSent = NetGetTime();
    WriteBigEndian64(hello + 9 + kProofSize, connection.handshakeSent);
    SendTo(connection, hello, sizeof(hello), kControlChannel, ENET_PACKET_FLAG_RELIABLE);
}

void NetPeer::Impl::HandleHello(Connection& connection, const uint8_t* data)
{
    RakNetGUID connector(ReadBigEndian64(data + 1));
    if (const char* taken = IdentityTaken(connector, connection))
        return ReportDrop(std::string("a hand-shake hello claiming ") + taken, connection.address);
    uint8_t expected[kProofSize];
    ComputeProof(incomingPassword, connection.nonce, connector, expected);
    if (CRYPTO_memcmp(expected, data + 9, kProofSize) != 0)
    {
        // The connector hears why; this end reports nothing.
        uint8_t refusal[2] = {kControlRefuse, ID_INVALID_PASSWORD};
        SendTo(connection, refusal, sizeof(refusal), kControlChannel, ENET_PACKET_FLAG_RELIABLE);
        enet_peer_disconnect_later(connection.enet, kRefusedData);
        connection.state = Connection::kClosing;
        return;
    }
    const uint64_t now = NetGetTime();
    connection.CompareClocks(connection.handshakeSent, ReadBigEndian64(data + 9 + kProofSize), now);
    connection.guid = connector;
    connection.state = Connection::kEstablished;
    connection.nextPing = now;
    enet_peer_timeout(connection.enet, 0, NetPeer::kDefaultTimeoutMs, NetPeer::kDefaultTimeoutMs);
    uint8_t welcome[kWelcomeSize] = {kControlWelcome};
    WriteBigEndian64(welcome + 1, now);
    SendTo(connection, welcome, sizeof(welcome), kControlChannel, ENET_PACKET_FLAG_RELIABLE);
    QueueIdentifier(connection.address, connection.guid, ID_NEW_INCOMING_CONNECTION);
}

int NetPeer::Impl::Intercept(const uint8_t* data, size_t length, const ENetAddress& from)
{
    if (dropShare > 0.0)
    {
        // xorshift64: a fixed sequence, so a test's losses are the same on every run.
        dropState ^= dropState << 13;
        dropState ^= dropState >> 7;
        dropState ^= dropState << 17;
        if (static_cast<double>(dropState >> 11) * (1.0 / 9007199254740992.0) < dropShare)
            return 1;
    }
    if (length == kBareSize && memcmp(data, kBareMagic, sizeof(kBareMagic)) == 0)
    {
        if (data[4] == kBarePing)
            SendBare(from, kBarePong, ReadBigEndian64(data + 5));
        else if (data[4] == kBarePong)
        {
            // Only the answer to a ping this peer sent to that address counts: a pong steers the
            // connects that follow one (punch-through), so a stranger's must not.
            if (!TakeBarePing(from, ReadBigEndian64(data + 5)))
            {
                ReportDrop("a pong to a ping this peer never sent", ToSystemAddress(from));
                return 1;
            }
            uint8_t message[9] = {ID_PONG};
            memcpy(message + 1, data + 5, 8);
            Queue(ToSystemAddress(from), UNASSIGNED_RAKNET_GUID, message, sizeof(message));
        }
        else
            ReportDrop("a bare datagram of unknown type", ToSystemAddress(from));
        return 1;
    }
    if (!IsTransportDatagram(data, length, from))
    {
        ReportDrop("a datagram of " + std::to_string(length) + " bytes that is not of this kit", ToSystemAddress(from),
                   "a datagram that is not of this kit");
        return 1;
    }
    // A connect names no slot of ours; it is taken only within the half-open bounds.
    const uint16_t word = static_cast<uint16_t>((data[0] << 8) | data[1]);
    const uint16_t peerID = word & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    const size_t headerSize = ((word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2) + sizeof(enet_uint32);
    if (peerID == ENET_PROTOCOL_MAXIMUM_PEER_ID && !AdmitConnect(data, length, headerSize, from))
        return 1;
    return 0;
}

// Mirrors the transport's own header checks, which drop bad datagrams without a word: too short,
// compressed (never used here), an unknown connection slot, or a checksum that does not match.
// Late datagrams of a connection that has ended are left to the transport to ignore quietly.
bool NetPeer::Impl::IsTransportDatagram(const uint8_t* data, size_t length, const ENetAddress& from) const
{
    if (length < 2)
        return false;
    uint16_t word = static_cast<uint16_t>((data[0] << 8) | data[1]);
    uint16_t flags = word & ENET_PROTOCOL_HEADER_FLAG_MASK;
    uint16_t peerID = word & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)
        return false;
    size_t headerSize = ((flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2) + sizeof(enet_uint32);
    if (length < headerSize + sizeof(ENetProtocolCommandHeader) || length > ENET_PROTOCOL_MAXIMUM_MTU)
        return false;
    const ENetPeer* peer = nullptr;
    if (peerID != ENET_PROTOCOL_MAXIMUM_PEER_ID)
    {
        if (peerID >= host->peerCount)
            return false;
        peer = &host->peers[peerID];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE || peer->address.host != from.host ||
            peer->address.port != from.port)
            return true;
        uint16_t session = (word & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT;
        if (peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID && session != peer->incomingSessionID)
            return true;
    }
    uint8_t copy[ENET_PROTOCOL_MAXIMUM_MTU];
    memcpy(copy, data, length);
    enet_uint32 desired;
    memcpy(&desired, copy + headerSize - sizeof(enet_uint32), sizeof(desired));
    enet_uint32 seed = peer != nullptr ? peer->connectID : 0;
    memcpy(copy + headerSize - sizeof(enet_uint32), &seed, sizeof(seed));
    ENetBuffer buffer;
    buffer.data = copy;
    buffer.dataLength = length;
    return enet_crc32(&buffer, 1) == desired;
}

void NetPeer::Impl::SendBare(const ENetAddress& to, uint8_t type, uint64_t time)
{
    uint8_t datagram[kBareSize];
    memcpy(datagram, kBareMagic, sizeof(kBareMagic));
    datagram[4] = type;
    WriteBigEndian64(datagram + 5, time);
    ENetBuffer buffer;
    buffer.data = datagram;
    buffer.dataLength = sizeof(datagram);
    enet_socket_send(host->socket, &to, &buffer, 1);
}
