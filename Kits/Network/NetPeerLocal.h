#pragma once
// Shared by the peer's source files only: the transport's types never leave Kits/Network.
#include <enet/enet.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Kits/Network/NetPeer.h"
#include "Kits/Network/NetReportLimiter.h"

namespace NetPeerDetail
{
// Transport channels: the caller's ordering channels, then the hand-shake channel, then the one
// that carries plain reliable messages (reliable without an order among themselves).
constexpr int kControlChannel = kNetOrderingChannels;
constexpr int kReliableChannel = kNetOrderingChannels + 1;
constexpr int kChannelCount = kNetOrderingChannels + 2;
// Sent with the transport's connect and close, to tell a notified close from a lost connection.
constexpr uint32_t kConnectData = 0x564B4E31u;
constexpr uint32_t kNotifiedCloseData = 19;
constexpr uint32_t kRefusedData = 0x52454655u;
// How long an accepted transport connection may take to finish the hand-shake, counted from its
// first datagram.
constexpr uint32_t kAcceptHandshakeMs = 6000;
// Connection attempts that have not finished the hand-shake (half-open), from one address and in
// all. The transport keeps slots for that many beyond the peer's connections, so attempts that
// are never answered cannot take the slots of real connectors. An attempt past either bound takes
// the place of the oldest one that has been waiting at least the grace time (a real connector
// answers within a round trip); when none has, it is dropped and its sender tries again (the
// transport resends a connect after 500 ms).
constexpr size_t kMaxHalfOpenPerAddress = 2;
constexpr size_t kMaxHalfOpen = 16;
constexpr uint64_t kHalfOpenGraceMs = 300;
// Unconnected pings awaiting their pong, and how long one waits.
constexpr size_t kMaxPendingBarePings = 64;
constexpr uint64_t kBarePingLifetimeMs = 10000;
// Pings of a connection awaiting their pong.
constexpr size_t kMaxPendingPings = 4;

// Hand-shake and ping messages on the control channel: [type][fields]. Each carries its
// sender's clock, so that both ends learn how the other's clock stands to their own.
enum ControlType : uint8_t
{
    kControlChallenge = 1,   // acceptor: [GUID 8][nonce 16][time 8]
    kControlHello = 2,       // connector: [GUID 8][proof 32][time 8]
    kControlWelcome = 3,     // acceptor: [time 8]
    kControlRefuse = 4,      // acceptor: [reason identifier]
    kControlPing = 5,        // [time 8]
    kControlPong = 6         // [the ping's time 8][time 8]
};
constexpr size_t kNonceSize = 16;
constexpr size_t kProofSize = 32;
constexpr size_t kChallengeSize = 1 + 8 + kNonceSize + 8;
constexpr size_t kHelloSize = 1 + 8 + kProofSize + 8;
constexpr size_t kWelcomeSize = 1 + 8;
constexpr size_t kPingSize = 1 + 8;
constexpr size_t kPongSize = 1 + 8 + 8;
// A clock comparison is good to half the round trip it took, plus the rounding to whole
// milliseconds; with age it loses 1 ms per second, a generous bound on how two clocks drift.
constexpr uint64_t kDriftMsPerMs = 1000;

// A ping to an address without a connection is one bare datagram: [magic 4][type][time 8].
constexpr uint8_t kBareMagic[4] = {0xFF, 0xFF, 'N', 'K'};
constexpr uint8_t kBarePing = 1;
constexpr uint8_t kBarePong = 2;
constexpr size_t kBareSize = 4 + 1 + 8;

struct Connection
{
    enum State
    {
        kAwaitChallenge,   // connector: the transport connects, the challenge is due
        kAwaitHello,       // acceptor: the challenge went out, the hello is due
        kEstablished,
        kClosing   // closed or refused by this end; its end goes unreported
    };
    ENetPeer* enet = nullptr;
    SystemAddress address;
    RakNetGUID guid;
    State state = kAwaitChallenge;
    bool outgoing = false;
    bool answeredChallenge = false;
    uint64_t deadline = 0;
    uint64_t nextPing = 0;
    uint32_t timeoutMs = NetPeer::kDefaultTimeoutMs;
    uint8_t nonce[kNonceSize] = {};
    std::string password;
    // This end's clock when the connection began, and when it sent the hand-shake step whose
    // answer compares the clocks (the challenge, or the hello).
    uint64_t began = 0;
    uint64_t handshakeSent = 0;
    // The other end's clock less ours (modulo 2^64), from the comparison of the shortest round
    // trip, and when that was.
    bool clockKnown = false;
    uint64_t clockOffset = 0;
    uint64_t offsetRoundTrip = 0;
    uint64_t offsetMeasuredAt = 0;
    // The times of this end's pings still awaiting their pong, oldest first.
    std::deque<uint64_t> pingsSent;

    // Takes a comparison (our time of asking, the other end's time of answering, our time of
    // hearing the answer) when it is better than the one held, as that one has aged by now.
    void CompareClocks(uint64_t asked, uint64_t answered, uint64_t heard);
    uint64_t ClockUncertainty(uint64_t now) const;
    // A time of the other end's clock on ours: false with the reason when it lies ahead of now
    // or before the connection began, beyond what the clocks' comparison leaves open.
    bool ToLocalTime(uint64_t remote, uint64_t now, uint64_t& local, std::string& reason) const;
};

// Marks the peer whose host is being serviced, for the transport's intercept hook, which has
// no user pointer of its own.
class ServicingScope
{
public:
    explicit ServicingScope(NetPeer::Impl* impl);
    ~ServicingScope();
    ServicingScope(const ServicingScope&) = delete;
    ServicingScope& operator=(const ServicingScope&) = delete;
    static NetPeer::Impl* Current();

private:
    NetPeer::Impl* m_Previous;
};

void WriteBigEndian64(uint8_t* out, uint64_t value);
uint64_t ReadBigEndian64(const uint8_t* in);
SystemAddress ToSystemAddress(const ENetAddress& address);
ENetAddress ToENetAddress(const SystemAddress& address);
// The hand-shake proof: a keyed hash of the challenge and the connector's identity under the
// password, so the password itself never travels.
void ComputeProof(const std::string& password, const uint8_t* nonce, RakNetGUID connector, uint8_t* proof);
// Puts the time stamp of a message as received ([27][time]..., or a remote call's) on this
// peer's clock, measured against the connection it came over. False with the reason when the
// stamp is cut short or lies outside the connection's time.
bool StampToLocalClock(uint8_t* data, size_t length, const Connection& connection, std::string& reason);
}

struct NetPeer::Impl
{
    typedef NetPeerDetail::Connection Connection;

    NetPeer* self = nullptr;
    ENetHost* host = nullptr;
    unsigned maxConnections = 0;
    RakNetGUID guid;
    SystemAddress ownAddress;
    std::vector<std::unique_ptr<Connection>> connections;
    std::deque<Packet*> received;
    std::map<std::string, RPCFunction> procedures;
    std::string rpcError;
    NetBitStream replyStream;
    bool occasionalPing = false;
    std::string incomingPassword;
    std::vector<uint32_t> banned;
    std::vector<NetPlugin*> plugins;
    double dropShare = 0.0;
    uint64_t dropState = 0x9E3779B97F4A7C15ull;
    mutable NetReportLimiter reports{[](const std::string& text) { ReportError(text); }};
    // Per transport slot: when the incoming attempt in it was first seen and in which order
    // (since 0: the slot holds none), and the transport's identity of that attempt.
    struct HalfOpen
    {
        uint32_t connectID = 0;
        uint64_t since = 0;
        uint64_t order = 0;
    };
    std::vector<HalfOpen> halfOpen;
    uint64_t halfOpenOrder = 0;
    struct BarePing
    {
        ENetAddress to;
        uint64_t time;
    };
    std::deque<BarePing> barePings;

    static void ReportError(const std::string& text);

    // Traffic (NetPeer.cpp).
    void Pump();
    bool SendTo(Connection& connection, const uint8_t* data, size_t length, int channel, uint32_t flags);
    void Queue(const SystemAddress& from, RakNetGUID guid, const uint8_t* data, size_t length);
    void QueueIdentifier(const SystemAddress& from, RakNetGUID guid, uint8_t identifier) { Queue(from, guid, &identifier, 1); }
    Connection* Find(const SystemAddress& address) const;
    unsigned CountInUse() const;
    void Remove(Connection* connection);
    void Refuse(ENetPeer* peer, uint8_t reason);
    void CheckDeadlines(uint64_t now);
    void SendOccasionalPings(uint64_t now);

    // Hand-shake, events and raw datagrams (NetPeerHandshake.cpp).
    void HandleEvent(const ENetEvent& event);
    void HandleConnect(ENetPeer* peer);
    void HandleReceive(ENetPeer* peer, int channel, const uint8_t* data, size_t length);
    void HandleDisconnect(ENetPeer* peer, uint32_t data);
    void HandleControl(Connection& connection, const uint8_t* data, size_t length);
    void HandleChallenge(Connection& connection, const uint8_t* data);
    void HandleHello(Connection& connection, const uint8_t* data);
    // Null, or how the claimed identity is taken.
    const char* IdentityTaken(RakNetGUID claimed, const Connection& asking) const;
    // 1: the datagram was used up here; 0: the transport handles it.
    int Intercept(const uint8_t* data, size_t length, const ENetAddress& from);
    bool IsTransportDatagram(const uint8_t* data, size_t length, const ENetAddress& from) const;
    void SendBare(const ENetAddress& to, uint8_t type, uint64_t time);
    // Reports a dropped message once per kind and sender a second (kind: what, when null).
    void ReportDrop(const std::string& what, const SystemAddress& from, const char* kind = nullptr) const;

    // Half-open attempts (NetPeerTraffic.cpp).
    // An incoming attempt that has not finished the hand-shake: in the transport's own
    // connect, or connected there and awaiting its hello.
    bool IsHalfOpen(const ENetPeer& peer) const;
    // Notes the attempts first seen now; forgets slots that hold none.
    void TrackHalfOpen(uint64_t now);
    // Ends the attempts that ran past the hand-shake's deadline.
    void ExpireHalfOpen(uint64_t now);
    // Whether a connect datagram may reach the transport: within the bounds, or once the oldest
    // attempt past the grace time made room.
    bool AdmitConnect(const uint8_t* data, size_t length, size_t headerSize, const ENetAddress& from);
    void EndHalfOpen(ENetPeer& peer);
    // A bare pong answers a ping sent to that address at the time it echoes.
    bool TakeBarePing(const ENetAddress& from, uint64_t time);
};
